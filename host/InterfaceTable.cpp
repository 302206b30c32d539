// IMainSystem::GetInterface: the one table of host objects by identifier.
#include "CMainSystem.h"

#include "IDebugMode.h"
#include "IDrumalIni.h"
#include "IGameVersion.h"
#include "IIDEWnd.h"
#include "IMsgBox.h"
#include "IPentarPath.h"
#include "IReset.h"
#include "ISetCallback.h"
#include "ISleep.h"
#include "ITimer.h"
#include "IVM.h"

#include <array>

// Each row answers one object for one identifier, or for an old and a new identifier of
// the same interface. Objects of the window's display, the input and sound devices,
// full screen, the dialogs and the remaining settings join the table as they are built;
// until then their identifiers answer null like any unknown one.
void* CMainSystem::GetInterface(const GUID* iid) {
    if (!iid) return nullptr;
    struct Row {
        std::array<const GUID*, 2> iids;
        void* (*answer)(CMainSystem&);
    };
    static const Row rows[] = {
        {{&IID_ITimer}, [](CMainSystem& s) -> void* { return static_cast<ITimer*>(&s.timer_); }},
        {{&IID_IMsgBox}, [](CMainSystem& s) -> void* { return static_cast<IMsgBox*>(&s.msgBox_); }},
        {{&IID_IDrumalIni, &IID_IDrumalIni2},
         [](CMainSystem& s) -> void* { return static_cast<IDrumalIni2*>(&s.ini_); }},
        {{&IID_ISetCallback},
         [](CMainSystem& s) -> void* { return static_cast<ISetCallback*>(&s.callbacks_); }},
        {{&IID_IGameVersion},
         [](CMainSystem& s) -> void* { return static_cast<IGameVersion*>(&s.gameVersion_); }},
        {{&IID_IReset, &IID_IReset2},
         [](CMainSystem& s) -> void* { return static_cast<IReset2*>(&s.mainWindow_.GetReset()); }},
        {{&IID_IPentarPath}, [](CMainSystem& s) -> void* { return static_cast<IPentarPath*>(&s.paths_); }},
        // Changes with every load of the VM library; null while none is loaded.
        {{&IID_IVM}, [](CMainSystem& s) -> void* { return s.vmLibrary_.GetVM(); }},
        {{&IID_IIDEWnd}, [](CMainSystem& s) -> void* { return static_cast<IIDEWnd*>(&s.ideWnd_); }},
        {{&IID_ISleep}, [](CMainSystem& s) -> void* { return static_cast<ISleep*>(&s.sleep_); }},
        {{&IID_IDebugMode}, [](CMainSystem& s) -> void* { return static_cast<IDebugMode*>(&s.debugMode_); }},
    };
    for (const Row& row : rows)
        for (const GUID* rowIid : row.iids)
            if (rowIid && IsEqualGuid(*rowIid, *iid)) return row.answer(*this);
    return nullptr;
}
