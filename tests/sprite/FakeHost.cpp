// The fake host's table of services.
#include "FakeHost.h"

#include <algorithm>
#include <utility>

// Answers a service request in three steps: identifiers the test has removed give null, the table
// is searched for the rest, and the key state comes last. Identifiers are compared by value, so
// the caller may pass its own copy of a GUID. Each object is cast to the exact interface before it
// becomes a void pointer, because the bases of FakeHost lie at different addresses.
void* FakeHost::GetInterface(const GUID* iid) {
    if (std::any_of(removed.begin(), removed.end(), [&](const GUID& gone) { return gone == *iid; })) return nullptr;
    const std::pair<const GUID*, void*> rows[] = {
        {&IID_ISetCallback, static_cast<ISetCallback*>(&callbacks)},
        {&IID_IMainSurface, static_cast<IMainSurface*>(&mainSurface)},
        {&IID_IInputDevice2, static_cast<IInputDevice2*>(this)},
        {&IID_ITimer, static_cast<ITimer*>(&timer)},
        {&IID_IMouseWheel, static_cast<IMouseWheel*>(this)},
        {&IID_IWinMsg, static_cast<IWinMsg*>(this)},
        {&IID_IMsgBox, static_cast<IMsgBox*>(this)},
        {&IID_IShutdown, static_cast<IShutdown*>(this)},
        {&IID_IVM, static_cast<IVM*>(&vm)},
        {&IID_IWindow, static_cast<IWindow*>(this)},
        {&IID_IReset2, static_cast<IReset2*>(this)},
        {&IID_IDrumalIni2, static_cast<IDrumalIni2*>(this)},
        {&IID_IVideoMemoryStatus, static_cast<IVideoMemoryStatus*>(&videoMemory)},
        {&IID_IPentarPath, static_cast<IPentarPath*>(this)},
        {&IID_IDebugMode, static_cast<IDebugMode*>(this)},
        {&IID_IUpdateResult, static_cast<IUpdateResult*>(this)},
        {&IID_IDXSystem, static_cast<IDXSystem*>(&dx)},
        {&IID_IDXOption, static_cast<IDXOption*>(&dx)},
    };
    for (const auto& [rowIid, object] : rows)
        if (*rowIid == *iid) return object;
    // Kept out of the table because this answer adds a reference that the caller must release;
    // AllReferencesReturned expects the count back at 0.
    if (*iid == IID_IKeyState) {
        keyState.AddRef();
        return static_cast<IKeyState*>(&keyState);
    }
    return nullptr;
}
