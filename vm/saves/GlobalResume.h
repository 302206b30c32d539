// CGlobalResume: global and group saves, from the running program's globals to a file and back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ByteReader.h"
#include "Compression.h"
#include "GlobalSaveData.h"
#include "MemoryFrameManager.h"
#include "ProgramImage.h"

// One instance serves one save or load. Globals and structure members are matched by name
// and type code, so a file also loads into a newer build of the program: what was added,
// removed or retyped since keeps its current value.
//
// A load reads the whole file into its lists and then walks it against the running program
// once without changing anything; only a file that passed both is restored. So a damaged
// file, or one that does not fit, leaves the program exactly as it was. Each structure and
// array record of a file is restored at most once (a save makes one per page), which also
// bounds the work a file can ask for.
class CGlobalResume {
  public:
    CGlobalResume(const CProgramImage& image, CMemoryFrameManager& pages, SCompression& compression);

    // Group mode: a save keeps only the globals of the named group (all grouped globals
    // when the name is empty), and a load of a file of another group restores nothing.
    void SetGroup(std::string_view name);

    // Writes the globals to the file at a system path (replaced whole, or kept when the
    // write fails); `count` is the number of globals written, 0 on failure.
    bool Save(const char* path, std::string_view key, int32_t& count);
    // Reads the file and restores it; `count` is the number of globals restored.
    bool Load(std::string_view key, const char* path, int32_t& count);
    // Load's work on the bytes inside the "GD" wrapper; `path` names the file in messages.
    bool LoadData(CByteReader& data, std::string_view key, const char* path, int32_t& count);

  private:
    // Saving: a slot's saved value by its type code; strings, structures and arrays append
    // their records first.
    bool ConvertValue(int32_t type, int32_t value, int32_t& saved);
    bool AddString(int32_t page, int32_t& saved);
    bool AddStruct(int32_t page, int32_t& saved);
    bool AddArray(int32_t page, int32_t& saved);
    struct SCollectedLeaves {
        std::vector<SSaveArrayLeaf> leaves; // `first` counts in `values`
        std::vector<int32_t> values;
    };
    bool CollectArrayLevel(int32_t rank, SSaveArrayRecord& record, int32_t page, SCollectedLeaves& collected);
    bool WriteSaveFile(const char* path, std::string_view key);

    // Loading, the check: whether the saved value restores into a variable of `type`.
    // `current` is the variable's slot value, or null for an element the load makes, whose
    // structure is `structNumber` (structures, and arrays of them).
    bool CheckValue(int32_t type, int32_t saved, const int32_t* current, int32_t structNumber);
    bool CheckStruct(int32_t saved, const int32_t* current, int32_t structNumber);
    bool CheckArray(int32_t type, int32_t saved, const int32_t* current, int32_t structNumber);
    // Loading, the restore of a checked file.
    bool RestoreValue(int32_t type, int32_t saved, int32_t& slot);
    bool RestoreString(int32_t saved, int32_t page);
    bool RestoreStruct(int32_t saved, int32_t page);
    bool WriteArray(int32_t saved, int32_t page);
    bool WriteArrayLevel(int32_t rank, int32_t page, const SSaveArrayRecord& record,
                         const std::vector<int32_t>& upperCounts, size_t& nextCount, size_t& nextLeaf);
    void Clear();

    const CProgramImage& image_;
    CMemoryFrameManager& pages_;
    SCompression& compression_;
    std::string group_;
    bool groupMode_ = false;
    SGlobalSaveData data_;
    // The load's check: records already claimed, and the upper counts of every array
    // record it will restore (by record index).
    std::vector<bool> objectClaimed_;
    std::vector<bool> arrayClaimed_;
    std::vector<std::vector<int32_t>> shapes_;
    int64_t pageLimit_ = 0;
};
