// The run-time errors: fatal and instruction errors, the continuable error with its skip
// record, and the call stack the error dialog lists.
#include "PomelVM.h"

#include "Encoding.h"
#include "FormatString.h"
#include "FunctionNameDisplay.h"
#include "LibraryErrorBox.h"
#include "debug/CallStackNames.h"

#include <algorithm>
#include <cstdarg>

using platform::SystemText;

namespace {
std::string FormatSystemText(const char* utf8Format, va_list arguments) {
    return FormatStringV(SystemText(utf8Format), arguments);
}
} // namespace

bool CPomelVM::FatalError(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string message = FormatSystemText(format, arguments);
    va_end(arguments);
    if (runState_ != RUN_STATE_QUIT) ShowErrorDialog(message, false);
    // Whatever was chosen, and also while quitting: execution stops here.
    Halt();
    return false;
}

bool CPomelVM::InstructionError(const char* name, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string message = FormatSystemText(format, arguments);
    va_end(arguments);
    std::string text = SystemText("【 ");
    text.append(name).append(SystemText(" 】命令\n")).append(message);
    if (text.size() >= kFormatBufferSize) text.resize(kFormatBufferSize - 1);
    return FatalError("%s", text.c_str());
}

bool CPomelVM::ShowErrorMsgBox(std::string_view text) {
    if (!executionActive_ || IsErrorSkipped(text)) return false;
    ShowErrorDialog(text, true);
    return true;
}

bool CPomelVM::Warning(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string message = FormatSystemText(format, arguments);
    va_end(arguments);
    if (!executionActive_ || IsErrorSkipped(message)) return false;
    return ShowErrorDialog(message, true);
}

bool CPomelVM::IsErrorSkipped(std::string_view text) const {
    const int32_t offset = CodeOffset();
    if (!skipOffsets_.contains(offset)) return false;
    const auto texts = skipTexts_.find(offset);
    return texts != skipTexts_.end() &&
           std::find(texts->second.begin(), texts->second.end(), text) != texts->second.end();
}

// Shows the dialog; true when the user continued. Stop halts the machine; continue with
// the skip box ticked records the text at this instruction.
bool CPomelVM::ShowErrorDialog(std::string_view text, bool continueEnabled) {
    CErrorDlg dialog;
    dialog.SetMessage(text);
    dialog.continueEnabled = continueEnabled;
    dialog.callStack = ErrorCallStack();
    errorView_->Run(dialog, ownerWindow_);
    if (!continueEnabled || dialog.result == CErrorDlg::Stop) {
        Halt();
        return false;
    }
    if (dialog.skipTicked) {
        const int32_t offset = CodeOffset();
        skipOffsets_.insert(offset);
        skipTexts_[offset].emplace_back(text);
    }
    return true;
}

// Listed only when the keys match: the dialog reads the stack as any debugger would.
std::vector<std::string> CPomelVM::ErrorCallStack() {
    auto* pages = static_cast<IVMDebugPage*>(QueryDebugInterface(&IID_IVMDebugPage, true));
    auto* codeFile = static_cast<IVMDebugQvbFile*>(QueryDebugInterface(&IID_IVMDebugQvbFile, true));
    if (!pages || !codeFile) return {};
    std::vector<std::string> names = ListCallStackNames(*pages, *codeFile);
    for (std::string& name : names)
        name = FormatFunctionName(name);
    return names;
}

void CPomelVM::PageFailed(PageError error, int32_t page, int32_t count) {
    LibraryErrorBox("%s", PageErrorText(error, page, count).c_str());
}

int32_t SErrorMsgBox::Show(const char* text) {
    return vm.ShowErrorMsgBox(text ? text : "") ? 1 : 0;
}
