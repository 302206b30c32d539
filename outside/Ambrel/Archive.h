// CArchive: IVRCArchive over one open archive file, its index kept in memory.
#pragma once

#include "IVRCArchive.h"
#include "RefCounted.h"
#include "VrcFormat.h"

#include <map>
#include <string>
#include <vector>

// Keeps one archive's descriptor and parsed index together, and answers lookups from the maps
// without touching the file. The object owns the descriptor and closes it when destroyed.
class CArchive final : public CRefCounted<IVRCArchive, CArchive> {
  public:
    ~CArchive() { Close(); }

    bool Open(const char* path) override;
    bool IsRebuilt() override { return fd_ >= 0 && (flags_ & vrc::kFlagRebuilt) != 0; }
    IMemory* Load(int32_t number) override;
    IMemory* LoadByName(const char* name) override;
    bool Exists(int32_t number) override { return byNumber_.count(number) != 0; }

  private:
    void Close();
    bool ReadAt(uint64_t offset, void* bytes, size_t count);
    bool ReadIndex(uint64_t fileSize);
    IMemory* LoadEntry(const vrc::Entry& entry);

    // -1 means nothing is open; Close also clears the maps, so lookups then find nothing.
    int fd_ = -1;
    uint32_t flags_ = 0;
    std::vector<vrc::Entry> entries_;
    std::map<int32_t, size_t> byNumber_;   // member number -> entry
    std::map<std::string, size_t> byName_; // NameKey -> entry
};
