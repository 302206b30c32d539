// CDecompressor: IDecompressor reading the zlib stream of CompressedFormat.h.
#pragma once

#include "ICompression.h"
#include "RefCounted.h"

class CDecompressor final : public CRefCounted<IDecompressor, CDecompressor> {
  public:
    bool Decompress(void* destination, uint32_t destinationSize, const void* source,
                    uint32_t sourceSize) override;
};
