// The machine-wide interfaces: globals, game messages, function list, trace callback.
#include "MachineInterfaces.h"

#include "Encoding.h"
#include "LibraryErrorBox.h"
#include "MemoryFrameManager.h"
#include "PomelVM.h"
#include "ProgramImage.h"
#include "TypeCodes.h"

#include <algorithm>
#include <cstring>

using platform::SystemText;

namespace {
// Gives callers indexed access to the program's global variables, messages and function list, and
// installs trace callbacks. Names of globals come from the program image, while their types and
// values come from the globals' page, which is looked up again by number in each call that needs
// it, so no page pointer is kept between calls. A string, structure or array global holds a page
// number in its slot, and objects_ turns that number into the object handed out.
bool OutOfRange() {
    return LibraryErrorBox("%s", SystemText("データー範囲外のアクセス【IVMGlobal】"));
}

bool IsArrayGlobal(int32_t type) {
    return vmtype::IsArrayCode(type);
}
} // namespace

// --- IVMGlobal ---

CVMGlobalWrapper::CVMGlobalWrapper(CLibraryObjects& objects, int32_t page)
    : objects_(objects), pages_(objects.Pages()), image_(objects.Image()), page_(page) {}

bool CVMGlobalWrapper::HasType(int32_t index) const {
    const CMemoryFrame* page = pages_.GetPage(page_);
    return page && index >= 0 && static_cast<size_t>(index) < page->types.size();
}

const char* CVMGlobalWrapper::GetName(int32_t index) {
    const auto& globals = image_.Globals();
    if (index < 0 || static_cast<size_t>(index) >= globals.size()) return OutOfRange(), nullptr;
    return globals[index].name.c_str();
}

int32_t CVMGlobalWrapper::GetNumof() {
    return std::max(pages_.GetSlotCount(page_), 0);
}

int32_t CVMGlobalWrapper::GetType(int32_t index) {
    return HasType(index) ? pages_.GetPage(page_)->types[index] : -1;
}

void* CVMGlobalWrapper::GetValue(int32_t index) {
    if (!HasType(index)) {
        LibraryErrorBox("%s", SystemText("データ範囲外のアクセス【IVMGlobal】"));
        return nullptr;
    }
    CMemoryFrame* page = pages_.GetPage(page_);
    const int32_t type = page->types[index];
    // A value global is handed out as the address of its slot, so the caller can write through it;
    // the address holds only while the page keeps its present buffer.
    if (vmtype::IsValueCode(type)) return page->HasSlot(index) ? page->Slots() + index : nullptr;
    if (type == VMT_STRING || type == VMT_STRUCT || IsArrayGlobal(type)) {
        if (!page->HasSlot(index)) return OutOfRange(), nullptr;
        const int32_t slot = page->Slots()[index];
        // The cast to the interface must come before the conversion to void*, because a void*
        // carries no type by which the address could be adjusted later.
        if (type == VMT_STRING) return static_cast<IString*>(objects_.String(slot));
        if (type == VMT_STRUCT) return static_cast<IVMStruct3*>(objects_.Struct(slot));
        return static_cast<IVMArray2*>(objects_.Array(slot));
    }
    return nullptr;
}

bool CVMGlobalWrapper::SetValue(int32_t index, void* value) {
    if (!HasType(index)) return OutOfRange();
    CMemoryFrame* page = pages_.GetPage(page_);
    const int32_t type = page->types[index];
    if (type == VMT_STRUCT || IsArrayGlobal(type))
        return LibraryErrorBox("%s", SystemText("このメンバには設定できない【IVMGlobal】"));
    if (!value || !page->HasSlot(index)) return false;
    if (type == VMT_STRING) {
        // The slot keeps its page number and only the text behind it changes, so every holder of
        // that string page sees the new text.
        CMemoryFrame* text = pages_.GetPage(page->Slots()[index]);
        if (!text) return false;
        text->SetText(static_cast<const char*>(value));
        return true;
    }
    std::memcpy(page->Slots() + index, value, 4);
    return true;
}

// --- IVMGameMsg ---

int32_t CVMGameMsg::GetNumof() {
    return static_cast<int32_t>(image_.Messages().size());
}

const char* CVMGameMsg::Get(int32_t index) {
    const auto& messages = image_.Messages();
    // The unsigned cast covers both bounds with one comparison: -1 becomes 4294967295, which is
    // not below the message count.
    return static_cast<uint32_t>(index) < messages.size() ? messages[index].c_str() : nullptr;
}

// --- IVMFuncList ---

int32_t CVMFuncListInterface::GetNumof() {
    return image_.FuncList().GetNumof();
}
const char* CVMFuncListInterface::GetName(int32_t index) {
    return image_.FuncList().GetName(index);
}
int32_t CVMFuncListInterface::GetIndex(const char* name) {
    return name ? image_.FuncList().GetIndex(name) : -1;
}

// --- IVMSetTraceCallback ---

int32_t CVMSetTraceCallBack::SetTraceCallback(IVMTraceCallback* callback) {
    if (!callback) {
        // The dummy goes back in rather than a null, so Current() can be dereferenced without a
        // check.
        current_ = &dummy_;
        return 1;
    }
    // The callback is installed outside debug mode too; the result of 0 then tells the caller that
    // the machine was not halted for it.
    current_ = callback;
    const bool debugMode = vm_.IsDebugMode();
    if (debugMode && vm_.GetRunState() == RUN_STATE_RUNNING) vm_.SetRunState(RUN_STATE_HALTED);
    return debugMode ? 1 : 0;
}
