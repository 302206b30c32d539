// The VM tests' shared helpers.
#include "VmTestSupport.h"

#include "Assembler.h"
#include "Encoding.h"
#include "FilePath.h"
#include "Module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {
// The machine's tests never show a window or a box: a halted run then ends by itself.
const bool kHeadless = setenv("ORBISK_HEADLESS", "1", 1) == 0;
} // namespace

ScratchFolder::ScratchFolder() {
    std::string pattern = (fs::current_path() / "vm_scratch_XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::vector<std::string> ReadLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

void AssembleFile(const std::string& source, const fs::path& file) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(AssembleCodeFile(source, bytes, error)) << error << "\n" << source;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string Utf8(std::string_view cp932) {
    return platform::Cp932ToUtf8(cp932);
}

void* FakeHost::GetInterface(const GUID* iid) {
    const GUID& id = *iid;
    if (id == IID_IWinMsg2 || id == IID_IWinMsg) return static_cast<IWinMsg2*>(this);
    if (id == IID_IWindow) return static_cast<IWindow*>(this);
    if (id == IID_IShutdown) return static_cast<IShutdown*>(this);
    if (id == IID_IReset) return static_cast<IReset*>(this);
    if (id == IID_IPentarPath) return static_cast<IPentarPath*>(this);
    if (withIni && (id == IID_IDrumalIni2 || id == IID_IDrumalIni)) return static_cast<IDrumalIni2*>(this);
    if (id == IID_ITimer) return static_cast<ITimer*>(&timer);
    return nullptr;
}

void RecordingErrorView::Run(CErrorDlg& dialog, void*) {
    shown.push_back(dialog);
    if (answers.empty()) {
        dialog.result = CErrorDlg::Stop;
        return;
    }
    dialog.result = answers.front().result;
    dialog.skipTicked = answers.front().skip;
    answers.pop_front();
}

std::vector<std::string> RecordingErrorView::Messages() const {
    std::vector<std::string> messages;
    for (const CErrorDlg& dialog : shown)
        messages.push_back(Utf8(dialog.message));
    return messages;
}

namespace {
// The code loader finds the compression library among the loaded modules.
void LoadCompressionLibrary() {
    static const bool loaded = [] {
        const char* bin = std::getenv("ORBISK_BIN_DIR");
        return bin &&
               platform::LoadModule(platform::ToSystemPath(std::string(bin) + "/Sablewick.so")) != nullptr;
    }();
    ASSERT_TRUE(loaded) << "Sablewick.so not found in ORBISK_BIN_DIR";
}
} // namespace

VmFixture::VmFixture() : vm(std::make_unique<CPomelVM>()) {
    LoadCompressionLibrary();
    host.userFolder = platform::ToSystemPath(scratch.Path().string()) + "\\";
    vm->SetErrorDialogView(&errors);
}

bool VmFixture::Load(const std::string& source) {
    const fs::path code = scratch.Path() / "code.qvb";
    AssembleFile(source, code);
    host.codeName = platform::ToSystemPath(code.string());
    return vm->Init(&host);
}

bool VmFixture::LoadAndRun(const std::string& source) {
    if (!Load(source)) return false;
    return vm->Run();
}

std::vector<int32_t> VmFixture::Stack() {
    std::vector<int32_t> cells(vm->StackDepth());
    for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell)
        vm->Pop(*cell);
    return cells;
}

std::string MainProgram(const std::string& code, const std::string& declarations) {
    std::string source = ".main main\n" + declarations + "\n.function int main\n";
    for (int i = 0; i < 8; ++i)
        source += "  .local int l" + std::to_string(i) + "\n";
    source += code + "\n  PUSH 0\n  CALLSYS system.Exit\n.end\n";
    return source;
}
