// Random code bodies through the interpreter: whatever the bytes, the machine stops with a
// run-time error or runs on, and never touches memory it does not own; and generated call
// trees through the dispatch loop, checked against a model of their calls. Fixed seeds, so
// a failure repeats; run it under the sanitizers to catch what a plain build would not.
#include "VmTestSupport.h"

#include "LittleEndianBytes.h"

#include "OpcodeTable.h"

#include <gmock/gmock.h>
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
        if (fixture.vm->GetRunState() == RUN_STATE_HALTED) {
            EXPECT_FALSE(fixture.vm->ExecutionActive());
        }
        fixture.vm->Release();
    }
}

// Generated programs of calls: functions with value arguments and locals (some with a
// string local, which takes the general call path), calling later functions and, when
// they have an argument, themselves with it counted down. A model runs the same calls and
// says what the machine must show at the end, or at the CMP placed in some of them: the
// operand stack, the call depth (the calls made minus the returns, and main) and the pages
// left (the globals', main's and those of the calls still running).
class CallTree {
  public:
    explicit CallTree(uint32_t seed) : random_(seed) {
        const int count = Pick(2, 7);
        for (int i = 0; i < count; ++i) {
            SFunctionPlan plan;
            plan.arguments = Pick(0, 3);
            plan.locals = Pick(0, 2);
            plan.text = Pick(0, 3) == 0;
            plan.recursive = plan.arguments > 0 && Pick(0, 2) == 0;
            functions_.push_back(plan);
        }
        for (int i = 0; i < count; ++i)
            for (int n = Pick(1, 6); n > 0; --n)
                functions_[i].body.push_back(MakeStep(i));
        if (Pick(0, 2) == 0) {
            auto& body = functions_[Pick(0, count - 1)].body;
            body.insert(body.begin() + Pick(0, static_cast<int>(body.size())), SStep{SStep::Stop});
        }
        rootArguments_ = ArgumentsFor(0);
    }

    std::string Source() const {
        std::ostringstream source;
        source << ".main main\n";
        for (size_t i = 0; i < functions_.size(); ++i) {
            const SFunctionPlan& plan = functions_[i];
            source << ".function void f" << i << "\n";
            for (int a = 0; a < plan.arguments; ++a)
                source << "  .arg int a" << a << "\n";
            for (int l = 0; l < plan.locals; ++l)
                source << "  .local int l" << l << "\n";
            if (plan.text) source << "  .local string t\n";
            if (plan.recursive) source << "  SH_IF_LOC_LT_IMM 0, 1, end" << i << "\n";
            for (const SStep& step : plan.body)
                WriteStep(source, i, step);
            if (plan.recursive) source << "end" << i << ":\n";
            source << "  RETURN\n.end\n";
        }
        source << ".function int main\n";
        WriteCall(source, 0, rootArguments_, false);
        source << "  PUSH 0\n  CALLSYS system.Exit\n.end\n";
        return source.str();
    }

    // What the machine must show after the run.
    struct SOutcome {
        std::vector<int32_t> stack;
        int32_t depth = 1; // main
        int32_t pages = 2; // the globals' page and main's
        bool stopped = false;
    };
    SOutcome Expected() const {
        SOutcome outcome;
        Run(0, rootArguments_, outcome);
        return outcome;
    }

  private:
    struct SStep {
        enum Kind { Push, Load, Store, Call, Stop } kind;
        int32_t value = 0;                   // the pushed or stored value
        int32_t slot = 0;                    // the local read or written
        int32_t callee = 0;                  // for Call
        std::vector<int32_t> arguments = {}; // for Call: the pushed values
        bool countsDown = false;             // for Call: argument 0 is the caller's argument 0 less 1
    };
    struct SFunctionPlan {
        int arguments = 0;
        int locals = 0;
        bool text = false;
        bool recursive = false; // argument 0 counts down, and the body runs only while it is above 0
        std::vector<SStep> body;
    };

    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    std::vector<int32_t> ArgumentsFor(int callee) {
        std::vector<int32_t> values;
        for (int a = 0; a < functions_[callee].arguments; ++a)
            values.push_back(a == 0 && functions_[callee].recursive ? Pick(0, 4) : Pick(-9, 99));
        return values;
    }

