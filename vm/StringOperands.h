// Operand helpers the string, array and switch instructions share.
#pragma once

#include <cstdint>
#include <string_view>

#include "PomelVM.h"

// The page a fused form or an unchecked operand names, or null after the error naming the
// running instruction ("関数ページフレームの取得に失敗" with the number).
CMemoryFrame* FusedStringPage(CPomelVM& vm, int32_t number);
// page's text := text; false after the error naming the running instruction when the text
// cannot be stored.
bool StoreText(CPomelVM& vm, CMemoryFrame& page, std::string_view text);
