// String instructions: temporaries from constants and variables, concatenation and
// assignment, comparisons, lengths, search, substrings and character edits, with their
// fused forms on local, member and global string variables.
#include "Instructions.h"
#include "StringFormatter.h"
#include "StringOperands.h"
#include "VariableAccess.h"

#include "Encoding.h"

#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace {

// The view borrows the page's own bytes and owns nothing, so it has to be used up before that page
// is edited or released.
std::string_view View(const CMemoryFrame& page) { return std::string_view(page.Text(), page.TextLength()); }

// A constant of the code file, or null after the error naming the running instruction.
const std::string* Constant(CInstructionContext vm, int32_t number) {
    const std::string* text = vm.Image().GetString(number);
    // The error is reported here, so callers only test for null and return false without adding a
    // message of their own.
    if (!text) InstructionError(vm, vm.CurrentMnemonic(), "存在しない文字列データ%d", number);
    return text;
}

// A new temporary holding `text`, pushed (S_PUSH, S_REF).
bool PushCopy(CInstructionContext vm, std::string_view text, const char* name) {
    // The text gets a page of its own and only the page number goes on the stack. Later edits of
    // the temporary therefore do not reach the constant or variable it came from.
    int32_t page;
    if (!vm.Pages().CreateStringPage(text, page))
        return FatalError(vm, "文字列フレームの生成に失敗：命令コード【 %s 】", name);
    return vm.Push(page);
}

// Comparison policies over byte-wise (unsigned) order.
struct Equal {
    static bool Holds(std::string_view a, std::string_view b) { return a == b; }
};
struct NotEqual {
    static bool Holds(std::string_view a, std::string_view b) { return a != b; }
};
struct Less {
    // A text that is a prefix of the other sorts first, so "ab" < "abc". Bytes count as unsigned,
    // so a Shift-JIS lead byte such as 0x82 sorts after 'z' (0x7A), not before it as a signed char
    // would.
    static bool Holds(std::string_view a, std::string_view b) { return a < b; }
};
struct Greater {
    static bool Holds(std::string_view a, std::string_view b) { return a > b; }
};
struct LessOrEqual {
    static bool Holds(std::string_view a, std::string_view b) { return a <= b; }
};
struct GreaterOrEqual {
    static bool Holds(std::string_view a, std::string_view b) { return a >= b; }
};

// S_EQUALE, S_NOTE: both pages looked up, compared, then released (a first) unchecked.
template <Opcode kOpcode, class Comparison> bool CompareAndRelease(CInstructionContext vm) {
    // The opcode value itself indexes kOpcodeTable, so the table has to keep the order of the
    // Opcode values for the messages to name the right instruction.
    const char* name = kOpcodeTable[kOpcode].mnemonic;
    int32_t b, a;
    if (!vm.Pop(b, a)) return false;
    // Both pages are found before anything is pushed or released, so a missing page ends the
    // instruction with no flag on the stack.
    const CMemoryFrame* right = vm.Pages().GetPage(b);
    if (!right) return InstructionError(vm, name, "関数ページフレームの取得に失敗%d", b);
    const CMemoryFrame* left = vm.Pages().GetPage(a);
    if (!left) return InstructionError(vm, name, "関数ページフレームの取得に失敗%d", a);
    // The flag is computed while both pages are still held. The views point into those pages, so
    // the releases have to stay below this line.
    if (!vm.Push(Comparison::Holds(View(*left), View(*right)) ? 1 : 0)) return false;
    vm.Pages().ReleasePage(a);
    vm.Pages().ReleasePage(b);
    return true;
}

// S_LT ... S_GTE: both texts taken as arguments, b first.
template <Opcode kOpcode, class Comparison> bool CompareArguments(CInstructionContext vm) {
    const char* name = kOpcodeTable[kOpcode].mnemonic;
    std::string b, a;
    // Both texts are copied into local strings, so no page has to stay alive for the comparison.
    // If b cannot be taken, a is not popped at all.
    if (!vm.PopStringArgument(name, b) || !vm.PopStringArgument(name, a)) return false;
    return vm.Push(Comparison::Holds(a, b) ? 1 : 0);
}

// Where a fused form finds its variable: a member, local or global slot named by an operand.
struct Local {
    static int32_t* Slot(CInstructionContext vm, int32_t n) { return vm.LocalSlot(n); }
};
struct Member {
    static int32_t* Slot(CInstructionContext vm, int32_t n) { return vm.ObjectSlot(n); }
};
struct Global {
    static int32_t* Slot(CInstructionContext vm, int32_t n) { return vm.GlobalSlot(n); }
};

