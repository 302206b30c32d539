// The host's start-up sequence, run cycle and shutdown.
#include "CMainSystem.h"

#include "CommandLine.h"
#include "HostcoreRegistration.h"
#include "TempDiskSpace.h"

#include "ErrorBox.h"
#include "Folders.h"
#include "PathText.h"

#include "Encoding.h"
#include "MessageBox.h"

#include <vector>

CMainSystem::CMainSystem()
    : mainWindow_(*this), openWeb_(&mainWindow_), fullScreen_(mainWindow_), debugMode_(vmLibrary_) {
    mouseCursorPos_.SetCursor(&mainWindow_.GetViewCursor());
    mainWindow_.GetDXSystem().SetFactory(&d3dFactory_);
}

// What the members do not free themselves, in the order the end of the process needs:
// the debug plug-ins, the VM library, the LoadDLL list (empty after a normal shutdown),
// then the broker.
CMainSystem::~CMainSystem() {
    debugPlugins_.UnloadDebugPlugins();
    vmLibrary_.Unload();
    FreeDLLList(dllList_);
    platform::FreeModule(hostcoreModule_);
}

bool CMainSystem::LoadIni() {
    std::string path = GetCurrentFolder();
    AddTrailingBackslash(path);
    return ini_.Load(path + "Orbisk.ini");
}

bool CMainSystem::Init(std::string_view commandLine) {
    ParseCommandLine(commandLine, commandLineLibraryFolder_, ideWnd_);
    if (!LoadIni()) return false;
    gameName_ = ini_.GetGameName();
    SetErrorBoxCaption(gameName_.c_str());
    msgBox_.SetCaption(gameName_);

    // The game name and the save folder name folders below the user's: a name that would
    // lead out of them ends start-up.
    constexpr const char* kFolderRefused = "フォルダ【 %s 】は使用できません";
    if (!paths_.Init(gameName_)) return ErrorBox(platform::SystemText(kFolderRefused), gameName_.c_str());
    // The window keeps its settings files in the game's save folder.
    std::string settingsFolder = paths_.GetUserFolder();
    if (!AppendPathInside(settingsFolder, ini_.GetSaveFolder()))
        return ErrorBox(platform::SystemText(kFolderRefused), ini_.GetSaveFolder());
    AddTrailingBackslash(settingsFolder);
    libraryFolder_ = std::string(paths_.GetGameFolder()) + ini_.GetDLLFolder();
    d3dFactory_.SetFolders(commandLineLibraryFolder_, libraryFolder_);

    switch (instanceGuard_.Acquire(ini_.GetBootName())) {
    case SingleInstanceGuard::Result::Acquired:
        break;
    case SingleInstanceGuard::Result::HeldElsewhere:
        return ErrorBox(platform::SystemText("『%s』は、\n既に起動しています"), gameName_.c_str());
    case SingleInstanceGuard::Result::Unavailable:
        // Without a lock nothing could tell a second start: the game does not run unguarded.
        return ErrorBox(platform::SystemText("『%s』の起動確認用のファイルを作成できませんでした"),
                        gameName_.c_str());
    }

    mainWindow_.SetJoystickEnabled(ini_.GetUseJoypad());
    if (!mainWindow_.Create(gameName_, ini_.GetViewWidth(), ini_.GetViewHeight(), settingsFolder)) return false;
    SetErrorBoxOwner(mainWindow_.GetHandle());
    msgBox_.SetOwner(mainWindow_.GetHandle());
    // Without its memory there is nothing to show: start-up ends without a message.
    if (!mainWindow_.CreateMainSurface(ini_.GetViewWidth(), ini_.GetViewHeight())) return false;

    // A missing broker is no error: start-up goes on without it.
    RegisterHostcore(commandLineLibraryFolder_, hostcoreModule_, libraryFolder_, this);

    if (!LoadConfiguredDLLs()) return false;
    // The game closed in full screen last time: it starts there again.
    if (mainWindow_.Settings().fullScreenAtExit) mainWindow_.ToFullScreen();

    WarnLowTempDiskSpace();
    timer_.SetBase();

    volume_.Init(&paths_, &ini_, ini_.GetVolumeValancer(), ini_.GetDefaultVolumeRate());
    volume_.SetNumof(static_cast<int32_t>(ini_.GetVolumeValancer().size()));

    if (!LoadVMLibrary()) return false;

    pomelDebug_.Set(mainWindow_.GetHandle(), this);
    return true;
}

