// CPRAX: start-up in its fixed order, the frame cycle and the teardown.
#include "CPRAX.h"

#include "DebugOutput.h"
#include "Encoding.h"
#include "Folders.h"
#include "Hostcore.h"
#include "IDebugMode.h"
#include "IDrumalIni.h"
#include "IPentarPath.h"
#include "ISetCallback.h"
#include "IWindow.h"
#include "InterfaceFromModule.h"
#include "LibraryErrorBox.h"
#include "Module.h"
#include "PathText.h"

#include <unistd.h>

#include <cstdio>
#include <new>

namespace {

// Starts, runs and dismantles the sprite engine. Init drops an earlier run, then binds the outside
// libraries, the host, the CG archive, the VM's interfaces and the draw plug-ins in that order,
// starts the core and sets startedUp_ last. That flag gates Core(), so Update and TransitionFrame
// draw nothing before start-up has succeeded. Frames that were drawn end in FinishFrame, which
// does the sleeping. A start-up that fails midway leaves its pieces in the members, and the next
// Teardown, from Init or from the last Release, drops them.
const char* Text(const char* utf8) {
    return platform::SystemText(utf8);
}

template <class Interface> Interface* Ask(IMainSystem* host, const GUID& iid) {
    return static_cast<Interface*>(host->GetInterface(&iid));
}

// The host as the broker library keeps it for the libraries that are not handed it.
IMainSystem* FindBrokerHost() {
    platform::ModuleHandle broker = platform::FindLoadedModule("Hostcore");
    auto get = broker ? reinterpret_cast<GetInterfaceFunction>(platform::FindExport(broker, "GetInterface")) : nullptr;
    return get ? static_cast<IMainSystem*>(get(&IID_IMainSystem)) : nullptr;
}

} // namespace

int32_t SampleMemoryUsage() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    unsigned long long totalPages = 0, residentPages = 0;
    const bool read = std::fscanf(statm, "%llu %llu", &totalPages, &residentPages) == 2;
    std::fclose(statm);
    if (!read) return 0;
    // The second statm field counts resident pages; 25600 pages of 4096 bytes make 104857600
    // bytes, which the shift turns into 100 MB.
    return static_cast<int32_t>((residentPages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE))) >> 20);
}

bool CPRAX::InitExport(IMainSystem* host, int32_t memoryMB) {
    if (!host) {
        platform::DebugOutput(Text("〓ERROR〓 pIMainSystem=NULL @ CPRAX::Init @ PRAX2\n"));
        return false;
    }
    // A host without ISetCallback is only logged: start-up goes on, and since the flag stays false
    // the next call tries again.
    if (!registeredWithHost_) {
        if (auto* callbacks = Ask<ISetCallback>(host, IID_ISetCallback)) {
            callbacks->SetCallback(this);
            registeredWithHost_ = true;
        } else {
            platform::DebugOutput(Text("■ERROR ISetCallback取得失敗 - Init - PRAX.DLL\n"));
        }
    }
    // Megabytes to bytes: 64 becomes 67108864. The result fits 32 bits up to 4095 MB.
    return Init(host, static_cast<uint32_t>(memoryMB) << 20);
}

// The constant false lets Init report and leave in one statement. errorMessage_ must exist by
// then.
bool CPRAX::Fail(const char* format, const std::string& problems) {
    errorMessage_->Open(Text(format), problems.c_str());
    return false;
}

bool CPRAX::BindOutsideLibraries(std::string& problems) {
    struct Binding {
        const char* module;
        const GUID* iid;
        IInterface** holder;
        const char* missing;
    };
    // Each row pairs a library with the member that receives its interface. Writing through an
    // IInterface** relies on the IInterface part lying at the start of each of these interfaces.
    const Binding bindings[] = {
        {"Ostik.dll", &IID_IOBDFileManager, reinterpret_cast<IInterface**>(&obdFileManager_), "IOBDFileManager取得失敗\n"},
        {"Pelvor.dll", &IID_IDecodeCG, reinterpret_cast<IInterface**>(&decoder_), "IDecodeCG取得失敗\n"},
        {"Lindeth.dll", &IID_IGraph3, reinterpret_cast<IInterface**>(&graph_), "IGraph3取得失敗\n"},
        {"Glimmerine.dll", &IID_ISurfaceFactory, reinterpret_cast<IInterface**>(&surfaceFactory_), "ISurfaceFactory取得失敗\n"},
        {"Farrowmede.dll", &IID_IDrawPluginManager, reinterpret_cast<IInterface**>(&drawPluginManager_),
         "IDrawPluginManager取得失敗\n"},
    };
    // The loop does not stop at a failure, so a single message can list each missing library.
    for (const Binding& binding : bindings) {
        *binding.holder = CreateInterfaceFromModule(binding.module, binding.iid);
        if (!*binding.holder) problems += Text(binding.missing);
    }
    // The result speaks for this call only if the caller passes an empty string, as Init does.
    return problems.empty();
}

