// CGetSurface: sprite number to surface, for the libraries that draw into sprites.
#pragma once

#include "CErrorMessage.h"
#include "ISpriteServices.h"
#include "RefCounted.h"

class SpriteTable;

class CGetSurface final : public IChangeNumToISurface2, public CRefCounted<IInterface, CGetSurface> {
  public:
    // Takes a reference to the reporter; the table outlives the object's registration.
    CGetSurface(SpriteTable& table, CErrorMessage& reporter);
    ~CGetSurface();
    CGetSurface(const CGetSurface&) = delete;
    CGetSurface& operator=(const CGetSurface&) = delete;

    ISurface* Change(int32_t spriteNumber) override;
    ISurface* ChangeConst(int32_t spriteNumber) override;

  private:
    ISurface* Invalid(int32_t spriteNumber);

    SpriteTable& table_;
    CErrorMessage& reporter_;
};
