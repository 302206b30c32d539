// CUsePower2Texture: the power-of-two texture choice and its settings file
// "UsePower2TextureSetting.wsx".
#pragma once

#include "IUsePower2Texture.h"

#include <string>
#include <string_view>

// The host keeps the flag for the libraries and draws nothing with it itself. The file
// lives in the game's save folder, from one window close to the next start.
class CUsePower2Texture final : public IUsePower2Texture {
  public:
    void Set(bool use) override { use_ = use; }
    bool Get() override { return use_; }

    // The save folder, ending in a backslash; until it is set there is no file.
    void SetFolder(std::string_view settingsFolder) { folder_ = settingsFolder; }
    // The flag is true unless a readable file says no. A missing file is true; a short
    // or foreign one is false.
    bool Load();
    // Replaces the file whole or not at all; false without a folder.
    bool Save() const;

    static constexpr std::string_view kFileName = "UsePower2TextureSetting.wsx";

  private:
    bool use_ = true;
    std::string folder_;
};
