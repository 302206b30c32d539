// Structure instructions: creation, release, copies, assignment, swaps and the fused
// member shortcuts.
#include "Instructions.h"
#include "VariableAccess.h"

#include "TypeCodes.h"

namespace {

// A structure page of the structure whose owner number is `owner`.
bool IsStructPage(const CMemoryFrame* page, int32_t owner) {
    // The null test comes first, so callers can pass the result of GetPage directly.
    return page && page->kind == PAGE_KIND_STRUCT && page->owner == owner;
}

// Copies between structures of different types would put values into counted slots: they
// fail like any other failed copy.
bool AssignSameStruct(CMemoryFrameManager& pages, int32_t destination, int32_t source) {
    // The destination has to be a structure page that carries the source's owner number. That
    // rejects two different structure types before AssignStruct releases anything.
    const CMemoryFrame* to = pages.GetPage(destination);
    const CMemoryFrame* from = pages.GetPage(source);
    // The test of from has to stay in front, because its owner is read to check the destination.
    return from && IsStructPage(to, from->owner) && pages.AssignStruct(destination, source);
}

// A new structure of `structNumber` copied from `source`, which must be one of that type.
bool CloneAs(CInstructionContext vm, int32_t structNumber, int32_t source, int32_t& page) {
    CMemoryFrameManager& pages = vm.Pages();
    // A number for which the image has no structure fails before the owner arithmetic. Structure
    // pages carry the first structure owner plus the structure number: with a first owner of 10, a
    // page of structure 3 has owner 13. CloneStruct runs only for a source that passes, and it
    // leaves the source as it is.
    return vm.Image().GetStructure(structNumber) &&
           IsStructPage(pages.GetPage(source), vm.Image().FirstStructureOwner() + structNumber) &&
           pages.CloneStruct(structNumber, source, page);
}

// The structure page held in the variable (page, index), after the instruction's errors.
bool StructInVariable(CInstructionContext vm, const char* mnemonic, int32_t page, int32_t index,
                      int32_t& structPage) {
    // The value in the slot is handed on without a check that it names a structure page. CloneAs
    // and AssignSameStruct make that check for the callers.
    const CMemoryFrame* frame = vm.Pages().GetPage(page);
    if (!frame) return FatalError(vm, "ページフレームの取得に失敗：命令コード【 %s 】", mnemonic);
    if (!frame->HasSlot(index))
        return FatalError(vm, "構造体ページ番号の取得に失敗：命令コード【 %s 】", mnemonic);
    structPage = frame->Slots()[index];
    return true;
}

// Value types trade the contents of the two slots, while the other kinds trade the contents of the
// two pages that the slots name.
enum class SwapKind { Value, String, Struct, Array, None };

SwapKind SwapKindOf(int32_t type) {
    switch (type) {
    case VMT_INT:
    case VMT_FLOAT:
    case VMT_FUNCTION:
    case VMT_BOOL:
    case VMT_LI:
        return SwapKind::Value;
    case VMT_STRING:
        return SwapKind::String;
    case VMT_STRUCT:
        return SwapKind::Struct;
    default:
        // A code that is neither listed above nor an array code gives None, which OBJSWAP reports
        // as an unsupported type.
        return vmtype::IsArrayCode(type) ? SwapKind::Array : SwapKind::None;
    }
}

// Pages of the kind a swap exchanges: both strings, both arrays, or structures of one type
// (their member codes stay with the pages).
bool SwapPagesMatch(CMemoryFrameManager& pages, SwapKind kind, int32_t a, int32_t b) {
    const CMemoryFrame* first = pages.GetPage(a);
    const CMemoryFrame* second = pages.GetPage(b);
    if (!first || !second) return false;
    switch (kind) {
    case SwapKind::String:
        return first->kind == PAGE_KIND_STRING && second->kind == PAGE_KIND_STRING;
    case SwapKind::Struct:
        // With equal owners the pages are of one type, so each set of values arrives in a page
        // whose member codes describe it.
        return IsStructPage(first, second->owner);
    default:
        return first->kind == PAGE_KIND_ARRAY && second->kind == PAGE_KIND_ARRAY;
    }
}

bool SwapPages(CMemoryFrameManager& pages, SwapKind kind, int32_t a, int32_t b) {
    // The match is tested before the shortcut for equal numbers, so a page of the wrong kind fails
    // even when it is swapped with itself.
    if (!SwapPagesMatch(pages, kind, a, b)) return false;
    if (a == b) return true;
    switch (kind) {
    case SwapKind::String:
        return pages.SwapValues(a, b);
    case SwapKind::Struct:
        return pages.SwapStructs(a, b);
    default:
        return pages.SwapArrays(a, b);
    }
}

} // namespace

