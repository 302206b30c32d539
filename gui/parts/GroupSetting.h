// GroupSetting: which parts of a click group react to the cursor and to clicks.
#pragma once

#include <cstdint>
#include <map>

struct GroupSetting {
    bool DecideOnCursor = true;
    bool DecideClick = true;
};

// By group number; a group is created {true, true} on first use.
class GroupSettings {
  public:
    GroupSetting& GetGroupSetting(int32_t groupNumber) { return groups_[groupNumber]; }
    void ClearGroupSettings() { groups_.clear(); }

  private:
    std::map<int32_t, GroupSetting> groups_;
};
