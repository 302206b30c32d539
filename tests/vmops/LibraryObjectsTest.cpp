// The objects that stand for arrays, structures and strings when libraries get them, and
// the "ARY" / "SCT" images they save and load.
#include "VmOpsFixture.h"

#include "LibraryObjects.h"

#include <gmock/gmock.h>

#include <cstring>
#include <functional>

namespace {

// A box's text as the log writes it: line breaks escaped.
std::string Logged(std::string text) {
    // The replacement is two characters long, and at += 2 moves past it, so the search goes on
    // behind the inserted text. For "a\nb" the break at 1 is replaced and the search resumes at 3,
    // on the b.
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.replace(at, 1, "\\n");
    return text;
}

using testing::ElementsAre;
using testing::HasSubstr;
using Bytes = std::vector<uint8_t>;

// Globals: 0 ints, 1 floats, 2 texts, 3 parts (array of Named), 4 named, 5 other (Other),
// 6 grid. Structures: Named 0, Other 1.
const char* const kDeclarations = R"(
.struct Named
  .member string name
  .member int value
.end
.struct Other
  .member int value
.end
.global array_int ints dims=1
.global array_float floats dims=1
.global array_string texts dims=1
.global array_struct parts struct=Named dims=1
.global struct named struct=Named
.global struct other struct=Other
.global array_int grid dims=2
)";

class LibraryObjectsTest : public VmOpsTest {
  protected:
    // The base class has to set up the machine first. The program body is empty; running it
    // creates the globals, whose pages then stay available to the test.
    void SetUp() override {
        VmOpsTest::SetUp();
        Run(kDeclarations, "");
        ASSERT_TRUE(Finished()) << testing::PrintToString(Errors());
    }
    // The page number is read from the global on each call, so the object belongs to the page that
    // the variable holds at that moment.
    IVMArray2* Array(int global) { return vm_->LibraryObjects().Array(Global(global)); }
    IVMStruct3* Struct(int global) { return vm_->LibraryObjects().Struct(Global(global)); }
    // Takes over the image: the bytes are copied out before Release, after which the buffer must
    // not be read. A null image fails the test but yields an empty vector, so the caller can carry
    // on.
    static Bytes Image(IMemory* memory) {
        EXPECT_NE(memory, nullptr);
        if (!memory) return {};
        Bytes bytes(memory->GetBuffer(), memory->GetBuffer() + memory->GetSize());
        memory->Release();
        return bytes;
    }
    // Copies the integer in the machine's own byte order, as the images store it.
    static Bytes Word(int32_t value) {
        Bytes bytes(4);
        std::memcpy(bytes.data(), &value, 4);
        return bytes;
    }
    static Bytes Join(std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
        return all;
    }
    // The + 1 includes the terminating zero, which the images store after each text. Inside this
    // class the name means these bytes and hides the Text that reads the string of a page.
    static Bytes Text(const char* text) { return Bytes(text, text + std::strlen(text) + 1); }
    // Passes the address of its own parameter as a list of one dimension. An ASSERT in a helper
    // ends the helper and not the test, though the test still counts as failed.
    void AllocOne(IVMArray2* array, int32_t count) { ASSERT_TRUE(array->Alloc(&count, 1)); }
};

TEST_F(LibraryObjectsTest, AnUnallocatedArrayAnswersItsOwnCodeAndRefusesElementAccess) {
    IVMArray2* ints = Array(0);
    EXPECT_EQ(ints->GetNumof(), 0);
    EXPECT_EQ(ints->GetElementType(), 14);
    EXPECT_EQ(ints->GetRank(), -1);
    EXPECT_EQ(ints->GetValue(0), nullptr);
    // The single box comes from GetValue(0). Asking for size, element type or rank is allowed
    // before allocation, and the rank is then -1.
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("データー範囲外のアクセス【IVMArray】")));
}

TEST_F(LibraryObjectsTest, AllocTakesTheOutermostDimensionFirst) {
    IVMArray2* grid = Array(6);
    // Three rows of four: the grid itself has 3 elements, and each element is an array of 4. With
    // the order reversed, the two GetNumof answers would be swapped.
    const int32_t dims[] = {3, 4};
    ASSERT_TRUE(grid->Alloc(dims, 2));
    EXPECT_EQ(grid->GetRank(), 2);
    EXPECT_EQ(grid->GetNumof(), 3);
    auto* row = static_cast<IVMArray2*>(grid->GetValue(1));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetRank(), 1);
    EXPECT_EQ(row->GetNumof(), 4);
    EXPECT_EQ(row->GetElementType(), 10);
    // An array whose elements are rows answers with the array code 14, and the row answers with
    // the code of its integers, 10.
    EXPECT_EQ(grid->GetElementType(), 14);
}

