// LOpenWeb: IOpenWeb, opening a web page in the desktop's browser after asking.
#pragma once

#include "IOpenWeb.h"

#include <string>

class CMainWindow;

class LOpenWeb : public IOpenWeb {
  public:
    explicit LOpenWeb(CMainWindow* mainWindow) : mainWindow_(mainWindow) {}
    void OpenWeb(const char* url) override;

  private:
    CMainWindow* mainWindow_;
};

// Asks with the confirmation dialog and opens the address on OK. Only http:// and
// https:// addresses (any case) are offered; anything else is dropped unseen.
void ConfirmAndOpenUrl(CMainWindow* mainWindow, const std::string& url);
