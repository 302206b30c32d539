// BlitSprite2D: the kernel template instantiated into the tables of 128 members.
#include "BlitSprite2D.h"

#include "Blit2DKernel.h"
#include "Blit2DMethods.h"

#include <tuple>
#include <utility>

namespace {

using MethodsInKeyOrder = std::tuple<NormalMethod, AddMethod, MultiplyMethod, ScreenMethod>;
static_assert(std::tuple_size_v<MethodsInKeyOrder> == kDrawMethodCount);

// Members without UseSse2 never form groups, so both tables share them.
template <uint32_t Flags, class Groups>
using GroupsOf = std::conditional_t<(Flags & Blit2DFlag::UseSse2) != 0, Groups, PortableGroups>;

template <class Groups, size_t... Index>
constexpr BlitSprite2DTable MakeTable(std::index_sequence<Index...>) {
    return {&BlitSprite2D<std::tuple_element_t<Index / Blit2DFlag::Combinations, MethodsInKeyOrder>,
                          Index % Blit2DFlag::Combinations,
                          GroupsOf<Index % Blit2DFlag::Combinations, Groups>>...};
}

#if defined(__SSE2__)
using NativeGroups = Sse2Groups;
#else
using NativeGroups = PortableGroups;
#endif

} // namespace

const BlitSprite2DTable kBlitSprite2D =
    MakeTable<NativeGroups>(std::make_index_sequence<kBlitSprite2DMemberCount>());
const BlitSprite2DTable kBlitSprite2DPortable =
    MakeTable<PortableGroups>(std::make_index_sequence<kBlitSprite2DMemberCount>());