// The new page number is the instruction's result. CreateStruct gets true as its last argument
// here, while CloneStruct passes false and fills the page from a source.
bool Op_NEW(CInstructionContext vm) {
    int32_t structNumber;
    if (!vm.Pop(structNumber)) return false;
    int32_t page = -1;
    if (!vm.Pages().CreateStruct(structNumber, page, true))
        return InstructionError(vm, "NEW", "構造体フレームの作成に失敗しました StructNum = %d", structNumber);
    return vm.Push(page);
}

bool Op_DELETE(CInstructionContext vm) {
    int32_t page;
    if (!vm.Pop(page)) return false;
    // -1 stands for no structure, and deleting it succeeds without touching a page. For other
    // numbers a failed release is an error.
    if (page == -1 || vm.Pages().ReleasePage(page)) return true;
    return InstructionError(vm, "DeletePage", "ページ削除に失敗しました Page = %d", page);
}

bool Op_SR_POP(CInstructionContext vm) {
    int32_t page;
    if (!vm.Pop(page)) return false;
    // Unlike DELETE, this gives -1 no special treatment; the number goes to ReleasePage like any
    // other.
    if (vm.Pages().ReleasePage(page)) return true;
    return FatalError(vm, "存在しない構造体フレームを削除しようとしている：命令コード【 SR_POP 】");
}

// destination, source, ignored -> source (the source cell keeps its count).
bool Op_SR_ASSIGN(CInstructionContext vm) {
    int32_t ignored, source, destination;
    // Pop fills its arguments from the top of the stack down, so the names stand in the reverse of
    // the order in which the values were pushed.
    if (!vm.Pop(ignored, source, destination)) return false;
    if (destination == -1) return FatalError(vm, "構造体代入先が存在しません");
    if (source == -1) return FatalError(vm, "構造体代入元が存在しません");
    if (!AssignSameStruct(vm.Pages(), destination, source))
        return FatalError(vm, "構造体のコピーに失敗しました：命令コード【 SR_ASSIGN 】");
    // The source number goes back as the value of the assignment expression. The destination keeps
    // its own page and received only the contents.
    return vm.Push(source);
}

bool Op_SR_REF(CInstructionContext vm) {
    int32_t structNumber = vm.ReadOperand();
    int32_t index, page, source;
    // The stack holds a reference to a variable, with the index on top of the page. The structure
    // to copy is the one whose page number that variable holds.
    if (!vm.Pop(index, page) || !StructInVariable(vm, "SR_REF", page, index, source)) return false;
    int32_t copy = -1;
    if (!CloneAs(vm, structNumber, source, copy))
        return FatalError(vm, "構造体のコピー生成に失敗：命令コード【 SR_REF 】");
    return vm.Push(copy);
}

bool Op_SR_REF2(CInstructionContext vm) {
    int32_t structNumber = vm.ReadOperand();
    // Here the stack holds the number of the structure page itself, not a reference to a variable
    // as in SR_REF. The source page is not released; only the copy's number replaces it on the
    // stack.
    int32_t source;
    if (!vm.Pop(source)) return false;
    int32_t copy = -1;
    if (!CloneAs(vm, structNumber, source, copy))
        return FatalError(
            vm, "構造体のコピー生成に失敗：命令コード【 SR_REF2 】\nStructPage = %d, StructNumber = %d",
            source, structNumber);
    return vm.Push(copy);
}

// destination, page, index ->; a failing assignment reports nothing.
bool Op_SH_SR_ASSIGN(CInstructionContext vm) {
    int32_t index, page, source, destination;
    // The reference lies above the destination, so it is popped and resolved first. The
    // destination is popped only after the variable was found.
    if (!vm.Pop(index, page) || !StructInVariable(vm, "SH_SR_ASSIGN", page, index, source) || !vm.Pop(destination))
        return false;
    // A missing page or a different type is refused before anything changes, so the destination
    // then keeps its old contents and the program goes on.
    AssignSameStruct(vm.Pages(), destination, source);
    return true;
}

// A copy that fails pushes -1, so later instructions touch no stale page.
bool Op_SH_STRUCT_SR_REF(CInstructionContext vm) {
    // The operands are read in the order in which they follow the opcode: the member index, then
    // the structure number. Exchanging the two reads would exchange their meaning.
    int32_t m = vm.ReadOperand();
    int32_t structNumber = vm.ReadOperand();
    int32_t* member = vm.ObjectSlot(m);
    if (!member) return false;
    int32_t copy = -1;
    // CloneStruct can fail after CreateStruct has already stored a page number in copy, so the
    // starting value of -1 is not enough and is set again.
    if (!CloneAs(vm, structNumber, *member, copy)) copy = -1;
    return vm.Push(copy);
}

