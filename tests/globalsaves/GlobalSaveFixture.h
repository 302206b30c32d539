// What the save tests share: a started machine whose globals a test sets and reads, its
// globals as one text to compare, and save files taken apart and put together by hand.
#pragma once

#include "VmTestSupport.h"

#include "GlobalSaveData.h"
#include "MessageBoxLog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class GlobalSaveTest : public testing::Test {
  protected:
    // A new machine: assembles and initialises the program and makes its globals (main is
    // not run). Save files outlive the machine.
    void Start(const std::string& source);

    CPomelVM& Vm() { return *machine_->vm; }
    CMemoryFrameManager& Pages() { return Vm().Pages(); }
    // The slot of the global with this name.
    int32_t& Global(const std::string& name);
    // Slot `index` of page `page` (a failed test when there is none).
    int32_t& Slot(int32_t page, int32_t index);
    // The text of a string page, given and read in UTF-8.
    void SetText(int32_t page, const std::string& utf8);
    // Frees and allocates array `page` with dimension sizes outermost first.
    void Alloc(int32_t page, std::initializer_list<int32_t> outermostFirst);

    // The rich program's globals (GlobalSavePrograms.h): each given a value of its own, and
    // each changed again (other values, other shapes, arrays freed).
    void FillRichGlobals();
    void ScrambleRichGlobals();

    // Every global, with all it holds, as one line per global.
    std::string Dump();

    // Save and load through CGlobalResume; `group` switches to group mode.
    bool Save(const std::string& file, const std::string& key = "KEY", const char* group = nullptr,
              int32_t* count = nullptr);
    bool Load(const std::string& file, const std::string& key = "KEY", const char* group = nullptr,
              int32_t* count = nullptr);
    // Load's work on raw bytes, the "GD" wrapper left out.
    bool LoadBytes(const std::string& bytes, const std::string& key = "KEY", int32_t* count = nullptr);
    // The bytes inside a save file's "GD" wrapper, and the file parsed.
    std::string Unwrapped(const std::string& file);
    SGlobalSaveData Parsed(const std::string& file, const std::string& key = "KEY");
    // Writes bytes into a save file with the "GD" wrapper.
    void WriteWrapped(const std::string& file, const std::string& bytes);

    // A path in the folder of the save files.
    std::string PathOf(const std::string& file) { return files_.Path(file); }
    std::vector<std::string> Boxes() const { return boxes_.Lines(); }

    TemporaryFolder files_{"globalsaves"};
    MessageBoxLog boxes_{files_.Path("boxes.log")};
    std::unique_ptr<VmFixture> machine_;

  private:
    void DumpValue(std::string& out, int32_t type, int32_t value, int depth);
};

// A save file put together field by field, for files of other versions and damaged ones.
// Records are given as the file holds them; Bytes() lays them out with correct offsets
// unless a test overrides a header word.
struct SaveFileBuilder {
    std::string key = "KEY";
    int32_t version = 5;
    std::string group;
    struct Entry {
        int32_t type, value;
        std::string name;
    };
    struct Object {
        int32_t kind;
        std::string name;
        std::vector<int32_t> entries;
    };
    struct Array {
        int32_t rank;
        std::vector<int32_t> dims;
        std::vector<std::vector<int32_t>> leaves;
    };
    std::vector<Object> objects{{1000, "", {}}};
    std::vector<Entry> globals, members;
    std::vector<std::string> strings;
    std::vector<Array> arrays;
    // Header words set to these values after layout (word number, value).
    std::vector<std::pair<int, int32_t>> overrides;
    // Bytes after the last section.
    std::string tail;

    // Appends a global and its root entry.
    void AddGlobal(int32_t type, int32_t value, const std::string& name);
    std::string Bytes() const;
};
