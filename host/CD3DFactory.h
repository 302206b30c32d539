// CD3DFactory: loads the outside GPU library and keeps the one IDirect3D9 it makes.
#pragma once

#include "ID3DFactory.h"

#include "Module.h"

#include <string>
#include <string_view>

class CD3DFactory final : public ID3DFactory {
  public:
    CD3DFactory() = default;
    CD3DFactory(const CD3DFactory&) = delete;
    CD3DFactory& operator=(const CD3DFactory&) = delete;
    ~CD3DFactory() { Unload(); }

    // The first call that succeeds loads the library (the host's library search) and
    // keeps the object of its "CreateInterface"; later calls answer it. Nothing is loaded
    // for a version other than 9.
    IDirect3D9* Create(int32_t version) override;

    // The folders searched before the plain name: the -D folder and the game's library folder.
    void SetFolders(std::string_view folderA, std::string_view folderB) {
        folderA_ = folderA;
        folderB_ = folderB;
    }
    // Releases the object and frees the library, so that no object outlives its code.
    void Unload();

    static constexpr std::string_view kLibraryName = "Cinderfall";

  private:
    IDirect3D9* direct3D_ = nullptr; // one reference, made by the library
    std::string folderA_;
    std::string folderB_;
    platform::ModuleHandle module_ = nullptr;
};
