// The page tests' fixture.
#include "PageFixture.h"

#include "LibraryErrorBox.h"

// Runs the page tests' shared setup: Load fills the image and builds a new table on it, with
// calls_ serving as both nested caller and error sink. The helpers read that table and report a
// missing page or slot as a test failure. TearDown counts the leftover pages before it destroys
// the table.
bool RecordingNestedCaller::CallNested(int32_t function, int32_t objectPage) {
    calls.push_back({function, objectPage});
    auto found = behaviour.find(function);
    return found == behaviour.end() || found->second(objectPage);
}

void RecordingNestedCaller::PageFailed(PageError error, int32_t page, int32_t count) {
    LibraryErrorBox("%s", PageErrorText(error, page, count).c_str());
}

void PageTest::SetUp() {
    Load({});
}

void PageTest::TearDown() {
    if (!keepPages_) {
        EXPECT_EQ(pages_->CountPages(), 0) << "pages left in the table";
    }
    pages_.reset();
}

void PageTest::Load(TestProgram program) {
    // The old table goes first, because it was built on the image that is about to be refilled.
    pages_.reset();
    LoadTestProgram(image_, std::move(program));
    pages_ = std::make_unique<CMemoryFrameManager>(image_, calls_, calls_);
}

CMemoryFrame& PageTest::Page(int32_t number) {
    CMemoryFrame* page = pages_->GetPage(number);
    if (!page) ADD_FAILURE() << "no page " << number;
    static CMemoryFrame missing(PAGE_KIND_STRING);
    return page ? *page : missing;
}

int32_t PageTest::Slot(int32_t page, int32_t index) {
    int32_t value = -12345;
    EXPECT_TRUE(pages_->GetSlot(page, index, value)) << "page " << page << " slot " << index;
    return value;
}

std::string PageTest::Text(int32_t page) {
    return Page(page).GetText();
}

int32_t PageTest::NewString(const std::string& text) {
    int32_t page = -1;
    EXPECT_TRUE(pages_->CreateStringPage(text, page));
    return page;
}

std::vector<std::string> PageTest::Messages() const {
    return log_.Lines();
}
