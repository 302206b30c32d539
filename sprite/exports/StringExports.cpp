// The game-message and string exports: the code file's messages, numbers as text, and
// taking the first character off a text.
#include "TamselExports.h"
#include "TheEngine.h"

#include "NumberText.h"

namespace {

IVMGameMsg* GameMessages(const char* name) { return CoreFor(name) ? TheEngine().GameMessages() : nullptr; }

void SetNumberText(IString* out, int32_t value, int32_t width, bool zeroPad, bool fullWidth) {
    Guarded([&] {
        // Text that cannot be had leaves out as it was.
        const std::optional<std::string> text = NumberText(value, width, zeroPad, fullWidth);
        if (text && out) out->Set(text->c_str());
    });
}

} // namespace

ORBISK_EXPORT int32_t GAME_MSG_GetNumof() {
    IVMGameMsg* messages = GameMessages("GAME_MSG_GetNumof");
    return messages ? messages->GetNumof() : 0;
}

ORBISK_EXPORT void GAME_MSG_Get(int32_t index, IString* out) {
    IVMGameMsg* messages = GameMessages("GAME_MSG_Get");
    if (!messages || !out || index < 0 || index >= messages->GetNumof()) return;
    if (const char* text = messages->Get(index)) out->Set(text);
}

ORBISK_EXPORT void IntToZenkaku(IString* out, int32_t value, int32_t width, bool zeroPad) {
    SetNumberText(out, value, width, zeroPad, true);
}

ORBISK_EXPORT void IntToHankaku(IString* out, int32_t value, int32_t width, bool zeroPad) {
    SetNumberText(out, value, width, zeroPad, false);
}

ORBISK_EXPORT int32_t StringPopFront(IString* out, IString* text) {
    return Guarded(0, [&] {
        if (!out || !text) return 0;
        // A copy first: out and text may be one variable.
        const std::string whole = TextOf(text);
        if (whole.empty()) {
            out->Set("");
            return 0;
        }
        const bool twoBytes = platform::IsLeadByte(static_cast<unsigned char>(whole[0]));
        const size_t taken = twoBytes ? std::min<size_t>(2, whole.size()) : 1;
        out->Set(whole.substr(0, taken).c_str());
        text->Set(whole.substr(taken).c_str());
        return twoBytes ? 2 : 1;
    });
}
