// The instruction tests' fixture.
#include "VmOpsFixture.h"

#include "Assembler.h"
#include "Encoding.h"
#include "Module.h"

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>

void RecordingErrorView::Run(CErrorDlg& dialog, void*) {
    messages.push_back(platform::Cp932ToUtf8(dialog.message));
    dialog.result = CErrorDlg::Stop;
}

void VmOpsTest::SetUp() {
    static const bool compressionLoaded = [] {
        const char* bin = std::getenv("ORBISK_BIN_DIR");
        return bin && platform::LoadModule(std::string(bin) + "/Sablewick.so") != nullptr;
    }();
    ASSERT_TRUE(compressionLoaded) << "bin/Sablewick.so could not be loaded";
    std::string pattern = (std::filesystem::temp_directory_path() / "vmops-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    setenv("ORBISK_MSGBOX_LOG", (folder_ + "/boxes.log").c_str(), 1);
}

void VmOpsTest::TearDown() {
    unsetenv("ORBISK_MSGBOX_LOG");
    unsetenv("ORBISK_MSGBOX_ANSWER");
    vm_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void VmOpsTest::Run(const std::string& declarations, const std::string& body) {
    // A return must land on an instruction: the body is followed by one that changes nothing.
    RunProgram(".main main\n" + declarations + "\n.function void main\n" + body + "\nPUSH 0\nPOP\n.end\n");
}

void VmOpsTest::RunProgram(const std::string& source) {
    std::vector<uint8_t> file;
    std::string error;
    ASSERT_TRUE(AssembleCodeFile(source, file, error)) << error << "\n" << source;
    const std::string path = folder_ + "/code.qvb";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());

    errors_.messages.clear();
    vm_ = std::make_unique<CPomelVM>();
    vm_->SetErrorDialogView(&errors_);
    ASSERT_TRUE(vm_->LoadCode(path.c_str()));
    ASSERT_TRUE(vm_->StartProgram()) << testing::PrintToString(Errors());
    while (vm_->ExecutionActive() && vm_->GetRunState() == RUN_STATE_RUNNING && vm_->CodeOffset() < vm_->CodeSize())
        vm_->ExecuteInstruction();
}

bool VmOpsTest::Finished() const {
    return Errors().empty() && vm_->ExecutionActive() && vm_->CodeOffset() == vm_->CodeSize();
}

std::vector<int32_t> VmOpsTest::Stack() const {
    std::vector<int32_t> cells(vm_->StackDepth());
    for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) vm_->Pop(*cell);
    // Popping does not change what the test sees next: put the cells back.
    for (int32_t cell : cells) vm_->Push(cell);
    return cells;
}

std::vector<std::string> VmOpsTest::Boxes() const {
    std::vector<std::string> lines;
    std::ifstream in(folder_ + "/boxes.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int32_t VmOpsTest::RefCount(int32_t page) {
    const CMemoryFrame* frame = Pages().GetPage(page);
    return frame ? frame->refCount : 0;
}

std::string VmOpsTest::Text(int32_t page) {
    const CMemoryFrame* frame = Pages().GetPage(page);
    return frame ? platform::Cp932ToUtf8(frame->GetText()) : "<no page>";
}

int32_t VmOpsTest::Slot(int32_t page, int32_t index) {
    int32_t value = -999;
    EXPECT_TRUE(Pages().GetSlot(page, index, value)) << "page " << page << " slot " << index;
    return value;
}

std::string FloatBits(float value) { return "#" + std::to_string(std::bit_cast<uint32_t>(value)); }

float AsFloat(int32_t cell) { return std::bit_cast<float>(cell); }
