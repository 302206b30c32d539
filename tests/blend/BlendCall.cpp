// BlendCall: member names and calls of table members.
#include "BlendCall.h"

#include <cstdio>
#include <memory>

std::string MemberName(DrawMethod method, uint32_t flags) {
    // Indexed by the method's numeric value, so the names must stand in the order of DrawMethod's
    // values.
    static const char* const kMethodNames[] = {"Normal", "Add", "Multiply", "Screen"};
    char name[48];
    std::snprintf(name, sizeof name, "BlitSprite2D_%s_F%02u", kMethodNames[static_cast<int>(method)], flags);
    return name;
}

void RunMember(const BlitSprite2DTable& table, const BlendCall& call, TestSurface& target,
               TestSurface& source, TestSurface* mask, const BlendTables& tables) {
    const bool clip = call.flags & Blit2DFlag::AlphaClip;
    const bool colors = call.flags & Blit2DFlag::ColorTransform;
    const bool rate = call.flags & Blit2DFlag::BlendRate;
    // The flags that pick the member also pick its arguments: without BlendRate, for instance, the
    // call's default rate of 255 is passed as 0.
    table[Blit2DMemberIndex(call.method, call.flags)](
        &target, call.dstX, call.dstY, &source, call.srcX, call.srcY, call.width, call.height,
        clip ? mask : nullptr, clip ? call.maskX : 0, clip ? call.maskY : 0, rate ? call.rate : 0,
        colors ? &call.addColor : nullptr, colors ? &call.mulColor : nullptr, &tables);
}

const BlendTables& SharedBlendTables() {
    // The first call runs the lambda and later calls reuse its result; the static owner keeps the
    // returned reference valid until static objects are destroyed at exit.
    static const std::unique_ptr<BlendTables> tables = [] {
        auto built = std::make_unique<BlendTables>();
        BuildBlendTables(*built);
        return built;
    }();
    return *tables;
}
