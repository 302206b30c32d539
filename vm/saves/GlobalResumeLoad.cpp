// CGlobalResume's load: the file read whole, checked against the running program, then restored.
#include "GlobalResume.h"

#include "CompressedFile.h"
#include "Encoding.h"
#include "GlobalSaveFile.h"
#include "LibraryErrorBox.h"
#include "SaveArrayShape.h"
#include "TypeCodes.h"

#include <algorithm>
#include <unordered_map>

using platform::SystemText;

namespace {

// The codes whose saved value is the value.
constexpr bool IsPlainValue(int32_t type) {
    return type == VMT_INT || type == VMT_FLOAT || type == VMT_BOOL || type == VMT_LI;
}

// A record's entries by name. A file of the same build lists them in the order in which
// the running program declares its variables, so the entry at a variable's position is
// tried first and the map of all names is made only when that misses. Written files have
// one entry per name; of two with one name, the one at the position wins, else the later.
class CEntryFinder {
  public:
    // False when an index of the record lies outside `entries`.
    bool Assign(const SSaveObjectRecord& record, const std::vector<SSaveValueEntry>& entries) {
        record_ = &record;
        entries_ = &entries;
        byName_.clear();
        for (int32_t index : record.entries)
            if (index < 0 || static_cast<size_t>(index) >= entries.size()) return false;
        return true;
    }
    // The entry of `name` with type `type`, or null when there is none or its type differs.
    // Inline up to the entry at the position, which a file of the same build always has.
    const SSaveValueEntry* Find(std::string_view name, int32_t type, size_t position) {
        const std::vector<int32_t>& indices = record_->entries;
        const SSaveValueEntry* entry = nullptr;
        if (position < indices.size() && (*entries_)[indices[position]].name == name)
            entry = &(*entries_)[indices[position]];
        else
            entry = FindByName(name);
        return entry && entry->type == type ? entry : nullptr;
    }

  private:
    [[gnu::noinline]] const SSaveValueEntry* FindByName(std::string_view name) {
        if (byName_.empty())
            for (int32_t index : record_->entries) byName_[(*entries_)[index].name] = index;
        auto found = byName_.find(name);
        return found != byName_.end() ? &(*entries_)[found->second] : nullptr;
    }

    const SSaveObjectRecord* record_ = nullptr;
    const std::vector<SSaveValueEntry>* entries_ = nullptr;
    std::unordered_map<std::string_view, int32_t> byName_;
};

} // namespace

bool CGlobalResume::Load(std::string_view key, const char* path, int32_t& count) {
    count = 0;
    CByteReader data;
    if (!ReadCompressedFile(data.Fill(), compression_, path) || data.Size() < 1) return false;
    return LoadData(data, key, path, count);
}

bool CGlobalResume::LoadData(CByteReader& in, std::string_view key, const char* path, int32_t& count) {
    count = 0;
    Clear();
    switch (ReadGlobalSaveData(in, key, data_)) {
    case EGlobalSaveRead::Ok:
        break;
    case EGlobalSaveRead::WrongKey:
        return LibraryErrorBox(SystemText("セーブファイル【 %s 】の読み込みに失敗しました\nキーが違います"), path);
    case EGlobalSaveRead::UnsupportedVersion:
        return LibraryErrorBox(SystemText("このセーブデータのバージョン【 %d 】は未対応です"), data_.version);
    case EGlobalSaveRead::Damaged:
        return false;
    }
    // A group file of another group: nothing to restore here.
    if (!group_.empty() && !data_.groupName.empty() && group_ != data_.groupName) {
        Clear();
        return true;
    }
    const int32_t globalsPage = pages_.GetGlobalPageNumber();
    const std::vector<SGlobalVariable>& declarations = image_.Globals();
    const CMemoryFrame* globals = pages_.GetPage(globalsPage);
    if (!globals || static_cast<size_t>(globals->SlotCount()) < declarations.size() ||
        data_.objects.empty() || data_.objects[0].kind != SGlobalSaveData::kRootKind ||
        !data_.objects[0].name.empty())
        return false;
    CEntryFinder root;
    if (!root.Assign(data_.objects[0], data_.globals)) return false;

    // The check: every global that will be restored, with all it holds, without a change.
    objectClaimed_.assign(data_.objects.size(), false);
    objectClaimed_[0] = true;
    arrayClaimed_.assign(data_.arrays.size(), false);
    shapes_.assign(data_.arrays.size(), {});
    pageLimit_ = in.Size(); // upper arrays a file may make: one per byte at most
    std::vector<const SSaveValueEntry*> matches(declarations.size(), nullptr);
    // The check changes nothing: the globals' slots stay where they are.
    const int32_t* slots = globals->Slots();
    for (size_t index = 0; index < declarations.size(); ++index) {
        const SGlobalVariable& global = declarations[index];
        const SSaveValueEntry* entry = root.Find(global.name, global.type, index);
        if (!entry) continue;
        if (!CheckValue(global.type, entry->value, &slots[index], global.structNumber)) return false;
        matches[index] = entry;
    }

    // The restore. Strings, structures and arrays are restored into the pages the slots
    // already hold; only array contents are made anew.
    for (size_t index = 0; index < declarations.size(); ++index) {
        if (!matches[index]) continue;
        int32_t value;
        if (!pages_.GetSlot(globalsPage, static_cast<int32_t>(index), value) ||
            !RestoreValue(declarations[index].type, matches[index]->value, value) ||
            !pages_.SetSlot(globalsPage, static_cast<int32_t>(index), value))
            return false;
        ++count;
    }
    Clear();
    return true;
}

