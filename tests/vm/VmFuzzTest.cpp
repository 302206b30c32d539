// Random code bodies through the interpreter: whatever the bytes, the machine stops with a
// run-time error or runs on, and never touches memory it does not own. Fixed seeds, so a
// failure repeats; run it under the sanitizers to catch what a plain build would not.
#include "VmTestSupport.h"

#include "LittleEndianBytes.h"

#include "OpcodeTable.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

constexpr int kBodies = 300;
constexpr int kStepBudget = 3000;

// Helpers the random code can reach: globals of several types, a structure with
// constructor, destructor and methods, and (added after them) the recursive fib.
const char* const kHelpers = R"(
.global int g0 = 3
.global float g1
.global string g2
.struct Point constructor=Point@0 destructor=Point@1
  .member int x
  .member int y
.end
.function void Point@0
  SH_MEM_ASSIGN_IMM 0, 1
  RETURN
.end
.function void Point@1
  SH_MEM_ASSIGN_IMM 1, 2
  RETURN
.end
.function int Point@Sum
  .arg int k
  SH_STRUCTREF 0
  SH_STRUCTREF 1
  ADD
  SH_LOCALREF 0
  ADD
  RETURN
.end
)";

class RandomBody {
  public:
    explicit RandomBody(uint32_t seed) : random_(seed) {}

    // Mostly well-formed instructions with awkward operands, some raw noise.
    std::vector<uint8_t> Make() {
        std::vector<uint8_t> bytes;
        const int instructions = Pick(1, 60);
        for (int i = 0; i < instructions; ++i) {
            if (Pick(0, 19) == 0) {
                for (int n = Pick(1, 5); n > 0; --n)
                    bytes.push_back(static_cast<uint8_t>(Pick(0, 255)));
                continue;
            }
            const uint32_t opcode = Pick(0, 30) == 0 ? static_cast<uint32_t>(Pick(0, 0xFFFF))
                                                     : static_cast<uint32_t>(Pick(0, 241));
            Append16(bytes, opcode);
            const SOpcodeInfo* info = FindOpcode(opcode);
            const size_t operands = info ? info->OperandCount() : 0;
            for (size_t k = 0; k < operands; ++k) {
                int32_t operand = Operand();
                // Sleeping system calls would only make the test slow.
                if (opcode == OP_CALLSYS && (operand == 21 || operand == 20)) operand = 3;
                AppendLittleEndian32(bytes, static_cast<uint32_t>(operand));
            }
        }
        if (Pick(0, 3) == 0) bytes.resize(bytes.size() - std::min<size_t>(bytes.size() - 1, Pick(0, 3)));
        return bytes;
    }

  private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    int32_t Operand() {
        static constexpr int32_t kInteresting[] = {0, 1, 2,   3,   4,          -1,        -2,
                                                   5, 8, 255, 256, 0x7FFFFFFF, INT32_MIN, 0x10000};
        if (Pick(0, 4) == 0) return static_cast<int32_t>(random_());
        return kInteresting[Pick(0, static_cast<int>(std::size(kInteresting)) - 1)];
    }
    static void Append16(std::vector<uint8_t>& bytes, uint32_t value) {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    }

    std::mt19937 random_;
};

std::string SourceWithBody(const std::vector<uint8_t>& body) {
    std::ostringstream source;
    source << ".main main\n" << kHelpers << kFibFunction << ".function int main\n";
    for (int i = 0; i < 6; ++i)
        source << "  .local int l" << i << "\n";
    source << "  .local string s\n";
    for (size_t i = 0; i < body.size(); i += 16) {
        source << "  .byte";
        for (size_t k = i; k < std::min(body.size(), i + 16); ++k)
            source << ' ' << static_cast<int>(body[k]);
        source << "\n";
    }
    source << ".end\n";
    return source.str();
}

TEST(VmFuzz, RandomCodeBodiesNeverBreakTheMachine) {
    for (int seed = 1; seed <= kBodies; ++seed) {
        SCOPED_TRACE(seed);
        VmFixture fixture;
        // Continuable errors are answered both ways.
        for (int i = 0; i < 4; ++i)
            fixture.errors.answers.push_back({i % 2 ? CErrorDlg::Stop : CErrorDlg::Continue, i == 0});
        ASSERT_TRUE(fixture.Load(SourceWithBody(RandomBody(static_cast<uint32_t>(seed)).Make())));
        if (!fixture.vm->StartProgram()) continue;
        for (int step = 0; step < kStepBudget && fixture.vm->ExecutionActive() &&
                           fixture.vm->GetRunState() == RUN_STATE_RUNNING;
             ++step)
            fixture.vm->ExecuteInstruction();
        EXPECT_GE(fixture.vm->StackDepth(), 0);
        EXPECT_LE(fixture.vm->StackDepth(), CPomelVM::kOperandStackCells);
        if (fixture.vm->GetRunState() == RUN_STATE_HALTED) {
            EXPECT_FALSE(fixture.vm->ExecutionActive());
        }
        fixture.vm->Release();
    }
}

} // namespace
