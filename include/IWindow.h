// IWindow / IMainWindow: the host's main window as other deliverables see it, and IRect.
#pragma once

#include "Interface.h"

// {C8F8BCB0-014D-42FC-A36F-61BD185F05CF}
inline constexpr GUID IID_IWindow = {
    0xC8F8BCB0, 0x014D, 0x42FC, {0xA3, 0x6F, 0x61, 0xBD, 0x18, 0x5F, 0x05, 0xCF}};
// {860DCAD5-DE1F-4B97-A27A-14FFF74A0CF5}
inline constexpr GUID IID_IMainWindow = {
    0x860DCAD5, 0xDE1F, 0x4B97, {0xA2, 0x7A, 0x14, 0xFF, 0xF7, 0x4A, 0x0C, 0xF5}};

// A rectangle kept by a window; no identifier, never released.
class IRect {
  public:
    virtual void SetX(int32_t x) = 0;
    virtual void SetY(int32_t y) = 0;
    virtual void SetWidth(int32_t width) = 0;
    virtual void SetHeight(int32_t height) = 0;
    virtual int32_t GetX() = 0;
    virtual int32_t GetY() = 0;
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;
};

// Not reference-counted; both identifiers answer one object.
class IWindow {
  public:
    // The platform window (the owner of message boxes); null before creation and after
    // destruction.
    virtual void* GetHWND() = 0;
    // The game view: its offset in the client area and its size.
    virtual IRect* GetRect() = 0;
};

class IMainWindow : public IWindow {
  public:
    // Restores and centres the window, leaving full screen; always true.
    virtual bool Activate() = 0;
};
