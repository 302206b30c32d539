// Blit2DTable: the kernel template instantiated into a table of 128 members over one way of
// computing the groups of four pixels.
#pragma once

#include "Blit2DKernel.h"
#include "Blit2DMethods.h"
#include "BlitSprite2D.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace {

using MethodsInKeyOrder = std::tuple<NormalMethod, AddMethod, MultiplyMethod, ScreenMethod>;
static_assert(std::tuple_size_v<MethodsInKeyOrder> == kDrawMethodCount);

// Members without UseSse2 never form groups, so the tables of one file share them (the AVX2
// file has its own copies, compiled for AVX2).
template <uint32_t Flags, class Groups>
using GroupsOf = std::conditional_t<(Flags & Blit2DFlag::UseSse2) != 0, Groups, PortableGroups>;

template <class Groups, size_t... Index>
constexpr BlitSprite2DTable MakeBlitSprite2DTable(std::index_sequence<Index...>) {
    return {&BlitSprite2D<std::tuple_element_t<Index / Blit2DFlag::Combinations, MethodsInKeyOrder>,
                          Index % Blit2DFlag::Combinations,
                          GroupsOf<Index % Blit2DFlag::Combinations, Groups>>...};
}

template <class Groups> constexpr BlitSprite2DTable MakeBlitSprite2DTable() {
    return MakeBlitSprite2DTable<Groups>(std::make_index_sequence<kBlitSprite2DMemberCount>());
}

} // namespace