// Everything asked of the host before anything is tested; false, without a message, for
// the pieces whose absence start-up does not report.
bool CPRAX::BindHost(IMainSystem* host, std::string& problems, std::string& codeName, std::string& gameFolder) {
    // These eight are stored untested and checked together at the end; the ones below end the
    // start-up at once, without a message.
    mainSurface_ = Ask<IMainSurface>(host, IID_IMainSurface);
    m_pIInputDevice2 = Ask<IInputDevice2>(host, IID_IInputDevice2);
    timer_ = Ask<ITimer>(host, IID_ITimer);
    mouseWheel_ = Ask<IMouseWheel>(host, IID_IMouseWheel);
    winMsg_ = Ask<IWinMsg>(host, IID_IWinMsg);
    msgBox_ = Ask<IMsgBox>(host, IID_IMsgBox);
    shutdown_ = Ask<IShutdown>(host, IID_IShutdown);
    m_pIVM = Ask<IVM>(host, IID_IVM);

    auto* window = Ask<IWindow>(host, IID_IWindow);
    if (!window) return false;
    keyState_ = Ask<IKeyState>(host, IID_IKeyState); // comes with a reference
    if (!keyState_) return false;
    reset_ = Ask<IReset2>(host, IID_IReset2);
    if (!reset_) return false;
    auto* ini = Ask<IDrumalIni2>(host, IID_IDrumalIni2);
    if (!ini) return false;
    videoMemoryStatus_ = Ask<IVideoMemoryStatus>(host, IID_IVideoMemoryStatus);
    if (!videoMemoryStatus_) return false;
    // Held until the teardown releases it.
    videoMemoryStatus_->AddRef();
    // Copied into strings of our own, with null turned into an empty name.
    codeName = ini->GetCodeName() ? ini->GetCodeName() : "";
    auto* paths = Ask<IPentarPath>(host, IID_IPentarPath);
    if (!paths) return false;
    gameFolder = paths->GetGameFolder() ? paths->GetGameFolder() : "";

    // A missing piece here still gives true. Init tells the two cases apart: false ends silently,
    // while a filled problems string is shown.
    const std::pair<const void*, const char*> required[] = {
        {mainSurface_, "IMainSurface取得失敗\n"}, {m_pIInputDevice2, "IInputDevice2取得失敗\n"},
        {timer_, "ITimer取得失敗\n"},             {mouseWheel_, "IMouseWheel取得失敗\n"},
        {winMsg_, "IWinMsg取得失敗\n"},           {msgBox_, "IMsgBox取得失敗\n"},
        {shutdown_, "IShutdown取得失敗\n"},       {m_pIVM, "IVM取得失敗\n"},
    };
    for (const auto& [pointer, missing] : required)
        if (!pointer) problems += Text(missing);
    return true;
}

void CPRAX::OpenCGArchive(IVRCArchive* archive, const std::string& path) {
    if (!archive->Open(path.c_str())) {
        LibraryErrorBox(Text("CGVRCファイル【 %s 】の読み込みに失敗しました"), path.c_str());
        archive->Release();
        return;
    }
    // Only a warning, and only outside debug mode: an archive that was not rebuilt is used all the
    // same.
    if (!debugMode_ && !archive->IsRebuilt())
        LibraryErrorBox(Text("CGVRCファイル【 %s 】\nリビルドされていません"), path.c_str());
    // The core now owns the reference. This runs before core_->Init, which passes the archive on
    // to its CG store.
    core_->SetCGArchive(archive);
}

