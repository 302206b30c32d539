// CCompressor: ICompressor writing the zlib stream of CompressedFormat.h.
#pragma once

#include "ICompression.h"
#include "RefCounted.h"

class CCompressor final : public CRefCounted<ICompressor, CCompressor> {
  public:
    IMemory* Compress(const void* source, uint32_t size) override;
};
