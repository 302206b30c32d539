// Test doubles of the host and the VM as the sprite engine sees them: every object counts
// the references it is given, so that a test can check that all of them come back.
#pragma once

#include "Encoding.h"
#include "IDXSystem.h"
#include "IDebugMode.h"
#include "IDrumalIni.h"
#include "IErrorMsgBox.h"
#include "IInputDevice.h"
#include "IKeyState.h"
#include "IMainSystem.h"
#include "IMouseWheel.h"
#include "IMsgBox.h"
#include "IPentarPath.h"
#include "IReset.h"
#include "ISetCallback.h"
#include "IShutdown.h"
#include "ISurface.h"
#include "ITimer.h"
#include "IUpdateResult.h"
#include "IVM.h"
#include "IVMDebug.h"
#include "IVMGameMsg.h"
#include "IVideoMemoryStatus.h"
#include "IWinMsg.h"
#include "IWindow.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The host's GPU system: a device the test hands in (or none), the listeners and the two
// options. Embedded: the count counts nothing.
class FakeDXSystem final : public IDXSystem, public IDXOption {
  public:
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
    IDirect3DDevice9* GetDevice() override {
        ++deviceRequests;
        if (device) device->AddRef();
        return device;
    }
    bool AddListener(IDXPlugin* listener) override {
        if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end()) return false;
        listeners.push_back(listener);
        return true;
    }
    bool RemoveListener(IDXPlugin* listener) override {
        const auto listed = std::find(listeners.begin(), listeners.end(), listener);
        if (listed == listeners.end()) return false;
        listeners.erase(listed);
        return true;
    }
    bool SetOption(int32_t index, int32_t value) override {
        if (index != 0 && index != 1) return false;
        (index == 0 ? antialias : vsync) = value;
        return true;
    }
    bool GetOption(int32_t index, int32_t* value) override {
        if (index != 0 && index != 1) return false;
        *value = index == 0 ? antialias : vsync;
        return true;
    }
    // A presentation in the host's listener mode: every listener is asked, then draws.
    bool DrawListeners() {
        ++presentations;
        for (IDXPlugin* listener : listeners)
            if (!listener->IsReady() || !listener->WantsToDraw()) return false;
        for (IDXPlugin* listener : listeners)
            if (!listener->DrawView()) return false;
        return true;
    }

    IDirect3DDevice9* device = nullptr; // the test's; each GetDevice adds a reference
    std::vector<IDXPlugin*> listeners;
    int32_t antialias = 0;
    int32_t vsync = 0;
    int32_t deviceRequests = 0;
    int32_t presentations = 0; // through the listeners
};

// The host's main surface: a 32-bit picture that counts references and presentations.
// With listeners on the GPU system a presentation is theirs to draw.
class FakeMainSurface final : public IMainSurface {
  public:
    FakeMainSurface(int32_t width, int32_t height) : width_(width), height_(height), pixels_(size_t(width) * height * 4) {}
    int32_t AddRef() override { return ++references; }
    int32_t Release() override { return --references; }
    uint8_t* PixelAddress(int32_t x, int32_t y) override { return &pixels_[(size_t(y) * width_ + x) * 4]; }
    uint8_t* AlphaAddress(int32_t, int32_t) override { return nullptr; }
    int32_t Width() override { return width_; }
    int32_t Height() override { return height_; }
    int32_t BitsPerPixel() override { return bitsPerPixel; }
    int32_t Pitch() override { return width_ * 4; }
    int32_t AlphaPitch() override { return 0; }
    bool HasPixel() override { return true; }
    bool HasAlpha() override { return false; }
    void Update(int32_t, int32_t, int32_t width, int32_t height) override {
        ++presentations;
        lastPresentedWidth = width;
        lastPresentedHeight = height;
        presented = !presentationFails && (!dx || dx->listeners.empty() || dx->DrawListeners());
    }

    int32_t references = 1;
    int32_t bitsPerPixel = 32;
    int32_t presentations = 0;
    FakeDXSystem* dx = nullptr;
    bool presentationFails = false;
    bool presented = true; // what the last presentation recorded
    int32_t lastPresentedWidth = 0;
    int32_t lastPresentedHeight = 0;

  private:
    int32_t width_, height_;
    std::vector<uint8_t> pixels_;
};

// A clock that moves only when the test says so.
class FakeTimer final : public ITimer {
  public:
    void Reset() override {}
    uint32_t Get() override { return now; }
    uint32_t now = 100000;
};

class FakeKeyState final : public IKeyState {
  public:
    int32_t AddRef() override { return ++references; }
    int32_t Release() override { return --references; }
    bool GetState(int32_t key) override {
        asked.push_back(key);
        return (key == 17 && ctrlHeld) || std::find(down.begin(), down.end(), key) != down.end();
    }
    int32_t references = 0;
    bool ctrlHeld = false;
    std::vector<int32_t> down;  // keys held besides Ctrl
    std::vector<int32_t> asked; // every key asked about, in order
};

