// An environment variable set (or removed) for one test and restored afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// Remembers a variable's earlier value, sets or removes it, and puts the old state back in the
// destructor; objects on one name must therefore end in reverse order.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        // Copied before Set, as setenv may invalidate getenv's pointer; null leaves old_ empty, so
        // the destructor unsets.
        if (const char* old = std::getenv(name)) old_ = old;
        Set(value);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    ~ScopedVariable() { Set(old_); }

  private:
    void Set(const std::optional<std::string>& value) {
        if (value)
            setenv(name_.c_str(), value->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

    std::string name_;
    std::optional<std::string> old_;
};
