// CMemoryBlock: the counted IMemory buffer that outside libraries hand out; the caller's
// Release frees it.
#pragma once

#include "Memory.h"
#include "RefCounted.h"

// The utility library's buffer, counted: Alloc, Resize and Clear are CMemory's.
class CMemoryBlock final : public CRefCounted<CMemory, CMemoryBlock> {};
