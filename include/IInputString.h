// IInputString / IInputString2: typed and input-method text for name entry, in CP932.
#pragma once

#include "Interface.h"

// {6DD02307-C02F-4259-90E9-092F597B233D}
inline constexpr GUID IID_IInputString = {
    0x6DD02307, 0xC02F, 0x4259, {0x90, 0xE9, 0x09, 0x2F, 0x59, 0x7B, 0x23, 0x3D}};
// {9F3336DA-4A76-4643-87B7-3B3E6CEEB07A}
inline constexpr GUID IID_IInputString2 = {
    0x9F3336DA, 0x4A76, 0x4643, {0x87, 0xB7, 0x3B, 0x3E, 0x6C, 0xEE, 0xB0, 0x7A}};

// Not reference-counted; both identifiers answer one object with the same slots.
// Positions and font sizes are in view pixels.
class IInputString2 {
  public:
    // The font of the input method's composition (size in view pixels).
    virtual void SetFont(int32_t size, const char* face, int32_t weight) = 0;
    // Where the composition is drawn: a view point.
    virtual void SetPos(int32_t x, int32_t y) = 0;
    // Starts collecting with an empty text.
    virtual void Begin() = 0;
    // Stops collecting; the text stays.
    virtual void End() = 0;
    virtual void OpenIME() = 0;
    virtual void CloseIME() = 0;
    // The text, NUL-terminated; valid until the text next changes.
    virtual const char* GetString() = 0;
    virtual void ClearString() = 0;
    // Replaces the text, collecting or not.
    virtual void SetString(const char* text) = 0;
};
using IInputString = IInputString2;
