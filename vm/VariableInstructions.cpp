// Stack shuffles and the instructions that read, write and compare variables through page
// numbers, references and the current frames, with SH_LOCALCREATE and SH_LOCALDELETE.
#include "Instructions.h"
#include "VariableAccess.h"

namespace {

// index + 1 as the messages show it, without signed overflow.
int32_t NextIndex(int32_t index) { return static_cast<int32_t>(static_cast<uint32_t>(index) + 1u); }

// The first of two consecutive slots (a stored reference), or null when the page lacks either.
int32_t* SlotPair(CMemoryFrame* frame, int32_t index) {
    return frame && index >= 0 && int64_t{index} + 1 < frame->SlotCount() ? frame->Slots() + index : nullptr;
}

// Local slots l and l + 1, or null after the error.
int32_t* LocalPair(CInstructionContext vm, int32_t l) {
    int32_t* first = vm.LocalSlot(l);
    return first && vm.LocalSlot(NextIndex(l)) ? first : nullptr;
}

// The string page a local slot names, or null after the error naming `name`.
CMemoryFrame* LocalString(CInstructionContext vm, const char* name, int32_t l) {
    int32_t* slot = vm.LocalSlot(l);
    if (!slot) return nullptr;
    CMemoryFrame* page = vm.Pages().GetPage(*slot);
    if (page && page->kind == PAGE_KIND_STRING) return page;
    InstructionError(vm, name, "ページフレームの取得に失敗%d", *slot);
    return nullptr;
}

} // namespace

// z, y, x -> x, z, y, x
bool Op_DUP_X2(CInstructionContext vm) {
    int32_t x, y, z;
    if (!vm.HasRoom(1) || !vm.Pop(x, y, z)) return false;
    return vm.Push(x) && vm.Push(z) && vm.Push(y) && vm.Push(x);
}

// z, y, x -> y, x, z, y, x
bool Op_DUP2_X1(CInstructionContext vm) {
    int32_t x, y, z;
    if (!vm.HasRoom(2) || !vm.Pop(x, y, z)) return false;
    return vm.Push(y) && vm.Push(x) && vm.Push(z) && vm.Push(y) && vm.Push(x);
}

// y, x -> y, x, y
bool Op_DUP_U2(CInstructionContext vm) {
    int32_t x, y;
    if (!vm.HasRoom(1) || !vm.Pop(x, y)) return false;
    return vm.Push(y) && vm.Push(x) && vm.Push(y);
}

bool Op_REF(CInstructionContext vm) {
    int32_t index, page;
    if (!vm.Pop(index, page)) return false;
    int32_t* slot = ReadableSlot(vm, "REF", page, index);
    return slot && vm.Push(*slot);
}

bool Op_REFREF(CInstructionContext vm) {
    int32_t index, page;
    if (!vm.Pop(index, page)) return false;
    int32_t* pair = SlotPair(vm.Pages().GetPage(page), index);
    if (!pair)
        return InstructionError(vm, "REFREF", "取得範囲外エラー Page=%d,Index=%d,%d\n", page, index,
                                NextIndex(index));
    return vm.Push(pair[0]) && vm.Push(pair[1]);
}

bool Op_PAGE_REF(CInstructionContext vm) {
    int32_t index = vm.ReadOperand();
    int32_t page;
    if (!vm.Pop(page)) return false;
    int32_t* slot = ReadableSlot(vm, "PAGE_REF", page, index);
    return slot && vm.Push(*slot);
}

// Value slots only: nothing is counted.
bool Op_ASSIGN(CInstructionContext vm) {
    int32_t value, index, page;
    if (!vm.Pop(value, index, page)) return false;
    int32_t* slot = WritableSlot(vm, "ASSIGN", page, index, value);
    if (!slot) return false;
    *slot = value;
    return vm.Push(value);
}

// page, index, rp, ri -> page, index; the pair is written unless page is -1, no count changes.
bool Op_R_ASSIGN(CInstructionContext vm) {
    int32_t referencedIndex, referencedPage, index, page;
    if (!vm.Pop(referencedIndex, referencedPage, index, page)) return false;
    if (page != -1 && !vm.Pages().SetSlotPair(page, index, referencedPage, referencedIndex))
        return InstructionError(vm, "R_ASSIGN", "変数範囲外エラー Page=%d,Index=%d,%d", page, index,
                                NextIndex(index));
    return vm.Push(page) && vm.Push(index);
}

bool Op_R_EQUALE(CInstructionContext vm) {
    int32_t i2, p2, i1, p1;
    if (!vm.Pop(i2, p2, i1, p1)) return false;
    return vm.Push(p1 == p2 && i1 == i2 ? 1 : 0);
}

// Two references to no page are equal whatever their indexes.
bool Op_R_NOTE(CInstructionContext vm) {
    int32_t i2, p2, i1, p1;
    if (!vm.Pop(i2, p2, i1, p1)) return false;
    return vm.Push(p1 != p2 || (p1 != -1 && i1 != i2) ? 1 : 0);
}

