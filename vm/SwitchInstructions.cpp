// Switch, message and jump instructions: multi-way branches through the switch tables,
// message lines handed to the game's message function, the scenario jump, the on-jump
// call, and the guards the compiler puts at function and file ends.
#include "Instructions.h"
#include "PomelVM.h"

#include <string>

namespace {

// An ordinary call of `function` whose `count` arguments are `arguments`, the first
// parameter's first; it returns to the instruction after the current one. The program
// did not write these calls: the profiler does not count them.
bool CallWith(CPomelVM& vm, int32_t function, const int32_t* arguments, int32_t count) {
    if (!vm.HasRoom(count)) return false;
    for (int32_t i = 0; i < count; ++i)
        if (!vm.Push(arguments[i])) return false;
    return vm.CallFunction(function, false);
}

} // namespace

bool Op_SWITCH(CInstructionContext vm) {
    const int32_t table = vm.ReadOperand();
    int32_t value;
    if (!vm.Pop(value)) return false;
    const SSwitch* cases = vm.Image().GetSwitch(table);
    if (!cases) return FatalError(vm, "無効なswitchテーブルです。命令コード【 CMD_SWITCH 】");
    if (cases->kind != SSwitch::kIntegerKeys) return true;
    int32_t target;
    if (CProgramImage::FindIntegerCase(*cases, value, target)) return vm.JumpTo(target);
    return cases->defaultAddress == -1 || vm.JumpTo(cases->defaultAddress);
}

bool Op_STRSWITCH(CInstructionContext vm) {
    const int32_t table = vm.ReadOperand();
    int32_t page;
    if (!vm.Pop(page)) return false;
    const SSwitch* cases = vm.Image().GetSwitch(table);
    if (!cases) return FatalError(vm, "無効なswitchテーブルです。命令コード【 CMD_STRSWITCH 】");
    const CMemoryFrame* text = vm.Pages().GetPage(page);
    if (!text) return FatalError(vm, "ページフレームの取得に失敗：命令コード【 CMD_STRSWITCH】");
    int32_t target = -1;
    if (cases->kind == SSwitch::kStringKeys &&
        !CProgramImage::FindStringCase(*cases, std::string_view(text->Text(), text->TextLength()), target))
        target = cases->defaultAddress;
    if (!vm.Pages().ReleasePage(page))
        return FatalError(vm, "存在しない文字列フレームを削除しようとしている：命令コード【 STRSWITCH 】");
    return target == -1 || vm.JumpTo(target);
}

bool Op_MSG(CPomelVM& vm) {
    const int32_t number = vm.ReadOperand();
    const int32_t function = vm.Image().MessageFunction();
    if (function == -1) return true;
    const SFunction* callee = vm.Image().GetFunction(function);
    if (!callee) return vm.FatalError("存在しない関数番号%d：命令コード【 CallMessage 】", function);
    const char* message = vm.Image().GetMessage(number);
    if (!message) return vm.FatalError("存在しない文字列データー%d：命令コード【 CallMessage 】", number);
    if (callee->argumentCount != 3) return true;
    int32_t page;
    if (!vm.Pages().CreateStringPage(message, page))
        return vm.FatalError("文字列フレームの生成に失敗：命令コード【 CallMessage 】");
    const int32_t arguments[] = {number, static_cast<int32_t>(vm.Image().Messages().size()), page};
    return CallWith(vm, function, arguments, 3);
}

bool Op_SJUMP(CPomelVM& vm) {
    std::string name;
    {
        int32_t page;
        if (!vm.Pop(page)) return false;
        const CMemoryFrame* text = vm.Pages().GetPage(page);
        if (!text) return vm.FatalError("ページフレームの取得に失敗１：命令コード【 CMD_SJUMP 】");
        name = text->GetText();
        if (!vm.Pages().ReleasePage(page))
            return vm.FatalError("存在しない文字列フレームを削除しようとしている：命令コード【 CMD_SJUMP 】");
    }
    // Every running function is left as its RETURN would leave it, down to the bottom;
    // the returns move the IP, and the scenario function returns after SJUMP.
    const int32_t after = vm.CodeOffset();
    while (true) {
        const ReturnResult result = vm.Return(true);
        if (result == ReturnResult::Failed) return false;
        if (result == ReturnResult::BottomReached) break;
    }
    int32_t number;
    if (!vm.Image().FindFunctionNumber(name, number))
        return vm.FatalError("関数【 %s 】は存在しません", name.c_str());
    const SFunction* function = vm.Image().GetFunction(number);
    if (!function) return vm.FatalError("関数【 %s 】の情報取得に失敗しました", name.c_str());
    if (function->scenario != 1)
        return vm.FatalError("関数【 %s 】はシナリオ関数ではないのでジャンプできません", name.c_str());
    return vm.JumpTo(after) && vm.CallFunction(number);
}

bool Op_CALLONJUMP(CPomelVM& vm) {
    const int32_t function = vm.Image().OnJumpFunction();
    if (function == -1) return true;
    int32_t value;
    if (!vm.Pop(value)) return false;
    const SFunction* callee = vm.Image().GetFunction(function);
    if (!callee) return vm.FatalError("存在しない関数番号%d：命令コード【 ONJUMP 】", function);
    if (callee->argumentCount != 1) return true;
    return CallWith(vm, function, &value, 1);
}

bool Op_FUNC(CInstructionContext vm) {
    const SFunction* function = vm.Image().GetFunction(vm.ReadOperand());
    return !function || FatalError(vm, "%s関数の中に処理が突入しました。", function->name.c_str());
}

bool Op_ENDFUNC(CInstructionContext vm) {
    const SFunction* function = vm.Image().GetFunction(vm.ReadOperand());
    return !function || FatalError(vm, "【 %s 】関数の終端に到達しました", function->name.c_str());
}

bool Op_EOF(CInstructionContext vm) {
    std::string name;
    if (!vm.Image().GetSourceFileName(vm.ReadOperand(), name)) return true;
    return FatalError(vm, "%sファイルの終端に処理が到達しました", name.c_str());
}