// Two steps lead to the text: the operand picks a slot, and the slot holds the number of the
// string's page. Null stands for failure at either step, and callers answer it by returning false.
template <class Where> CMemoryFrame* Variable(CInstructionContext vm, int32_t n) {
    int32_t* slot = Where::Slot(vm, n);
    return slot ? FusedStringPage(vm, *slot) : nullptr;
}

// d := a copy of the variable an operand names.
template <class Where> bool AssignFromVariable(CInstructionContext vm) {
    const int32_t n = vm.ReadOperand();
    int32_t d;
    if (!vm.Pop(d)) return false;
    // The source is reached through a variable's slot, while d is already a page number taken from
    // the stack. Nothing is pushed afterwards, unlike S_ASSIGN, which leaves its source on the
    // stack.
    CMemoryFrame* source = Variable<Where>(vm, n);
    if (!source) return false;
    CMemoryFrame* target = FusedStringPage(vm, d);
    return target && StoreText(vm, *target, View(*source));
}

// A variable's text compared with a second variable's or a constant's, the flag pushed.
template <class Where, class Other, class Comparison> bool CompareVariable(CInstructionContext vm) {
    // The operands are read in the order they stand in the code: first the variable on the left of
    // the comparison, then the right side. Swapping the two reads would swap their meaning.
    const int32_t n = vm.ReadOperand();
    const int32_t other = vm.ReadOperand();
    const CMemoryFrame* page = Variable<Where>(vm, n);
    if (!page) return false;
    std::string_view right;
    // Other = void selects a constant, and the second operand is then a string number of the code
    // file. Otherwise it is a slot number for Other. In both cases `right` only borrows the text,
    // which needs to last just until the push below.
    if constexpr (std::is_void_v<Other>) {
        const std::string* constant = Constant(vm, other);
        if (!constant) return false;
        right = *constant;
    } else {
        const CMemoryFrame* second = Variable<Other>(vm, other);
        if (!second) return false;
        right = View(*second);
    }
    return vm.Push(Comparison::Holds(View(*page), right) ? 1 : 0);
}

template <class Where> bool VariableEmpty(CInstructionContext vm) {
    const CMemoryFrame* page = Variable<Where>(vm, vm.ReadOperand());
    // A missing page returns false before the push, so the stack gains no flag in that case.
    return page && vm.Push(page->TextLength() == 0 ? 1 : 0);
}

template <class Where> bool PushVariableCopy(CInstructionContext vm) {
    const CMemoryFrame* page = Variable<Where>(vm, vm.ReadOperand());
    if (!page) return false;
    int32_t made;
    // A fresh page is made instead of pushing the variable's own page number. Instructions that
    // release or change their temporary would otherwise destroy or alter the variable.
    if (!vm.Pages().CreateStringPage(View(*page), made))
        return InstructionError(vm, vm.CurrentMnemonic(), "文字列フレームの生成に失敗");
    return vm.Push(made);
}

// Characters and bytes of the referenced variable (S_LENGTH, S_LENGTHBYTE).
template <Opcode kOpcode, bool kCharacters> bool ReferencedLength(CInstructionContext vm) {
    const char* name = kOpcodeTable[kOpcode].mnemonic;
    int32_t index, page;
    if (!vm.Pop(index, page)) return false;
    // The popped pair names a cell, not a text: the cell in turn holds the number of the string
    // page, which is why a second lookup follows.
    int32_t* slot = FindSlot(vm, page, index);
    if (!slot)
        return InstructionError(vm, name, "文字列ページ番号の取得に失敗しました\nPage = %d, Index = %d", page,
                                index);
    const CMemoryFrame* text = vm.Pages().GetPage(*slot);
    if (!text) return InstructionError(vm, name, "文字列ページ[%d]の取得に失敗しました", *slot);
    // For a text of "A" and one two-byte character, the character form pushes 2 and the byte form
    // 3. The page is not released, because it still belongs to the variable.
    return vm.Push(kCharacters ? text->CharLength() : static_cast<int32_t>(text->TextLength()));
}

