// Mutated save files through the reader and the load: whatever the bytes, a load restores
// the file whole or leaves the program exactly as it was, and never touches memory it does
// not own. Fixed seeds, so a failure repeats; run it under the sanitizers to catch what a
// plain build would not.
#include "GlobalSaveFixture.h"
#include "GlobalSavePrograms.h"

#include "LittleEndianBytes.h"

#include <random>

namespace {

constexpr int kMutants = 1500;

class Mutator {
  public:
    explicit Mutator(uint32_t seed) : random_(seed) {}

    // One to four damages of the kinds a broken file shows.
    std::string Mutate(std::string bytes) {
        for (int damages = Pick(1, 4); damages > 0 && !bytes.empty(); --damages) {
            const size_t at = static_cast<size_t>(Pick(0, static_cast<int>(bytes.size()) - 1));
            switch (Pick(0, 5)) {
            case 0: // a flipped bit
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << Pick(0, 7)));
                break;
            case 1: { // a word set to a value counts and indices trip over
                static constexpr uint32_t kWords[] = {0, 1, 2, 4, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 1000, 5, 56};
                const uint32_t value = Pick(0, 3) == 0 ? static_cast<uint32_t>(Pick(0, 300))
                                                       : kWords[Pick(0, std::size(kWords) - 1)];
                bytes.replace(at, std::min<size_t>(4, bytes.size() - at), LittleEndian32Bytes(value), 0,
                              std::min<size_t>(4, bytes.size() - at));
                break;
            }
            case 2: // cut short
                bytes.resize(at);
                break;
            case 3: // a piece repeated
                bytes.insert(at, bytes.substr(at, static_cast<size_t>(Pick(1, 16))));
                break;
            case 4: // a piece dropped
                bytes.erase(at, static_cast<size_t>(Pick(1, 8)));
                break;
            default: // a byte of noise
                bytes.insert(at, 1, static_cast<char>(Pick(0, 255)));
                break;
            }
        }
        return bytes;
    }

  private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::mt19937 random_;
};

class GlobalSaveFuzz : public GlobalSaveTest {};

TEST_F(GlobalSaveFuzz, MutatedFilesLoadWholeOrNotAtAll) {
    Start(kRichProgram);
    FillRichGlobals();
    // Middle arrays of different lengths, so the file also has upper counts to damage.
    const int32_t middle = Slot(Global("g_a4"), 1);
    ASSERT_TRUE(Pages().FreeArrayPage(middle));
    const int32_t rows[] = {2, 1, 3};
    ASSERT_TRUE(Pages().AllocArray(middle, rows, true));
    ASSERT_TRUE(Save("seed.sav"));
    const std::string seed = Unwrapped("seed.sav");
    ScrambleRichGlobals();

    Mutator mutator(20261219);
    int loaded = 0;
    for (int mutant = 0; mutant < kMutants; ++mutant) {
        const std::string bytes = mutator.Mutate(seed);
        const std::string before = Dump();
        if (LoadBytes(bytes)) {
            ++loaded;
            continue;
        }
        ASSERT_EQ(Dump(), before) << "mutant " << mutant;
    }
    // Some damage lands where a load cannot see it (a name of nothing, a saved value).
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, kMutants);
}

} // namespace
