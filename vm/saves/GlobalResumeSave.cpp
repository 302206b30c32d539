// CGlobalResume's save: the globals collected into records and written as one file.
#include "GlobalResume.h"

#include "CompressedFile.h"
#include "GlobalSaveFile.h"
#include "SaveArrayShape.h"
#include "TypeCodes.h"

#include <algorithm>
#include <limits>

// Flattens the running program's globals into the lists of data_ and writes those as one
// compressed file. Save hands each global's slot to ConvertValue, which replaces a page number by
// an index into the strings, objects or arrays. AddStruct and AddArray call ConvertValue again for
// members and elements, so nested data is followed depth first and a nested record joins its list
// before the one that holds it. The image, page manager and compression are held by reference and
// must outlive the object.
CGlobalResume::CGlobalResume(const CProgramImage& image, CMemoryFrameManager& pages, SCompression& compression)
    : image_(image), pages_(pages), compression_(compression) {}

// An empty name still switches group mode on: Save then keeps every global that belongs to some
// group. Nothing switches the mode off again, so a plain global save needs a fresh instance.
void CGlobalResume::SetGroup(std::string_view name) {
    group_ = name;
    groupMode_ = true;
}

// The group name and mode stay, because Save and LoadData call this before they consult them.
void CGlobalResume::Clear() {
    data_ = SGlobalSaveData{};
    objectClaimed_.clear();
    arrayClaimed_.clear();
    shapes_.clear();
}

bool CGlobalResume::Save(const char* path, std::string_view key, int32_t& count) {
    count = 0;
    const CMemoryFrame* globals = pages_.GetPage(pages_.GetGlobalPageNumber());
    if (!globals) return false;
    Clear();
    // The root must be record 0: the loop below adds its entries there, and LoadData rejects a
    // file whose first object is not a nameless root.
    data_.objects.push_back({SGlobalSaveData::kRootKind, "", {}});
    const std::vector<SGlobalVariable>& declarations = image_.Globals();
    int32_t written = 0;
    for (size_t index = 0; index < declarations.size(); ++index) {
        const SGlobalVariable& global = declarations[index];
        if (groupMode_) {
            if (global.group == -1) continue;
            std::string groupName;
            if (!image_.GetGroupName(global.group, groupName)) return false;
            if (!group_.empty() && groupName != group_) continue;
        }
        int32_t value;
        if (!pages_.GetSlot(pages_.GetGlobalPageNumber(), static_cast<int32_t>(index), value)) return false;
        int32_t saved;
        if (!ConvertValue(global.type, value, saved)) return false;
        // The index is taken just before the push, so it names the entry added next. objects[0] is
        // looked up afresh each time because ConvertValue may have grown the list and moved its
        // records.
        data_.objects[0].entries.push_back(static_cast<int32_t>(data_.globals.size()));
        data_.globals.push_back({global.type, saved, globals->refCount, global.name});
        ++written;
    }
    data_.declaredGlobals = static_cast<int32_t>(declarations.size());
    data_.groupName = groupMode_ ? group_ : std::string();
    const bool saved = WriteSaveFile(path, key);
    Clear();
    // The count is reported only once the file is written; every failure leaves it at 0.
    if (saved) count = written;
    return saved;
}

bool CGlobalResume::ConvertValue(int32_t type, int32_t value, int32_t& saved) {
    // The 0 is a placeholder: RestoreValue leaves function and void slots as they are.
    if (type == VMT_VOID || type == VMT_FUNCTION) {
        saved = 0;
        return true;
    }
    if (vmtype::IsValueCode(type)) {
        saved = value;
        return true;
    }
    if (vmtype::IsRefCode(type)) {
        saved = -1; // references are not saved
        return true;
    }
    // No page to follow. For an array, the load reads a negative index as "keep the current
    // array".
    if (value < 0 && (type == VMT_STRING || type == VMT_STRUCT || vmtype::IsArrayCode(type))) {
        saved = -1;
        return true;
    }
    if (type == VMT_STRING) return AddString(value, saved);
    if (type == VMT_STRUCT) return AddStruct(value, saved);
    if (vmtype::IsArrayCode(type)) return AddArray(value, saved);
    return false;
}

bool CGlobalResume::AddString(int32_t page, int32_t& saved) {
    const CMemoryFrame* text = pages_.GetPage(page);
    if (!text || text->kind != PAGE_KIND_STRING) return false;
    saved = static_cast<int32_t>(data_.strings.size());
    data_.strings.push_back(text->GetText());
    return true;
}

