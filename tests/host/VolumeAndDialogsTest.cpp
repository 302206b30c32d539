// The volume channels, their file and its reader under damaged input, the screenshot type
// file's reader likewise, and the web-link dialog's copy.
#include "CVolumeDlg.h"
#include "LOpenWeb.h"
#include "ScreenshotSaveType.h"

#include "Clipboard.h"
#include "FileContents.h"
#include "MessageBoxLog.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include "FilePath.h"
#include "IniFile.h"
#include "IPentarPath.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using testing::ElementsAre;

// Checks the volume channels in memory, then their saved file, then two smaller pieces: the
// screenshot type file and the web-link dialog. The listener here turns each notification into a
// line of text, so a test can compare the whole sequence at once. The file tests write raw bytes
// into a temporary user folder, run Init, and look at the resulting channels or at the bytes Save
// leaves behind. Both readers are also fed truncated and randomly damaged files.
class RecordingListener : public IVolumeListener {
  public:
    void OnVolume(int32_t channel, int32_t volume) override { heard.push_back("volume " + std::to_string(channel) + " " + std::to_string(volume)); }
    void OnMute(int32_t channel, bool mute) override { heard.push_back("mute " + std::to_string(channel) + " " + std::to_string(mute)); }
    std::vector<std::string> heard;
};

TEST(VolumeChannels, StoredClampedHeardAsGiven) {
    CVolumeDlg volume;
    RecordingListener first, second;
    volume.AddListener(&first);
    volume.AddListener(&second);
    // The stored value is limited to 100, while the listeners hear the 150 that was passed in.
    volume.SetVolume(5, 150);
    volume.SetVolume(70, 50);
    volume.SetVolume(-1, -5);
    volume.SetMute(63, true);
    // Valid channels are 0 to 63, so 63 is the last one that stores a mute and 64 stores nothing,
    // yet both are heard.
    volume.SetMute(64, true);
    EXPECT_EQ(volume.GetVolume(5), 100);
    EXPECT_EQ(volume.GetVolume(70), 0);
    EXPECT_EQ(volume.GetVolume(-1), 0);
    EXPECT_TRUE(volume.GetMute(63));
    EXPECT_FALSE(volume.GetMute(64));
    // Every listener hears every change, channels out of range included, values unclamped.
    EXPECT_THAT(first.heard, ElementsAre("volume 5 150", "volume 70 50", "volume -1 -5", "mute 63 1", "mute 64 1"));
    EXPECT_EQ(first.heard, second.heard);
    volume.ClearListeners();
    volume.SetVolume(1, 1);
    EXPECT_EQ(first.heard.size(), 5u);
}

TEST(VolumeChannels, CountAndNamesStayInRange) {
    CVolumeDlg volume;
    volume.SetNumof(64);
    // 65 and -1 are ignored rather than clamped, so the count stays at the 64 set before.
    volume.SetNumof(65);
    volume.SetNumof(-1);
    EXPECT_EQ(volume.GetNumof(), 64);
    volume.SetName(63, "SE");
    volume.SetName(64, "lost");
    EXPECT_STREQ(volume.GetName(63), "SE");
    // A valid channel without a name answers an empty string; a channel out of range answers null,
    // so callers have to tell the two apart.
    EXPECT_STREQ(volume.GetName(0), "");
    EXPECT_EQ(volume.GetName(64), nullptr);
    EXPECT_EQ(volume.GetName(-1), nullptr);
    EXPECT_FALSE(volume.Reserved9(0));
}

// The user folder of a test: the temporary folder in system form.
class FolderPaths : public IPentarPath {
  public:
    explicit FolderPaths(std::string folder) : folder_(std::move(folder)) {}
    const char* GetGameFolder() override { return folder_.c_str(); }
    const char* GetModuleFolder() override { return folder_.c_str(); }
    const char* GetUserFolder() override { return folder_.c_str(); }

  private:
    std::string folder_;
};

class VolumeFile : public testing::Test {
  protected:
    // Init with the default rate 70 and channel 0 configured at 80.
    void Init(CVolumeDlg& volume) {
        ini_.SetVolumeValancer(0, "BGM", 80);
        // The -1 stands for no configured volume: channel 2 keeps the default rate of 70.
        ini_.SetVolumeValancer(2, "Voice", -1);
        volume.Init(&paths_, &ini_, ini_.GetVolumeValancer(), 70);
    }
    fs::path SaveFile() const { return folder_.Path("SaveData/Volume.sav"); }

    TemporaryFolder folder_{"volume"};
    // The folder is handed over with a trailing backslash. It is built from folder_, which must
    // stay declared first.
    FolderPaths paths_{platform::ToSystemPath(folder_.Path()) + "\\"};
    CIniFile ini_;
    MessageBoxLog log_;
};

TEST_F(VolumeFile, DefaultsConfiguredVolumesThenTheFile) {
    // Byte 1 is the channel count, and channel records start at byte 2. The file claims 3 channels
    // but ends after channel 0's volume 42 and mute byte 7; any nonzero mute byte reads as muted.
    // The 42 also replaces the configured 80.
    WriteFileBytes(SaveFile(), Bytes{0, 3, 42, 7});
    CVolumeDlg volume;
    Init(volume);
    // A file of 4 bytes holds channel 0 only, whatever its count says.
    EXPECT_EQ(volume.GetVolume(0), 42);
    EXPECT_TRUE(volume.GetMute(0));
    EXPECT_EQ(volume.GetVolume(1), 70);
    EXPECT_EQ(volume.GetVolume(2), 70);
    EXPECT_FALSE(volume.GetMute(1));
    EXPECT_EQ(volume.GetNumof(), 0); // never taken from the file
}