    SStep MakeStep(int function) {
        const SFunctionPlan& plan = functions_[function];
        const int slots = plan.arguments + plan.locals;
        // Argument 0 of a recursive function is its counter: only read.
        const int firstWritable = plan.recursive ? 1 : 0;
        switch (Pick(0, 4)) {
        case 0:
            if (slots > 0) return {SStep::Load, 0, Pick(0, slots - 1)};
            break;
        case 1:
            if (slots > firstWritable) return {SStep::Store, Pick(-99, 99), Pick(firstWritable, slots - 1)};
            break;
        case 2:
        case 3: {
            const int count = static_cast<int>(functions_.size());
            if (plan.recursive && Pick(0, 1) == 0) {
                return {SStep::Call, 0, 0, function, ArgumentsFor(function), true};
            }
            if (function + 1 < count) {
                const int callee = Pick(function + 1, count - 1);
                return {SStep::Call, 0, 0, callee, ArgumentsFor(callee)};
            }
            break;
        }
        default:
            break;
        }
        return {SStep::Push, Pick(-99, 99)};
    }

    static void WriteCall(std::ostringstream& source, int callee, const std::vector<int32_t>& arguments,
                          bool countsDown) {
        for (size_t a = 0; a < arguments.size(); ++a) {
            if (a == 0 && countsDown)
                source << "  SH_LOCALREF 0\n  PUSH 1\n  SUB\n";
            else
                source << "  PUSH " << arguments[a] << "\n";
        }
        source << "  CALLFUNC f" << callee << "\n";
    }

    static void WriteStep(std::ostringstream& source, size_t, const SStep& step) {
        switch (step.kind) {
        case SStep::Push: source << "  PUSH " << step.value << "\n"; break;
        case SStep::Load: source << "  SH_LOCALREF " << step.slot << "\n"; break;
        case SStep::Store: source << "  SH_LOCALASSIGN " << step.slot << ", " << step.value << "\n"; break;
        case SStep::Call: WriteCall(source, step.callee, step.arguments, step.countsDown); break;
        case SStep::Stop: source << "  CMP\n"; break;
        }
    }

    // Runs function `function` with `arguments` in the model; false once it stopped.
    bool Run(int function, const std::vector<int32_t>& arguments, SOutcome& outcome) const {
        const SFunctionPlan& plan = functions_[function];
        std::vector<int32_t> slots(arguments);
        slots.resize(plan.arguments + plan.locals, 0);
        const int32_t pages = plan.text ? 2 : 1;
        outcome.depth += 1;
        outcome.pages += pages;
        if (!plan.recursive || slots[0] >= 1) {
            for (const SStep& step : plan.body) {
                switch (step.kind) {
                case SStep::Push: outcome.stack.push_back(step.value); break;
                case SStep::Load: outcome.stack.push_back(slots[step.slot]); break;
                case SStep::Store: slots[step.slot] = step.value; break;
                case SStep::Stop: outcome.stopped = true; return false;
                case SStep::Call: {
                    std::vector<int32_t> passed = step.arguments;
                    if (step.countsDown) passed[0] = slots[0] - 1;
                    if (!Run(step.callee, passed, outcome)) return false;
                    break;
                }
                }
            }
        }
        outcome.depth -= 1;
        outcome.pages -= pages;
        return true;
    }

    std::mt19937 random_;
    std::vector<SFunctionPlan> functions_;
    std::vector<int32_t> rootArguments_;
};

TEST(VmFuzz, GeneratedCallTreesLeaveWhatTheirModelSays) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        CallTree tree(seed);
        const CallTree::SOutcome expected = tree.Expected();
        VmFixture fixture;
        ASSERT_TRUE(fixture.Load(tree.Source()));
        // The dispatch loop runs unchecked, calling the direct functions inline.
        ASSERT_TRUE(fixture.vm->CodeCheck().Whole());
        EXPECT_EQ(fixture.vm->Run(), !expected.stopped);
        if (expected.stopped) {
            ASSERT_EQ(fixture.errors.shown.size(), 1u);
            EXPECT_THAT(fixture.errors.Messages()[0], testing::HasSubstr("謎命令が実行されました"));
        } else {
            EXPECT_THAT(fixture.errors.Messages(), testing::IsEmpty());
        }
        EXPECT_EQ(fixture.vm->CallStackDepth(), expected.depth);
        EXPECT_EQ(fixture.vm->Pages().CountPages(), expected.pages);
        EXPECT_EQ(fixture.Stack(), expected.stack);
    }
}

} // namespace
