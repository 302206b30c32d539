// The volume channels: clamped volumes, listeners told the value as given, and the
// settings file of one byte pair per channel.
#include "CVolumeDlg.h"

#include "ErrorBox.h"

#include "Encoding.h"
#include "File.h"

#include "IDrumalIni.h"
#include "IPentarPath.h"

#include <algorithm>

namespace {

// Channel numbers compare unsigned: a negative one is as out of range as 64.
bool IsChannel(int32_t channel) {
    return static_cast<uint32_t>(channel) < static_cast<uint32_t>(CVolumeDlg::kChannels);
}

int32_t ClampVolume(int32_t volume) {
    return std::clamp(volume, 0, 100);
}

} // namespace

void CVolumeDlg::SetNumof(int32_t count) {
    // The count may equal kChannels, unlike a channel number; a negative or larger one leaves the
    // old count. Save relies on this bound when it indexes channels_ and stores the count in one
    // byte.
    if (static_cast<uint32_t>(count) <= static_cast<uint32_t>(kChannels)) count_ = count;
}

void CVolumeDlg::SetName(int32_t channel, const char* name) {
    if (IsChannel(channel)) channels_[static_cast<size_t>(channel)].name = name ? name : "";
}

void CVolumeDlg::SetVolume(int32_t channel, int32_t volume) {
    if (IsChannel(channel)) channels_[static_cast<size_t>(channel)].volume = ClampVolume(volume);
    // Listeners are told even when the channel is out of range, and get the value before clamping:
    // 150 is stored as 100 but passed on as 150.
    for (IVolumeListener* listener : listeners_)
        listener->OnVolume(channel, volume);
}

void CVolumeDlg::SetMute(int32_t channel, bool mute) {
    if (IsChannel(channel)) channels_[static_cast<size_t>(channel)].mute = mute;
    for (IVolumeListener* listener : listeners_)
        listener->OnMute(channel, mute);
}

const char* CVolumeDlg::GetName(int32_t channel) {
    // The pointer leads into the stored string, so a later SetName on the channel can invalidate
    // it.
    return IsChannel(channel) ? channels_[static_cast<size_t>(channel)].name.c_str() : nullptr;
}

int32_t CVolumeDlg::GetVolume(int32_t channel) {
    return IsChannel(channel) ? channels_[static_cast<size_t>(channel)].volume : 0;
}

bool CVolumeDlg::GetMute(int32_t channel) {
    return IsChannel(channel) && channels_[static_cast<size_t>(channel)].mute;
}

// Applies three layers, each overriding the one before: the default rate, the configured volume
// unless it is -1, then the saved file. With a default of 80, a configured 50 and a saved 30, the
// channel ends at 30. Listeners are not called for these values.
void CVolumeDlg::Init(IPentarPath* paths, IDrumalIni2* ini, const std::vector<SVolumeValancer>& configured,
                      int32_t defaultVolumeRate) {
    paths_ = paths;
    ini_ = ini;
    fileName_ = "Volume.sav";
    for (Channel& channel : channels_)
        channel.volume = ClampVolume(defaultVolumeRate);
    // Configured names are not copied: the sound library names its channels.
    for (size_t i = 0; i < configured.size() && i < channels_.size(); ++i)
        if (configured[i].volume != -1) channels_[i].volume = ClampVolume(configured[i].volume);
    Load();
}

bool CVolumeDlg::Load() {
    if (!paths_ || !ini_) return false;
    const std::string userFolder = paths_->GetUserFolder();
    std::vector<uint8_t> bytes;
    // The file directly in the user folder wins; the one in the save folder is read only when that
    // fails.
    if (!platform::ReadWholeFile(userFolder + fileName_, bytes, 1u << 20) &&
        !platform::ReadWholeFile(userFolder + ini_->GetSaveFolder() + "\\" + fileName_, bytes, 1u << 20))
        return false;
    // The count is not taken from the file; entries cut off by its end are skipped.
    const size_t entries = bytes.size() >= 2 ? bytes[1] : 0;
    // Entries are three bytes long and start at offset 2: volume, mute and a byte not read here.
    // Entry 1 starts at 5 and needs bytes 5 and 6, so a file of 6 bytes gives only entry 0.
    for (size_t i = 0; i < entries && i < channels_.size(); ++i) {
        const size_t at = 2 + 3 * i;
        if (at + 1 >= bytes.size()) break;
        // The byte is unsigned, so only the upper bound needs a check.
        channels_[i].volume = std::min<int32_t>(bytes[at], 100);
        channels_[i].mute = bytes[at + 1] != 0;
    }
    return true;
}

bool CVolumeDlg::Save() {
    if (!paths_ || !ini_) return false;
    // The second byte is the entry count that Load reads back; Load ignores the first. Two
    // channels make a file of 2 + 3 * 2 = 8 bytes.
    std::vector<uint8_t> bytes = {0, static_cast<uint8_t>(count_)};
    for (int32_t i = 0; i < count_; ++i) {
        const Channel& channel = channels_[static_cast<size_t>(i)];
        bytes.push_back(static_cast<uint8_t>(channel.volume));
        bytes.push_back(channel.mute ? 1 : 0);
        bytes.push_back(0);
    }
    const std::string folder = std::string(paths_->GetUserFolder()) + ini_->GetSaveFolder();
    // The result is not checked here: if the folder cannot be made, the write below fails and
    // reports it.
    if (!platform::IsDirectory(folder)) platform::CreateOneDirectory(folder);
    const std::string path = folder + "\\" + fileName_;
    if (!platform::WriteWholeFile(path, bytes.data(), bytes.size()))
        return ErrorBox(platform::SystemText("【 %s 】の保存に失敗しました"), path.c_str());
    return true;
}