bool CPRAX::Init(IMainSystem* host, uint32_t cacheBytes) {
    Teardown();
    // After the last Release the count is 0. Raising it to 1 lets the host's next single Release
    // tear this run down too.
    if (references_ <= 0) references_ = 1;

    // Made before anything else that can fail with a message, since Fail and the surface lookup
    // both use it.
    errorMessage_ = new (std::nothrow) CErrorMessage;
    if (!errorMessage_) return false;
    host_ = host;
    std::string problems;
    if (!BindOutsideLibraries(problems)) return Fail("PRAX初期化エラー(CreateInterface,GetInterface)\n%s\n", problems);

    // Needed this early because the archive is handed to the core and the surface lookup is built
    // on its table. Core() still answers null.
    core_ = new (std::nothrow) EngineCore;
    if (!core_) return false;
    std::string codeName, gameFolder;
    if (!BindHost(host, problems, codeName, gameFolder)) return false;
    if (!problems.empty()) return Fail("PRAX初期化エラー(IMainSystem)\n%s\n", problems);

    auto* debugMode = Ask<IDebugMode>(host, IID_IDebugMode);
    // A host without IDebugMode simply runs with debug mode off.
    debugMode_ = debugMode && debugMode->IsDebugMode();

    obdFile_ = obdFileManager_->GetFile(0);
    // The manager may have no file 0; the core is then given a COBDFileDummy instead.
    if (!obdFile_) obdFile_ = new (std::nothrow) COBDFileDummy("cg");

    // Nothing is put between folder and name, so the game folder has to end with its separator.
    // The archive may be a file or a directory.
    const std::string archivePath = gameFolder + StripExtension(codeName) + "CG.vrc";
    if (IsFile(archivePath) || IsDirectory(archivePath)) {
        // The archive library is bound only for a game that has an archive.
        auto* archive = static_cast<IVRCArchive*>(CreateInterfaceFromModule("Ambrel.dll", &IID_IVRCArchive));
        if (!archive) return false;
        OpenCGArchive(archive, archivePath);
    }

    invalidateRect_ = new (std::nothrow) CAddInvalidateRect;
    surfaceLookup_ = new (std::nothrow) CGetSurface(core_->table, *errorMessage_);
    checkClick_ = new (std::nothrow) CCheckClick(m_pIInputDevice2);
    engineTimer_ = new (std::nothrow) CTimer(timer_);
    if (!invalidateRect_ || !surfaceLookup_ || !checkClick_ || !engineTimer_) return false;

    // The three debug interfaces may be null and are passed on untested; only IVMGameMsg is
    // required, as the message log is built on it.
    vmDebug_ = static_cast<IVMDebug*>(m_pIVM->GetInterface(&IID_IVMDebug));
    vmQvbFile_ = static_cast<IVMDebugQvbFile*>(m_pIVM->GetInterface(&IID_IVMDebugQvbFile));
    vmPage_ = static_cast<IVMDebugPage*>(m_pIVM->GetInterface(&IID_IVMDebugPage));
    gameMsg_ = static_cast<IVMGameMsg*>(m_pIVM->GetInterface(&IID_IVMGameMsg));
    if (!gameMsg_) {
        problems += Text("IVMGameMsg取得失敗\n");
        return Fail("PRAX初期化エラー(IVM->GetInterface())\n%s\n", problems);
    }
    msgLog_ = new (std::nothrow) CMsgLog(gameMsg_);
    if (!msgLog_) return false;

    updater_ = static_cast<IDrawPluginUpdater*>(drawPluginManager_->GetInterface(&IID_IDrawPluginUpdater));
    if (!updater_) return errorMessage_->Open("%s", Text("IDrawPluginUpdater取得失敗")), false;
    drawer_ = static_cast<IDrawPluginDrawer*>(drawPluginManager_->GetInterface(&IID_IDrawPluginDrawer));
    if (!drawer_) return errorMessage_->Open("%s", Text("IDrawPluginDrawer取得失敗")), false;

    // Messages opened earlier in the start-up have to do without the VM, the message box and the
    // shutdown service.
    errorMessage_->SetVMInterfaces(m_pIVM, msgBox_, shutdown_, vmDebug_, vmQvbFile_, vmPage_);

    // Filled by position, so the order must match the fields of EngineCoreBindings. The code name
    // points into a local string that lives until Init returns.
    const EngineCoreBindings bindings{mainSurface_, obdFile_, decoder_, graph_, surfaceFactory_,
                                      drawer_,      timer_,   cacheBytes, debugMode_, codeName.c_str()};
    // Teardown leaves this pointer alone, so the search is repeated only while nothing has been
    // found. With null, core_->Init fails.
    if (!brokerHost_) brokerHost_ = FindBrokerHost();
    // Both are started before either result is tested, so one message can name both failures.
    const bool coreStarted = core_->Init(bindings, brokerHost_);
    const bool graphStarted = graph_->Init();
    if (!coreStarted) problems += Text("PraxEngine Init失敗\n");
    if (!graphStarted) problems += Text("Graph2 Init失敗\n");
    if (!problems.empty()) return Fail("PRAX初期化エラー(Init)\n%s\n", problems);

    // One object serves both interface ids. It is registered only now, when the core's table has
    // been initialised.
    drawPluginManager_->RegisterInterface(&IID_IChangeNumToISurface, static_cast<IChangeNumToISurface2*>(surfaceLookup_));
    drawPluginManager_->RegisterInterface(&IID_IChangeNumToISurface2, static_cast<IChangeNumToISurface2*>(surfaceLookup_));
    drawPluginManager_->RegisterInterface(&IID_IAddInvalidateRect, static_cast<IAddInvalidateRect*>(invalidateRect_));

    if (mainSurface_->BitsPerPixel() != 32)
        return errorMessage_->Open("%s", Text("メインサーフェスが32bppではありません。\nCorvel.iniに設定を記述してください")), false;

    regulator_.Reset(timer_);
    // Set after the last check, so a start-up that fails anywhere above never exposes its core.
    startedUp_ = true;
    return true;
}