TEST_F(LibraryObjectsTest, ElementAccessBeyondTheEndIsSilentForWordsAndReportedForPages) {
    AllocOne(Array(0), 2);
    AllocOne(Array(2), 2);
    // Index 2 is the first beyond two elements. The int array answers null without a word, while
    // the string array, whose elements are pages, shows a box as well.
    EXPECT_EQ(Array(0)->GetValue(2), nullptr);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Array(2)->GetValue(2), nullptr);
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("データー範囲外のアクセス【IVMArray】")));
    AllocOne(Array(3), 1);
    const int32_t word = 1;
    // An element of a structure array is a page, so it cannot be overwritten with a plain word.
    // The call answers false and reports it.
    EXPECT_FALSE(Array(3)->SetValue(0, &word));
    EXPECT_THAT(Boxes().back(), HasSubstr("このメンバには設定できない【IVMArray】"));
}

TEST_F(LibraryObjectsTest, ReallocOfAStringArrayReleasesOrAddsElementPages) {
    IVMArray2* texts = Array(2);
    AllocOne(texts, 5);
    const int32_t pagesBefore = Pages().CountPages();
    const int32_t two = 2, eight = 8;
    ASSERT_TRUE(texts->Realloc(&two, 1));
    EXPECT_EQ(texts->GetNumof(), 2);
    // Each string element owns a page, so shrinking from 5 to 2 must free three. A higher count
    // would mean that the dropped elements still hold theirs.
    EXPECT_EQ(Pages().CountPages(), pagesBefore - 3);
    ASSERT_TRUE(texts->Realloc(&eight, 1));
    EXPECT_EQ(texts->GetNumof(), 8);
    // Index 7 is among the elements added by growing to 8. It already has a page with an empty
    // string, so GetValue never yields null for it.
    EXPECT_STREQ(static_cast<IString*>(texts->GetValue(7))->Get(), "");
}

TEST_F(LibraryObjectsTest, StructureRefusals) {
    IVMStruct3* named = Struct(4);
    EXPECT_EQ(named->GetType(-1), -1);
    EXPECT_THAT(Boxes(), ElementsAre(HasSubstr("データ範囲外のアクセス【 IVMStruct 】")));
    EXPECT_EQ(named->GetIndex("missing"), -1);
    EXPECT_EQ(named->GetIndex("value"), 1);
    // Still one box, from GetType(-1): an unknown member name is answered with -1 and no message.
    EXPECT_EQ(Boxes().size(), 1u);
    const int32_t word = 5;
    ASSERT_TRUE(named->SetValueByName("value", &word));
    EXPECT_FALSE(named->Copy(Struct(5)));
    EXPECT_THAT(Boxes().back(), HasSubstr(Logged("Dest 【 Named 】 <- Src 【 Other 】\n異なる構造体同士のコピーが行われようとしました")));
    // The refused copy left the value set just before. The type check must come ahead of the first
    // write, or a structure could end up half copied.
    EXPECT_EQ(Slot(Global(4), 1), 5);
}

TEST_F(LibraryObjectsTest, ArrayImagesAreByteExact) {
    const Bytes header = Join({Bytes{'A', 'R', 'Y', 0}, Word(0)});
    // After the 8 byte header come the element code, one zero byte and the count 0: 8 + 4 + 1 + 4
    // = 17 bytes.
    EXPECT_EQ(Image(Array(0)->Save()), Join({header, Word(14), Bytes{0}, Word(0)}));
    EXPECT_EQ(Image(Array(0)->Save()).size(), 17u);

    IVMArray2* texts = Array(2);
    AllocOne(texts, 2);
    ASSERT_TRUE(texts->SetValue(0, "a"));
    // The elements follow the count directly, each text ending in a zero and without a length. "a"
    // and the empty string therefore give 0x61, 0, 0.
    EXPECT_EQ(Image(texts->Save()), Join({header, Word(16), Bytes{0}, Word(2), Bytes{0x61, 0, 0}}));
}