// The same of a temporary, released after the push (S_LENGTH2, S_LENGTHBYTE2).
template <Opcode kOpcode, bool kCharacters> bool TemporaryLength(CInstructionContext vm) {
    const char* name = kOpcodeTable[kOpcode].mnemonic;
    int32_t s;
    if (!vm.Pop(s)) return false;
    const CMemoryFrame* text = vm.Pages().GetPage(s);
    if (!text) return InstructionError(vm, name, "文字列ページ[%d]の取得に失敗しました", s);
    // The length is read from the page, so it has to be pushed before the release below.
    if (!vm.Push(kCharacters ? text->CharLength() : static_cast<int32_t>(text->TextLength()))) return false;
    if (!vm.Pages().ReleasePage(s))
        return FatalError(vm, "存在しない文字列フレームを削除しようとしている：命令コード【 %s 】", name);
    return true;
}

// The string page of the variable that (page, index) names, for the character edits; null
// after their errors.
CMemoryFrame* EditedVariable(CInstructionContext vm, const char* name, int32_t page, int32_t index) {
    // The slot is only read here, to learn the page number. The edits change the text inside that
    // page, so the variable goes on naming the same page.
    int32_t* slot = FindSlot(vm, page, index);
    if (!slot) {
        InstructionError(vm, name, "データ取得に失敗しました\nPage = %d, Index = %d", page, index);
        return nullptr;
    }
    CMemoryFrame* text = vm.Pages().GetPage(*slot);
    if (!text) InstructionError(vm, name, "文字列ページの取得に失敗しました\nPage = %d", *slot);
    return text;
}

// Here the stack cell is the page number itself, so there is no slot to look through. The callers
// edit the page in place and do not release it.
CMemoryFrame* EditedTemporary(CInstructionContext vm, const char* name, int32_t page) {
    CMemoryFrame* text = vm.Pages().GetPage(page);
    if (!text) InstructionError(vm, name, "文字列ページの取得に失敗しました\nPage = %d", page);
    return text;
}

// A character value appended: one byte below 256, else the lead byte (bits 0-7) then the
// second (bits 8-15); a zero byte ends it.
bool AppendCharacter(CInstructionContext vm, const char* name, CMemoryFrame& page, int32_t value) {
    // Works on a copy of the text and stores the whole result back. For 0xA082 the low byte 0x82
    // is appended first and then 0xA0, which is the byte order of a two-byte character in the
    // text; 65 appends just "A".
    std::string text = page.GetText();
    const uint8_t first = static_cast<uint8_t>(value);
    const uint8_t second = static_cast<uint8_t>(value >> 8);
    if (first != 0) {
        text += static_cast<char>(first);
        // The test is on the signed value, so a negative one adds its low byte alone. A value such
        // as 0x4100 has a zero low byte and adds nothing, not even its high byte.
        if (value >= 256 && second != 0) text += static_cast<char>(second);
    }
    if (!page.SetText(text)) return InstructionError(vm, name, "文字列データ設定に失敗しました");
    return true;
}

// The last character (two bytes at a lead byte that has its second byte) is cut off.
void RemoveLastCharacter(CMemoryFrame& page) {
    const std::string_view text = View(page);
    // The walk has to start at the front: a second byte can have the same value as a letter or a
    // lead byte, so looking back from the end could not tell where the last character begins.
    size_t last = 0;
    for (size_t offset = 0; offset < text.size(); offset += platform::Cp932CharacterLength(text, offset))
        last = offset;
    // The text is shortened by a NUL written at the start of its last character. With the bytes 41
    // 82 A0 the walk stops at offsets 0 and 1, so the NUL goes to 1 and leaves "A". An empty text
    // has no last character and stays untouched.
    if (!text.empty()) page.Bytes()[last] = 0;
}

} // namespace

// The message takes its name from the running instruction, so the many fused forms can share this
// function without passing their own names along.
bool StoreText(CInstructionContext vm, CMemoryFrame& page, std::string_view text) {
    if (!page.SetText(text))
        return InstructionError(vm, vm.CurrentMnemonic(), "文字列データ設定に失敗しました");
    return true;
}

// Takes a page number, not a slot number; a caller that starts from a slot has to read the cell
// first, as Variable does.
CMemoryFrame* FusedStringPage(CInstructionContext vm, int32_t number) {
    CMemoryFrame* page = vm.Pages().GetPage(number);
    if (!page) InstructionError(vm, vm.CurrentMnemonic(), "関数ページフレームの取得に失敗%d", number);
    return page;
}

