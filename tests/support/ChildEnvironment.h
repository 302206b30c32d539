// The environment given to a program that a test runs.
// The test's own variables, less those the test leaves out, with the test's settings on
// top; the test's own environment is not changed.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

class ChildEnvironment {
  public:
    // The program gets this value whatever the test's environment holds.
    void Set(const std::string& name, const std::string& value);
    // The program gets no such variable (until it is Set again).
    void Unset(const std::string& name);
    // Inherited variables whose names start with `prefix` are left out; "" leaves out all.
    void LeaveOutInherited(const std::string& prefix);
    // This inherited variable is passed on even when a prefix leaves it out.
    void KeepInherited(const std::string& name);

    // "NAME=value" entries: the inherited ones in the test's order, then those Set, by name.
    std::vector<std::string> Entries() const;

  private:
    std::map<std::string, std::string> set_;
    std::set<std::string> unset_;
    std::vector<std::string> leftOutPrefixes_;
    std::set<std::string> kept_;
};
