// Mutated snapshots of a program stopped two calls deep, fed to the reader: a refused one
// leaves the machine exactly as it was, an accepted one runs on without touching memory the
// machine does not own. Fixed seeds, so a failure repeats; run it under the sanitizers.
#include "ResumeProgram.h"
#include "VmTestSupport.h"

#include "ByteWriter.h"
#include "saves/ResumeSave.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Each round loads one edited copy of a good snapshot into a halted machine. The program runs once
// until it halts, which gives the snapshot to edit and a second one of the halted state. A refused
// copy must leave the state equal to the second one, byte for byte; an accepted copy is run for a
// limited number of steps, after which the halted state is loaded back. Each round therefore
// begins from the same state, whatever the one before it did.
constexpr int kMutations = 4000;
constexpr int kStepBudget = 2000;

class CSnapshotMutator {
  public:
    explicit CSnapshotMutator(uint32_t seed) : random_(seed) {}

    // Each edit works on the result of the one before. A cut at position 0 empties the string and
    // the loop ends there, because Pick(0, size - 1) would get a range whose high end lies below
    // its low end.
    std::string Mutate(std::string bytes) {
        for (int edits = Pick(1, 4); edits > 0 && !bytes.empty(); --edits) {
            const size_t at = static_cast<size_t>(Pick(0, static_cast<int>(bytes.size()) - 1));
            switch (Pick(0, 4)) {
            case 0:
                bytes[at] = static_cast<char>(Pick(0, 255));
                break;
            // Writes the value low byte first at any offset, aligned or not, and stops at the end
            // of the string: 16385 becomes 01 40 00 00.
            case 1: {
                static constexpr uint32_t kInteresting[] = {0,   1,     2,          3,          4,         5,
                                                            255, 256,   16384,      16385,      0x7FFFFFFF, 0x80000000,
                                                            0xFFFFFFFF, 0xFFFFFFFE, 0x40000000, 0xFFFF};
                const uint32_t value = kInteresting[Pick(0, static_cast<int>(std::size(kInteresting)) - 1)];
                for (size_t k = 0; k < 4 && at + k < bytes.size(); ++k)
                    bytes[at + k] = static_cast<char>(value >> (8 * k));
                break;
            }
            case 2:
                bytes.resize(at);
                break;
            case 3: {
                // A piece of the snapshot over another place: repeated records and counts.
                const size_t from = static_cast<size_t>(Pick(0, static_cast<int>(bytes.size()) - 1));
                // The length stays inside both ranges, so the size does not change: in 100 bytes,
                // from 90 and at 20, a pick of 32 is cut to 10. substr copies the piece first, so
                // the two ranges may overlap.
                const size_t length = std::min<size_t>({static_cast<size_t>(Pick(1, 32)), bytes.size() - from,
                                                        bytes.size() - at});
                bytes.replace(at, length, bytes.substr(from, length));
                break;
            }
            default:
                // Moves everything behind it forward, so later fields are read from the wrong
                // offsets; erase itself stops at the end of the string.
                bytes.erase(at, static_cast<size_t>(Pick(1, 8)));
                break;
            }
        }
        return bytes;
    }

  private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::mt19937 random_;
};

class ResumeFuzz : public testing::Test {
  protected:
    CSaveStore& Store() { return fixture_.vm->SaveStore(); }

    std::string Bytes(const char* name) {
        CByteReader reader;
        EXPECT_TRUE(Store().Read(name, "", reader, false)) << name;
        return std::string(reinterpret_cast<const char*>(reader.Data()), reader.Size());
    }
    void Put(const char* name, const std::string& bytes) {
        CByteWriter writer;
        writer.AppendBytes(static_cast<int32_t>(bytes.size()), bytes.data());
        Store().Write(name, "", writer, false);
    }
    bool Read(const char* name) {
        SResumeLoadInfo info;
        return ReadResume(name, *fixture_.vm, info, "", "key", Store());
    }
    // The machine's whole state, as its own snapshot.
    std::string State() {
        EXPECT_TRUE(WriteResume("", "<memory>state", *fixture_.vm, "key", Store()));
        return Bytes("<memory>state");
    }

    VmFixture fixture_;
};

TEST_F(ResumeFuzz, MutatedSnapshotsAreRefusedWholeOrRunSafely) {
    SResumeProgram program;
    program.file = "<memory>resume";
    program.haltAfterSave = true;
    ASSERT_TRUE(fixture_.Load(program.Source()));
    fixture_.vm->Run();
    // Shows that the machine stopped inside the saving function, with outer and main still waiting
    // below it.
    ASSERT_EQ(fixture_.vm->GetStackFunctionName(0), "worker");
    const std::string saved = Bytes("<memory>resume");
    // Not the same as the saved bytes: between the save and the halt, worker changes its locals,
    // the structure and a global.
    const std::string halted = State();
    Put("<memory>halted", halted);
    int accepted = 0;
    for (uint32_t seed = 1; seed <= kMutations; ++seed) {
        SCOPED_TRACE(seed);
        Put("<memory>mutated", CSnapshotMutator(seed).Mutate(saved));
        if (!Read("<memory>mutated")) {
            ASSERT_EQ(State(), halted);
            continue;
        }
        ++accepted;
        // The loop below runs only while both of these hold, and the machine had halted before the
        // load.
        fixture_.vm->SetRunState(RUN_STATE_RUNNING);
        fixture_.vm->SetExecutionActive(true);
        // A changed value can make the program loop without end; the budget stops it.
        for (int step = 0; step < kStepBudget && fixture_.vm->ExecutionActive() &&
                           fixture_.vm->GetRunState() == RUN_STATE_RUNNING;
             ++step)
            fixture_.vm->ExecuteInstruction();
        ASSERT_TRUE(Read("<memory>halted"));
        ASSERT_EQ(State(), halted);
    }
    // Both ways are taken: values changed inside the data load, broken structure does not.
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, kMutations);
}

} // namespace
