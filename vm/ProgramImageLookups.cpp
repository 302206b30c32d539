// The lookups of the program image: by number or by name, never changing it.
#include "ProgramImage.h"

#include <iterator>

namespace {

// Answers queries against the tables of the program image. Numbered lookups pass a range check
// that turns a bad number into a null pointer, or into false with the output left as it was. Name
// lookups either report failure the same way or return -1. The two kinds chain, since -1 is itself
// out of range: a failed name lookup fed to a numbered one comes out as null. Returned pointers
// lead into the image's own vectors, so they hold only while those vectors keep their storage.
template <typename T>
const T* Entry(const std::vector<T>& table, int32_t number) {
    // The number is tested before the table is touched: with 3 entries, 0 to 2 give an address
    // while -1 and 3 give null, and an empty table gives null for any number.
    return number >= 0 && static_cast<size_t>(number) < table.size() ? &table[number] : nullptr;
}

template <typename Map>
int32_t NumberOf(const Map& map, std::string_view name) {
    auto entry = map.find(name);
    return entry == map.end() ? -1 : entry->second;
}

// The case of a table of `kind`, else its default; nothing for a table of the other kind.
template <typename Map, typename Key>
bool FindCase(const SSwitch& table, int32_t kind, const Map& addresses, const Key& key, int32_t& address) {
    // A kind mismatch fails before the default is considered, so a string lookup in an integer
    // table finds nothing even when that table has a default.
    if (table.kind != kind) return false;
    auto entry = addresses.find(key);
    if (entry != addresses.end()) {
        address = entry->second;
        return true;
    }
    // -1 stands for no default. With the case 1 at address 100 and default 200, key 1 gives 100
    // and key 5 gives 200; with default -1, key 5 gives false and `address` stays unchanged.
    if (table.defaultAddress == -1) return false;
    address = table.defaultAddress;
    return true;
}

bool CopyEntry(const std::vector<std::string>& table, int32_t number, std::string& text) {
    const std::string* entry = Entry(table, number);
    if (!entry) return false;
    text = *entry;
    return true;
}

} // namespace

// Unlike GetFunctionNumber, an unknown name leaves `number` as the caller set it instead of
// yielding -1.
bool CProgramImage::FindFunctionNumber(std::string_view name, int32_t& number) const {
    auto entry = functionByName_.find(name);
    if (entry == functionByName_.end()) return false;
    number = entry->second;
    return true;
}

int32_t CProgramImage::GetFunctionNumber(std::string_view name) const { return NumberOf(functionByName_, name); }

// The map is ordered by address, so the entry before the first one above `address` is the nearest
// at or below it. With entries at 100 and 250, address 180 gives the function at 100 and 250 gives
// the one at 250. No end is tested, so 9000 also gives the one at 250.
const SFunction* CProgramImage::FindFunctionAt(int32_t address) const {
    auto after = functionByAddress_.upper_bound(address);
    // Nothing lies at or below the address, or the map is empty; stepping back from begin would be
    // undefined.
    if (after == functionByAddress_.begin()) return nullptr;
    return GetFunction(std::prev(after)->second);
}

const SFunction* CProgramImage::GetFunctionType(int32_t number) const { return Entry(functionTypes_, number); }

const SStructure* CProgramImage::GetStructure(int32_t number) const { return Entry(structures_, number); }

int32_t CProgramImage::GetStructureNumber(std::string_view name) const { return NumberOf(structureByName_, name); }

const SStructure* CProgramImage::GetStructureByName(std::string_view name) const {
    return GetStructure(GetStructureNumber(name));
}

int32_t CProgramImage::GetMemberNumber(const SStructure& structure, std::string_view memberName) {
    return NumberOf(structure.memberByName, memberName);
}

int32_t CProgramImage::GetOwnerNumber(std::string_view structName) const {
    return NumberOf(ownerByStructName_, structName);
}

const SOwner* CProgramImage::GetOwner(int32_t ownerNumber) const { return Entry(owners_, ownerNumber); }

const char* CProgramImage::GetMessage(int32_t number) const {
    const std::string* message = Entry(messages_, number);
    // An empty message still gives a valid pointer to "", so null means only a number out of
    // range.
    return message ? message->c_str() : nullptr;
}

const std::string* CProgramImage::GetString(int32_t number) const { return Entry(strings_, number); }

bool CProgramImage::GetSourceFileName(int32_t number, std::string& name) const {
    return CopyEntry(sourceFiles_, number, name);
}

bool CProgramImage::GetGroupName(int32_t number, std::string& name) const {
    return CopyEntry(groupNames_, number, name);
}

bool CProgramImage::GetLibraryName(int32_t number, std::string& name) const {
    const SHllLibrary* library = Entry(libraries_, number);
    if (!library) return false;
    name = library->name;
    return true;
}

SHllLibrary* CProgramImage::GetHllLibrary(uint32_t library) {
    // The number is unsigned, so one upper bound is enough: a caller's -1 arrives as 4294967295
    // and is refused.
    return library < libraries_.size() ? &libraries_[library] : nullptr;
}

SHllFunc* CProgramImage::GetHllFunc(uint32_t library, uint32_t function) {
    SHllLibrary* entry = GetHllLibrary(library);
    // The records read are as many as the stored count says (none for a negative count).
    return entry && function < entry->functions.size() ? &entry->functions[function] : nullptr;
}

bool CProgramImage::FindHllFuncNumber(uint32_t library, std::string_view exportName, int32_t& number) const {
    if (library >= libraries_.size()) return false;
    // A repeated name means the later entry, as in every name lookup of the image.
    const std::vector<SHllFunc>& functions = libraries_[library].functions;
    // The test reads `i` before lowering it, so 3 functions are visited as 2, 1, 0 and an empty
    // list is never entered.
    for (size_t i = functions.size(); i-- > 0;)
        if (functions[i].name == exportName) {
            number = static_cast<int32_t>(i);
            return true;
        }
    return false;
}

const SSwitch* CProgramImage::GetSwitch(int32_t number) const { return Entry(switches_, number); }

bool CProgramImage::FindIntegerCase(const SSwitch& table, int32_t key, int32_t& address) {
    return FindCase(table, SSwitch::kIntegerKeys, table.addressByKey, key, address);
}

bool CProgramImage::FindStringCase(const SSwitch& table, std::string_view text, int32_t& address) {
    return FindCase(table, SSwitch::kStringKeys, table.addressByText, text, address);
}

bool CProgramImage::SignaturesEqual(const SFunction& a, const SFunction& b) {
    // Once the counts are known to be equal, the loop can use a.argumentCount for both functions.
    if (a.returnType != b.returnType || a.returnStruct != b.returnStruct || a.argumentCount != b.argumentCount)
        return false;
    // Only the leading variables up to the argument count are compared; later ones may differ
    // without affecting the result.
    for (int32_t i = 0; i < a.argumentCount; ++i) {
        // A record with fewer variables than its argument count cannot match.
        if (static_cast<size_t>(i) >= a.variables.size() || static_cast<size_t>(i) >= b.variables.size()) return false;
        const SVariable& x = a.variables[i];
        const SVariable& y = b.variables[i];
        if (x.type != y.type || x.structNumber != y.structNumber || x.dimensions != y.dimensions) return false;
    }
    return true;
}

// Elements already in `to` keep their other fields, such as dimensions; surplus ones are dropped
// and added ones start value-initialized.
void CProgramImage::CopyVariableTypes(const std::vector<SVariable>& from, std::vector<SVariable>& to) {
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i) {
        to[i].type = from[i].type;
        to[i].structNumber = from[i].structNumber;
    }
}
