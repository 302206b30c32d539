// SaveThumbnailCGTable: which CG a thumbnail-mode CG sprite shows in place of a CG.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class SaveThumbnailCGTable {
  public:
    bool Contains(int32_t cgNumber) const { return table_.count(cgNumber) != 0; }
    // The thumbnail's CG number, 0 when the CG is not listed.
    int32_t Lookup(int32_t cgNumber) const;
    void Clear() { table_.clear(); }

    // Reads "CG, thumbnail CG" pairs. A missing file leaves the table empty and is no
    // failure; a file that cannot be read or holds a bad entry is (entries read before
    // it stay). A CG listed twice is reported and the later entry kept.
    bool LoadThumbnailTable(const std::string& path);

  private:
    bool ReadEntries(const std::string& text);

    std::map<int32_t, int32_t> table_;
};
