// The device's listener list and the two device options.
#include "CDXSystem.h"

#include <algorithm>

bool CDXSystem::IsListed(IDXPlugin* listener) const {
    return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

bool CDXSystem::AddListener(IDXPlugin* listener) {
    if (!listener || IsListed(listener)) return false;
    listeners_.push_back(listener);
    return true;
}

bool CDXSystem::RemoveListener(IDXPlugin* listener) {
    const auto found = std::find(listeners_.begin(), listeners_.end(), listener);
    if (found == listeners_.end()) return false;
    listeners_.erase(found);
    return true;
}

void CDXSystem::DetachAll() {
    // A listener removes itself (or others) while it is told: each one listed at the start
    // and still listed when its turn comes is told once.
    const std::vector<IDXPlugin*> toTell = listeners_;
    for (IDXPlugin* listener : toTell)
        if (IsListed(listener)) listener->Shutdown();
    listeners_.clear();
}

// Without a device there is nothing to rebuild: a change is stored and succeeds.
bool CDXOption::SetOption(int32_t index, int32_t value) {
    if (index != 0 && index != 1) return false;
    options_[index] = value;
    return true;
}

bool CDXOption::GetOption(int32_t index, int32_t* value) {
    if ((index != 0 && index != 1) || !value) return false;
    *value = options_[index];
    return true;
}
