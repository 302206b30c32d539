// The engine's small counted objects: the invalidate-rectangle sink, the click checker,
// the message log and the empty OBD file.
#pragma once

#include "IInputDevice.h"
#include "IOBDFile.h"
#include "ISpriteServices.h"
#include "IVMGameMsg.h"
#include "RefCounted.h"

#include <string>

// Takes rectangles and forgets them: the whole main surface is presented every frame.
class CAddInvalidateRect final : public IAddInvalidateRect, public CRefCounted<IInterface, CAddInvalidateRect> {
  public:
    void Add(int32_t, int32_t, int32_t, int32_t, int32_t) override {}
};

class ICheckClick {
  public:
    virtual void ClearKeyFlags() = 0;
    virtual bool IsClick() = 0;
    virtual void SetEnable(bool enable) = 0;
};

// A click is Enter, Ctrl or the left mouse button; nothing counts while disabled.
class CCheckClick final : public ICheckClick, public CRefCounted<IInterface, CCheckClick> {
  public:
    explicit CCheckClick(IInputDevice2* input) : input_(input) {}
    void ClearKeyFlags() override;
    bool IsClick() override;
    void SetEnable(bool enable) override { enabled_ = enable; }

  private:
    IInputDevice2* input_;
    bool enabled_ = false;
};

// Holds the game messages for a log that nothing reads yet.
class CMsgLog final : public CRefCounted<IInterface, CMsgLog> {
  public:
    explicit CMsgLog(IVMGameMsg* gameMsg) : gameMsg_(gameMsg) {}

  private:
    IVMGameMsg* gameMsg_;
};

// Stands in for the OBD manager's data file when it has none: it holds no CG.
class COBDFileDummy final : public CRefCounted<IOBDFile, COBDFileDummy> {
  public:
    explicit COBDFileDummy(const std::string& name)
        : linkFileName_("dummy_" + name + ".dat"), dataFileName_("dummy_" + name + ".obd") {}
    IMemory* Load(int32_t) override { return nullptr; }
    bool Exists(int32_t) override { return false; }
    bool IsOpen() override { return false; }
    int32_t GetCount() override { return 0; }
    const int32_t* GetRange() override { return range_; }
    const char* GetLinkFileName() override { return linkFileName_.c_str(); }
    const char* GetDataFileName() override { return dataFileName_.c_str(); }

  private:
    int32_t range_[2] = {0, 0};
    std::string linkFileName_;
    std::string dataFileName_;
};
