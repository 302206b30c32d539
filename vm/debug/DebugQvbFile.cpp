// IVMDebugQvbFile: names and type codes of the loaded code file's symbols.
#include "PomelVMDebug.h"

#include "PomelVM.h"

namespace {
// Answers a debugger's queries for symbol names, types and counts from the loaded program image.
// Local and Member find the owning function or structure and pass its list to At, while globals go
// to At directly. NameOf and TypeOf turn the result into an answer, so an unknown owner and an
// index out of range look the same to the caller: a null name or a type of -1.
template <class Item> const Item* At(const std::vector<Item>& items, int32_t index) {
    // The cast makes one comparison reject both ends: -1 becomes 4294967295, which is beyond the
    // list.
    return static_cast<uint32_t>(index) < items.size() ? &items[index] : nullptr;
}
const SVariable* Local(CPomelVMDebug& debug, int32_t function, int32_t index) {
    const SFunction* owner = debug.Machine().Image().GetFunction(function);
    return owner ? At(owner->variables, index) : nullptr;
}
const SVariable* Member(CPomelVMDebug& debug, int32_t structure, int32_t index) {
    const SStructure* owner = debug.Machine().Image().GetStructure(structure);
    return owner ? At(owner->members, index) : nullptr;
}
const char* NameOf(const SVariable* variable) {
    return variable ? variable->name.c_str() : nullptr;
}
int32_t TypeOf(const SVariable* variable) {
    return variable ? variable->type : -1;
}
} // namespace

const char* CPomelVMDebug::SVMDebugQvbfile::GetFuncName(int32_t function) {
    const SFunction* record = owner.Machine().Image().GetFunction(function);
    // Null means no such function; a function stored without a name gives an empty text instead.
    return record ? record->name.c_str() : nullptr;
}

const char* CPomelVMDebug::SVMDebugQvbfile::GetStructName(int32_t structure) {
    const SStructure* record = owner.Machine().Image().GetStructure(structure);
    return record ? record->name.c_str() : nullptr;
}

int32_t CPomelVMDebug::SVMDebugQvbfile::GetLocalNumof(int32_t function) {
    const SFunction* record = owner.Machine().Image().GetFunction(function);
    // An unknown function gives -1, so 0 means a function that has no variables.
    return record ? static_cast<int32_t>(record->variables.size()) : -1;
}

int32_t CPomelVMDebug::SVMDebugQvbfile::GetLocalType(int32_t function, int32_t index) {
    return TypeOf(Local(owner, function, index));
}

const char* CPomelVMDebug::SVMDebugQvbfile::GetLocalName(int32_t function, int32_t index) {
    return NameOf(Local(owner, function, index));
}

int32_t CPomelVMDebug::SVMDebugQvbfile::GetGlobalNumof() {
    return static_cast<int32_t>(owner.Machine().Image().Globals().size());
}

int32_t CPomelVMDebug::SVMDebugQvbfile::GetGlobalType(int32_t index) {
    return TypeOf(At(owner.Machine().Image().Globals(), index));
}

const char* CPomelVMDebug::SVMDebugQvbfile::GetGlobalName(int32_t index) {
    return NameOf(At(owner.Machine().Image().Globals(), index));
}

int32_t CPomelVMDebug::SVMDebugQvbfile::GetMemberNumof(int32_t structure) {
    const SStructure* record = owner.Machine().Image().GetStructure(structure);
    // Unlike GetLocalNumof, an unknown structure gives 0, the same answer as a structure without
    // members; GetStructName tells the two apart by returning null for the unknown one.
    return record ? static_cast<int32_t>(record->members.size()) : 0;
}

int32_t CPomelVMDebug::SVMDebugQvbfile::GetMemberType(int32_t structure, int32_t index) {
    return TypeOf(Member(owner, structure, index));
}

const char* CPomelVMDebug::SVMDebugQvbfile::GetMemberName(int32_t structure, int32_t index) {
    return NameOf(Member(owner, structure, index));
}
