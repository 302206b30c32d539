// CCallProfiler: call counts and times of the bytecode and library functions while a
// measurement runs, and the report "CallFuncProfile.txt" made from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CProgramImage;

// The profiler's time source: a counter and its counts per second. The machine reads
// the monotonic clock; tests put a counter of their own in its place.
class IProfileCounter {
  public:
    virtual int64_t Read() = 0;
    virtual uint64_t Frequency() = 0;
};

// The monotonic clock in nanoseconds.
IProfileCounter& MonotonicProfileCounter();

struct SProfileRecord {
    std::string name;
    int32_t callCount = 0;
    // One start per call entered and not yet left, the innermost last (recursion
    // pushes several).
    std::vector<int64_t> pendingStarts;
    int64_t total = 0; // counts spent inside the function
};

class CCallProfiler {
  public:
    static constexpr int32_t kCalibrationReads = 10000;
    static constexpr size_t kMaxGeneratedName = 255;

    // Null: the monotonic clock. Takes effect at the next Prepare.
    void SetCounter(IProfileCounter* counter) { counter_ = counter ? counter : &MonotonicProfileCounter(); }

    // Records for every function and every declared library function of the image, and
    // the counter's own cost measured.
    void Prepare(const CProgramImage& image);
    // Counts, totals and pending starts of every record cleared, and the measurement's
    // start taken.
    void Start();
    // The measurement's end taken.
    void Stop();

    // A call entered and left; numbers without a record are ignored.
    void EnterFunction(int32_t function) { Enter(FunctionRecord(function)); }
    void LeaveFunction(int32_t function) { Leave(FunctionRecord(function)); }
    void EnterLibraryFunction(uint32_t function, uint32_t library) {
        Enter(LibraryRecord(function, library));
    }
    void LeaveLibraryFunction(uint32_t function, uint32_t library) {
        Leave(LibraryRecord(function, library));
    }

    // The report of the last measurement, CP932 with CR LF line ends.
    std::string Report() const;
    // The report written over `path` (a system path); false when it could not be written.
    bool WriteReport(const char* path) const;

    const std::vector<SProfileRecord>& FunctionRecords() const { return functions_; }
    const std::vector<std::vector<SProfileRecord>>& LibraryRecords() const { return libraries_; }
    int64_t Overhead() const { return overhead_; }

  private:
    SProfileRecord* FunctionRecord(int32_t function) {
        return static_cast<uint32_t>(function) < functions_.size() ? &functions_[function] : nullptr;
    }
    SProfileRecord* LibraryRecord(uint32_t function, uint32_t library) {
        if (library >= libraries_.size() || function >= libraries_[library].size()) return nullptr;
        return &libraries_[library][function];
    }
    void Enter(SProfileRecord* record) {
        if (!record) return;
        const int64_t now = counter_->Read();
        ++record->callCount;
        record->pendingStarts.push_back(now);
    }
    void Leave(SProfileRecord* record);
    // Whole milliseconds of a count of the counter.
    int64_t Milliseconds(int64_t counts) const;

    IProfileCounter* counter_ = &MonotonicProfileCounter();
    std::vector<SProfileRecord> functions_;
    std::vector<std::vector<SProfileRecord>> libraries_; // per library, per function
    uint64_t frequency_ = 1;
    int64_t start_ = 0;
    int64_t end_ = 0;
    int64_t overhead_ = 0; // counts one read of the counter costs
};
