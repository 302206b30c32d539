// CGameVersion: the game's version times 100, set by the VM from its code file.
#pragma once

#include "IGameVersion.h"

class CGameVersion : public IGameVersion {
  public:
    void SetVersion(int32_t version) override { version_ = version; }
    int32_t GetVersion() override { return version_; }

  private:
    int32_t version_ = 100;
};
