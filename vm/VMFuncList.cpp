// CVMFuncList: names in function-number order and the name map.
#include "VMFuncList.h"

// Names sit in a vector whose position is the function number, and a map leads back from name to
// number; both must change together.
void CVMFuncList::Clear() {
    names_.clear();
    indexByName_.clear();
}

void CVMFuncList::Add(std::string_view name) {
    // Must precede the append: the size before it is the new number.
    indexByName_[std::string(name)] = static_cast<int32_t>(names_.size());
    names_.emplace_back(name);
}

const char* CVMFuncList::GetName(int32_t index) const {
    return static_cast<uint32_t>(index) < names_.size() ? names_[index].c_str() : nullptr;
}

int32_t CVMFuncList::GetIndex(const char* name) const {
    if (!name) return -1;
    auto entry = indexByName_.find(std::string_view(name));
    return entry == indexByName_.end() ? -1 : entry->second;
}
