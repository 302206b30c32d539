// The GPU factory: the outside library found by the host's search, its object kept.
#include "CD3DFactory.h"

#include "LibrarySearch.h"

#include "Direct3D9.h"

IDirect3D9* CD3DFactory::Create(int32_t version) {
    if (version != 9) return nullptr;
    if (direct3D_) return direct3D_;
    // A library held from an attempt whose export was missing is loaded anew.
    platform::FreeModule(module_);
    module_ = LoadLibraryFromSearchPath(folderA_, folderB_, kLibraryName);
    if (!module_) return nullptr;
    auto create = reinterpret_cast<CreateDirect3DFunction>(platform::FindExport(module_, "CreateInterface"));
    if (!create) return nullptr;
    direct3D_ = create();
    return direct3D_;
}

void CD3DFactory::Unload() {
    if (direct3D_) direct3D_->Release();
    direct3D_ = nullptr;
    platform::FreeModule(module_);
    module_ = nullptr;
}
