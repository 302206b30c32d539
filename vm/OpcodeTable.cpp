// Mnemonic lookup over the instruction table.
#include "OpcodeTable.h"

const SOpcodeInfo* FindOpcodeByMnemonic(std::string_view mnemonic) {
    for (const SOpcodeInfo& info : kOpcodeTable)
        if (mnemonic == info.mnemonic) return &info;
    return nullptr;
}