bool CMainSystem::LoadConfiguredDLLs() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < ini_.GetLoadDLLCount(); ++i)
        names.push_back(ini_.GetLoadDLL(i));
    return LoadDLLList(commandLineLibraryFolder_, libraryFolder_, names, dllList_);
}

bool CMainSystem::LoadVMLibrary() {
    return vmLibrary_.Load(commandLineLibraryFolder_, ini_.GetMainVM(), libraryFolder_);
}

bool CMainSystem::Reload() {
    resetRequested_ = false;
    // The device's listeners live in the libraries about to be freed.
    mainWindow_.GetDXSystem().DetachAll();
    FreeDLLList(dllList_);
    vmLibrary_.Unload();
    // The volume listeners lived in the libraries just freed.
    volume_.ClearListeners();
    return LoadConfiguredDLLs() && LoadVMLibrary();
}

void CMainSystem::StartDebugPlugins(bool firstRun) {
    if (!vmLibrary_.IsDebugMode()) {
        // A restart out of debug mode greys the menu bar's fifth popup, when it has one.
        MainMenu* menu = mainWindow_.Menu();
        if (!firstRun && menu && menu->popups.size() > 4) {
            menu->popups[4].enabled = false;
            mainWindow_.DrawMenuBar();
        }
        return;
    }
    // The popup is built once: a restart loads into the entries behind its items.
    if (firstRun) debugPlugins_.SetFirstCommand(command::FirstDebugPlugin);
    debugPlugins_.LoadDebugPlugins(&pomelDebug_, commandLineLibraryFolder_, paths_.GetGameFolder());
    if (firstRun) {
        debugPlugins_.BuildDebugPluginMenu(mainWindow_.Menu());
        mainWindow_.DrawMenuBar();
    }
}

int32_t CMainSystem::Run() {
    for (bool firstRun = true; IVM* vm = vmLibrary_.GetVM(); firstRun = false) {
        if (!vm->Init(this)) {
            vm->Release();
            break;
        }
        videoMemoryStatus_.LoadAfterFirstStart(debugMode_.IsDebugMode());
        StartDebugPlugins(firstRun);
        mainWindow_.ClearMainSurface();
        // Run answers false when the program could not start or halted with nobody to
        // resume it (headless): the game did not end as it meant to.
        const bool endedNormally = vm->Run();
        callbacks_.ReleaseCallbacks();
        vm->Release();
        debugPlugins_.UnloadDebugPlugins();
        if (!resetRequested_) {
            Shutdown();
            return endedNormally ? 0 : 1;
        }
        // A library that does not load again ends the program through the same orderly
        // shutdown as any failed start.
        if (!Reload()) break;
        // A game's hide request does not carry over into the restarted run.
        mainWindow_.GetCursorAutoHide().EndOfRun();
    }
    Shutdown();
    return -1;
}

void CMainSystem::Shutdown() {
    mainWindow_.ReleaseDisplay();
    while (mainWindow_.PumpMessages()) {
        if (platform::IsHeadless())
            mainWindow_.PostCloseRequest();
        else
            mainWindow_.WaitForMessage();
    }
    // The sound libraries' outputs are closed by now; the libraries' code must not
    // outlive the sound system's threads.
    directSound_.Release();
    FreeDLLList(dllList_);
    d3dFactory_.Unload();
}

void CMainSystem::StopVM() {
    if (IVM* vm = vmLibrary_.GetVM()) vm->Release();
}

void CMainSystem::OnMainWindowClosing() {
    callbacks_.ReleaseCallbacks();
    volume_.Save();
}
