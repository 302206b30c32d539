// The environment given to a program that a test runs.
// The test's own variables, less those the test leaves out, with the test's settings on
// top; the test's own environment is not changed.
#include "ChildEnvironment.h"

extern char** environ;

void ChildEnvironment::Set(const std::string& name, const std::string& value) {
    set_[name] = value;
    unset_.erase(name);
}

void ChildEnvironment::Unset(const std::string& name) {
    set_.erase(name);
    unset_.insert(name);
}

void ChildEnvironment::LeaveOutInherited(const std::string& prefix) {
    leftOutPrefixes_.push_back(prefix);
}

void ChildEnvironment::KeepInherited(const std::string& name) {
    kept_.insert(name);
}

std::vector<std::string> ChildEnvironment::Entries() const {
    std::vector<std::string> entries;
    for (char** variable = environ; *variable; ++variable) {
        std::string entry = *variable;
        std::string name = entry.substr(0, entry.find('='));
        if (set_.count(name) || unset_.count(name)) continue;
        bool leftOut = false;
        for (const std::string& prefix : leftOutPrefixes_)
            leftOut = leftOut || name.rfind(prefix, 0) == 0;
        if (!leftOut || kept_.count(name)) entries.push_back(entry);
    }
    for (const auto& [name, value] : set_)
        entries.push_back(name + "=" + value);
    return entries;
}
