// Operand helpers the string, array and switch instructions share.
#pragma once

#include <cstdint>
#include <string_view>

#include "InstructionContext.h"

// The page a fused form or an unchecked operand names, or null after the error naming the
// running instruction ("関数ページフレームの取得に失敗" with the number).
CMemoryFrame* FusedStringPage(CInstructionContext vm, int32_t number);
// page's text := text; false after the error naming the running instruction when the text
// cannot be stored.
bool StoreText(CInstructionContext vm, CMemoryFrame& page, std::string_view text);