bool CGlobalResume::CheckValue(int32_t type, int32_t saved, const int32_t* current, int32_t structNumber) {
    if (type == VMT_STRING) {
        if (saved < 0 || static_cast<size_t>(saved) >= data_.strings.size()) return false;
        const CMemoryFrame* text = current ? pages_.GetPage(*current) : nullptr;
        return !current || (text && text->kind == PAGE_KIND_STRING);
    }
    if (type == VMT_STRUCT) return CheckStruct(saved, current, structNumber);
    if (vmtype::IsArrayCode(type)) return CheckArray(type, saved, current, structNumber);
    return true;
}

bool CGlobalResume::CheckStruct(int32_t saved, const int32_t* current, int32_t structNumber) {
    const CMemoryFrame* object = current ? pages_.GetPage(*current) : nullptr;
    const SStructure* structure = current ? (object ? pages_.GetStructRecord(*object) : nullptr)
                                          : image_.GetStructure(structNumber);
    if (!structure || saved < 0 || static_cast<size_t>(saved) >= data_.objects.size() || objectClaimed_[saved])
        return false;
    objectClaimed_[saved] = true;
    CEntryFinder members;
    if (!members.Assign(data_.objects[saved], data_.members)) return false;
    for (size_t index = 0; index < structure->members.size(); ++index) {
        const SVariable& member = structure->members[index];
        int32_t value = -1;
        if (current && !pages_.GetSlot(*current, static_cast<int32_t>(index), value)) return false;
        const SSaveValueEntry* entry = members.Find(member.name, member.type, index);
        if (entry && !CheckValue(member.type, entry->value, current ? &value : nullptr, member.structNumber))
            return false;
    }
    return true;
}

bool CGlobalResume::CheckArray(int32_t type, int32_t saved, const int32_t* current, int32_t structNumber) {
    if (saved < 0) return true; // the array stays as it is
    if (static_cast<size_t>(saved) >= data_.arrays.size()) return LibraryErrorBox("%s", SystemText("WriteArray error"));
    int32_t arrayCode = type;
    int32_t elementStruct = structNumber;
    if (current) {
        const CMemoryFrame* array = pages_.GetPage(*current);
        if (!array || array->kind != PAGE_KIND_ARRAY)
            return LibraryErrorBox("%s", SystemText("CGlobalResume::WriteArray()\nページフレームエラー"));
        arrayCode = array->Details().arrayCode;
        elementStruct = array->Details().elementStruct;
    }
    if (arrayClaimed_[saved]) return false;
    arrayClaimed_[saved] = true;
    const SSaveArrayRecord& record = data_.arrays[saved];
    if (record.rank <= 0) return true;
    if (record.rank > CMemoryFrameManager::kMaxArrayRank) return false;
    int64_t leaves;
    if (!ShapeOf(record, pageLimit_, shapes_[saved], leaves)) return false;
    pageLimit_ -= static_cast<int64_t>(shapes_[saved].size());
    const int32_t elementType = vmtype::ElementOf(arrayCode);
    if (vmtype::IsValueCode(elementType)) return true; // any saved value will do
    for (int32_t leaf = 0; leaf < leaves; ++leaf)
        for (int32_t value : data_.Values(data_.Leaf(record, leaf)))
            if (!CheckValue(elementType, value, nullptr, elementStruct)) return false;
    return true;
}

