// qvbasm: assemble source text into code.qvb (and debug.qzd), or disassemble a code file.
#include "Assembler.h"
#include "Disassembler.h"

#include "File.h"
#include "FilePath.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Turns a command line into one of two conversions and its outcome into an exit status: 0 when
// done, 1 when a file or conversion fails, 2 when the arguments are wrong. main settles the
// arguments before a command touches a file. Each command then reads its whole input, converts it
// in memory and writes after the conversion has succeeded, so bad input leaves existing output
// files alone.
int Usage() {
    std::fprintf(stderr,
                 "usage: qvbasm assemble SOURCE -o CODE.qvb [-d DEBUG.qzd]\n"
                 "       qvbasm disassemble CODE.qvb [-o SOURCE]\n");
    return 2;
}

// The tool's paths are the shell's; the platform's readers and writers take system paths.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
    return platform::ReadWholeFile(platform::ToSystemPath(path), bytes);
}

// Like the deliverables' files: the old file is replaced whole or left as it was.
bool WriteFile(const std::string& path, const void* data, size_t size) {
    return platform::WriteWholeFile(platform::ToSystemPath(path), data, size);
}

int Fail(const std::string& path, const std::string& message) {
    std::fprintf(stderr, "qvbasm: %s: %s\n", path.c_str(), message.c_str());
    return 1;
}

int AssembleCommand(const std::string& sourcePath, const std::string& codePath, const std::string& debugPath) {
    std::vector<uint8_t> source;
    if (!ReadFile(sourcePath, source)) return Fail(sourcePath, "cannot be read");
    SAssembly assembly;
    std::string error;
    if (!Assemble(std::string(source.begin(), source.end()), assembly, error)) return Fail(sourcePath, error);
    std::vector<uint8_t> file;
    if (!BuildCodeFile(SerializeBody(assembly.pieces), assembly.container, file))
        return Fail(codePath, "the body cannot be compressed");
    if (!WriteFile(codePath, file.data(), file.size())) return Fail(codePath, "cannot be written");
    // The code file is already in place here, so a failure below returns 1 with the new code file
    // kept.
    if (!debugPath.empty()) {
        const std::vector<uint8_t> debug = BuildDebugFile(assembly.debugVersion, assembly.debugKey);
        if (!WriteFile(debugPath, debug.data(), debug.size())) return Fail(debugPath, "cannot be written");
    }
    return 0;
}

int DisassembleCommand(const std::string& codePath, const std::string& outputPath) {
    std::vector<uint8_t> file;
    if (!ReadFile(codePath, file)) return Fail(codePath, "cannot be read");
    std::string text, error;
    if (!DisassembleCodeFile(file, text, error)) return Fail(codePath, error);
    if (outputPath.empty()) {
        // The length is passed, so a NUL inside the text does not cut it short.
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    return WriteFile(outputPath, text.data(), text.size()) ? 0 : Fail(outputPath, "cannot be written");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    const std::string input = argv[2];
    std::string output, debug;
    for (int i = 3; i < argc; ++i) {
        const std::string option = argv[i];
        // Both options take a value, so this one test covers the ++i reads below; "-o" as the last
        // argument ends here. An option given twice keeps its last value.
        if (i + 1 >= argc) return Usage();
        if (option == "-o")
            output = argv[++i];
        else if (option == "-d" && command == "assemble")
            debug = argv[++i];
        else
            return Usage();
    }
    // assemble writes binary output and insists on -o, and an empty path counts as none.
    // disassemble passes an empty path on, which means stdout.
    if (command == "assemble") return output.empty() ? Usage() : AssembleCommand(input, output, debug);
    if (command == "disassemble") return DisassembleCommand(input, output);
    return Usage();
}