bool Op_OBJSWAP(CInstructionContext vm) {
    int32_t type, slotB, pageB, slotA, pageA;
    // From the top down the stack holds the type, then variable B as slot and page, then variable
    // A in the same form.
    if (!vm.Pop(type, slotB, pageB, slotA, pageA)) return false;
    SwapKind kind = SwapKindOf(type);
    if (kind == SwapKind::None) return InstructionError(vm, "OBJSWAP", "未対応の型です");
    CMemoryFrameManager& pages = vm.Pages();
    // Both values are read before either slot is written. With A holding 3 and B holding 5, a
    // stays 3 after A has been overwritten with 5, and B can still receive it.
    int32_t a, b;
    if (!pages.GetSlot(pageA, slotA, a))
        return InstructionError(vm, "OBJSWAP", "データ取得に失敗しました\nPage = %d, Index = %d", pageA,
                                slotA);
    if (!pages.GetSlot(pageB, slotB, b))
        return InstructionError(vm, "OBJSWAP", "データ取得に失敗しました\nPage = %d, Index = %d", pageB,
                                slotB);
    if (kind == SwapKind::Value) {
        if (!pages.SetSlot(pageA, slotA, b))
            return InstructionError(vm, "OBJSWAP", "データ設定に失敗しました\nPage = %d, Index = %d", pageA,
                                    slotA);
        if (!pages.SetSlot(pageB, slotB, a))
            return InstructionError(vm, "OBJSWAP", "データ設定に失敗しました\nPage = %d, Index = %d", pageB,
                                    slotB);
        return true;
    }
    // The variables keep their page numbers and only the contents trade places. If A names page 7
    // and B names page 9, they still do afterwards, but page 7 now holds what page 9 held.
    if (!SwapPages(pages, kind, a, b))
        return InstructionError(vm, "OBJSWAP", "メモリイメージのスワップに失敗しました\nPage = %d, %d", a, b);
    return true;
}

// Locals l and l + 1 hold a reference; a reference to a page that is gone writes nothing.
bool Op_SH_LOCREF_ASSIGN_MEM(CInstructionContext vm) {
    int32_t l = vm.ReadOperand();
    int32_t m = vm.ReadOperand();
    int32_t* page = vm.LocalSlot(l);
    // The addition is done unsigned because signed overflow is undefined: for l = 2147483647 it
    // wraps, and LocalSlot receives -2147483648.
    int32_t* index = page ? vm.LocalSlot(static_cast<int32_t>(static_cast<uint32_t>(l) + 1u)) : nullptr;
    // Each lookup runs only when the one before it succeeded, so the single test of member below
    // covers all three pointers.
    int32_t* member = index ? vm.ObjectSlot(m) : nullptr;
    if (!member) return false;
    vm.Pages().SetSlot(*page, *index, *member);
    return true;
}

bool Op_SH_LOCALSTRUCT_ASSIGN_IMM(CInstructionContext vm) {
    int32_t l = vm.ReadOperand();
    int32_t k = vm.ReadOperand();
    int32_t value = vm.ReadOperand();
    int32_t* local = vm.LocalSlot(l);
    if (!local) return false;
    // Local l holds the number of a page and k selects the slot inside it. The write goes into
    // that page; the local itself does not change.
    int32_t* slot = WritableSlot(vm, "SH_LOCALSTRUCT_ASSIGN_IMM", *local, k, value);
    if (!slot) return false;
    *slot = value;
    return true;
}

bool Op_SH_STRUCTREF_GT_IMM(CInstructionContext vm) {
    int32_t m = vm.ReadOperand();
    int32_t value = vm.ReadOperand();
    int32_t* member = vm.ObjectSlot(m);
    // The comparison is signed and strict, so a member equal to the value gives 0. When the member
    // is not found, nothing is pushed.
    return member && vm.Push(*member > value ? 1 : 0);
}

// 1 when local l lies outside [low, high).
bool Op_SH_LOC_LT_IMM_OR_LOC_GE_IMM(CInstructionContext vm) {
    int32_t l = vm.ReadOperand();
    int32_t low = vm.ReadOperand();
    int32_t high = vm.ReadOperand();
    int32_t* local = vm.LocalSlot(l);
    // The conditional operator binds more loosely than the two comparisons, so it selects on the
    // whole range test. With low 0 and high 10, the values -1 and 10 give 1, while 0 and 9 give 0.
    return local && vm.Push(*local < low || *local >= high ? 1 : 0);
}
