// CPRAX: the sprite engine's one engine object: start-up, the frame cycle and the teardown.
#pragma once

#include "CErrorMessage.h"
#include "CGetSurface.h"
#include "CTimer.h"
#include "EngineCore.h"
#include "FramePacing.h"
#include "IDrawPlugin.h"
#include "IInputDevice.h"
#include "IKeyState.h"
#include "IMainSystem.h"
#include "IMouseWheel.h"
#include "IMsgBox.h"
#include "IReset.h"
#include "IShutdown.h"
#include "IVM.h"
#include "IVMDebug.h"
#include "IVMGameMsg.h"
#include "IVideoMemoryStatus.h"
#include "IWinMsg.h"
#include "SmallServices.h"

#include <cstdint>

// The library holds one of these from load to unload. The host releases it once after
// every run of the VM; that release tears everything down.
class CPRAX final : public IInterface {
  public:
    CPRAX(FrameSleep& sleep, WindowActivity& activity) : sleep_(sleep), activity_(activity) {}
    CPRAX(const CPRAX&) = delete;
    CPRAX& operator=(const CPRAX&) = delete;
    // Unloading does nothing further: the host has released the engine by then.
    ~CPRAX() = default;

    int32_t AddRef() override { return ++references_; }
    // At 0 tears the engine down; the remaining count.
    int32_t Release() override;

    // The export Init: registers with the host until that has worked once, then starts up
    // with a CG cache budget of memoryMB megabytes.
    bool InitExport(IMainSystem* host, int32_t memoryMB);
    // Binds the host, the VM and the outside libraries and builds the engine core. A
    // second start-up first drops what the first one built.
    bool Init(IMainSystem* host, uint32_t cacheBytes);
    // One frame; false when the draw fails.
    bool Update();

    // The engine core of a successful start-up, else null: every export checks it.
    EngineCore* Core() { return startedUp_ ? core_ : nullptr; }
    // The reporter of argument errors; null before the first start-up.
    CErrorMessage* Reporter() { return errorMessage_; }
    // Sprite number to writable surface, reporting unusable numbers; null before start-up.
    IChangeNumToISurface* SurfaceLookup() { return surfaceLookup_; }
    // The VM's game messages; null before the first start-up and after the teardown.
    IVMGameMsg* GameMessages() { return gameMsg_; }
    MessageSkipFrameSkip& FrameSkip() { return frameSkip_; }
    FrameRegulator& Regulator() { return regulator_; }
    // One view-transition frame: counted by the regulator and paced like a drawn frame,
    // never skipped; false, without the frame's sleeps, when the transition fails.
    bool TransitionFrame(float rate);
    // Switching it on from off starts a new regulator window; the same value changes nothing.
    void SetOverFrameRateSleep(bool on);

    // The host's and the VM's services as the exports forward to them; each is null
    // before a start-up has bound it and after the teardown.
    IInputDevice2* InputDevice() { return m_pIInputDevice2; }
    IKeyState* KeyState() { return keyState_; }
    IMouseWheel* MouseWheel() { return mouseWheel_; }
    ITimer* EngineTimer() { return engineTimer_; }
    IReset2* ResetService() { return reset_; }
    IVMDebug* VMDebug() { return vmDebug_; }
    IVMDebugPage* VMDebugPage() { return vmPage_; }
    IVMDebugQvbFile* VMDebugQvbFile() { return vmQvbFile_; }
    IVideoMemoryStatus* VideoMemoryStatus() { return videoMemoryStatus_; }
    int32_t MemoryInUseMB() const { return memoryInUseMB_; }
    int32_t MemoryPeakMB() const { return memoryPeakMB_; }

    bool sleepByInactiveWindow = false;
    uint32_t videoMemoryPeak = 0; // bytes, the largest used figure seen

  private:
    bool BindOutsideLibraries(std::string& problems);
    bool BindHost(IMainSystem* host, std::string& problems, std::string& codeName, std::string& gameFolder);
    // Opens the archive (taking the caller's reference); a failure is shown and the game
    // goes on without one.
    void OpenCGArchive(IVRCArchive* archive, const std::string& path);
    bool Fail(const char* format, const std::string& problems);
    void FinishFrame();
    // While the game is in the background it gives the processor back between frames.
    void SleepIfInactive();
    void Teardown();

    FrameSleep& sleep_;
    WindowActivity& activity_;
    int32_t references_ = 1;
    bool registeredWithHost_ = false;
    IMainSystem* brokerHost_ = nullptr; // the host as the broker library gives it, kept once found
    bool startedUp_ = false;

    IMainSystem* host_ = nullptr;
    IMainSurface* mainSurface_ = nullptr;
    IOBDFileManager* obdFileManager_ = nullptr;
    IOBDFile* obdFile_ = nullptr;
    IDecodeCG* decoder_ = nullptr;
    IEncodeCG* encoder_ = nullptr;
    IGraph3* graph_ = nullptr;
    ISurfaceFactory* surfaceFactory_ = nullptr;
    IInputDevice2* m_pIInputDevice2 = nullptr;
    ITimer* timer_ = nullptr;
    IWinMsg* winMsg_ = nullptr;
    IDrawPluginDrawer* drawer_ = nullptr;
    IDrawPluginManager* drawPluginManager_ = nullptr;
    IDrawPluginUpdater* updater_ = nullptr;
    IMouseWheel* mouseWheel_ = nullptr;
    IMsgBox* msgBox_ = nullptr;
    IShutdown* shutdown_ = nullptr;
    IVM* m_pIVM = nullptr;
    IVMDebug* vmDebug_ = nullptr;
    IVMDebugQvbFile* vmQvbFile_ = nullptr;
    IVMDebugPage* vmPage_ = nullptr;
    IVMGameMsg* gameMsg_ = nullptr;
    IVideoMemoryStatus* videoMemoryStatus_ = nullptr; // one reference
    IKeyState* keyState_ = nullptr;                   // one reference
    IReset2* reset_ = nullptr;
    EngineCore* core_ = nullptr;
    CAddInvalidateRect* invalidateRect_ = nullptr;
    CGetSurface* surfaceLookup_ = nullptr;
    CCheckClick* checkClick_ = nullptr;
    CMsgLog* msgLog_ = nullptr;
    CErrorMessage* errorMessage_ = nullptr;
    CTimer* engineTimer_ = nullptr;
    bool debugMode_ = false;
    MessageSkipFrameSkip frameSkip_;
    FrameRegulator regulator_;
    int32_t memoryInUseMB_ = 0;
    int32_t memoryPeakMB_ = 0;
};

// Resident memory of the process in whole megabytes; 0 when it cannot be read.
int32_t SampleMemoryUsage();
