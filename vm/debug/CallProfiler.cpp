// CCallProfiler: the records, the counter's calibration and the report.
#include "CallProfiler.h"

#include "ByteWriter.h"
#include "Clock.h"
#include "Encoding.h"
#include "ProgramImage.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace {

// Times calls by reading a counter at entry and exit, and turns the collected counts into a text
// report. Prepare builds a record per function and measures what one read costs. Start clears the
// records, Leave adds the time since the innermost pending start to its record's total, and Stop
// fixes the end of the elapsed time. Report converts counts to milliseconds with the frequency
// Prepare stored, so the order is Prepare, Start, Stop, Report.
class CMonotonicCounter final : public IProfileCounter {
  public:
    int64_t Read() override { return platform::MonotonicNanoseconds(); }
    uint64_t Frequency() override { return platform::kNanosecondsPerSecond; }
};

// At most kMaxGeneratedName bytes, never half of a two-byte character.
std::string Limited(std::string name) {
    size_t end = 0;
    while (end < name.size()) {
        const size_t width = platform::Cp932CharacterLength(name, end);
        // With 254 bytes taken, a two-byte character would reach 256, over the limit of 255, so
        // the name ends at 254.
        if (end + width > CCallProfiler::kMaxGeneratedName) break;
        end += width;
    }
    name.resize(end);
    return name;
}

std::string Printed(const char* format, auto... values) {
    char buffer[96];
    // snprintf returns the length the whole text needed, not what it wrote: 120 is clamped to the
    // 95 characters the buffer holds, and a negative error result gives an empty string.
    const int length = std::snprintf(buffer, sizeof buffer, format, values...);
    return std::string(buffer,
                       static_cast<size_t>(std::clamp(length, 0, static_cast<int>(sizeof buffer) - 1)));
}

} // namespace

IProfileCounter& MonotonicProfileCounter() {
    // Built on first use, so a profiler with static storage can take its address during its own
    // construction.
    static CMonotonicCounter counter;
    return counter;
}

void CCallProfiler::Prepare(const CProgramImage& image) {
    functions_.clear();
    libraries_.clear();
    int64_t sum = 0;
    for (int32_t i = 0; i < kCalibrationReads; ++i) {
        // Two reads with nothing between them differ by the cost of one read. The average is a
        // whole number: a sum of 250000 over 10000 pairs gives 25.
        const int64_t first = counter_->Read();
        sum += counter_->Read() - first;
    }
    overhead_ = sum / kCalibrationReads;

    // Records follow the image's order, because FunctionRecord and LibraryRecord use the numbers
    // they are given as indexes into these lists.
    for (const SFunction& function : image.Functions()) {
        SProfileRecord& record = functions_.emplace_back();
        record.name = !function.name.empty()
                          ? function.name
                          : Limited(Printed(platform::SystemText("関数<%d>"), function.number));
    }
    int32_t libraryIndex = 0;
    for (const SHllLibrary& library : image.Libraries()) {
        // The reference holds only until the next library is added, since that can move the
        // vectors.
        std::vector<SProfileRecord>& records = libraries_.emplace_back();
        int32_t functionIndex = 0;
        for (const SHllFunc& function : library.functions) {
            records.emplace_back().name =
                Limited(!function.name.empty() ? library.name + "." + function.name
                                               : Printed("HLL<%d,%d>", libraryIndex, functionIndex));
            ++functionIndex;
        }
        ++libraryIndex;
    }
    frequency_ = counter_->Frequency();
}

void CCallProfiler::Start() {
    // The names stay, so one Prepare serves several measurements.
    auto clear = [](SProfileRecord& record) {
        record.callCount = 0;
        record.total = 0;
        record.pendingStarts.clear();
    };
    std::for_each(functions_.begin(), functions_.end(), clear);
    for (std::vector<SProfileRecord>& library : libraries_)
        std::for_each(library.begin(), library.end(), clear);
    // Read last, so that clearing the records is not part of the measured time.
    start_ = counter_->Read();
}

void CCallProfiler::Stop() {
    end_ = counter_->Read();
}

void CCallProfiler::Leave(SProfileRecord* record) {
    if (!record) return;
    // The span between the two reads includes the cost of one. With a start of 1000, an overhead
    // of 25 and a read of 1525, the call adds 500.
    const int64_t now = counter_->Read() - overhead_;
    // A call entered before the measurement started has no start: it adds nothing.
    if (record->pendingStarts.empty()) return;
    // The overhead is an average: a leave right after its entry can come out below it.
    record->total += std::max<int64_t>(0, now - record->pendingStarts.back());
    // Pairs this leave with the innermost entry. Recursion counts the inner span twice: an outer
    // call of 100 counts around an inner one of 40 adds 140.
    record->pendingStarts.pop_back();
}

int64_t CCallProfiler::Milliseconds(int64_t counts) const {
    // Multiplying first keeps precision; the division then drops the fraction, so 1999999 ns is 1
    // ms. A frequency of zero gives 0 instead of a division by zero.
    return frequency_ ? counts * 1000 / static_cast<int64_t>(frequency_) : 0;
}

std::string CCallProfiler::Report() const {
    const int64_t elapsed = Milliseconds(end_ - start_);
    std::string text = platform::SystemText("総時間リスト\r\n");
    text += Printed(platform::SystemText("総時間 = %" PRId64 " ms\r\n\r\n"), elapsed);

    std::vector<const SProfileRecord*> records;
    for (const SProfileRecord& record : functions_)
        records.push_back(&record);
    for (const std::vector<SProfileRecord>& library : libraries_)
        for (const SProfileRecord& record : library)
            records.push_back(&record);
    // Records with equal whole milliseconds keep their order, program functions before library
    // functions.
    std::stable_sort(records.begin(), records.end(),
                     [this](const SProfileRecord* a, const SProfileRecord* b) {
                         return Milliseconds(a->total) > Milliseconds(b->total);
                     });

    const char* unit = platform::SystemText(" μs/回 | ");
    for (const SProfileRecord* record : records) {
        // Also keeps the division by callCount below from dividing by zero.
        if (record->callCount == 0) continue;
        const int64_t ms = Milliseconds(record->total);
        // Under a millisecond of measurement there is no share to give.
        const int64_t percent = elapsed != 0 ? ms * 100 / elapsed : 0;
        // Microseconds per call from whole milliseconds: 3 ms over 2 calls gives 1500, and a total
        // under 1 ms gives 0.
        const int64_t perCall = ms * 1000 / record->callCount;
        text += Printed("%12" PRId64 " ms | %3" PRId64 "%% | %12" PRId64, ms, percent, perCall);
        // Appended outside Printed, whose buffer would cut a long name.
        text += unit;
        text += record->name;
        text += "\r\n";
    }
    return text;
}

bool CCallProfiler::WriteReport(const char* path) const {
    const std::string text = Report();
    CByteWriter writer;
    return writer.AppendBytes(static_cast<int32_t>(text.size()), text.data()) && writer.SaveToFile(path);
}
