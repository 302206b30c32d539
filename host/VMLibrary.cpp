// Loading, unloading and asking the virtual machine library.
#include "VMLibrary.h"

#include "LibrarySearch.h"

#include "ErrorBox.h"

#include "Encoding.h"

#include <string>

bool VMLibrary::Load(std::string_view folderA, std::string_view name, std::string_view folderB) {
    // The old VM has to be released while module_ still names its library; the next line
    // overwrites that handle.
    if (module_) Unload();
    module_ = LoadLibraryFromSearchPath(folderA, folderB, name);
    if (!module_)
        return ErrorBox(platform::SystemText("【 %s 】の読み込みに失敗しました"), std::string(name).c_str());
    auto getInterface =
        reinterpret_cast<GetVMInterfaceFunction>(platform::FindExport(module_, "GetInterface"));
    // Leaving here keeps module_ set but vm_ null, so GetVM reports no VM and a later Unload still
    // frees the module.
    if (!getInterface) return ErrorBox("%s", platform::SystemText("【 GetInterface 】の取得に失敗しました"));
    vm_ = getInterface();
    if (!vm_) return ErrorBox("%s", platform::SystemText("【 GetInterface 】に失敗しました"));
    return true;
}

void VMLibrary::Unload() {
    if (!module_) return;
    // Release runs code inside the library, so it must come before FreeModule.
    if (vm_) vm_->Release();
    platform::FreeModule(module_);
    module_ = nullptr;
    vm_ = nullptr;
    debugMode_ = nullptr;
}

bool VMLibrary::IsDebugMode() {
    if (!vm_) return false;
    // Only a pointer that was found is kept; after a null answer the VM is asked again on the next
    // call.
    if (!debugMode_) debugMode_ = static_cast<IVMDebugMode*>(vm_->GetInterface(&IID_IVMDebugMode));
    return debugMode_ && debugMode_->IsDebugMode();
}
