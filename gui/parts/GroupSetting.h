// GroupSetting: which parts of a click group react to the cursor and to clicks.
#pragma once

#include <cstdint>
#include <map>

class CellReader;
class CellWriter;

struct GroupSetting {
    bool DecideOnCursor = true;
    bool DecideClick = true;
};

// By group number; a group is created {true, true} on first use.
class GroupSettings {
  public:
    GroupSetting& GetGroupSetting(int32_t groupNumber) { return groups_[groupNumber]; }
    void ClearGroupSettings() { groups_.clear(); }

    // The saved state's group section: the count, then number and both flags per group
    // in ascending number. Load replaces this set's groups, so a caller that must not lose
    // its groups to a bad state reads into a set of its own.
    void SaveGroupSettings(CellWriter& cells) const;
    bool LoadGroupSettings(CellReader& cells);

  private:
    std::map<int32_t, GroupSetting> groups_;
};
