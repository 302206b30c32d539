// CFlashMemberDecoder: IDecodeMZF over the Flash archive's members, which are movie files
// stored as they are.
#pragma once

#include "IDecodeMZF.h"
#include "RefCounted.h"

class CFlashMemberDecoder final : public CRefCounted<IDecodeMZF, CFlashMemberDecoder> {
  public:
    IMemory* Decode(const void* data, int32_t size) override;
};
