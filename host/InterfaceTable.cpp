// IMainSystem::GetInterface: the one table of host objects by identifier.
#include "CMainSystem.h"

#include "IDSPointer.h"
#include "ID3DFactory.h"
#include "IDXSystem.h"
#include "IDebugMode.h"
#include "IDrumalIni.h"
#include "IGameVersion.h"
#include "IHideMouseCursorByGame.h"
#include "IInputDevice.h"
#include "IInputString.h"
#include "IJoystick.h"
#include "IKeyState.h"
#include "IMenuMsg.h"
#include "IMouseCursor.h"
#include "IMouseWheel.h"
#include "IShutdown.h"
#include "ISurface.h"
#include "IUpdateResult.h"
#include "IUsePower2Texture.h"
#include "IWinMsg.h"
#include "IWindow.h"
#include "IIDEWnd.h"
#include "IMsgBox.h"
#include "IPentarPath.h"
#include "IReset.h"
#include "ISetCallback.h"
#include "ISleep.h"
#include "ITimer.h"
#include "IVM.h"
#include "IVideoMemoryStatus.h"
#include "IFullScreen.h"
#include "IOpenWeb.h"
#include "IVolumeValancer.h"
#include "IWindowSetting.h"

#include <array>

// Each row answers one object for one identifier, or for an old and a new identifier of
// the same interface. Objects of the window's display and the remaining settings join
// the table as they are built; until then their identifiers answer null like any unknown
// one.
void* CMainSystem::GetInterface(const GUID* iid) {
    // Searches the table from top to bottom and lets the first row with a matching identifier
    // produce the answer. The result is untyped: the caller has to use it as exactly the interface
    // it asked for, since nothing here can check that. Null is a normal answer that callers must
    // expect.
    if (!iid) return nullptr;
    struct Row {
        // A row that lists one identifier leaves the second element null through aggregate
        // initialisation, which is why the search tests each pointer before comparing. A row with
        // two identifiers gives the same pointer for both.
        std::array<const GUID*, 2> iids;
        // A lambda without captures converts to this plain function pointer, so the system must
        // come in as a parameter. The function runs at each lookup, not when the table is built,
        // so a row reports the state of that moment: the VM row follows a library that is loaded,
        // freed and loaded again.
        void* (*answer)(CMainSystem&);
    };
    // Built once, on the first call, and shared by all later ones; that works because the rows
    // hold no object of a particular CMainSystem. Each row that casts must cast to the interface
    // before the pointer becomes void*. An object with several bases can keep an interface at an
    // address other than its own, and once the type is gone the caller could not correct it. A new
    // row therefore needs the cast to the interface its identifier names, and for a pair to the
    // one that serves both identifiers.
    static const Row rows[] = {
        {{&IID_IMainSurface}, [](CMainSystem& s) -> void* { return static_cast<IMainSurface*>(&s.mainWindow_.GetMainSurface()); }},
        {{&IID_IWindow, &IID_IMainWindow},
         [](CMainSystem& s) -> void* { return static_cast<IMainWindow*>(&s.mainWindow_.GetProxy()); }},
        {{&IID_IWinMsg, &IID_IWinMsg2}, [](CMainSystem& s) -> void* { return static_cast<IWinMsg2*>(&s.mainWindow_.GetWinMsg()); }},
        {{&IID_IInputDevice, &IID_IInputDevice2},
         [](CMainSystem& s) -> void* { return static_cast<IInputDevice2*>(&s.mainWindow_.GetInputDevice()); }},
        {{&IID_IMouseWheel}, [](CMainSystem& s) -> void* { return static_cast<IMouseWheel*>(&s.mainWindow_.GetMouseWheel()); }},
        {{&IID_ITimer}, [](CMainSystem& s) -> void* { return static_cast<ITimer*>(&s.timer_); }},
        {{&IID_IMsgBox}, [](CMainSystem& s) -> void* { return static_cast<IMsgBox*>(&s.msgBox_); }},
        {{&IID_IDrumalIni, &IID_IDrumalIni2},
         [](CMainSystem& s) -> void* { return static_cast<IDrumalIni2*>(&s.ini_); }},
        {{&IID_ISetCallback},
         [](CMainSystem& s) -> void* { return static_cast<ISetCallback*>(&s.callbacks_); }},
        {{&IID_IMenuMsg}, [](CMainSystem& s) -> void* { return static_cast<IMenuMsg*>(&s.mainWindow_.GetMenuMsg()); }},
        {{&IID_IVolumeValancer}, [](CMainSystem& s) -> void* { return static_cast<IVolumeValancer*>(&s.volume_); }},
        {{&IID_IShutdown}, [](CMainSystem& s) -> void* { return static_cast<IShutdown*>(&s.mainWindow_); }},
        {{&IID_IUpdateResult}, [](CMainSystem& s) -> void* { return static_cast<IUpdateResult*>(&s.mainWindow_.GetUpdateResult()); }},
        // An answer with a reference for the caller.
        {{&IID_IKeyState}, [](CMainSystem& s) -> void* { return static_cast<IKeyState*>(s.mainWindow_.GetKeyState()); }},
        {{&IID_IMouseCursorPos}, [](CMainSystem& s) -> void* { return static_cast<IMouseCursorPos*>(&s.mouseCursorPos_); }},
        {{&IID_IMouseCursorConfig},
         [](CMainSystem& s) -> void* { return static_cast<IMouseCursorConfig*>(&s.mainWindow_.GetMouseCursorConfig()); }},
        {{&IID_IHideMouseCursorByGame},
         [](CMainSystem& s) -> void* { return static_cast<IHideMouseCursorByGame*>(&s.mainWindow_.GetHideMouseCursorByGame()); }},
        {{&IID_IDisableScreensaver},
         [](CMainSystem& s) -> void* { return static_cast<IDisableScreensaver*>(&s.mainWindow_.GetDisableScreensaver()); }},
        {{&IID_IGameVersion},
         [](CMainSystem& s) -> void* { return static_cast<IGameVersion*>(&s.gameVersion_); }},
        {{&IID_IReset, &IID_IReset2},
         [](CMainSystem& s) -> void* { return static_cast<IReset2*>(&s.mainWindow_.GetReset()); }},
        {{&IID_IOpenWeb}, [](CMainSystem& s) -> void* { return static_cast<IOpenWeb*>(&s.openWeb_); }},
        {{&IID_IPentarPath}, [](CMainSystem& s) -> void* { return static_cast<IPentarPath*>(&s.paths_); }},
        // Changes with every load of the VM library; null while none is loaded.
        {{&IID_IVM}, [](CMainSystem& s) -> void* { return s.vmLibrary_.GetVM(); }},
        {{&IID_IIDEWnd}, [](CMainSystem& s) -> void* { return static_cast<IIDEWnd*>(&s.ideWnd_); }},
        {{&IID_ISleep}, [](CMainSystem& s) -> void* { return static_cast<ISleep*>(&s.sleep_); }},
        {{&IID_IFullScreen}, [](CMainSystem& s) -> void* { return static_cast<IFullScreen*>(&s.fullScreen_); }},
        {{&IID_IWindowSetting},
         [](CMainSystem& s) -> void* { return static_cast<IWindowSetting*>(&s.mainWindow_.GetWindowSetting()); }},
        {{&IID_IDebugMode}, [](CMainSystem& s) -> void* { return static_cast<IDebugMode*>(&s.debugMode_); }},
        {{&IID_IVideoMemoryStatus},
         [](CMainSystem& s) -> void* { return static_cast<IVideoMemoryStatus*>(&s.videoMemoryStatus_); }},
        {{&IID_IDXSystem}, [](CMainSystem& s) -> void* { return static_cast<IDXSystem*>(&s.mainWindow_.GetDXSystem()); }},
        {{&IID_IDXOption}, [](CMainSystem& s) -> void* { return static_cast<IDXOption*>(&s.mainWindow_.GetDXOption()); }},
        {{&IID_ID3DFactory}, [](CMainSystem& s) -> void* { return static_cast<ID3DFactory*>(&s.d3dFactory_); }},
        {{&IID_IUsePower2Texture},
         [](CMainSystem& s) -> void* { return static_cast<IUsePower2Texture*>(&s.mainWindow_.GetUsePower2Texture()); }},
        {{&IID_IDSPointer}, [](CMainSystem& s) -> void* { return static_cast<IDSPointer*>(&s.directSound_); }},
        {{&IID_IInputString, &IID_IInputString2},
         [](CMainSystem& s) -> void* { return static_cast<IInputString2*>(&s.mainWindow_.GetInputString()); }},
        // With a reference for the caller, null once the window is gone.
        {{&IID_IJoystick}, [](CMainSystem& s) -> void* { return static_cast<IJoystick*>(s.mainWindow_.GetJoystick()); }},
    };
    // Identifiers are compared by content, not by address, so a library that carries its own copy
    // of an identifier still finds the row. Asking for IID_IReset2, for example, fails on the
    // first element of the reset row, matches the second and returns the IReset2 pointer. The
    // search ends at the match even when the answer is null, as for IID_IVM with no VM loaded. An
    // identifier entered in two rows would only ever reach the upper one.
    for (const Row& row : rows)
        for (const GUID* rowIid : row.iids)
            if (rowIid && IsEqualGuid(*rowIid, *iid)) return row.answer(*this);
    // An unknown identifier looks the same to the caller as a known one whose object does not
    // exist at the moment.
    return nullptr;
}