// The constant is looked up here and not through Constant, because a missing one is a fatal error
// for this instruction and an ordinary instruction error there.
bool Op_S_PUSH(CInstructionContext vm) {
    const int32_t k = vm.ReadOperand();
    const std::string* text = vm.Image().GetString(k);
    if (!text) return FatalError(vm, "存在しない文字列データ%d：命令コード【 S_PUSH 】", k);
    return PushCopy(vm, *text, "S_PUSH");
}

// A string on the stack is only a page number, so dropping the cell is not enough: the page behind
// it has to be released too.
bool Op_S_POP(CInstructionContext vm) {
    int32_t s;
    if (!vm.Pop(s)) return false;
    if (!vm.Pages().ReleasePage(s))
        return FatalError(vm, "存在しない文字列フレームを削除しようとしている：命令コード【 S_POP 】");
    return true;
}

// The result reuses a's page: b's text is appended to it and a's number is pushed back, so only b
// is released. Since a is changed in place, it has to be a temporary and not a variable's page.
bool Op_S_ADD(CInstructionContext vm) {
    int32_t b, a;
    if (!vm.Pop(b, a)) return false;
    CMemoryFrame* left = vm.Pages().GetPage(a);
    if (!left) return FatalError(vm, "ページフレームの取得に失敗１：命令コード【 S_ADD 】");
    const CMemoryFrame* right = vm.Pages().GetPage(b);
    if (!right) return FatalError(vm, "ページフレームの取得に失敗２：命令コード【 S_ADD 】");
    // Joined in place before b goes: releasing b cannot fail once it was found.
    if (!left->AppendText(*right)) return InstructionError(vm, "S_ADD", "文字列データ設定に失敗しました");
    if (!vm.Pages().ReleasePage(b))
        return FatalError(vm, "存在しない文字列フレームを削除しようとしている：命令コード【 S_ADD 】");
    return vm.Push(a);
}

bool Op_S_ASSIGN(CInstructionContext vm) {
    int32_t s, d;
    if (!vm.Pop(s, d)) return false;
    CMemoryFrame* target = vm.Pages().GetPage(d);
    if (!target) return FatalError(vm, "ページフレームの取得に失敗１:%d：命令コード【  S_ASSIGN 】", d);
    const CMemoryFrame* source = vm.Pages().GetPage(s);
    if (!source) return FatalError(vm, "ページフレームの取得に失敗２：命令コード【  S_ASSIGN 】");
    // s goes back on the stack as the value of the assignment and is not released here. Whatever
    // follows has to use it up, for example an S_POP.
    return StoreText(vm, *target, View(*source)) && vm.Push(s);
}

// Follows the same contract as S_ASSIGN, with the text appended to the target instead of replacing
// it: s is pushed back and neither page is released.
bool Op_S_PLUSA(CInstructionContext vm) {
    int32_t s, d;
    if (!vm.Pop(s, d)) return false;
    CMemoryFrame* target = vm.Pages().GetPage(d);
    if (!target) return FatalError(vm, "ページフレームの取得に失敗１：命令コード【 S_PLUSA 】");
    const CMemoryFrame* source = vm.Pages().GetPage(s);
    if (!source) return FatalError(vm, "ページフレームの取得に失敗２：命令コード【 S_PLUSA 】");
    if (!target->AppendText(*source))
        return InstructionError(vm, "S_PLUSA", "文字列データ設定に失敗しました");
    return vm.Push(s);
}

bool Op_S_PLUSA2(CInstructionContext vm) {
    int32_t s, d;
    if (!vm.Pop(s)) return false;
    // s is looked up before d is popped, so if s is missing, d is still on the stack when the
    // error is reported.
    const CMemoryFrame* source = vm.Pages().GetPage(s);
    if (!source) return InstructionError(vm, "S_PLUSA2", "関数ページフレームの取得に失敗%d", s);
    if (!vm.Pop(d)) return false;
    CMemoryFrame* target = vm.Pages().GetPage(d);
    if (!target) return InstructionError(vm, "S_PLUSA2", "関数ページフレームの取得に失敗%d", d);
    if (!target->AppendText(*source))
        return InstructionError(vm, "S_PLUSA2", "文字列データ設定に失敗しました");
    // The value of this instruction is a new temporary with the target's joined text. When the
    // next instruction is S_POP, it would only release that temporary again, so neither is done:
    // no page is made and the S_POP is stepped over. The two have to stay paired, or the S_POP
    // would take a cell that was never pushed.
    if (vm.PeekOpcode() == OP_S_POP) {
        vm.SkipOpcode();
    } else {
        int32_t made;
        if (!vm.Pages().CreateStringPage(View(*target), made))
            return InstructionError(vm, "S_PLUSA2", "一時文字列オブジェクトの生成に失敗しました");
        if (!vm.Push(made)) return false;
    }
    // s is used up here on both paths, unlike in S_PLUSA, which pushes it back. The release has to
    // come after the append, which reads its text.
    if (!vm.Pages().ReleasePage(s))
        return InstructionError(vm, "S_PLUSA2", "存在しない文字列フレームを削除しようとしている");
    return true;
}

