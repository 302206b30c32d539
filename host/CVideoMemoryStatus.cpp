// CVideoMemoryStatus: the figures read from the DRM device folders.
#include "CVideoMemoryStatus.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <vector>

namespace {

// Settles on one DRM device folder in Load and rereads its files at each query, so the figures
// follow the driver while the choice of device stays fixed. An empty deviceFolder_ means no device
// was found and makes both answers 0.
constexpr const char* kTotalFile = "mem_info_vram_total";
constexpr const char* kUsedFile = "mem_info_vram_used";

bool ReadNumber(const std::filesystem::path& path, uint64_t& value) {
    std::ifstream file(path);
    return static_cast<bool>(file >> value);
}

} // namespace

// The count stops at 0 and nothing is deleted there: the host holds this object as a member.
int32_t CVideoMemoryStatus::Release() {
    if (references_ <= 0) return 0;
    return --references_;
}

bool CVideoMemoryStatus::Load() {
    deviceFolder_.clear();
    std::error_code error;
    std::vector<std::filesystem::path> devices;
    // With the error code passed, a missing folder yields no entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(drmFolder_, error))
        devices.push_back(entry.path() / "device");
    // The lowest card number first, so that the choice does not depend on listing order.
    std::sort(devices.begin(), devices.end());
    for (const auto& device : devices) {
        uint64_t total = 0;
        if (ReadNumber(device / kTotalFile, total) && total > 0) {
            deviceFolder_ = device.string();
            return true;
        }
    }
    return false;
}

void CVideoMemoryStatus::LoadAfterFirstStart(bool debugMode) {
    if (firstStartSeen_) return;
    firstStartSeen_ = true;
    // The flag is already set here, so a first run outside debug mode uses up the one chance to
    // load.
    if (debugMode) Load();
}

int32_t CVideoMemoryStatus::ReadFigure(const char* name) const {
    uint64_t value = 0;
    if (deviceFolder_.empty() || !ReadNumber(std::filesystem::path(deviceFolder_) / name, value)) return 0;
    // Saturates instead of wrapping: 8589934592 bytes (8 GiB) is answered as 2147483647.
    return static_cast<int32_t>(std::min<uint64_t>(value, std::numeric_limits<int32_t>::max()));
}

int32_t CVideoMemoryStatus::GetTotal() {
    return ReadFigure(kTotalFile);
}

int32_t CVideoMemoryStatus::GetFree() {
    uint64_t total = 0, used = 0;
    // A used figure above the total would wrap the unsigned subtraction below into a huge value,
    // so it answers 0.
    if (deviceFolder_.empty() || !ReadNumber(std::filesystem::path(deviceFolder_) / kTotalFile, total) ||
        !ReadNumber(std::filesystem::path(deviceFolder_) / kUsedFile, used) || used > total)
        return 0;
    return static_cast<int32_t>(std::min<uint64_t>(total - used, std::numeric_limits<int32_t>::max()));
}
