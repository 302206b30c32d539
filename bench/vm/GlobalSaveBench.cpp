// global_save_bench: a global save and load of 10000 globals (ints, short strings and small
// int arrays) beside the limit, the same bytes compressed with zlib alone and written, then
// read and inflated. Both go through the same file layer (a temporary file renamed over the
// old one) and are timed the same way (BestTime.h), taking turns. Ratios: ours
// over zlib's (the goal: 2 or less).
#include "Assembler.h"
#include "BestTime.h"
#include "CompressedFile.h"
#include "Compression.h"
#include "Encoding.h"
#include "File.h"
#include "FilePath.h"
#include "GlobalResume.h"
#include "Module.h"
#include "PomelVM.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Times CGlobalResume's Save and Load against plain zlib on the same bytes. main assembles a
// generated program, starts it in a VM and fills its globals from outside through the page
// manager. A first save then yields the raw bytes that the zlib side packs and unpacks. The files
// lie in a temporary folder named after the process, which is removed at the end.
constexpr int kGlobals = 10000;

// The type of global i follows i % 3: g0 is an int, g1 a string, g2 an int array, and so on, which
// makes 3334 ints, 3333 strings and 3333 arrays. Fill relies on the same cycle, so the two must
// change together.
std::string Program() {
    std::string source = ".main main\n";
    for (int i = 0; i < kGlobals; ++i) {
        const char* type = i % 3 == 0 ? "int" : i % 3 == 1 ? "string" : "array_int";
        source += std::string(".global ") + type + " g" + std::to_string(i) + (i % 3 == 2 ? " dims=1\n" : "\n");
    }
    // main only returns 0, as the values come from Fill.
    return source + ".function int main\n  PUSH 0\n  RETURN\n.end\n";
}

// Needs a started program, whose global page it writes. For a string or an array the slot holds a
// page number, and the contents are set through that page.
bool Fill(CMemoryFrameManager& pages) {
    const int32_t globals = pages.GetGlobalPageNumber();
    for (int i = 0; i < kGlobals; ++i) {
        int32_t value;
        if (!pages.GetSlot(globals, i, value)) return false;
        if (i % 3 == 0) {
            pages.SetSlot(globals, i, i * 7);
        } else if (i % 3 == 1) {
            // Six bytes of CP932 at most: two for the kanji and up to four digits.
            if (!pages.GetPage(value)->SetText(platform::Utf8ToCp932("値" + std::to_string(i)))) return false;
        } else {
            const int32_t dims[] = {4};
            // One dimension of four elements, so global 5 holds 5, 6, 7 and 8.
            if (!pages.AllocArray(value, dims, true)) return false;
            for (int32_t element = 0; element < 4; ++element) pages.SetSlot(value, element, i + element);
        }
    }
    return true;
}

} // namespace

int main() {
    const char* bin = std::getenv("ORBISK_BIN_DIR");
    const std::string library = std::string(bin ? bin : "bin") + "/Sablewick.so";
    if (!platform::LoadModule(platform::ToSystemPath(library))) {
        std::fprintf(stderr, "cannot load %s (set ORBISK_BIN_DIR)\n", library.c_str());
        return 1;
    }
    const fs::path folder = fs::temp_directory_path() / ("global_save_bench_" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::vector<uint8_t> code;
    std::string error;
    if (!AssembleCodeFile(Program(), code, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::string codePath = (folder / "code.qvb").string();
    platform::WriteWholeFile(codePath, code.data(), code.size());
    auto vm = std::make_unique<CPomelVM>();
    SCompression compression;
    // The order matters: the code is loaded, then started, and only then are there globals to
    // fill.
    if (!vm->LoadCode(codePath.c_str()) || !vm->StartProgram() || !Fill(vm->Pages()) ||
        !GetDecompressInterface(compression) || !GetCompressInterface(compression)) {
        std::fprintf(stderr, "the program could not be set up\n");
        return 1;
    }

    const std::string savePath = platform::ToSystemPath((folder / "globals.sav").string());
    // The CGlobalResume is made anew in each run, so its construction is part of the time. A
    // failure aborts, so that a run cut short cannot count as the best.
    auto save = [&] {
        CGlobalResume resume(vm->Image(), vm->Pages(), compression);
        int32_t count;
        if (!resume.Save(savePath.c_str(), "KEY", count)) std::abort();
    };
    // Loads into the same VM that save reads from. The count check makes sure that all 10000
    // globals were found. Note that Load takes the key before the path, the reverse of Save.
    auto load = [&] {
        CGlobalResume resume(vm->Image(), vm->Pages(), compression);
        int32_t count;
        if (!resume.Load("KEY", savePath.c_str(), count) || count != kGlobals) std::abort();
    };
    // Has to come before the read below, which takes the unpacked bytes from this file.
    save();
    CByteBlock raw;
    if (!ReadCompressedFile(raw, compression, savePath.c_str())) return 1;

    // The limit: the same bytes through zlib at the library's level, and the file layer.
    const std::string zlibPath = (folder / "zlib.bin").string();
    // compressBound is the worst case for this input, so compress2 cannot run out of room.
    std::vector<uint8_t> packed(compressBound(static_cast<uLong>(raw.Size())));
    std::vector<uint8_t> unpacked(static_cast<size_t>(raw.Size()));
    auto zlibWrite = [&] {
        // Capacity on the way in, packed length on the way out, so it is set afresh in each run.
        uLongf size = static_cast<uLongf>(packed.size());
        if (compress2(packed.data(), &size, raw.Data(), static_cast<uLong>(raw.Size()), Z_DEFAULT_COMPRESSION) != Z_OK ||
            !platform::WriteWholeFile(zlibPath, packed.data(), size))
            std::abort();
    };
    auto zlibRead = [&] {
        std::vector<uint8_t> file;
        // uncompress must be told the room for the output, which is known here because raw gave
        // the size.
        uLongf size = static_cast<uLongf>(unpacked.size());
        if (!platform::ReadWholeFile(zlibPath, file, UINT32_MAX) ||
            uncompress(unpacked.data(), &size, file.data(), static_cast<uLong>(file.size())) != Z_OK)
            std::abort();
    };
    zlibWrite();

    // Each of ours takes turns with its limit, over three times the usual number of runs.
    constexpr RunLength kRunLength{3 * kStableRuns.runs, kStableRuns.seconds};
    // The save pair runs first, so the load pair reads the files written by its last turns.
    const auto [saveSeconds, writeSeconds] = BestSecondsByTurns(kRunLength, save, zlibWrite);
    const auto [loadSeconds, readSeconds] = BestSecondsByTurns(kRunLength, load, zlibRead);
    std::printf("%d globals, %d bytes of save data\n", kGlobals, raw.Size());
    std::printf("global save   %8.3f ms   zlib + write %8.3f ms   ratio %.2f\n", saveSeconds * 1e3, writeSeconds * 1e3,
                saveSeconds / writeSeconds);
    std::printf("global load   %8.3f ms   read + zlib  %8.3f ms   ratio %.2f\n", loadSeconds * 1e3, readSeconds * 1e3,
                loadSeconds / readSeconds);

    vm.reset();
    // With an error code remove_all does not throw, so a failed cleanup leaves the result at 0.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}