class FakeVideoMemoryStatus final : public IVideoMemoryStatus {
  public:
    int32_t AddRef() override { return ++references; }
    int32_t Release() override { return --references; }
    int32_t GetFree() override { return freeBytes; }
    int32_t GetTotal() override { return totalBytes; }
    int32_t references = 1;
    int32_t freeBytes = 0;
    int32_t totalBytes = 0;
};

class FakeSetCallback final : public ISetCallback {
  public:
    void SetCallback(IInterface* object) override { objects.push_back(object); }
    // What the host does after each run of the VM.
    void ReleaseCallbacks() {
        for (IInterface* object : objects)
            object->Release();
        objects.clear();
    }
    std::vector<IInterface*> objects;
};

// The VM's debugger: a call stack of pages, their owners and the functions' names.
class FakeVMDebug final : public IVMDebug, public IVMDebugPage, public IVMDebugQvbFile {
  public:
    // IVMDebug
    int32_t GetIP() override { return 0; }
    void Pause() override { ++pauses; }
    void Resume() override {}
    void Step() override {}
    // IVMDebugPage
    int32_t GetPageNumof() override { return static_cast<int32_t>(owners.size()); }
    IMemory* GetPageMemory(int32_t) override { return nullptr; }
    int32_t GetLocalPage() override { return GetStackPage(0); }
    int32_t GetCurrentPage() override { return GetStackPage(0); }
    int32_t GetThisPage() override { return -1; }
    int32_t GetPageKind(int32_t) override { return 1; }
    int32_t GetPageOwner(int32_t page) override {
        return page >= 0 && page < GetPageNumof() ? owners[size_t(page)] : -1;
    }
    int32_t GetPageStructNum(int32_t) override { return 0; }
    int32_t GetGlobalPage() override { return -1; }
    int32_t GetArrayDepth(int32_t) override { return -1; }
    int32_t GetArrayType(int32_t) override { return -1; }
    int32_t GetStackDepth() override { return static_cast<int32_t>(stack.size()); }
    int32_t GetStackPage(int32_t depth) override {
        ++stackReads;
        return depth >= 0 && depth < GetStackDepth() ? stack[size_t(depth)] : -1;
    }
    int32_t GetArrayStructNum(int32_t) override { return -1; }
    int32_t GetRefCount(int32_t) override { return -1; }
    // IVMDebugQvbFile
    const char* GetFuncName(int32_t function) override {
        return function >= 0 && function < static_cast<int32_t>(names.size()) ? names[size_t(function)] : nullptr;
    }
    const char* GetStructName(int32_t) override { return nullptr; }
    int32_t GetLocalNumof(int32_t) override { return -1; }
    int32_t GetLocalType(int32_t, int32_t) override { return -1; }
    const char* GetLocalName(int32_t, int32_t) override { return nullptr; }
    int32_t GetGlobalNumof() override { return 0; }
    int32_t GetGlobalType(int32_t) override { return -1; }
    const char* GetGlobalName(int32_t) override { return nullptr; }
    int32_t GetMemberNumof(int32_t) override { return 0; }
    int32_t GetMemberType(int32_t, int32_t) override { return -1; }
    const char* GetMemberName(int32_t, int32_t) override { return nullptr; }

    std::vector<int32_t> stack;      // page by depth, 0 the running function; -1 the bottom marker
    std::vector<int32_t> owners;     // function number by page, -1 for none
    std::vector<const char*> names;  // by function number; null for a function without one
    int32_t pauses = 0;
    int64_t stackReads = 0;
};

// The VM's error dialog, game messages and (optionally) debugger, as the engine asks for them.
class FakeVM final : public IVM, public IErrorMsgBox, public IVMGameMsg {
  public:
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
    bool Init(IMainSystem*) override { return true; }
    bool Run() override { return true; }
    void* GetInterface(const GUID* iid) override {
        if (*iid == IID_IErrorMsgBox) return static_cast<IErrorMsgBox*>(this);
        if (*iid == IID_IVMGameMsg) return answersGameMsg ? static_cast<IVMGameMsg*>(this) : nullptr;
        if (!answersDebug) return nullptr;
        if (*iid == IID_IVMDebug) return static_cast<IVMDebug*>(&debug);
        if (*iid == IID_IVMDebugPage) return static_cast<IVMDebugPage*>(&debug);
        if (*iid == IID_IVMDebugQvbFile) return static_cast<IVMDebugQvbFile*>(&debug);
        return nullptr;
    }
    int32_t Reserved(int32_t) override { return 0; }
    int32_t Show(const char* text) override {
        errors.push_back(platform::Cp932ToUtf8(text));
        return 1;
    }
    int32_t GetNumof() override { return static_cast<int32_t>(gameMessages.size()); }
    const char* Get(int32_t index) override {
        if (index < 0 || static_cast<size_t>(index) >= gameMessages.size()) return nullptr;
        return gameMessages[static_cast<size_t>(index)] ? gameMessages[static_cast<size_t>(index)]->c_str() : nullptr;
    }