bool CPRAX::Update() {
    EngineCore* core = Core();
    if (!core) {
        platform::DebugOutput(Text("〓ERROR〓 m_pEngineCore=NULL @ CPRAX::Update @ PRAX2\n"));
        return false;
    }
    ++regulator_.frameCount;
    if (frameSkip_.IsFrameSkipped(keyState_)) {
        // Nothing is drawn, presented or slept; the regulator starts a new window.
        regulator_.frameCount = 0;
        // Restarting the window keeps the time spent on skipped frames out of the regulator's
        // pacing.
        regulator_.windowStart = FrameClockNow(timer_);
        // DrawFrame normally does this tick; it is not reached on a skipped frame.
        core->fpsCounter.Tick();
        return true;
    }
    updater_->Update();
    // A failed draw returns before FinishFrame, so it is neither paced nor followed by a sleep.
    if (!core->DrawFrame()) return false;
    FinishFrame();
    return true;
}

bool CPRAX::TransitionFrame(float rate) {
    EngineCore* core = Core();
    if (!core) return false;
    ++regulator_.frameCount;
    updater_->Update();
    if (!core->UpdateTransition(rate)) return false;
    FinishFrame();
    return true;
}

void CPRAX::SetOverFrameRateSleep(bool on) {
    // Without the new window, frames counted while the option was off would enter the first
    // measurement.
    if (on && !regulator_.overFrameRateSleep) regulator_.Reset(timer_);
    regulator_.overFrameRateSleep = on;
}

void CPRAX::FinishFrame() {
    if (debugMode_) {
        memoryInUseMB_ = SampleMemoryUsage();
        // The peak is not cleared by Teardown, so it spans all runs of this object.
        if (memoryPeakMB_ < memoryInUseMB_) memoryPeakMB_ = memoryInUseMB_;
    }
    SleepIfInactive();
    regulator_.Regulate(timer_, sleep_);
    // Runs even when the regulator had nothing to wait for, so each finished frame gives up the
    // processor briefly.
    sleep_.Sleep(1);
}

void CPRAX::SleepIfInactive() {
    constexpr uint32_t kInactiveSleepMs = 50;
    if (sleepByInactiveWindow && !activity_.HostWindowActive()) sleep_.Sleep(kInactiveSleepMs);
}

int32_t CPRAX::Release() {
    if (--references_ > 0) return references_;
    Teardown();
    return 0;
}

void CPRAX::Teardown() {
    // Cleared first, so that Core() answers null while the pieces below disappear.
    startedUp_ = false;
    ReleaseInterface(keyState_);
    reset_ = nullptr;
    // The manager was given the next two objects through RegisterInterface, so our reference to it
    // goes before theirs.
    ReleaseInterface(drawPluginManager_);
    ReleaseInterface(invalidateRect_);
    ReleaseInterface(surfaceLookup_);
    // The surface lookup built on the core's table has been released above. The core drops its own
    // references to the decoder, graph, factory and OBD file; the releases below are for ours.
    delete core_;
    core_ = nullptr;
    ReleaseInterface(checkClick_);
    ReleaseInterface(engineTimer_);
    ReleaseInterface(msgLog_);
    ReleaseInterface(encoder_);
    ReleaseInterface(decoder_);
    // The engine's own reference to the OBD file (the core held another).
    ReleaseInterface(obdFile_);
    ReleaseInterface(obdFileManager_);
    ReleaseInterface(graph_);
    ReleaseInterface(surfaceFactory_);
    ReleaseInterface(errorMessage_);
    ReleaseInterface(videoMemoryStatus_);
    // Borrowed: forgotten, so that nothing reaches them after the run.
    host_ = nullptr;
    mainSurface_ = nullptr;
    m_pIInputDevice2 = nullptr;
    timer_ = nullptr;
    winMsg_ = nullptr;
    drawer_ = nullptr;
    updater_ = nullptr;
    mouseWheel_ = nullptr;
    msgBox_ = nullptr;
    shutdown_ = nullptr;
    m_pIVM = nullptr;
    vmDebug_ = nullptr;
    vmQvbFile_ = nullptr;
    vmPage_ = nullptr;
    gameMsg_ = nullptr;
}
