// democg: writes the demo game's CG images, and turns a frame dump into a PNG picture.
#include "DemoImages.h"
#include "PngFile.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: democg images FOLDER       writes every CG of the demo as FOLDER/<name>.png\n"
                         "       democg picture DUMP.bmp OUT.png  a 24-bit frame dump as a PNG picture\n");
    return 2;
}

uint32_t Read32(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t{bytes[at + 3]} << 24;
}

// The frame dump is a bottom-up 24-bit BMP with a 40-byte header, as the host writes it.
int Picture(const char* dumpPath, const char* pngPath) {
    std::ifstream file(dumpPath, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || bytes[28] != 24) {
        std::fprintf(stderr, "democg: %s is no 24-bit BMP\n", dumpPath);
        return 1;
    }
    const int32_t width = static_cast<int32_t>(Read32(bytes, 18)), height = static_cast<int32_t>(Read32(bytes, 22));
    const size_t offset = Read32(bytes, 10), rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || offset > bytes.size() ||
        (bytes.size() - offset) / rowBytes < static_cast<size_t>(height)) {
        std::fprintf(stderr, "democg: %s is cut short\n", dumpPath);
        return 1;
    }
    std::vector<uint8_t> bgra(static_cast<size_t>(width) * height * 4);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = &bytes[offset + rowBytes * (height - 1 - y)];
        uint8_t* out = &bgra[static_cast<size_t>(y) * width * 4];
        for (int32_t x = 0; x < width; ++x, in += 3, out += 4) {
            std::memcpy(out, in, 3);
            out[3] = 255;
        }
    }
    if (!WritePng(pngPath, width, height, false, bgra)) {
        std::fprintf(stderr, "democg: cannot write %s\n", pngPath);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "images") == 0) {
        for (const DemoImage& image : DemoImages()) {
            const std::string path = std::string(argv[2]) + "/" + image.fileName;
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
