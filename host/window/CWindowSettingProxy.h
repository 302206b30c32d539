// CWindowSettingProxy: IWindowSetting on the main window's settings record.
#pragma once

#include "IWindowSetting.h"

class CMainWindow;

class CWindowSettingProxy : public IWindowSetting {
  public:
    explicit CWindowSettingProxy(CMainWindow& window) : window_(window) {}
    bool SetValue(int32_t type, int32_t value) override;
    bool GetValue(int32_t type, int32_t* value) override;

  private:
    CMainWindow& window_;
};
