// "WindowSetting.sav", "MouseCursorSetting.sav" and "UsePower2TextureSetting.wsx": every
// version, damaged files, writing.
#include "CUsePower2Texture.h"
#include "CursorAutoHide.h"
#include "FakeClock.h"
#include "WindowSettings.h"

#include "FileSizeLimit.h"
#include "LittleEndianBytes.h"
#include "TemporaryFolder.h"

#include "File.h"
#include "FilePath.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Checks the three settings files byte by byte: what is written, what older or damaged files give,
// and that a failed write leaves the old file alone. Tagged builds an expected or prepared file
// from a tag, a version and 32-bit little-endian fields; WriteRaw and ReadRaw move such bytes to
// and from a temporary folder past the classes under test. The classes then read or write the same
// folder, and the tests compare fields or raw bytes. On damaged input they differ: window settings
// keep what was read before the damage, while the power-of-two flag goes back to on.
void Put(Bytes& bytes, int32_t value) {
    const std::string little = LittleEndian32Bytes(value);
    bytes.insert(bytes.end(), little.begin(), little.end());
}

Bytes Tagged(const char* tag, int32_t version, std::initializer_list<int32_t> fields) {
    // The tag takes four bytes, three letters and the literal's closing NUL, so it must have at
    // least three characters. With the version and ten fields a file comes to 4 + 4 + 40 = 48
    // bytes.
    Bytes bytes(tag, tag + 4);
    Put(bytes, version);
    for (int32_t field : fields)
        Put(bytes, field);
    return bytes;
}

class WindowSettingsFiles : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(hostFolder_.Path().empty());
        folder_ = platform::ToSystemPath(hostFolder_.Path()) + "\\";
    }

    void WriteRaw(std::string_view name, const Bytes& bytes) {
        ASSERT_TRUE(platform::WriteWholeFile(folder_ + std::string(name), bytes.data(), bytes.size()));
    }
    Bytes ReadRaw(std::string_view name) {
        Bytes bytes;
        // The result is not looked at: a missing file gives an empty vector, just like an empty
        // one. The deletion test relies on this.
        platform::ReadWholeFile(folder_ + std::string(name), bytes);
        return bytes;
    }

    TemporaryFolder hostFolder_{"window-settings"};
    std::string folder_; // system form, ending in a backslash
};

TEST_F(WindowSettingsFiles, AVersionThreeFileRoundTrips) {
    WindowSettings written;
    written.keepDesktopMode = true;
    written.scalingFilterMode = 1;
    written.verticalSync = true;
    written.restorePosition = true;
    written.minimizeOnDeactivate = false;
    written.fullScreenAtExit = true;
    // A negative position shows that the fields are signed.
    written.windowX = -20;
    written.windowY = 30;
    written.clientWidth = 1024;
    written.clientHeight = 768;
    ASSERT_TRUE(written.Write(folder_));
    // Comparing raw bytes pins the field order and the 32-bit 0 or 1 of each flag; a round trip
    // alone would also pass if reading and writing were changed together.
    EXPECT_EQ(ReadRaw(WindowSettings::kFileName), Tagged("KWS", 3, {1, 1, 1, 1, 0, 1, -20, 30, 1024, 768}));
    WindowSettings read;
    ASSERT_TRUE(read.Read(folder_));
    EXPECT_TRUE(read.keepDesktopMode && read.verticalSync && read.restorePosition && read.fullScreenAtExit);
    EXPECT_FALSE(read.minimizeOnDeactivate);
    EXPECT_EQ(read.windowX, -20);
    EXPECT_EQ(read.clientHeight, 768);
}