    bool answersGameMsg = true;
    bool answersDebug = false;
    FakeVMDebug debug;
    std::vector<std::optional<std::string>> gameMessages; // CP932; nullopt: a message without text
    std::vector<std::string> errors; // UTF-8
};

// The host: each service by its identifier, unless the test has taken it away.
class FakeHost final : public IMainSystem,
                       public IWindow,
                       public IInputDevice2,
                       public IMouseWheel,
                       public IWinMsg,
                       public IMsgBox,
                       public IShutdown,
                       public IReset2,
                       public IDrumalIni2,
                       public IPentarPath,
                       public IDebugMode,
                       public IUpdateResult {
  public:
    FakeHost(int32_t width = 64, int32_t height = 48) : mainSurface(width, height) { mainSurface.dx = &dx; }

    void* GetInterface(const GUID* iid) override;
    void Remove(const GUID& iid) { removed.push_back(iid); }
    // Every counted object is back at the references it started with.
    bool AllReferencesReturned() const {
        return mainSurface.references == 1 && keyState.references == 0 && videoMemory.references == 1;
    }

    // IWindow
    void* GetHWND() override { return this; }
    IRect* GetRect() override { return nullptr; }
    // IInputDevice2: press flags of 256 keys; codes outside them are ignored.
    void ClearKeyFlag() override {
        ++flagClears;
        keyFlags.fill(false);
    }
    bool IsKeyDown(int32_t key) override { return key >= 0 && key < 256 && keyFlags[size_t(key)]; }
    bool GetCursorPos(int32_t* x, int32_t* y) override {
        if (!cursorReadable) return false;
        *x = cursorX;
        *y = cursorY;
        return true;
    }
    bool SetCursorPos(int32_t, int32_t) override { return false; }
    void ClearKeyFlagOne(int32_t key) override {
        clearedKeys.push_back(key);
        if (key >= 0 && key < 256) keyFlags[size_t(key)] = false;
    }
    // IMouseWheel
    void Clear() override { wheelForward = wheelBack = 0; }
    int32_t GetForward() override { return wheelForward; }
    int32_t GetBack() override { return wheelBack; }
    // IWinMsg
    bool PumpMessages() override { return true; }
    // IMsgBox
    int32_t MsgBox(const char*) override { return kMsgBoxOk; }
    int32_t MsgBoxOkCancel(const char*) override { return kMsgBoxOk; }
    // IShutdown
    void Shutdown() override {}
    // IReset2
    void Reset() override {}
    bool IsResetOnce() override { return resetOnce; }
    // IDrumalIni2
    int32_t GetIniFileVersion() override { return 0; }
    int32_t GetViewWidth() override { return mainSurface.Width(); }
    int32_t GetViewHeight() override { return mainSurface.Height(); }
    const char* GetGameName() override { return "test"; }
    const char* GetRegName() override { return "test"; }
    const char* GetCodeName() override { return codeName.c_str(); }
    const char* GetMainVM() override { return "Quennic"; }
    const char* GetDLLFolder() override { return ""; }
    const char* GetLoadDLL(int32_t) override { return nullptr; }
    const char* GetSaveFolder() override { return ""; }
    // IPentarPath
    const char* GetGameFolder() override { return gameFolder.c_str(); }
    const char* GetModuleFolder() override { return gameFolder.c_str(); }
    const char* GetUserFolder() override { return gameFolder.c_str(); }
    // IDebugMode
    bool IsDebugMode() override { return debugMode; }
    // IUpdateResult
    bool GetUpdateResult() override { return mainSurface.presented; }

    FakeMainSurface mainSurface;
    FakeDXSystem dx;
    FakeTimer timer;
    FakeKeyState keyState;
    FakeVideoMemoryStatus videoMemory;
    FakeSetCallback callbacks;
    FakeVM vm;
    std::string codeName = "code.qvb";
    std::string gameFolder = "\\nonexistent-game-folder\\"; // a system path, ending in a backslash
    bool debugMode = false;
    std::vector<GUID> removed;
    std::array<bool, 256> keyFlags{};
    std::vector<int32_t> clearedKeys; // every ClearKeyFlagOne, in order
    int32_t flagClears = 0;
    bool cursorReadable = false;
    int32_t cursorX = 0, cursorY = 0;
    int32_t wheelForward = 0, wheelBack = 0;
    bool resetOnce = false;
};
