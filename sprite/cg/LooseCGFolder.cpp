// LooseCGFolder: listing the folders, finding a CG's file and combining it with its mask.
#include "LooseCGFolder.h"

#include "File.h"
#include "RefCounted.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// Serves CGs from image files on disk, going by name lists that Scan takes in advance instead of
// probing the disk for each request. Exists and Load both test those lists, so they find nothing
// until Scan has run, and Load opens a file only after its name is found there. It then decodes
// the image and, where a mask is listed, merges the two into a new surface.
constexpr const char* kImageFolder = "CG";
constexpr const char* kMaskFolder = "CG\\SP";
// The order is the precedence: with CG00012.bmp and CG00012.png both listed, the bmp is used.
constexpr const char* kExtensions[] = {"bmp", "jpg", "png"};

// Pads the number to at least five digits: 7 gives CG00007.bmp, 123456 gives CG123456.bmp.
std::string CGFileName(int32_t cg, const char* extension) {
    char name[32];
    std::snprintf(name, sizeof name, "CG%05d.%s", cg, extension);
    return name;
}

// The file's bytes decoded; null for a missing, empty or unreadable file or one that is no image.
ISurface* DecodeFile(const std::string& path, IDecodeCG* decoder) {
    std::vector<uint8_t> bytes;
    if (!platform::ReadWholeFile(path, bytes, INT32_MAX) || bytes.empty()) return nullptr;
    return decoder->Decode(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// The image's colour with the mask's byte 3 as alpha; null when the two do not fit together.
ISurface* CombineWithMask(ISurface* image, ISurface* mask, ISurfaceFactory* factory) {
    const int32_t width = image->Width(), height = image->Height();
    if (image->BitsPerPixel() != 32 || mask->BitsPerPixel() != 32 || !image->HasPixel() || !mask->HasAlpha() ||
        width != mask->Width() || height != mask->Height())
        return nullptr;
    // The mask's alpha is read where the kernels read it, in byte 3 of its pixels.
    if (!mask->PixelAddress(0, 0)) return nullptr;
    ISurface* result = factory->Create(width, height, 32);
    if (!result) return nullptr;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* colour = image->PixelAddress(0, y);
        const uint8_t* alpha = mask->PixelAddress(0, y);
        uint8_t* out = result->PixelAddress(0, y);
        for (int32_t x = 0; x < width; ++x) {
            // Copies three bytes only, as byte 3 of the result comes from the mask.
            std::memcpy(out + 4 * x, colour + 4 * x, 3);
            out[4 * x + 3] = alpha[4 * x + 3];
        }
    }
    return result;
}

} // namespace

void ListFolderFiles(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    platform::FolderSearch search;
    std::string name;
    // The pattern matches subfolders too, such as SP inside CG; the IsFile test keeps them out of
    // the list.
    for (bool found = search.First(folder + "\\*", name); found; found = search.Next(name))
        if (platform::IsFile(folder + "\\" + name)) names.push_back(name);
    search.Close();
    std::sort(names.begin(), names.end());
}

// Each call replaces both sets, whether or not the folder is enabled; a folder that cannot be read
// leaves its set empty.
void LooseCGFolder::Scan() {
    std::vector<std::string> names;
    ListFolderFiles(kImageFolder, names);
    images_ = std::set<std::string>(names.begin(), names.end());
    ListFolderFiles(kMaskFolder, names);
    masks_ = std::set<std::string>(names.begin(), names.end());
}

bool LooseCGFolder::Exists(int32_t cg) const {
    if (!enabled_) return false;
    return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                       [&](const char* extension) { return images_.count(CGFileName(cg, extension)) != 0; });
}

ISurface* LooseCGFolder::Load(int32_t cg, IDecodeCG* decoder, ISurfaceFactory* factory) const {
    if (!enabled_ || !decoder) return nullptr;
    // Settles on the first listed extension: if that file does not decode, the others are not
    // tried.
    const char* const* found = std::find_if(std::begin(kExtensions), std::end(kExtensions),
                                            [&](const char* extension) { return images_.count(CGFileName(cg, extension)) != 0; });
    if (found == std::end(kExtensions)) return nullptr;
    // The mask is a bmp whatever the image is, so CG00012.png pairs with CG00012.bmp in the mask
    // folder.
    const std::string maskName = CGFileName(cg, "bmp");
    const bool hasMask = masks_.count(maskName) != 0;

    ISurface* image = DecodeFile(std::string(kImageFolder) + "\\" + CGFileName(cg, *found), decoder);
    if (!image || !hasMask) return image;
    ISurface* mask = DecodeFile(std::string(kMaskFolder) + "\\" + maskName, decoder);
    // A listed mask that does not decode or fit makes the whole load fail instead of giving the
    // image without its alpha. The merged surface is a copy, so both inputs are released either
    // way.
    ISurface* result = mask && factory ? CombineWithMask(image, mask, factory) : nullptr;
    ReleaseInterface(mask);
    image->Release();
    return result;
}