bool Op_SH_LOCALREFREF(CInstructionContext vm) {
    int32_t l = vm.ReadOperand();
    int32_t* pair = LocalPair(vm, l);
    return pair && vm.HasRoom(2) && vm.Push(pair[0]) && vm.Push(pair[1]);
}

bool Op_SH_STRUCTREF2(CInstructionContext vm) {
    int32_t m = vm.ReadOperand();
    int32_t n = vm.ReadOperand();
    int32_t* member = vm.ObjectSlot(m);
    if (!member) return false;
    int32_t* slot = ReadableSlot(vm, "SH_STRUCTREF2", *member, n);
    return slot && vm.Push(*slot);
}

bool Op_SH_STRUCTREF3(CInstructionContext vm) {
    int32_t m = vm.ReadOperand();
    int32_t n = vm.ReadOperand();
    int32_t k = vm.ReadOperand();
    int32_t* member = vm.ObjectSlot(m);
    if (!member) return false;
    int32_t* inner = ReadableSlot(vm, "SH_STRUCTREF3", *member, n);
    if (!inner) return false;
    int32_t* slot = ReadableSlot(vm, "SH_STRUCTREF3", *inner, k);
    return slot && vm.Push(*slot);
}

bool Op_SH_REF_STRUCTREF2(CInstructionContext vm) {
    int32_t m = vm.ReadOperand();
    int32_t n = vm.ReadOperand();
    int32_t page;
    if (!vm.Pop(page)) return false;
    int32_t* inner = ReadableSlot(vm, "SH_REF_STRUCTREF2", page, m);
    if (!inner) return false;
    int32_t* slot = ReadableSlot(vm, "SH_REF_STRUCTREF2", *inner, n);
    return slot && vm.Push(*slot);
}

// A reference whose page is gone or too small is not written through (no message).
bool Op_SH_REF_LOCAL_ASSIGN_STRUCTREF2(CInstructionContext vm) {
    int32_t m = vm.ReadOperand();
    int32_t l = vm.ReadOperand();
    int32_t k = vm.ReadOperand();
    int32_t* member = vm.ObjectSlot(m);
    if (!member) return false;
    int32_t* source = ReadableSlot(vm, "SH_REF_LOCAL_ASSIGN_STRUCTREF2", *member, k);
    if (!source) return false;
    int32_t* reference = LocalPair(vm, l);
    if (!reference) return false;
    vm.Pages().SetSlot(reference[0], reference[1], *source);
    return true;
}

bool Op_SH_LOCALREF_SASSIGN_LOCALSREF(CInstructionContext vm) {
    int32_t d = vm.ReadOperand();
    int32_t s = vm.ReadOperand();
    CMemoryFrame* destination = LocalString(vm, "SH_LOCALREF_SASSIGN_LOCALSREF", d);
    if (!destination) return false;
    CMemoryFrame* source = LocalString(vm, "SH_LOCALREF_SASSIGN_LOCALSREF", s);
    if (!source) return false;
    destination->CopyText(*source);
    return true;
}

// Local slot l := a new constructed structure; what the slot held is overwritten, not released.
bool Op_SH_LOCALCREATE(CInstructionContext vm) {
    int32_t l = vm.ReadOperand();
    int32_t structNumber = vm.ReadOperand();
    if (!vm.LocalFrame()) return InstructionError(vm, "SH_LOCALCREATE", "ローカルページが存在しません");
    if (!vm.LocalSlot(l)) return false;
    int32_t page = -1;
    if (!vm.Pages().CreateStruct(structNumber, page, true))
        return InstructionError(vm, "SH_LOCALCREATE", "構造体フレームの作成に失敗しました StructNum = %d",
                                structNumber);
    // The constructor ran as a nested call: take the slot again.
    int32_t* slot = vm.LocalSlot(l);
    if (!slot) return false;
    *slot = page;
    return true;
}

bool Op_SH_LOCALDELETE(CInstructionContext vm) {
    int32_t l = vm.ReadOperand();
    CMemoryFrame* frame = vm.LocalFrame();
    if (!frame || !frame->HasSlot(l))
        return InstructionError(vm, "SH_LOCALDELETE", "範囲外アクセスエラー (Index = %d)", l);
    int32_t held = frame->Slots()[l];
    if (held == -1) return true;
    bool released = vm.Pages().ReleasePage(held);
    if (!released) InstructionError(vm, "DeletePage", "ページ削除に失敗しました Page = %d", held);
    // The release may have freed the frame itself (a malformed program): ask the table.
    frame = vm.Pages().GetPage(vm.LocalPage());
    if (!frame || !frame->HasSlot(l))
        return InstructionError(vm, "SH_LOCALDELETE", "変数エラー 最大頁数%d : 書き込もうとした頁数%d",
                                frame ? frame->SlotCount() : -1, l);
    frame->Slots()[l] = -1;
    return released;
}
