// IDrawPluginManager, IDrawPluginUpdater, IDrawPluginDrawer: the draw plug-in manager library.
#pragma once

#include "Interface.h"

// {AA3ACE45-1AE3-4ED6-A50C-458353403842}
inline constexpr GUID IID_IDrawPluginManager = {
    0xAA3ACE45, 0x1AE3, 0x4ED6, {0xA5, 0x0C, 0x45, 0x83, 0x53, 0x40, 0x38, 0x42}};
// {7EE68A63-F695-4E2C-A82F-556486DCBBDD}
inline constexpr GUID IID_IDrawPluginUpdater = {
    0x7EE68A63, 0xF695, 0x4E2C, {0xA8, 0x2F, 0x55, 0x64, 0x86, 0xDC, 0xBB, 0xDD}};
// {2EB2287F-9625-48DD-A1A6-3BD3EDB2F082}
inline constexpr GUID IID_IDrawPluginDrawer = {
    0x2EB2287F, 0x9625, 0x48DD, {0xA1, 0xA6, 0x3B, 0xD3, 0xED, 0xB2, 0xF0, 0x82}};

// Called once per drawn frame; it runs the frame step of every plug-in.
class IDrawPluginUpdater : public IInterface {
  public:
    virtual void Update() = 0; // slot 2
};

// Draws the plug-ins' pictures; the sprite engine holds it and calls nothing yet.
class IDrawPluginDrawer : public IInterface {};

// The one registry of a process: every CreateInterface answers the same manager with a
// new reference. The updater and the drawer are parts of it, borrowed by their users.
class IDrawPluginManager : public IInterface {
  public:
    // The updater, the drawer, or an object registered under iid; borrowed; null otherwise.
    virtual void* GetInterface(const GUID* iid) = 0; // slot 2
    // Files a borrowed object under iid, replacing one filed before; no reference is
    // taken, so the owner keeps it alive while registered. False for a null iid or object.
    virtual bool RegisterInterface(const GUID* iid, void* object) = 0; // slot 3
};
