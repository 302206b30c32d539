// Test helper: deterministic mutations of a valid file, for the fuzz loops. The same
// seed always gives the same sequence, so a failure is reproduced by its iteration.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

class CMutator {
  public:
    explicit CMutator(uint32_t seed) : random_(seed) {}

    // A copy of `original` with one to four changes: flipped bits, bytes or 32-bit words
    // set to boundary values, a cut, a repeated or a removed run of bytes.
    std::vector<uint8_t> Mutate(const std::vector<uint8_t>& original) {
        std::vector<uint8_t> bytes = original;
        const int changes = 1 + int(random_() % 4);
        for (int i = 0; i < changes && !bytes.empty(); ++i) {
            const size_t at = random_() % bytes.size();
            switch (random_() % 6) {
            case 0:
                bytes[at] ^= uint8_t(1u << (random_() % 8));
                break;
            case 1:
                bytes[at] = kBoundaryBytes[random_() % std::size(kBoundaryBytes)];
                break;
            case 2: {
                const uint32_t value = kBoundaryWords[random_() % std::size(kBoundaryWords)];
                for (size_t b = 0; b < 4 && at + b < bytes.size(); ++b)
                    bytes[at + b] = uint8_t(value >> (8 * b));
                break;
            }
            case 3:
                bytes.resize(at);
                break;
            case 4: {
                const size_t length = std::min<size_t>(1 + random_() % 64, bytes.size() - at);
                std::vector<uint8_t> run(bytes.begin() + at, bytes.begin() + at + length);
                bytes.insert(bytes.begin() + at, run.begin(), run.end());
                break;
            }
            default: {
                const size_t length = std::min<size_t>(1 + random_() % 64, bytes.size() - at);
                bytes.erase(bytes.begin() + at, bytes.begin() + at + length);
                break;
            }
            }
        }
        return bytes;
    }

  private:
    static constexpr uint8_t kBoundaryBytes[] = {0x00, 0x01, 0x7F, 0x80, 0xFE, 0xFF};
    static constexpr uint32_t kBoundaryWords[] = {0,          1,          0x7FFFFFFF, 0x80000000,
                                                  0xFFFFFFFF, 0x00010000, 16384,      16385};
    std::mt19937 random_;
};