bool Op_S_REF(CInstructionContext vm) {
    int32_t index, page;
    if (!vm.Pop(index, page)) return false;
    const CMemoryFrame* frame = vm.Pages().GetPage(page);
    if (!frame) return FatalError(vm, "関数ページフレームの取得に失敗１　%d：命令コード【 S_REF 】", page);
    // Slots() is indexed directly below, so the index has to be checked first. A bad index is an
    // instruction error, while a missing page is a fatal one.
    if (!frame->HasSlot(index))
        return InstructionError(vm, "S_REF", "string配列範囲外エラー\nPage = %d, Index = %d", page, index);
    const int32_t number = frame->Slots()[index];
    const CMemoryFrame* text = vm.Pages().GetPage(number);
    if (!text) return FatalError(vm, "関数ページフレームの取得に失敗２　%d：命令コード【 S_REF 】", number);
    return PushCopy(vm, View(*text), "S_REF");
}

// Does the work of S_REF with the index taken from the code, so only the page is popped. Its
// failures are reported as instruction errors, not fatal ones.
bool Op_S_REF2(CInstructionContext vm) {
    const int32_t index = vm.ReadOperand();
    int32_t page;
    if (!vm.Pop(page)) return false;
    int32_t* slot = FindSlot(vm, page, index);
    if (!slot) return InstructionError(vm, "S_REF2", "関数ページフレームの取得に失敗%d", page);
    const CMemoryFrame* text = FusedStringPage(vm, *slot);
    if (!text) return false;
    int32_t made;
    if (!vm.Pages().CreateStringPage(View(*text), made))
        return InstructionError(vm, "S_REF2", "文字列フレームの生成に失敗");
    return vm.Push(made);
}

// Copies straight from the variable's page into the target's page, with no temporary in between
// and nothing left on the stack.
bool Op_SH_S_ASSIGN_REF(CInstructionContext vm) {
    int32_t index, page, d;
    if (!vm.Pop(index, page, d)) return false;
    int32_t* slot = FindSlot(vm, page, index);
    if (!slot)
        return FatalError(vm, "文字列ページの取得に失敗しました\nページ = %d, インデックス = %d", page,
                          index);
    const CMemoryFrame* source = FusedStringPage(vm, *slot);
    // The target is looked up only once the source was found, so a failure is reported for one of
    // them and the single null test below covers both.
    CMemoryFrame* target = source ? FusedStringPage(vm, d) : nullptr;
    return target && StoreText(vm, *target, View(*source));
}

// The new text is what GetStackFunctionName gives for the popped depth. The depth is handed on as
// it is, with no range check here.
bool Op_SH_S_ASSIGN_CALLSYS19(CPomelVM& vm) {
    int32_t depth, d;
    if (!vm.Pop(depth, d)) return false;
    CMemoryFrame* target = FusedStringPage(vm, d);
    if (!target) return false;
    return StoreText(vm, *target, vm.GetStackFunctionName(depth));
}

bool Op_SH_S_ASSIGN_STR0(CInstructionContext vm) {
    const int32_t k = vm.ReadOperand();
    int32_t d;
    if (!vm.Pop(d)) return false;
    CMemoryFrame* target = FusedStringPage(vm, d);
    if (!target) return false;
    const std::string* text = vm.Image().GetString(k);
    // A string number without a constant is no error in this form: the target receives the text
    // "(null)" and the instruction succeeds.
    return StoreText(vm, *target, text ? std::string_view(*text) : std::string_view("(null)"));
}

bool Op_SH_SASSIGN_LOCALSREF(CInstructionContext vm) {
    return AssignFromVariable<Local>(vm);
}
bool Op_SH_SASSIGN_STRUCTSREF(CInstructionContext vm) {
    return AssignFromVariable<Member>(vm);
}
bool Op_SH_SASSIGN_GLOBALSREF(CInstructionContext vm) {
    return AssignFromVariable<Global>(vm);
}

