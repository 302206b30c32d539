// LooseCGFolder: the development CG files in folder CG, with their masks in CG\SP.
#pragma once

#include "ICGCodec.h"
#include "ISurfaceFactory.h"

#include <set>
#include <string>
#include <vector>

// The bare names of the files (not folders) in a folder, sorted by bytes; empty when the
// folder cannot be read.
void ListFolderFiles(const std::string& folder, std::vector<std::string>& names);

class LooseCGFolder {
  public:
    // Development mode only; a folder disabled stays empty and answers nothing.
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    // Lists both folders, relative to the current folder; later files are not seen.
    void Scan();
    // CG%05d with one of bmp, jpg, png is in folder CG (the mask folder is not looked at).
    bool Exists(int32_t cg) const;
    // The image, with the alpha of its mask CG\SP\CG%05d.bmp when there is one; null when
    // there is no file, it does not decode, or the mask does not fit the image.
    ISurface* Load(int32_t cg, IDecodeCG* decoder, ISurfaceFactory* factory) const;

  private:
    bool enabled_ = false;
    std::set<std::string> images_;
    std::set<std::string> masks_;
};
