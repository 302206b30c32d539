// Environment variables changed for one test and put back as they were afterwards.
#include "ScopedEnvironment.h"

#include <algorithm>
#include <cstdlib>

namespace {

// No value removes the variable, whereas an empty string leaves it set but empty.
void Apply(const std::string& name, const std::optional<std::string>& value) {
    if (value)
        setenv(name.c_str(), value->c_str(), 1);
    else
        unsetenv(name.c_str());
}

} // namespace

ScopedEnvironment::ScopedEnvironment(const std::string& name, const std::optional<std::string>& value) {
    Set(name, value);
}

ScopedEnvironment::~ScopedEnvironment() {
    for (auto saved = saved_.rbegin(); saved != saved_.rend(); ++saved)
        Apply(saved->first, saved->second);
}

void ScopedEnvironment::Set(const std::string& name, const std::optional<std::string>& value) {
    bool known =
        std::any_of(saved_.begin(), saved_.end(), [&](const auto& saved) { return saved.first == name; });
    // Only the first Set of a name saves the old value. If it was "a" and is Set to "b", then "c",
    // the destructor restores "a".
    if (!known) {
        const char* old = std::getenv(name.c_str());
        // The text is copied because the setenv that follows may invalidate the pointer from
        // getenv.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    }
    Apply(name, value);
}
