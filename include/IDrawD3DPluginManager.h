// IDrawD3DPluginManager, D3DSpritePlugin: outside code that draws a sprite on the GPU
// device in place of the sprite engine.
#pragma once

#include "Interface.h"

// {E8E1172B-49C5-4DF7-8527-D0F140E344EE}
inline constexpr GUID IID_IDrawD3DPluginManager = {
    0xE8E1172B, 0x49C5, 0x4DF7, {0x85, 0x27, 0xD0, 0xF1, 0x40, 0xE3, 0x44, 0xEE}};

// Made outside the engine; the engine holds counted references to it.
class D3DSpritePlugin : public IInterface {
  public:
    // Once for each sprite it is attached to, after every refresh of the sprite's set.
    virtual bool OnBuild() = 0; // slot 2
    // Draws the sprite instead of the engine's textured quad; it may change any device state.
    virtual bool Draw() = 0;    // slot 3
};

// The engine's registry of sprite plug-ins, by sprite number of the scene. The engine owns
// it: Release counts down but never deletes.
class IDrawD3DPluginManager : public IInterface {
  public:
    // False when the scene has no such sprite or no plug-in is given; else the sprite keeps
    // a reference to the plug-in in place of its former one.
    virtual bool Attach(int32_t nSP, IInterface* plugin) = 0; // slot 2
    // False when the scene has no such sprite; else its plug-in is let go.
    virtual bool Detach(int32_t nSP) = 0;                     // slot 3
    // Lets the plug-in go from every sprite of both scenes that holds it; true.
    virtual bool DetachAll(IInterface* plugin) = 0;           // slot 4
    virtual bool IsAttached(int32_t nSP) = 0;                 // slot 5
};