// Both variables are named by operands, the target member first and the source local second, so
// the stack is neither read nor written.
bool Op_SH_STRUCTREF_SASSIGN_LOCALSREF(CInstructionContext vm) {
    const int32_t m = vm.ReadOperand();
    const int32_t l = vm.ReadOperand();
    CMemoryFrame* target = Variable<Member>(vm, m);
    const CMemoryFrame* source = target ? Variable<Local>(vm, l) : nullptr;
    return source && StoreText(vm, *target, View(*source));
}

bool Op_S_EQUALE(CInstructionContext vm) {
    return CompareAndRelease<OP_S_EQUALE, Equal>(vm);
}
bool Op_S_NOTE(CInstructionContext vm) {
    return CompareAndRelease<OP_S_NOTE, NotEqual>(vm);
}
// The four ordering instructions take their texts through PopStringArgument, while S_EQUALE and
// S_NOTE look up and release the pages themselves. A change to one group does not carry over to
// the other.
bool Op_S_LT(CInstructionContext vm) {
    return CompareArguments<OP_S_LT, Less>(vm);
}
bool Op_S_GT(CInstructionContext vm) {
    return CompareArguments<OP_S_GT, Greater>(vm);
}
bool Op_S_LTE(CInstructionContext vm) {
    return CompareArguments<OP_S_LTE, LessOrEqual>(vm);
}
bool Op_S_GTE(CInstructionContext vm) {
    return CompareArguments<OP_S_GTE, GreaterOrEqual>(vm);
}

// The first operand is the member and the second the local, matching the order of the template
// arguments.
bool Op_SH_STRUCTSREF_EQ_LOCALSREF(CInstructionContext vm) {
    return CompareVariable<Member, Local, Equal>(vm);
}
bool Op_SH_STRUCTSREF_NE_LOCALSREF(CInstructionContext vm) {
    return CompareVariable<Member, Local, NotEqual>(vm);
}
bool Op_SH_LOCALSREF_EQ_STR0(CInstructionContext vm) {
    return CompareVariable<Local, void, Equal>(vm);
}
bool Op_SH_LOCALSREF_NE_STR0(CInstructionContext vm) {
    return CompareVariable<Local, void, NotEqual>(vm);
}
bool Op_SH_STRUCTSREF_NE_STR0(CInstructionContext vm) {
    return CompareVariable<Member, void, NotEqual>(vm);
}
bool Op_SH_GLOBALSREF_NE_STR0(CInstructionContext vm) {
    return CompareVariable<Global, void, NotEqual>(vm);
}

bool Op_SH_IF_SREF_NE_STR0(CInstructionContext vm) {
    // Both operands are read before anything can fail or branch, so they are consumed whether or
    // not the jump is taken.
    const int32_t k = vm.ReadOperand();
    const int32_t offset = vm.ReadOperand();
    int32_t index, page;
    if (!vm.Pop(index, page)) return false;
    int32_t* slot = FindSlot(vm, page, index);
    if (!slot) return InstructionError(vm, "SH_IF_SREF_NE_STR0", "関数ページフレームの取得に失敗%d", page);
    const CMemoryFrame* text = FusedStringPage(vm, *slot);
    const std::string* constant = text ? Constant(vm, k) : nullptr;
    if (!constant) return false;
    // Equal texts give true at once and execution goes on with the next instruction. Different
    // texts reach JumpTo, whose result becomes the result of the instruction. No flag is pushed on
    // either path.
    return View(*text) == *constant || vm.JumpTo(offset);
}

bool Op_S_LENGTH(CInstructionContext vm) {
    return ReferencedLength<OP_S_LENGTH, true>(vm);
}
bool Op_S_LENGTHBYTE(CInstructionContext vm) {
    return ReferencedLength<OP_S_LENGTHBYTE, false>(vm);
}
bool Op_S_LENGTH2(CInstructionContext vm) {
    return TemporaryLength<OP_S_LENGTH2, true>(vm);
}
bool Op_S_LENGTHBYTE2(CInstructionContext vm) {
    return TemporaryLength<OP_S_LENGTHBYTE2, false>(vm);
}

