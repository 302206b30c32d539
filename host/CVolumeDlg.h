// CVolumeDlg: the volume channels, their listeners and "Volume.sav". The host shows no
// volume dialog: it only stores, reports and saves.
#pragma once

#include "IniFile.h"

#include "IVolumeValancer.h"

#include <array>
#include <string>
#include <vector>

class IPentarPath;
class IDrumalIni2;

class CVolumeDlg : public IVolumeValancer {
  public:
    static constexpr int32_t kChannels = 64;

    CVolumeDlg() = default;
    CVolumeDlg(const CVolumeDlg&) = delete;
    CVolumeDlg& operator=(const CVolumeDlg&) = delete;
    ~CVolumeDlg() { Save(); }

    void SetNumof(int32_t count) override;
    void SetName(int32_t channel, const char* name) override;
    void SetVolume(int32_t channel, int32_t volume) override;
    void SetMute(int32_t channel, bool mute) override;
    void Reserved4(int32_t, int32_t) override {}
    int32_t GetNumof() override { return count_; }
    const char* GetName(int32_t channel) override;
    int32_t GetVolume(int32_t channel) override;
    bool GetMute(int32_t channel) override;
    bool Reserved9(int32_t) override { return false; }
    void AddListener(IVolumeListener* listener) override { listeners_.push_back(listener); }

    // Start-up: the configured volumes over the default rate, then "Volume.sav".
    void Init(IPentarPath* paths, IDrumalIni2* ini, const std::vector<SVolumeValancer>& configured,
              int32_t defaultVolumeRate);
    // The user folder's file, else the save-data folder's; false (defaults kept) when
    // neither can be read.
    bool Load();
    // Into the save-data folder; only after Init. A failed write shows its message.
    bool Save();
    // The listeners lived in libraries a restart frees.
    void ClearListeners() { listeners_.clear(); }

  private:
    struct Channel {
        int32_t volume = 100;
        bool mute = false;
        std::string name;
    };

    std::array<Channel, kChannels> channels_{};
    int32_t count_ = 0;
    std::vector<IVolumeListener*> listeners_;
    std::string fileName_;
    IPentarPath* paths_ = nullptr;
    IDrumalIni2* ini_ = nullptr;
};
