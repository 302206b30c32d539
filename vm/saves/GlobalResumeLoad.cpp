// CGlobalResume's load: the file read whole, checked against the running program, then restored.
#include "GlobalResume.h"

#include "CompressedFile.h"
#include "Encoding.h"
#include "GlobalSaveFile.h"
#include "LibraryErrorBox.h"
#include "SaveArrayShape.h"
#include "TypeCodes.h"

using platform::SystemText;

bool CGlobalResume::Load(std::string_view key, const char* path, int32_t& count) {
    count = 0;
    CByteBlock block;
    CByteReader data;
    if (!ReadCompressedFile(block, compression_, path) || block.Size() < 1 || !data.Assign(block.Size(), block.Data()))
        return false;
    block.Free();
    return LoadData(data, key, path, count);
}

bool CGlobalResume::MapEntries(const SSaveObjectRecord& record, const std::vector<SSaveValueEntry>& entries,
                               EntryMap& byName) {
    for (int32_t index : record.entries) {
        if (index < 0 || static_cast<size_t>(index) >= entries.size()) return false;
        byName[entries[index].name] = index; // a later entry of a name replaces an earlier one
    }
    return true;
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
    if (!pages_.GetPage(globalsPage) || data_.objects.empty() ||
        data_.objects[0].kind != SGlobalSaveData::kRootKind || !data_.objects[0].name.empty())
        return false;
    EntryMap byName;
    if (!MapEntries(data_.objects[0], data_.globals, byName)) return false;

    // The check: every global that will be restored, with all it holds, without a change.
    objectClaimed_.assign(data_.objects.size(), false);
    objectClaimed_[0] = true;
    arrayClaimed_.assign(data_.arrays.size(), false);
    shapes_.assign(data_.arrays.size(), {});
    pageLimit_ = in.Size(); // upper arrays a file may make: one per byte at most
    const std::vector<SGlobalVariable>& declarations = image_.Globals();
    std::vector<const SSaveValueEntry*> matches(declarations.size(), nullptr);
    for (size_t index = 0; index < declarations.size(); ++index) {
        const SGlobalVariable& global = declarations[index];
        int32_t value;
        if (!pages_.GetSlot(globalsPage, static_cast<int32_t>(index), value)) return false;
        auto found = byName.find(global.name);
        if (found == byName.end() || data_.globals[found->second].type != global.type) continue;
        const SSaveValueEntry& entry = data_.globals[found->second];
        if (!CheckValue(global.type, entry.value, &value, global.structNumber)) return false;
        matches[index] = &entry;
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
    EntryMap byName;
    if (!MapEntries(data_.objects[saved], data_.members, byName)) return false;
    for (size_t index = 0; index < structure->members.size(); ++index) {
        const SVariable& member = structure->members[index];
        int32_t value = -1;
        if (current && !pages_.GetSlot(*current, static_cast<int32_t>(index), value)) return false;
        auto found = byName.find(member.name);
        if (found == byName.end() || data_.members[found->second].type != member.type) continue;
        if (!CheckValue(member.type, data_.members[found->second].value, current ? &value : nullptr,
                        member.structNumber))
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
        arrayCode = array->arrayCode;
        elementStruct = array->elementStruct;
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
    for (int64_t leaf = 0; leaf < leaves; ++leaf)
        for (int32_t value : record.leaves[leaf].values)
            if (!CheckValue(elementType, value, nullptr, elementStruct)) return false;
    return true;
}

bool CGlobalResume::RestoreValue(int32_t type, int32_t saved, int32_t& slot) {
    switch (type) {
    case VMT_INT:
    case VMT_FLOAT:
    case VMT_BOOL:
    case VMT_LI:
        slot = saved;
        return true;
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
    EntryMap byName;
    if (!structure || static_cast<size_t>(saved) >= data_.objects.size() ||
        !MapEntries(data_.objects[saved], data_.members, byName))
        return false;
    for (size_t index = 0; index < structure->members.size(); ++index) {
        const SVariable& member = structure->members[index];
        auto found = byName.find(member.name);
        if (found == byName.end() || data_.members[found->second].type != member.type) continue;
        int32_t value;
        const int32_t slot = static_cast<int32_t>(index);
        if (!pages_.GetSlot(page, slot, value) || !RestoreValue(member.type, data_.members[found->second].value, value) ||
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
    const SSaveArrayLeaf* leaf = rank == 1 ? &record.leaves[nextLeaf++] : nullptr;
    const int32_t count = leaf ? static_cast<int32_t>(leaf->values.size()) : upperCounts[nextCount++];
    int32_t dims[CMemoryFrameManager::kMaxArrayRank] = {};
    dims[rank - 1] = count;
    if (count > 0 && !pages_.AllocArray(page, std::span<const int32_t>(dims, static_cast<size_t>(rank)), true))
        return false;
    const CMemoryFrame* array = pages_.GetPage(page);
    if (!array) return false;
    const int32_t elementType = vmtype::ElementOf(array->arrayCode);
    for (int32_t index = 0; index < count; ++index) {
        int32_t element;
        if (!pages_.GetSlot(page, index, element)) return false;
        const bool restored =
            leaf ? RestoreValue(elementType, leaf->values[index], element) && pages_.SetSlot(page, index, element)
                 : WriteArrayLevel(rank - 1, element, record, upperCounts, nextCount, nextLeaf);
        if (!restored) return false;
    }
    return true;
}
