// Environment variables changed for one test and put back as they were afterwards.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

class ScopedEnvironment {
  public:
    ScopedEnvironment() = default;
    // Changes one variable at once, as Set does.
    ScopedEnvironment(const std::string& name, const std::optional<std::string>& value);
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    // Puts back every variable this object changed.
    ~ScopedEnvironment();

    // Sets a variable, or removes it for nullopt. The first change of each name remembers
    // the value to put back.
    void Set(const std::string& name, const std::optional<std::string>& value);

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};