bool CGlobalResume::AddStruct(int32_t page, int32_t& saved) {
    const CMemoryFrame* object = pages_.GetPage(page);
    const SStructure* structure = object ? pages_.GetStructRecord(*object) : nullptr;
    if (!structure) return false;
    // Built locally and pushed last, since members may append objects and members of their own.
    // For a structure of an int, a structure with one int, and an int, starting from an empty
    // member list, the outer entries become 0, 2, 3; the inner int took 1.
    SSaveObjectRecord record{SGlobalSaveData::kStructKind, structure->name, {}};
    for (size_t index = 0; index < structure->members.size(); ++index) {
        const SVariable& member = structure->members[index];
        int32_t value, memberSaved;
        if (!pages_.GetSlot(page, static_cast<int32_t>(index), value) || !ConvertValue(member.type, value, memberSaved))
            return false;
        record.entries.push_back(static_cast<int32_t>(data_.members.size()));
        data_.members.push_back({member.type, memberSaved, 0, member.name});
    }
    saved = static_cast<int32_t>(data_.objects.size());
    data_.objects.push_back(std::move(record));
    return true;
}

bool CGlobalResume::AddArray(int32_t page, int32_t& saved) {
    const CMemoryFrame* array = pages_.GetPage(page);
    if (!array || array->kind != PAGE_KIND_ARRAY) return false;
    SSaveArrayRecord record;
    // An unallocated array is saved as rank 0 without leaves, and loading it frees the array found
    // there.
    record.rank = array->allocated ? array->Details().rank : 0;
    // dims has kMaxRank places, so a greater rank would be written past its end.
    if (record.rank > SSaveArrayRecord::kMaxRank) return false;
    if (record.rank > 0) {
        // Elements may add records of their own meanwhile: this array's leaves and values
        // are gathered here and join the lists whole.
        SCollectedLeaves collected;
        if (!CollectArrayLevel(record.rank, record, page, collected)) return false;
        record.firstLeaf = static_cast<int32_t>(data_.leaves.size());
        record.leafCount = static_cast<int32_t>(collected.leaves.size());
        const int32_t firstValue = static_cast<int32_t>(data_.leafValues.size());
        for (SSaveArrayLeaf& leaf : collected.leaves) {
            // Rebased from the local list to the shared one: with 10 values already stored, a leaf
            // starting at 3 now starts at 13.
            leaf.first += firstValue;
            data_.leaves.push_back(leaf);
        }
        data_.leafValues.insert(data_.leafValues.end(), collected.values.begin(), collected.values.end());
        // The format's dimension sizes carry the upper counts only when every array of a
        // level has the same length and none is empty; otherwise they are written out.
        std::vector<int32_t> regular;
        const bool empty = std::find(record.upperCounts.begin(), record.upperCounts.end(), 0) != record.upperCounts.end();
        // A 2x3x4 array has upper counts 2, 3, 3, which its sizes reproduce, so they are dropped.
        // With 2, 3, 1 the middle lengths differ and the counts are kept.
        record.hasUpperCounts = empty || !RegularUpperCounts(record, std::numeric_limits<int64_t>::max(), regular) ||
                                regular != record.upperCounts;
        if (!record.hasUpperCounts) record.upperCounts.clear();
    }
    saved = static_cast<int32_t>(data_.arrays.size());
    data_.arrays.push_back(std::move(record));
    return true;
}

// Every array of a level leaves its count as that level's dimension size, so the size is the
// count of the last one; the counts of all upper arrays are kept beside it.
bool CGlobalResume::CollectArrayLevel(int32_t rank, SSaveArrayRecord& record, int32_t page, SCollectedLeaves& collected) {
    const CMemoryFrame* array = pages_.GetPage(page);
    if (!array || array->kind != PAGE_KIND_ARRAY) return false;
    const int32_t count = array->GetArrayCount();
    record.dims[rank - 1] = count;
    if (rank > 1) {
        // Added before descending, which gives the outermost-first order in which WriteArrayLevel
        // consumes the counts.
        record.upperCounts.push_back(count);
        for (int32_t index = 0; index < count; ++index) {
            int32_t element;
            if (!pages_.GetSlot(page, index, element) || !CollectArrayLevel(rank - 1, record, element, collected))
                return false;
        }
        return true;
    }
    const int32_t elementType = vmtype::ElementOf(array->Details().arrayCode);
    SSaveArrayLeaf leaf{elementType, static_cast<int32_t>(collected.values.size()), count};
    for (int32_t index = 0; index < count; ++index) {
        int32_t element, saved;
        if (!pages_.GetSlot(page, index, element) || !ConvertValue(elementType, element, saved)) return false;
        collected.values.push_back(saved);
    }
    // An empty array adds its leaf too, with count 0, because WriteArrayLevel takes one leaf for
    // each last-dimension array.
    collected.leaves.push_back(leaf);
    return true;
}

bool CGlobalResume::WriteSaveFile(const char* path, std::string_view key) {
    CByteWriter out;
    // The data is encoded in memory first, so a failure there leaves the file at the path
    // untouched.
    return WriteGlobalSaveData(data_, key, out) && WriteCompressedFile(compression_, path, out.Data(), out.Length());
}