TEST_F(VolumeFile, TheUserFoldersFileIsReadButTheSaveGoesToTheSaveFolder) {
    // The file lies directly in the user folder, and there is none in SaveData, so Init has to
    // fall back to this one.
    WriteFileBytes(folder_.Path("Volume.sav"), Bytes{0, 1, 200, 0, 0});
    CVolumeDlg volume;
    Init(volume);
    EXPECT_EQ(volume.GetVolume(0), 100); // a larger byte reads as 100
    ASSERT_TRUE(volume.Save());
    EXPECT_EQ(ReadFileByteValues(SaveFile()), (Bytes{0, 0})); // count 0: just two bytes
    volume.SetNumof(2);
    volume.SetMute(1, true);
    ASSERT_TRUE(volume.Save());
    // After the two leading bytes each channel takes three: volume, mute and a zero. Channel 0
    // gives 100, 0, 0 and channel 1 gives 70, 1, 0.
    EXPECT_EQ(ReadFileByteValues(SaveFile()), (Bytes{0, 2, 100, 0, 0, 70, 1, 0}));
    // The file that was read stays as it was, including its out-of-range 200.
    EXPECT_EQ(ReadFileByteValues(folder_.Path("Volume.sav")), (Bytes{0, 1, 200, 0, 0}));
    EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(VolumeFile, NothingIsSavedBeforeInit) {
    CVolumeDlg volume;
    EXPECT_FALSE(volume.Save());
    EXPECT_FALSE(fs::exists(SaveFile()));
}

// Damaged files: truncations and random bytes of every length read without a crash and
// leave every volume within 0 to 100.
TEST_F(VolumeFile, FuzzedFilesReadSafely) {
    // The fixed seed gives the same inputs in each run, so a failure can be repeated.
    std::mt19937 random(7);
    const Bytes good = {0, 4, 10, 1, 0, 20, 0, 0, 30, 1, 0, 40, 0, 0};
    std::vector<Bytes> inputs;
    // Covers lengths 0 to 14, from the empty file to the complete one of 2 + 4 * 3 bytes.
    for (size_t length = 0; length <= good.size(); ++length)
        inputs.emplace_back(good.begin(), good.begin() + static_cast<ptrdiff_t>(length));
    for (int i = 0; i < 300; ++i) {
        Bytes bytes(random() % 400);
        for (uint8_t& byte : bytes)
            byte = static_cast<uint8_t>(random());
        inputs.push_back(bytes);
    }
    for (const Bytes& input : inputs) {
        WriteFileBytes(SaveFile(), input);
        // A fresh object for each input keeps values read from one file from hiding a fault in the
        // next.
        CVolumeDlg volume;
        Init(volume);
        for (int32_t channel = 0; channel < CVolumeDlg::kChannels; ++channel) {
            ASSERT_GE(volume.GetVolume(channel), 0);
            ASSERT_LE(volume.GetVolume(channel), 100);
        }
    }
}

TEST(ScreenshotSaveTypeFile, WrittenReadBackAndFuzzed) {
    TemporaryFolder folder("screenshot-type");
    const std::string systemFolder = platform::ToSystemPath(folder.Path()) + "\\";
    ASSERT_TRUE(WriteScreenshotSaveType(systemFolder, "t.sav", 1));
    // The explicit length of 12 is needed because the text holds zero bytes, at which a plain
    // literal would end. The type, 1, is stored in the last four bytes, lowest byte first.
    EXPECT_EQ(ReadFileBytes(folder.Path("t.sav")), std::string("SST\0\0\0\0\0\1\0\0\0", 12));
    EXPECT_EQ(GetScreenshotSaveType(systemFolder, "t.sav"), 1);
    EXPECT_EQ(GetScreenshotSaveType(systemFolder, "missing.sav"), 0);
    // Every truncation and random damage reads as BMP or JPEG, never anything else.
    std::mt19937 random(11);
    const std::string good("SST\0\0\0\0\0\1\0\0\0", 12);
    for (int i = 0; i < 400; ++i) {
        // The first 12 rounds cut the file to 0 to 11 bytes; the others keep its length and
        // overwrite one to three randomly chosen bytes.
        std::string bytes = i < 12 ? good.substr(0, static_cast<size_t>(i)) : good;
        if (i >= 12)
            for (int flips = 1 + i % 3; flips > 0; --flips)
                bytes[random() % bytes.size()] = static_cast<char>(random());
        WriteFileBytes(folder.Path("t.sav"), bytes);
        // 5 is neither of the two valid types, so it reveals whether a failed read has touched the
        // output: on failure it must still be 5.
        int32_t type = 5;
        const bool read = ReadScreenshotSaveType(systemFolder, type, "t.sav");
        ASSERT_TRUE(read ? type == 0 || type == 1 : type == 5) << i;
    }
}

TEST(WebLinkDialog, CopyPutsTheAddressOnTheClipboardAndTheDialogStaysOpen) {
    ScopedEnvironment headless("ORBISK_HEADLESS", "1");
    // Two answers are given for a single dialog: after the first it has to be still open to take
    // the second. The one log line at the end shows that it was not put up again as a new box.
    ScopedEnvironment answer("ORBISK_MSGBOX_ANSWER", "1011,1010");
    // With PATH pointing at a folder that does not exist, no browser can be found through it and
    // started by the test.
    ScopedEnvironment noBrowser("PATH", "/nonexistent");
    MessageBoxLog log;
    // Emptied first, so that the address found later can only come from this dialog.
    platform::ui::SetClipboardText("");
    ConfirmAndOpenUrl(nullptr, "https://example.com/page");
    EXPECT_EQ(platform::ui::ClipboardText(), "https://example.com/page");
    EXPECT_EQ(log.Lines().size(), 1u);
}

} // namespace
