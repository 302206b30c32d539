// resume_bench: a resume save and a resume load of a program holding 100000 live pages
// (strings, structures and their small arrays) beside writing and reading the same number
// of bytes through zlib alone, the limit: compressing the snapshot's bytes at the save
// files' level into a file, and reading that file back and decompressing it. One monotonic
// clock, the best of several runs of each, ours and the limit's taking turns in this one
// process; the ratios are ours over the limit's (goal: within 2).
#include "Assembler.h"
#include "BenchVmHost.h"
#include "BestTime.h"
#include "ByteBlock.h"
#include "ByteReader.h"
#include "FilePath.h"
#include "Module.h"
#include "PomelVM.h"
#include "saves/ResumeSave.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kStrings = 40000;
constexpr int kStructures = 20000; // each with a string and an array member: three pages


// The program stops on an undefined instruction once its pages exist; nothing is shown.
class SilentErrorView final : public IErrorDialogView {
  public:
    void Run(CErrorDlg&, void*) override {}
};

std::string Program() {
    return ".main main\n"
           ".struct Point\n  .member int x\n  .member string label\n  .member array_int small dims=1\n.end\n"
           ".global array_string texts dims=1\n.global array_struct points struct=Point dims=1\n"
           ".function int main\n"
           "  PUSHGLOBALPAGE\n  PUSH 0\n  PUSH " + std::to_string(kStrings) + "\n  PUSH 1\n  A_ALLOC\n"
           "  PUSHGLOBALPAGE\n  PUSH 1\n  PUSH " + std::to_string(kStructures) + "\n  PUSH 1\n  A_ALLOC\n"
           "  CMP\n.end\n";
}

bool WriteCodeFile(const std::string& source) {
    std::vector<uint8_t> file;
    std::string error;
    if (!AssembleCodeFile(source, file, error)) {
        std::fprintf(stderr, "assembly failed: %s\n", error.c_str());
        return false;
    }
    std::ofstream("code.qvb", std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    return true;
}

} // namespace

int main() {
    const char* bin = std::getenv("ORBISK_BIN_DIR");
    const std::string compression = std::string(bin ? bin : "bin") + "/Sablewick.so";
    if (!platform::LoadModule(platform::ToSystemPath(compression))) {
        std::fprintf(stderr, "cannot load %s (set ORBISK_BIN_DIR)\n", compression.c_str());
        return 1;
    }
    const fs::path folder = fs::temp_directory_path() / ("resume_bench_" + std::to_string(getpid()));
    fs::create_directories(folder);
    fs::current_path(folder);
    if (!WriteCodeFile(Program())) return 1;

    BenchVmHost host;
    SilentErrorView silent;
    auto vm = std::make_unique<CPomelVM>();
    vm->SetErrorDialogView(&silent);
    if (!vm->Init(&host) || !vm->StartProgram()) return 1;
    vm->RunInstructions(false);
    const std::string saves = platform::ToSystemPath(folder.string());
    CSaveStore& store = vm->SaveStore();
    if (!WriteResume(saves, "bench.sav", *vm, "key", store) ||
        !WriteResume(saves, "<memory>raw", *vm, "key", store))
        return 1;
    CByteReader raw;
    store.Read("<memory>raw", "", raw, false);
    const uLong rawSize = static_cast<uLong>(raw.Size());
    std::printf("%d live pages, a snapshot of %lu bytes\n", vm->Pages().CountPages(), rawSize);

    auto save = [&] {
        if (!WriteResume(saves, "bench.sav", *vm, "key", store)) std::exit(1);
    };
    auto load = [&] {
        SResumeLoadInfo info;
        if (!ReadResume("bench.sav", *vm, info, saves, "key", store)) std::exit(1);
    };
    std::vector<Bytef> packed(compressBound(rawSize));
    const fs::path limitFile = folder / "limit.z";
    uLong packedSize = 0;
    auto zlibWrite = [&] {
        packedSize = packed.size();
        if (compress2(packed.data(), &packedSize, raw.Data(), rawSize, Z_DEFAULT_COMPRESSION) != Z_OK ||
            !WriteBlockToFile(limitFile.c_str(), packed.data(), static_cast<int32_t>(packedSize)))
            std::exit(1);
    };
    std::vector<Bytef> unpacked(rawSize);
    auto zlibRead = [&] {
        CByteBlock file;
        uLongf size = rawSize;
        if (!ReadFileToBlock(limitFile.c_str(), file) ||
            uncompress(unpacked.data(), &size, file.Data(), static_cast<uLong>(file.Size())) != Z_OK)
            std::exit(1);
    };
    // Each of ours takes turns with its limit; the read needs the written file first.
    const auto [saveSeconds, writeSeconds] = BestSecondsByTurns(kStableRuns, save, zlibWrite);
    const auto [loadSeconds, readSeconds] = BestSecondsByTurns(kStableRuns, load, zlibRead);

    std::printf("%-12s %10s %10s %7s\n", "", "ours ms", "zlib ms", "ratio");
    std::printf("%-12s %10.3f %10.3f %7.2f\n", "resume save", saveSeconds * 1e3, writeSeconds * 1e3,
                saveSeconds / writeSeconds);
    std::printf("%-12s %10.3f %10.3f %7.2f\n", "resume load", loadSeconds * 1e3, readSeconds * 1e3,
                loadSeconds / readSeconds);
    vm->Release();
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(folder);
    return 0;
}
