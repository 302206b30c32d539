// IDebugPlugin: a developer tool loaded from a ".ykb" library in debug mode, and the
// library's entry export.
#pragma once

#include "IPomelDebug.h"

// Implemented by the plug-in; not reference-counted, and the host never deletes it.
class IDebugPlugin {
  public:
    // Once after creation; false tells the host that the plug-in did not start (it is
    // still terminated and freed after the run).
    virtual bool Init(IPomelDebug* debug) = 0;
    // The user chose the plug-in's menu item; the result is not used.
    virtual bool OnCommand() = 0;
    // The last call before the plug-in's library is freed: the plug-in cleans up here.
    virtual void Term() = 0;
    // The menu item's text (CP932), owned by the plug-in.
    virtual const char* GetName() = 0;
};

// The plug-in library's export "CreatePlugin": no argument, a new plug-in or null.
using CreatePluginFunction = IDebugPlugin* (*)();