bool Op_S_EMPTY(CInstructionContext vm) {
    int32_t s;
    if (!vm.Pop(s)) return false;
    const CMemoryFrame* text = vm.Pages().GetPage(s);
    if (!text) return InstructionError(vm, "S_EMPTY", "関数ページフレームの取得に失敗%d", s);
    // The page is needed for the length, so the push comes before the release. The text is a
    // temporary and is used up here, while the variable forms below leave their page alone.
    if (!vm.Push(text->TextLength() == 0 ? 1 : 0)) return false;
    if (!vm.Pages().ReleasePage(s))
        return InstructionError(vm, "S_EMPTY", "存在しない文字列フレームを削除しようとしている");
    return true;
}

// Tests the variable in its own page, so no temporary copy has to be made and released just to
// learn whether it is empty.
bool Op_SH_SREF_EMPTY(CInstructionContext vm) {
    int32_t index, page;
    if (!vm.Pop(index, page)) return false;
    int32_t* slot = FindSlot(vm, page, index);
    if (!slot) return InstructionError(vm, "SH_SREF_EMPTY", "関数ページフレームの取得に失敗%d", page);
    const CMemoryFrame* text = FusedStringPage(vm, *slot);
    return text && vm.Push(text->TextLength() == 0 ? 1 : 0);
}

bool Op_SH_LOCALSREF_EMPTY(CInstructionContext vm) {
    return VariableEmpty<Local>(vm);
}
bool Op_SH_STRUCTSREF_EMPTY(CInstructionContext vm) {
    return VariableEmpty<Member>(vm);
}
bool Op_SH_GLOBALSREF_EMPTY(CInstructionContext vm) {
    return VariableEmpty<Global>(vm);
}

bool Op_SH_LOCAL_S_REF(CInstructionContext vm) {
    return PushVariableCopy<Local>(vm);
}
bool Op_SH_STRUCT_S_REF(CInstructionContext vm) {
    return PushVariableCopy<Member>(vm);
}
bool Op_SH_GLOBAL_S_REF(CInstructionContext vm) {
    return PushVariableCopy<Global>(vm);
}

// Matches start only at character starts; the empty pattern is found at 0 of a non-empty text.
bool Op_S_FIND(CInstructionContext vm) {
    std::string pattern, text;
    if (!vm.PopStringArgument("S_FIND", pattern) || !vm.PopStringArgument("S_FIND", text)) return false;
    // Counts characters, not bytes: when "B" follows one two-byte character, it is found at byte
    // offset 2 but 1 is pushed.
    int32_t character = 0;
    // Stepping by whole characters keeps a pattern from matching inside one. The second byte of
    // the character 83 41 equals 'A', yet a search for "A" does not stop there.
    for (size_t offset = 0; offset < text.size(); offset += platform::Cp932CharacterLength(text, offset)) {
        if (std::string_view(text).substr(offset).starts_with(pattern)) return vm.Push(character);
        ++character;
    }
    // An empty text also ends here, even with an empty pattern, because the loop body never runs.
    return vm.Push(-1);
}

bool Op_S_GETPART(CInstructionContext vm) {
    int32_t length, start, s;
    if (!vm.Pop(length, start, s)) return false;
    const CMemoryFrame* text = vm.Pages().GetPage(s);
    if (!text) return InstructionError(vm, "S_GETPART", "関数ページフレームの取得に失敗%d", s);
    int32_t made;
    // A negative start is moved to 0 but the length is not shortened to match: start -2 with
    // length 3 asks for three characters from the beginning. The part is copied into its own page
    // before the source is released below.
    if (!vm.Pages().CreateStringPage(CMemoryFrame::Substring(View(*text), start < 0 ? 0 : start, length), made))
        return InstructionError(vm, "S_GETPART", "文字列フレームの生成に失敗");
    if (!vm.Push(made)) return false;
    if (!vm.Pages().ReleasePage(s))
        return InstructionError(vm, "S_GETPART", "存在しない文字列フレームを削除しようとしている");
    return true;
}

bool Op_S_PUSHBACK(CInstructionContext vm) {
    int32_t value, index, page;
    // The value is popped ahead of the index and page that name the variable. Nothing is pushed
    // back, so the edited page is the only result.
    if (!vm.Pop(value, index, page)) return false;
    CMemoryFrame* text = EditedVariable(vm, "S_PUSHBACK", page, index);
    return text && AppendCharacter(vm, "S_PUSHBACK", *text, value);
}

