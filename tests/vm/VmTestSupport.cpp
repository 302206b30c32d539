// The VM tests' shared helpers.
#include "VmTestSupport.h"

#include "CompressionLibrary.h"
#include "Encoding.h"
#include "FilePath.h"

#include <cstdlib>

namespace {
// The machine's tests never show a window or a box: a halted run then ends by itself.
const bool kHeadless = setenv("ORBISK_HEADLESS", "1", 1) == 0;
} // namespace

std::string Utf8(std::string_view cp932) {
    return platform::Cp932ToUtf8(cp932);
}

// The host has several interface bases, so each cast selects the base the caller will use behind
// the void pointer; returning plain `this` would give the wrong one. Unknown identifiers get null,
// and so does the configuration when `withIni` is false.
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

VmFixture::VmFixture() : vm(std::make_unique<CPomelVM>()) {
    LoadCompressionLibrary();
    host.userFolder = platform::ToSystemPath(scratch.Path()) + "\\";
    // Set before any Load, so errors during Init are recorded too. The machine gets raw pointers
    // to `errors` and `host`; as the last member it is destroyed before them.
    vm->SetErrorDialogView(&errors);
}

bool VmFixture::Load(const std::string& source) {
    const std::string code = scratch.Path("code.qvb");
    AssembleFile(source, code);
    host.codeName = platform::ToSystemPath(code);
    return vm->Init(&host);
}

bool VmFixture::LoadAndRun(const std::string& source) {
    if (!Load(source)) return false;
    return vm->Run();
}

// Empties the stack, so a second call returns nothing. The cells fill from the back: with 1 below
// 2, the first Pop puts 2 into the last cell.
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
