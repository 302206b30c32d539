// Calls take no memory from the heap once a depth was reached: a program that descends to
// depth 200 forty times allocates exactly as much as one that descends once.
#include "HeapAllocationCount.h"
#include "VmTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::IsEmpty;

struct SDescentCase {
    const char* name;
    const char* descent; // pushes what `down` needs and descends to depth 200
};

// down(n) and the method S@down (on an object whose member is 200) go n deep; byRef
// passes a reference and so takes the general call path.
const char* const kDescenders = R"(
.struct S
  .member int n
.end
.function int down
  .arg int n
  SH_IF_LOC_GT_IMM 0, 0, deeper
  PUSH 0
  RETURN
deeper:
  SH_LOCALREF 0
  PUSH 1
  SUB
  CALLFUNC down
  PUSH 1
  ADD
  RETURN
.end
.function void S@down
  SH_IF_STRUCTREF_Z 0, bottom
  PUSHSTRUCTPAGE
  PUSH 0
  DEC
  THISCALLMETHOD_NOPARAM S@down
  PUSHSTRUCTPAGE
  PUSH 0
  INC
bottom:
  RETURN
.end
.function void byRef
  .arg ref_struct s struct=S
  .arg int n
  SH_IF_LOC_GT_IMM 1, 0, further
  RETURN
further:
  SH_LOCALREF 0
  SH_LOCALREF 1
  PUSH 1
  SUB
  CALLFUNC byRef
  RETURN
.end
)";

const SDescentCase kDescents[] = {
    {"Functions", "PUSH 200\n  CALLFUNC down\n  POP\n"},
    {"Methods", "SH_LOCALREF 1\n  CALLMETHOD S@down\n"},
    {"ReferenceArguments", "SH_LOCALREF 1\n  PUSH 200\n  CALLFUNC byRef\n"},
};

// Allocations of one run of the program that descends `times` times.
uint64_t AllocationsOfRun(const SDescentCase& descent, int times) {
    VmFixture fixture;
    const std::string source = std::string(".main main\n") + kDescenders +
                               ".function int main\n  .local int i\n  .local struct s struct=S\n"
                               "  SH_LOCALCREATE 1, 0\n  SH_LOCALREF 1\n  PUSH 0\n  PUSH 200\n  ASSIGN\n"
                               "  POP\nloop:\n  " +
                               descent.descent + "  SH_LOCALINC 0\n  SH_IF_LOC_LT_IMM 0, " +
                               std::to_string(times) + ", loop\n  PUSH 0\n  CALLSYS system.Exit\n.end\n";
    EXPECT_TRUE(fixture.Load(source));
    const uint64_t before = HeapAllocations();
    EXPECT_TRUE(fixture.vm->Run());
    const uint64_t made = HeapAllocations() - before;
    EXPECT_THAT(fixture.errors.Messages(), IsEmpty());
    EXPECT_EQ(fixture.vm->StackDepth(), 0);
    return made;
}

class VmCallAllocation : public testing::TestWithParam<SDescentCase> {};

TEST_P(VmCallAllocation, DescendingAgainTakesNoHeapMemory) {
    const uint64_t once = AllocationsOfRun(GetParam(), 1);
    EXPECT_EQ(AllocationsOfRun(GetParam(), 40), once);
}

INSTANTIATE_TEST_SUITE_P(Vm, VmCallAllocation, testing::ValuesIn(kDescents),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