TEST_F(LibraryObjectsTest, StructureImagesAreByteExactAndRoundTrip) {
    IVMStruct3* named = Struct(4);
    const int32_t value = -3;
    ASSERT_TRUE(named->SetValue(0, "名"));
    ASSERT_TRUE(named->SetValue(1, &value));
    const Bytes image = Image(named->Save());
    // The layout is tag, version, structure name, member count, then a type code and a value for
    // each member. The expected text is read back from the structure, so the test does not depend
    // on how the string is encoded there.
    EXPECT_EQ(image, Join({Bytes{'S', 'C', 'T', 0}, Word(0), Text("Named"), Word(2), Word(12),
                           Text(static_cast<IString*>(named->GetValue(0))->Get()), Word(10), Word(-3)}));

    // An array of them nests one image per element; loading it back restores every member.
    IVMArray2* parts = Array(3);
    AllocOne(parts, 2);
    ASSERT_TRUE(static_cast<IVMStruct3*>(parts->GetValue(1))->Load(image.data(), static_cast<int32_t>(image.size())));
    const Bytes saved = Image(parts->Save());
    // The array is resized to 5 first, so Load has to replace the old size. The 2 found afterwards
    // can only come from the image.
    AllocOne(parts, 5);
    ASSERT_TRUE(parts->Load(saved.data(), static_cast<int32_t>(saved.size())));
    EXPECT_EQ(parts->GetNumof(), 2);
    EXPECT_EQ(Image(static_cast<IVMStruct3*>(parts->GetValue(1))->Save()), image);
    EXPECT_EQ(Image(parts->Save()), saved);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(LibraryObjectsTest, AnEmptyImageLeavesTheArrayUnallocated) {
    const Bytes empty = Image(Array(0)->Save());
    AllocOne(Array(0), 3);
    // The array holds three elements at this point, so the 0 below shows that loading an empty
    // image drops them.
    ASSERT_TRUE(Array(0)->Load(empty.data(), static_cast<int32_t>(empty.size())));
    EXPECT_EQ(Array(0)->GetNumof(), 0);
}

TEST_F(LibraryObjectsTest, MismatchedOrShortImagesAreRefusedWithNothingChanged) {
    AllocOne(Array(0), 2);
    const Bytes ints = Image(Array(0)->Save());
    Bytes named = Image(Struct(4)->Save());
    Bytes wrongCount = named;
    // 4 bytes of tag, 4 of version and 6 of name put the member count at offset 14. It now says 3
    // where the structure has 2.
    std::memcpy(wrongCount.data() + 14, Word(3).data(), 4); // after tag, version, "Named\0"
    Bytes wrongMember = named;
    // The first member's type code follows the count, at 14 + 4 = 18.
    std::memcpy(wrongMember.data() + 18, Word(10).data(), 4); // the string member stored as an int
    Bytes longCount = ints;
    // 4 bytes of tag, 4 of version, 4 of element code and 1 more byte put the count at 13. It
    // claims 1000 elements while the image holds the words of two.
    std::memcpy(longCount.data() + 13, Word(1000).data(), 4);

    AllocOne(Array(1), 1);
    const float kept = 4.5f;
    ASSERT_TRUE(Array(1)->SetValue(0, &kept));
    // The targets are given contents that differ from the images: Array(0) now has one element
    // where its image had two. A load that changed something before failing would show up in the
    // checks at the end.
    AllocOne(Array(0), 1);
    ASSERT_TRUE(Struct(4)->SetValue(0, "kept"));
    struct Case {
        const char* name;
        std::function<bool()> load;
        // The first box gives the specific cause and the last the general failure of the load.
        // Where a case has no specific cause the two texts are the same, and a single box
        // satisfies both.
        const char* first;
        const char* last;
    } const cases[] = {
        {"int image into a float array", [&] { return Array(1)->Load(ints.data(), int32_t(ints.size())); },
         "IVMArray2::Load()\nオブジェクト型が一致しません", "CmemoryFrameArray::Load()\nError"},
        {"count beyond the data", [&] { return Array(0)->Load(longCount.data(), int32_t(longCount.size())); },
         "CmemoryFrameArray::Load()\nError", "CmemoryFrameArray::Load()\nError"},
        {"member count", [&] { return Struct(4)->Load(wrongCount.data(), int32_t(wrongCount.size())); },
         "IVMStruct3::Load()\nメンバの個数が一致しません", "IVMStruct3::Load()\nError"},
        {"member type", [&] { return Struct(4)->Load(wrongMember.data(), int32_t(wrongMember.size())); },
         "IVMStruct3::Load()\nメンバに未対応の型が現れました", "IVMStruct3::Load()\nError"},
        {"truncated", [&] { return Struct(4)->Load(named.data(), int32_t(named.size()) - 1); },
         "IVMStruct3::Load()\nError", "IVMStruct3::Load()\nError"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes pile up over the whole test, so the old size is the index of the first box that
        // belongs to this case.
        const size_t before = Boxes().size();
        EXPECT_FALSE(c.load());
        const auto boxes = Boxes();
        ASSERT_GT(boxes.size(), before);
        EXPECT_THAT(boxes[before], HasSubstr(Logged(c.first)));
        EXPECT_THAT(boxes.back(), HasSubstr(Logged(c.last)));
    }
    // Checked after all the cases, so none of the five refused loads may have touched size,
    // element or member.
    EXPECT_EQ(Array(1)->GetNumof(), 1);
    EXPECT_EQ(*static_cast<float*>(Array(1)->GetValue(0)), kept);
    EXPECT_EQ(Array(0)->GetNumof(), 1);
    EXPECT_STREQ(static_cast<IString*>(Struct(4)->GetValue(0))->Get(), "kept");
}

} // namespace
