// CMenuMsg: two flags kept for outside libraries, behind IMenuMsg.
#pragma once

#include "IMenuMsg.h"

class CMenuMsg : public IMenuMsg {
  public:
    void SetFlagA(bool value) override { flagA_ = value; }
    void SetFlagB(bool value) override { flagB_ = value; }
    bool GetFlagA() override { return flagA_; }
    bool GetFlagB() override { return flagB_; }

  private:
    bool flagA_ = false;
    bool flagB_ = true;
};
