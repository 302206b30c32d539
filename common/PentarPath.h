// CPentarPath: the host's game, module, user and screenshot folders.
#pragma once

#include "IPentarPath.h"

#include <string>
#include <string_view>

// Every folder ends in a backslash once Init has run; all are empty before.
class CPentarPath : public IPentarPath {
public:
    const char* GetGameFolder() override { return gameFolder_.c_str(); }
    const char* GetModuleFolder() override { return moduleFolder_.c_str(); }
    const char* GetUserFolder() override { return userFolder_.c_str(); }
    // The user folder + "Screenshot\" (not created here).
    const std::string& GetScreenshotFolder() const { return screenshotFolder_; }

    // Game folder := the current folder; module folder := the program file's folder;
    // user folder by the save-folder setting. False when the game name would take the
    // user folder out of the maker's folder (the user folder stays empty then).
    bool Init(std::string_view gameName);

private:
    std::string gameFolder_;
    std::string moduleFolder_;
    std::string userFolder_;
    std::string screenshotFolder_;
};
