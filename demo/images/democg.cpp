// democg: writes the demo game's CG images, and turns a frame dump into a PNG picture.
#include "DemoImages.h"
#include "FramePicture.h"
#include "PngFile.h"

#include <cstdio>
#include <cstring>

namespace {

// Command-line tool with two jobs, chosen in main by the first argument and the exact argument
// count; anything else ends in the usage text. The exit status is 0 on success, 1 when reading or
// writing fails and 2 for wrong usage.
int Usage() {
    std::fprintf(stderr,
                 "usage: democg images FOLDER       writes every CG of the demo as FOLDER/<name>.png\n"
                 "       democg picture DUMP.bmp OUT.png  a 24-bit frame dump as a PNG picture\n");
    return 2;
}

// The frame dump as an opaque PNG.
int Picture(const char* dumpPath, const char* pngPath) {
    FramePicture picture;
    std::string error;
    if (!ReadFramePicture(dumpPath, picture, error)) {
        std::fprintf(stderr, "democg: %s\n", error.c_str());
        return 1;
    }
    std::vector<uint8_t> bgra;
    bgra.reserve(picture.bgr.size() / 3 * 4);
    // WritePng takes four bytes a pixel even for opaque output, so each B, G, R triple gets a
    // filler alpha, which the writer then leaves out.
    for (size_t at = 0; at < picture.bgr.size(); at += 3)
        bgra.insert(bgra.end(), {picture.bgr[at], picture.bgr[at + 1], picture.bgr[at + 2], 255});
    if (!WritePng(pngPath, picture.width, picture.height, false, bgra)) {
        std::fprintf(stderr, "democg: cannot write %s\n", pngPath);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "images") == 0) {
        for (const DemoImage& image : DemoImages()) {
            // The folder has to exist already, since nothing here creates it.
            const std::string path = std::string(argv[2]) + "/" + image.fileName;
            // The first failure ends the run; images written before it stay on disk.
            if (!WritePng(path, image.width, image.height, image.hasAlpha, image.bgra)) {
                std::fprintf(stderr, "democg: cannot write %s\n", path.c_str());
                return 1;
            }
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "picture") == 0) return Picture(argv[2], argv[3]);
    return Usage();
}
