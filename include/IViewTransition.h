// IViewTransition: the view-transition library's software transitions.
#pragma once

#include "ISurface.h"

// {85BFAE84-B7D8-4E37-8827-577EDC6633A4}
inline constexpr GUID IID_IViewTransition = {
    0x85BFAE84, 0xB7D8, 0x4E37, {0x88, 0x27, 0x57, 0x7E, 0xDC, 0x66, 0x33, 0xA4}};

// The engine renders the picture before the transition into the back-scene surface and
// the picture after it into the scene surface; Update composes both into a target.
// The contract of this library's effects is in outside/Harrowgale/README.md.
class IViewTransition : public IInterface {
  public:
    virtual bool Init(int32_t width, int32_t height) = 0;  // slot 2
    virtual bool Begin(int32_t number) = 0;                // slot 3
    virtual bool End() = 0;                                // slot 4
    virtual bool Update(ISurface* target, float rate) = 0; // slot 5
    virtual ISurface* GetSceneSurface() = 0;               // slot 6: borrowed
    virtual ISurface* GetBackSceneSurface() = 0;           // slot 7: borrowed
};
