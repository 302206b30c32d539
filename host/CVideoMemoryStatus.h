// CVideoMemoryStatus: local video memory of the display adapter, for the sprite engine's
// debug statistics.
#pragma once

#include "IVideoMemoryStatus.h"

#include <string>

// The figures come from the kernel's display drivers, which publish them for some
// adapters in the DRM device folders; they are read only after Load, which the run cycle
// calls once, after the first start of the VM, when that run is in debug mode. Without
// Load, or where no driver tells, both answers are 0.
class CVideoMemoryStatus final : public IVideoMemoryStatus {
  public:
    // `drmFolder` is the folder of the DRM devices (tests give one of their own).
    explicit CVideoMemoryStatus(std::string drmFolder = "/sys/class/drm") : drmFolder_(std::move(drmFolder)) {}

    int32_t AddRef() override { return ++references_; }
    int32_t Release() override;
    int32_t GetFree() override;
    int32_t GetTotal() override;

    // Finds the first device that tells its video memory; false when none does.
    bool Load();
    // After the first start of the VM of the process: Load when that run is in debug
    // mode. Later runs change nothing, whatever their mode.
    void LoadAfterFirstStart(bool debugMode);

  private:
    // A figure of the found device in bytes, cut to what the answer can hold; 0 when unreadable.
    int32_t ReadFigure(const char* name) const;

    int32_t references_ = 1;
    bool firstStartSeen_ = false;
    std::string deviceFolder_; // empty until Load finds one
    std::string drmFolder_;
};
