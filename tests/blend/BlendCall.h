// BlendCall: one call of a two-dimensional kernel as the tests describe it, run through a
// member of a kernel table.
#pragma once

#include "BlendRecords.h"
#include "BlendTables.h"
#include "BlitSprite2D.h"
#include "TestSurface.h"

#include <cstdint>
#include <string>

struct BlendCall {
    DrawMethod method = DrawMethod::Normal;
    uint32_t flags = 0;
    int32_t dstX = 0;
    int32_t dstY = 0;
    int32_t srcX = 0;
    int32_t srcY = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t maskX = 0;
    int32_t maskY = 0;
    int32_t rate = 255;
    SpriteColor addColor{0, 0, 0, 0};
    SpriteColor mulColor{255, 255, 255, 255};
};

// "BlitSprite2D_Add_F13".
std::string MemberName(DrawMethod method, uint32_t flags);

// Calls the member of the call's method and flags in `table`, passing only the arguments of
// its flags (the others null or 0). `mask` is used only with AlphaClip.
void RunMember(const BlitSprite2DTable& table, const BlendCall& call, TestSurface& target,
               TestSurface& source, TestSurface* mask, const BlendTables& tables);

// The blend tables, built once for all tests.
const BlendTables& SharedBlendTables();
