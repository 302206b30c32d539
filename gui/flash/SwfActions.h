// CSWFAction and its kinds: the action records of a DoAction tag, as the reader keeps them.
#pragma once

#include "SwfValue.h"

#include <cstdint>
#include <string>
#include <vector>

// Code tells which derived class a record is, so it must match the object's real type before
// anyone casts on it; the derived constructors set it themselves.
class CSWFAction {
  public:
    // The kinds from 0x80 up are the ones whose classes carry data; the lower codes stand alone.
    enum : int32_t {
        kStop = 0x07,
        kPop = 0x17,
        kCallFunction = 0x3D,
        kGotoFrame = 0x81,
        kConstantPool = 0x88,
        kPush = 0x96,
    };

    explicit CSWFAction(int32_t code) : Code(code) {}
    virtual ~CSWFAction() = default;

    int32_t Code;
};

class CSWFActionStop final : public CSWFAction {
  public:
    CSWFActionStop() : CSWFAction(kStop) {}
};

class CSWFActionPop final : public CSWFAction {
  public:
    CSWFActionPop() : CSWFAction(kPop) {}
};

class CSWFActionCallFunction final : public CSWFAction {
  public:
    CSWFActionCallFunction() : CSWFAction(kCallFunction) {}
};

class CSWFActionGotoFrame final : public CSWFAction {
  public:
    CSWFActionGotoFrame() : CSWFAction(kGotoFrame) {}
    // SWF counts this frame from zero.
    uint16_t Frame = 0;
};

class CSWFActionConstantPool final : public CSWFAction {
  public:
    CSWFActionConstantPool() : CSWFAction(kConstantPool) {}
    // In SWF a push can name a constant by its index, so the order must be kept.
    std::vector<std::string> Constants;
};

class CSWFActionPush final : public CSWFAction {
  public:
    CSWFActionPush() : CSWFAction(kPush) {}
    // Kept in push order: the last value ends on top of the stack.
    std::vector<SwfValue> Values;
};