bool CGlobalResume::RestoreValue(int32_t type, int32_t saved, int32_t& slot) {
    if (IsPlainValue(type)) {
        slot = saved;
        return true;
    }
    switch (type) {
    case VMT_STRING:
        return RestoreString(saved, slot);
    case VMT_STRUCT:
        return RestoreStruct(saved, slot);
    default:
        // Function values, void and references keep their value.
        return !vmtype::IsArrayCode(type) || WriteArray(saved, slot);
    }
}

bool CGlobalResume::RestoreString(int32_t saved, int32_t page) {
    CMemoryFrame* text = pages_.GetPage(page);
    return text && static_cast<size_t>(saved) < data_.strings.size() && text->SetText(data_.strings[saved]);
}

bool CGlobalResume::RestoreStruct(int32_t saved, int32_t page) {
    const CMemoryFrame* object = pages_.GetPage(page);
    const SStructure* structure = object ? pages_.GetStructRecord(*object) : nullptr;
    CEntryFinder members;
    if (!structure || static_cast<size_t>(saved) >= data_.objects.size() ||
        !members.Assign(data_.objects[saved], data_.members))
        return false;
    for (size_t index = 0; index < structure->members.size(); ++index) {
        const SVariable& member = structure->members[index];
        const SSaveValueEntry* entry = members.Find(member.name, member.type, index);
        if (!entry) continue;
        int32_t value;
        const int32_t slot = static_cast<int32_t>(index);
        if (!pages_.GetSlot(page, slot, value) || !RestoreValue(member.type, entry->value, value) ||
            !pages_.SetSlot(page, slot, value))
            return false;
    }
    return true;
}

bool CGlobalResume::WriteArray(int32_t saved, int32_t page) {
    if (saved < 0) return true;
    const SSaveArrayRecord& record = data_.arrays[saved];
    if (!pages_.FreeArrayPage(page)) return false;
    if (record.rank <= 0) return true;
    size_t nextCount = 0, nextLeaf = 0;
    return WriteArrayLevel(record.rank, page, record, shapes_[saved], nextCount, nextLeaf);
}

// Each array is made with its own count, so sub-arrays of different lengths come back as
// they were saved.
bool CGlobalResume::WriteArrayLevel(int32_t rank, int32_t page, const SSaveArrayRecord& record,
                                    const std::vector<int32_t>& upperCounts, size_t& nextCount, size_t& nextLeaf) {
    const SSaveArrayLeaf* leaf = rank == 1 ? &data_.Leaf(record, static_cast<int32_t>(nextLeaf++)) : nullptr;
    const int32_t count = leaf ? leaf->count : upperCounts[nextCount++];
    int32_t dims[CMemoryFrameManager::kMaxArrayRank] = {};
    dims[rank - 1] = count;
    if (count > 0 && !pages_.AllocArray(page, std::span<const int32_t>(dims, static_cast<size_t>(rank)), true))
        return false;
    CMemoryFrame* array = pages_.GetPage(page);
    if (!array) return false;
    const int32_t elementType = vmtype::ElementOf(array->Details().arrayCode);
    // Plain values are the saved values themselves: copied at once.
    if (leaf && IsPlainValue(elementType) && count > 0) {
        if (array->SlotCount() < count) return false;
        const std::span<const int32_t> values = data_.Values(*leaf);
        std::copy(values.begin(), values.end(), array->Slots());
        return true;
    }
    for (int32_t index = 0; index < count; ++index) {
        int32_t element;
        if (!pages_.GetSlot(page, index, element)) return false;
        const bool restored =
            leaf ? RestoreValue(elementType, data_.leafValues[static_cast<size_t>(leaf->first + index)], element) &&
                       pages_.SetSlot(page, index, element)
                 : WriteArrayLevel(rank - 1, element, record, upperCounts, nextCount, nextLeaf);
        if (!restored) return false;
    }
    return true;
}
