// The errors of the slot accessors: which text depends on what the page number names.
#include "VariableAccess.h"

namespace {

// A count of -1 in an error text means the page itself does not exist; an existing page shows its
// real slot count.
int32_t SlotCountOrNone(const CMemoryFrame* frame) { return frame ? frame->SlotCount() : -1; }

} // namespace

int32_t* SlotReadError(CInstructionContext vm, const char* name, int32_t page, int32_t index) {
    const CMemoryFrame* frame = vm.Pages().GetPage(page);
    // A missing page has no kind to test, so it takes the general text in the else branch.
    if (frame && frame->kind == PAGE_KIND_ARRAY)
        InstructionError(vm, name, "配列への範囲外アクセスエラー\n(Page : %d, Index : %d)\n要素数 = %d", page,
                         index, SlotCountOrNone(frame));
    else
        InstructionError(vm, name, "範囲外アクセスエラー\n(Page = %d, Index = %d)\n要素数 = %d", page, index,
                         SlotCountOrNone(frame));
    // Null lets the inline accessor return this call's result directly, and its caller stops on
    // it.
    return nullptr;
}

// The value only fills in the message; nothing is stored.
int32_t* SlotWriteError(CInstructionContext vm, const char* name, int32_t page, int32_t index,
                        int32_t value) {
    const CMemoryFrame* frame = vm.Pages().GetPage(page);
    if (frame && frame->kind == PAGE_KIND_ARRAY)
        InstructionError(vm, name, "配列への範囲外代入エラー\nData(Page : %d, Index : %d) = %d\n要素数 = %d",
                         page, index, value, SlotCountOrNone(frame));
    else
        InstructionError(vm, name,
                         "変数代入エラー\nData(Page : %d, Index : %d) = %d\nPageの最大インデックス = %d",
                         page, index, value, SlotCountOrNone(frame));
    return nullptr;
}

int32_t* SlotModifyError(CInstructionContext vm, const char* mnemonic, int32_t page, int32_t index) {
    // FindSlot has already failed here, so if the page exists the index must be outside its slots,
    // which selects the second text.
    if (!vm.Pages().GetPage(page))
        FatalError(vm, "ページエラー：命令コード【 %s 】", mnemonic);
    else
        FatalError(vm, "変数エラー：命令コード【 %s 】", mnemonic);
    return nullptr;
}
