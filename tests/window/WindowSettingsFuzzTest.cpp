// "WindowSetting.sav" under damage: truncations and random bytes read without a crash,
// and a file that fails leaves the fields it did not reach at their defaults.
#include "WindowSettings.h"

#include "FileContents.h"
#include "TemporaryFolder.h"

#include "FilePath.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TEST(WindowSettingsFuzz, DamagedFilesReadSafely) {
    TemporaryFolder folder("window-settings-fuzz");
    const std::string systemFolder = platform::ToSystemPath(folder.Path()) + "\\";
    std::vector<uint8_t> good = {'K', 'W', 'S', 0, 3, 0, 0, 0};
    for (int32_t field = 0; field < 10; ++field)
        for (int i = 0; i < 4; ++i)
            good.push_back(i == 0 ? static_cast<uint8_t>(field + 1) : 0);
    std::mt19937 random(3);
    for (int round = 0; round < 500; ++round) {
        std::vector<uint8_t> bytes = good;
        if (round <= 48) {
            bytes.resize(static_cast<size_t>(round));
        } else {
            bytes.resize(random() % 80);
            for (size_t i = 0; i < bytes.size(); ++i)
                if (i >= good.size() || random() % 4 == 0) bytes[i] = static_cast<uint8_t>(random());
        }
        WriteFileBytes(folder.Path("WindowSetting.sav"), bytes);
        WindowSettings settings;
        const bool read = settings.Read(systemFolder);
        if (round < 48 && round > 0) {
            ASSERT_FALSE(read) << round;
        }
        // Nothing past what was read changed: a cut before the position keeps its default.
        if (bytes.size() < 44) {
            ASSERT_EQ(settings.clientWidth, 0) << round;
        }
    }
}

} // namespace
