// fnlpack: builds a font library file from its text form of '#' and '.' rows.
#include "FontLibraryWriter.h"

#include "File.h"
#include "FilePath.h"

#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: fnlpack SOURCE FONTFILE\n"
                     "  SOURCE: \"type\", \"size HEIGHT DESCENT\", \"glyph CODE\" (hexadecimal code page 932)\n"
                     "  lines, each glyph followed by HEIGHT rows of '#' (ink) and '.', top row first\n");
        return 2;
    }
    std::ifstream source(argv[1], std::ios::binary);
    if (!source) {
        std::fprintf(stderr, "fnlpack: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << source.rdbuf();

    fnlpack::FontFile font;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!fnlpack::ParseFontText(text.str(), font, error) || !fnlpack::BuildFontFile(font, bytes, error)) {
        std::fprintf(stderr, "fnlpack: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!platform::WriteWholeFile(platform::ToSystemPath(argv[2]), bytes.data(), bytes.size())) {
        std::fprintf(stderr, "fnlpack: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("fnlpack: %zu types, %zu bytes\n", font.types.size(), bytes.size());
    return 0;
}