TEST_F(WindowSettingsFiles, OlderVersionsLackTheirLaterFields) {
    // Version 0: 36 bytes, no vertical sync, restore position or minimize field.
    WriteRaw(WindowSettings::kFileName, Tagged("KWS", 0, {1, 0, 1, 5, 6, 7, 8}));
    WindowSettings settings;
    // The two fields are set to the opposite of their defaults first, so the checks show that
    // reading an old file resets what it lacks instead of leaving it.
    settings.verticalSync = true;
    settings.minimizeOnDeactivate = false;
    ASSERT_TRUE(settings.Read(folder_));
    EXPECT_FALSE(settings.verticalSync);
    EXPECT_FALSE(settings.restorePosition);
    EXPECT_TRUE(settings.minimizeOnDeactivate);
    EXPECT_TRUE(settings.fullScreenAtExit);
    EXPECT_EQ(settings.windowX, 5);
    EXPECT_EQ(settings.clientHeight, 8);

    // Version 2 has nine fields and lacks only the minimize flag, which therefore comes out as
    // true; the zero in fifth place is the full-screen flag.
    WriteRaw(WindowSettings::kFileName, Tagged("KWS", 2, {0, 0, 1, 1, 0, 5, 6, 7, 8}));
    WindowSettings two;
    ASSERT_TRUE(two.Read(folder_));
    EXPECT_TRUE(two.verticalSync && two.restorePosition && two.minimizeOnDeactivate);
}

TEST_F(WindowSettingsFiles, DamagedFilesLeaveTheDefaultsOrWhatCameBefore) {
    const WindowSettings defaults;
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Only versions 0 to 3 are accepted. A newer file is refused as a whole, although its fields
    // have the version 3 layout here.
    const Case untouched[] = {
        {"version 4", Tagged("KWS", 4, {1, 1, 1, 1, 0, 1, 1, 1, 1, 1})},
        {"negative version", Tagged("KWS", -1, {1, 1, 1, 1, 0, 1, 1, 1, 1, 1})},
        {"wrong tag", Tagged("KWX", 3, {1, 1, 1, 1, 0, 1, 1, 1, 1, 1})},
        {"no NUL in the tag", Bytes{'K', 'W', 'S', 'X'}},
        {"empty", Bytes{}},
        {"tag only", Bytes{'K', 'W', 'S', 0}},
    };
    for (const Case& c : untouched) {
        WriteRaw(WindowSettings::kFileName, c.bytes);
        WindowSettings settings;
        EXPECT_FALSE(settings.Read(folder_)) << c.what;
        EXPECT_EQ(settings.keepDesktopMode, defaults.keepDesktopMode) << c.what;
        EXPECT_EQ(settings.windowX, defaults.windowX) << c.what;
    }
    // Cut after the full-screen flag: the flag is kept, the placement stays default.
    Bytes cut = Tagged("KWS", 3, {1, 0, 0, 0, 1, 1});
    cut.push_back(9); // a partial field
    WriteRaw(WindowSettings::kFileName, cut);
    WindowSettings settings;
    // Fields are stored as they are read, so a false answer does not mean that nothing changed:
    // the six whole fields are kept, and from the cut-off window position on the defaults of -1
    // and 0 remain.
    EXPECT_FALSE(settings.Read(folder_));
    EXPECT_TRUE(settings.fullScreenAtExit);
    EXPECT_EQ(settings.windowX, -1);
    EXPECT_EQ(settings.clientWidth, 0);
}

TEST_F(WindowSettingsFiles, AMissingFileIsNoFailureAndDeleteRemovesIt) {
    WindowSettings settings;
    // With no file yet, both reading and deleting count as success, so a first start is not
    // reported as an error.
    EXPECT_TRUE(settings.Read(folder_));
    EXPECT_TRUE(WindowSettings::Delete(folder_));
    ASSERT_TRUE(settings.Write(folder_));
    EXPECT_TRUE(WindowSettings::Delete(folder_));
    EXPECT_TRUE(ReadRaw(WindowSettings::kFileName).empty());
}

TEST_F(WindowSettingsFiles, TheCursorFileHoldsTheAutoHideSetting) {
    CursorAutoHide record(window_test::FakeClock);
    EXPECT_TRUE(record.Read(folder_)); // missing
    record.SetAutoHide(true);
    ASSERT_TRUE(record.Write(folder_));
    EXPECT_EQ(ReadRaw(CursorAutoHide::kFileName), Tagged("VMC", 0, {1}));
    CursorAutoHide read(window_test::FakeClock);
    ASSERT_TRUE(read.Read(folder_));
    EXPECT_TRUE(read.IsAutoHideOn());

    // In order: an unknown version, a wrong tag, a missing value and a file shorter than its tag.
    // Each gets a new record, so no earlier state can hide a change.
    const Bytes damaged[] = {Tagged("VMC", 1, {1}), Tagged("VMX", 0, {1}), Tagged("VMC", 0, {}),
                             Bytes{'V', 'M'}};
    for (const Bytes& bytes : damaged) {
        WriteRaw(CursorAutoHide::kFileName, bytes);
        CursorAutoHide record2(window_test::FakeClock);
        EXPECT_FALSE(record2.Read(folder_));
        EXPECT_FALSE(record2.IsAutoHideOn());
    }
}

