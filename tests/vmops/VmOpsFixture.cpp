// The instruction tests' fixture.
#include "VmOpsFixture.h"

#include "AssembledCode.h"
#include "CompressionLibrary.h"

#include "Encoding.h"

#include <bit>

void VmOpsTest::SetUp() {
    LoadCompressionLibrary();
}

// The machine has been given the address of errors_, which is declared after vm_ and so would be
// destroyed before it. Resetting here makes the machine go first.
void VmOpsTest::TearDown() {
    vm_.reset();
}

void VmOpsTest::Run(const std::string& declarations, const std::string& body) {
    // A return must land on an instruction: the body is followed by one that changes nothing.
    RunProgram(".main main\n" + declarations + "\n.function void main\n" + body + "\nPUSH 0\nPOP\n.end\n");
}

void VmOpsTest::RunProgram(const std::string& source) {
    const std::string path = folder_.Path("code.qvb");
    ASSERT_NO_FATAL_FAILURE(AssembleFile(source, path));

    // A test may run several programs, so each run drops the earlier errors and builds a new
    // machine. Page numbers from a previous run mean nothing afterwards.
    errors_.shown.clear();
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

// Popping yields the top first, so the vector is filled from its back; pushing from the front then
// restores the same order.
std::vector<int32_t> VmOpsTest::Stack() const {
    std::vector<int32_t> cells(vm_->StackDepth());
    for (auto cell = cells.rbegin(); cell != cells.rend(); ++cell) vm_->Pop(*cell);
    // Popping does not change what the test sees next: put the cells back.
    for (int32_t cell : cells) vm_->Push(cell);
    return cells;
}

int32_t VmOpsTest::RefCount(int32_t page) {
    const CMemoryFrame* frame = Pages().GetPage(page);
    return frame ? frame->refCount : 0;
}

std::string VmOpsTest::Text(int32_t page) {
    const CMemoryFrame* frame = Pages().GetPage(page);
    return frame ? platform::Cp932ToUtf8(frame->GetText()) : "<no page>";
}

// A failed read fails the test and returns -999.
int32_t VmOpsTest::Slot(int32_t page, int32_t index) {
    int32_t value = -999;
    EXPECT_TRUE(Pages().GetSlot(page, index, value)) << "page " << page << " slot " << index;
    return value;
}

// Going through an unsigned value keeps the text free of a minus sign: 1.0f gives #1065353216 and
// -1.0f gives #3212836864.
std::string FloatBits(float value) { return "#" + std::to_string(std::bit_cast<uint32_t>(value)); }

float AsFloat(int32_t cell) { return std::bit_cast<float>(cell); }
