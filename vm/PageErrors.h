// The page table's errors: the codes it gives out, who is told of them, and their texts.
#pragma once

#include <cstdint>
#include <string>

enum class PageError : int32_t {
    NumberInUse,      // a free number still names a page
    CountNotPositive, // a release found a count of 0 or below
    DestructorTwice,  // a structure's destructor was to run a second time
};

// Told of each page-table error when it happens. The table itself shows nothing: the
// machine reports (in the library error box), and the operation that failed gives false.
class IPageErrorSink {
  public:
    // `page` and `count` are those the error concerns (unused ones 0).
    virtual void PageFailed(PageError error, int32_t page, int32_t count) = 0;
};

// The error's message, CP932.
std::string PageErrorText(PageError error, int32_t page, int32_t count);