bool Op_S_PUSHBACK2(CInstructionContext vm) {
    int32_t value, s;
    if (!vm.Pop(value, s)) return false;
    CMemoryFrame* text = EditedTemporary(vm, "S_PUSHBACK2", s);
    return text && AppendCharacter(vm, "S_PUSHBACK2", *text, value);
}

bool Op_S_POPBACK(CInstructionContext vm) {
    int32_t index, page;
    if (!vm.Pop(index, page)) return false;
    CMemoryFrame* text = EditedVariable(vm, "S_POPBACK", page, index);
    if (!text) return false;
    RemoveLastCharacter(*text);
    return true;
}

// The popped cell is the page number of the text itself. The shortened text stays in that page,
// whose number is not pushed back.
bool Op_S_POPBACK2(CInstructionContext vm) {
    int32_t s;
    if (!vm.Pop(s)) return false;
    CMemoryFrame* text = EditedTemporary(vm, "S_POPBACK2", s);
    if (!text) return false;
    RemoveLastCharacter(*text);
    return true;
}

bool Op_S_ERASE(CInstructionContext vm) {
    int32_t ignored, position, index, page;
    // The first cell has no effect on the result, but it has to be popped to reach the position
    // and the variable below it.
    if (!vm.Pop(ignored, position, index, page)) return false;
    CMemoryFrame* text = EditedVariable(vm, "S_ERASE", page, index);
    if (!text) return false;
    // The position goes to EraseChar unchecked, and the instruction succeeds whatever the call
    // did.
    text->EraseChar(position);
    return true;
}

bool Op_S_ERASE2(CInstructionContext vm) {
    int32_t ignored, position, page;
    if (!vm.Pop(ignored, position, page)) return false;
    CMemoryFrame* text = EditedTemporary(vm, "S_ERASE2", page);
    if (!text) return false;
    text->EraseChar(position);
    return true;
}

bool Op_C_REF(CInstructionContext vm) {
    int32_t position, page;
    if (!vm.Pop(position, page)) return false;
    const CMemoryFrame* text = vm.Pages().GetPage(page);
    if (!text) return FatalError(vm, "ページエラー：命令コード【 C_REF 】");
    // Reads one character and leaves the page alive; the position is passed on without a check
    // here.
    return vm.Push(text->CharAt(position));
}

bool Op_C_ASSIGN(CInstructionContext vm) {
    int32_t value, position, page;
    if (!vm.Pop(value, position, page)) return false;
    CMemoryFrame* text = vm.Pages().GetPage(page);
    if (!text) return FatalError(vm, "ページエラー：命令コード【 C_ASSIGN 】");
    text->SetCharAt(position, value);
    // The value is pushed back as the result of the assignment, in full and as it was popped, not
    // read again from the text.
    return vm.Push(value);
}

// The stack holds the type tag first, then the value, then the format. The tag has to be popped
// before the rest because it decides how the value is taken.
bool Op_S_MOD(CInstructionContext vm) {
    int32_t tag;
    if (!vm.Pop(tag)) return false;
    SFormatValue value;
    std::string text;
    switch (tag) {
    // These three tags share the integer path. The kind is not set because SFormatValue starts out
    // as Integer.
    case 2:
    case 48:
    case 56:
        if (!vm.Pop(value.integer)) return false;
        break;
    case 3: {
        int32_t bits;
        if (!vm.Pop(bits)) return false;
        value.kind = FormatKind::Float;
        value.real = CellToFloat(bits);
        break;
    }
    case 4:
        if (!vm.PopStringArgument("S_MOD", text)) return false;
        value.kind = FormatKind::String;
        // The value only views `text`, which is why that string is declared outside the switch: it
        // has to live until the formatting below is done.
        value.text = text;
        break;
    default:
        // An unknown tag stops here with the value and the format still on the stack.
        return InstructionError(vm, "S_MOD", "未対応の型が現れました");
    }
    std::string format;
    if (!vm.PopStringArgument("S_MOD", format)) return false;
    int32_t made;
    // One value fills one directive: "%d/%d" with 3 gives "3/%d", and another S_MOD on that result
    // fills the second. If no directive fits the kind of the value, the format comes back as text,
    // with its "%%" pairs reduced to "%".
    if (!vm.Pages().CreateStringPage(FormatFirstDirective(format, value), made))
        return InstructionError(vm, "S_MOD", "文字列フレームの作成に失敗");
    return vm.Push(made);
}