TEST_F(WindowSettingsFiles, ThePowerOfTwoFileHoldsTheFlagAndOnlyANoTurnsItOff) {
    CUsePower2Texture setting;
    // Without a folder Load fails, whereas with a folder and no file it succeeds; the flag is on
    // in both cases.
    EXPECT_FALSE(setting.Load()) << "no folder, no file";
    EXPECT_TRUE(setting.Get());
    setting.SetFolder(folder_);
    EXPECT_TRUE(setting.Load()) << "missing";
    EXPECT_TRUE(setting.Get());

    WriteRaw(CUsePower2Texture::kFileName, Tagged("P2T", 0, {0}));
    ASSERT_TRUE(setting.Load());
    EXPECT_FALSE(setting.Get());
    // Any non-zero flag reads as yes and is written back as 1.
    WriteRaw(CUsePower2Texture::kFileName, Tagged("P2T", 0, {7}));
    ASSERT_TRUE(setting.Load());
    EXPECT_TRUE(setting.Get());
    ASSERT_TRUE(setting.Save());
    EXPECT_EQ(ReadRaw(CUsePower2Texture::kFileName), Tagged("P2T", 0, {1}));

    const Bytes foreign[] = {Tagged("P2T", 1, {0}), Tagged("P2X", 0, {0}), Tagged("P2T", 0, {}),
                             Bytes{'P', '2', 'T'}, Bytes{}};
    for (const Bytes& bytes : foreign) {
        WriteRaw(CUsePower2Texture::kFileName, bytes);
        // Switched off first, so the check shows that a failed Load turns the flag on and does not
        // just leave it.
        setting.Set(false);
        EXPECT_FALSE(setting.Load());
        EXPECT_TRUE(setting.Get()) << "a foreign file leaves the flag on";
    }
}

TEST_F(WindowSettingsFiles, AFailedWriteKeepsTheOldFiles) {
    WriteRaw(WindowSettings::kFileName, Tagged("KWS", 3, {1, 0, 0, 0, 1, 0, 1, 2, 3, 4}));
    WriteRaw(CursorAutoHide::kFileName, Tagged("VMC", 0, {1}));
    WriteRaw(CUsePower2Texture::kFileName, Tagged("P2T", 0, {1}));
    // The contents are read back before the attempt, so the comparison at the end is between two
    // reads of the same file.
    const Bytes power2Before = ReadRaw(CUsePower2Texture::kFileName);
    const Bytes windowBefore = ReadRaw(WindowSettings::kFileName);
    const Bytes cursorBefore = ReadRaw(CursorAutoHide::kFileName);
    // A child whose files may not grow past 8 bytes: both writes fail half-way.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 8 bytes hold the tag and the version but no field, and the shortest of the three files
        // needs 12, so none can be completed.
        FileSizeLimit limit(8);
        WindowSettings settings;
        CursorAutoHide record(window_test::FakeClock);
        CUsePower2Texture power2;
        power2.SetFolder(folder_);
        power2.Set(false);
        // The chain goes on to the next write only when the one before failed, so exit code 0
        // means that all three were tried and all failed.
        bool anyWritten = settings.Write(folder_) || record.Write(folder_) || power2.Save();
        // _exit skips destructors and test reporting. A normal exit from the test would remove the
        // temporary folder that the parent still reads.
        _exit(anyWritten ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child ended by a signal also fails the test, so a crash during the writes cannot pass as a
    // refused write.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Equal bytes show that the old file was neither cut short nor partly overwritten before the
    // new one was complete.
    EXPECT_EQ(ReadRaw(WindowSettings::kFileName), windowBefore);
    EXPECT_EQ(ReadRaw(CursorAutoHide::kFileName), cursorBefore);
    EXPECT_EQ(ReadRaw(CUsePower2Texture::kFileName), power2Before);
}

} // namespace
