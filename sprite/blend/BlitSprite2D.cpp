// BlitSprite2D: the portable and SSE2 tables of the kernel template, and the members the
// compositor calls, which take the AVX2 members where the processor has AVX2.
#include "BlitSprite2D.h"

#include "Blit2DTable.h"

#include <utility>

constinit const BlitSprite2DTable kBlitSprite2DPortable = MakeBlitSprite2DTable<PortableGroups>();

#if defined(__SSE2__)
constinit const BlitSprite2DTable kBlitSprite2DSse2 = MakeBlitSprite2DTable<Sse2Groups>();
#else
constinit const BlitSprite2DTable kBlitSprite2DSse2 = MakeBlitSprite2DTable<PortableGroups>();
#endif

bool Blit2DHasAvx2() {
#if defined(__SSE2__)
    static const bool hasAvx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return hasAvx2;
#else
    return false;
#endif
}

namespace {

// Asks the processor check each call: a static table chosen at start-up could be read before
// its initialiser has run.
template <size_t Index>
void NativeMember(ISurface* target, int32_t dstX, int32_t dstY, ISurface* source, int32_t srcX, int32_t srcY,
                  int32_t width, int32_t height, ISurface* mask, int32_t maskX, int32_t maskY, int32_t rate,
                  const SpriteColor* addColor, const SpriteColor* mulColor, const BlendTables* tables) {
    const BlitSprite2DTable& members = Blit2DHasAvx2() ? kBlitSprite2DAvx2 : kBlitSprite2DSse2;
    members[Index](target, dstX, dstY, source, srcX, srcY, width, height, mask, maskX, maskY, rate, addColor,
                   mulColor, tables);
}

template <size_t... Index> constexpr BlitSprite2DTable MakeNativeTable(std::index_sequence<Index...>) {
    return {&NativeMember<Index>...};
}

} // namespace

constinit const BlitSprite2DTable kBlitSprite2D =
    MakeNativeTable(std::make_index_sequence<kBlitSprite2DMemberCount>());
