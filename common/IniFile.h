// CIniFile: the game's configuration (Orbisk.ini and the files it includes).
#pragma once

#include "IDrumalIni.h"

#include <string>
#include <vector>

class CTokenFile;

// One VolumeValancer entry.
struct SVolumeValancer {
    std::string name;
    int32_t volume = -1;
};

// Fields start at their defaults; each Load sets only what its file names. Answers
// IDrumalIni and IDrumalIni2 alike; not reference-counted.
class CIniFile : public IDrumalIni2 {
public:
    // Include files nest at most this deep; deeper (an include cycle) fails the load.
    static constexpr int kMaxIncludeDepth = 32;
    static constexpr int32_t kVolumeValancerLimit = 65536;

    int32_t GetIniFileVersion() override { return iniFileVersion_; }
    int32_t GetViewWidth() override { return viewWidth_; }
    int32_t GetViewHeight() override { return viewHeight_; }
    const char* GetGameName() override { return gameName_.c_str(); }
    const char* GetRegName() override { return regName_.c_str(); }
    const char* GetCodeName() override { return codeName_.c_str(); }
    const char* GetMainVM() override { return "Quennic"; }
    const char* GetDLLFolder() override { return dllFolder_.c_str(); }
    const char* GetLoadDLL(int32_t index) override;
    const char* GetSaveFolder() override { return saveFolder_.c_str(); }

    // Read by the host directly.
    const std::string& GetBootName() const { return bootName_; }
    bool GetUseJoypad() const { return useJoypad_; }
    int32_t GetMainSurfaceBpp() const { return mainSurfaceBpp_; }
    int32_t GetDefaultVolumeRate() const { return defaultVolumeRate_; }
    const std::vector<SVolumeValancer>& GetVolumeValancer() const { return volumeValancer_; }
    int32_t GetLoadDLLCount() const { return static_cast<int32_t>(loadDLL_.size()); }

    // Reads one file (and the files it includes) into the object; every failure is
    // shown with ErrorBox. Values read before a failure stay set.
    bool Load(const std::string& path);
    // Grows the list to index + 1 entries when shorter (empty name, volume -1), then
    // sets entry `index`. An index that is negative or not below kVolumeValancerLimit
    // changes nothing (the host uses 64 channels; a huge index must not exhaust memory).
    void SetVolumeValancer(int32_t index, const std::string& name, int32_t volume);

private:
    enum class Statement { Parsed, GrammarError, Failed };

    bool LoadNested(const std::string& path, int depth);
    // One key's line, the key already read.
    Statement ParseKey(const std::string& key, CTokenFile& file, const std::string& path, int depth);
    Statement ParseVolumeValancer(CTokenFile& file);
    Statement ParseLoadDLL(CTokenFile& file, const std::string& path, int depth);
    // A LoadDLL entry: an included file ("inc" required, "inn" when present) or a library.
    bool AddLoadDLLEntry(const std::string& entry, int depth);

    int32_t iniFileVersion_ = 1;
    int32_t viewWidth_ = 800;
    int32_t viewHeight_ = 600;
    std::string gameName_;
    std::string regName_;
    std::string codeName_ = "code.qvb";
    std::string bootName_ = "DrumalMutex";
    std::string dllFolder_ = "DLL";
    std::vector<std::string> loadDLL_;
    std::vector<SVolumeValancer> volumeValancer_;
    std::string saveFolder_ = "SaveData";
    bool useJoypad_ = false;
    int32_t mainSurfaceBpp_ = 32;
    int32_t defaultVolumeRate_ = 100;
};
