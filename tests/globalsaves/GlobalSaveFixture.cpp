// The save tests' fixture: a started machine, its globals as text, and hand-made save files.
#include "GlobalSaveFixture.h"

#include "LittleEndianBytes.h"

#include "CompressedFile.h"
#include "Encoding.h"
#include "FilePath.h"
#include "GlobalResume.h"
#include "GlobalSaveFile.h"
#include "TypeCodes.h"

#include <bit>

// Starts a program in a fresh machine and lets tests change its globals, save and load them, and
// turn them into text to compare states. Start comes first, since the other fixture methods that
// touch the program go through its machine. Global finds a named slot; for a string, structure or
// array that slot holds a page number, which Slot, SetText and Alloc take to go deeper.
// SaveFileBuilder needs no machine: it lays out raw save bytes, which WriteWrapped compresses into
// a file and LoadBytes feeds straight to the loader.
void GlobalSaveTest::Start(const std::string& source) {
    machine_ = std::make_unique<VmFixture>();
    ASSERT_TRUE(machine_->Load(source));
    ASSERT_TRUE(Vm().StartProgram()) << testing::PrintToString(machine_->errors.Messages());
}

int32_t& GlobalSaveTest::Slot(int32_t page, int32_t index) {
    // A miss is recorded as a test failure, but a reference must still be returned, so callers get
    // this stand-by integer instead of a null access.
    static int32_t none = -999;
    CMemoryFrame* frame = Pages().GetPage(page);
    EXPECT_TRUE(frame && frame->HasSlot(index)) << "page " << page << " slot " << index;
    return frame && frame->HasSlot(index) ? frame->Slots()[index] : none;
}

int32_t& GlobalSaveTest::Global(const std::string& name) {
    const auto& globals = Vm().Image().Globals();
    // A global's position in the program image is also its slot in the global page.
    for (size_t index = 0; index < globals.size(); ++index)
        if (globals[index].name == name) return Slot(Pages().GetGlobalPageNumber(), static_cast<int32_t>(index));
    ADD_FAILURE() << "no global " << name;
    static int32_t none = -999;
    return none;
}

void GlobalSaveTest::SetText(int32_t page, const std::string& utf8) {
    CMemoryFrame* frame = Pages().GetPage(page);
    // Page text is held in code page 932, so the UTF-8 of the test sources is converted here and
    // converted back in DumpValue.
    ASSERT_TRUE(frame && frame->SetText(platform::Utf8ToCp932(utf8)));
}

void GlobalSaveTest::Alloc(int32_t page, std::initializer_list<int32_t> outermostFirst) {
    std::vector<int32_t> dims(outermostFirst.begin(), outermostFirst.end());
    // AllocArray takes the innermost size first: {3, 2}, three rows of two, is passed as {2, 3}.
    // The page's old array is freed before the new one is made.
    std::reverse(dims.begin(), dims.end());
    ASSERT_TRUE(Pages().FreeArrayPage(page));
    ASSERT_TRUE(Pages().AllocArray(page, dims, true));
}

void GlobalSaveTest::FillRichGlobals() {
    Global("g_int") = 7;
    // Slots are 32-bit integers, so a float is stored by its bit pattern, not by its rounded
    // value.
    Global("g_float") = std::bit_cast<int32_t>(2.5f);
    Global("g_bool") = 1;
    Global("g_li") = 2000000000;
    SetText(Global("g_text"), "日本語のテキスト");
    const int32_t outer = Global("g_outer");
    Slot(outer, 0) = 11;
    // The slot of a nested structure holds the page of that structure, so inner is a page number
    // for further Slot calls.
    const int32_t inner = Slot(outer, 1);
    Slot(inner, 0) = 5;
    SetText(Slot(inner, 1), "内側");
    Alloc(Slot(outer, 2), {3});
    for (int i = 0; i < 3; ++i) Slot(Slot(outer, 2), i) = i + 1;
    SetText(Slot(outer, 3), "題名");
    Alloc(Global("g_a1"), {4});
    for (int i = 0; i < 4; ++i) Slot(Global("g_a1"), i) = 10 * (i + 1);
    Alloc(Global("g_a2"), {3, 2});
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            SetText(Slot(Slot(Global("g_a2"), row), column), "r" + std::to_string(row) + "c" + std::to_string(column));
    Alloc(Global("g_a3"), {2, 2, 2});
    int n = 0;
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
            for (int c = 0; c < 2; ++c, ++n) {
                // Three indices lead to the page of a structure element. n counts on through all
                // loops, so the eight elements get 0 to 7 and a swapped pair would show.
                const int32_t element = Slot(Slot(Slot(Global("g_a3"), a), b), c);
                Slot(element, 0) = n;
                SetText(Slot(element, 1), "要素" + std::to_string(n));
            }
    // The second dimension has size 1, so its index stays 0 below. The twelve leaves get 100 to
    // 111.
    Alloc(Global("g_a4"), {2, 1, 2, 3});
    n = 0;
    for (int a = 0; a < 2; ++a)
        for (int c = 0; c < 2; ++c)
            for (int d = 0; d < 3; ++d) Slot(Slot(Slot(Slot(Global("g_a4"), a), 0), c), d) = 100 + n++;
    Global("g_func") = 3;
}

// Changes shapes as well as values: g_a1 shrinks from four elements to one, g_a2 goes from 3 x 2
// to 1 x 5, and g_a3 loses its array. A load that only filled existing slots could not restore the
// earlier dump.
void GlobalSaveTest::ScrambleRichGlobals() {
    Global("g_int") = -1;
    Global("g_float") = std::bit_cast<int32_t>(-7.0f);
    Global("g_bool") = 0;
    Global("g_li") = 0;
    SetText(Global("g_text"), "");
    const int32_t outer = Global("g_outer");
    Slot(outer, 0) = 0;
    Slot(Slot(outer, 1), 0) = 0;
    SetText(Slot(Slot(outer, 1), 1), "x");
    ASSERT_TRUE(Pages().FreeArrayPage(Slot(outer, 2)));
    SetText(Slot(outer, 3), "");
    Alloc(Global("g_a1"), {1});
    Alloc(Global("g_a2"), {1, 5});
    ASSERT_TRUE(Pages().FreeArrayPage(Global("g_a3")));
    Alloc(Global("g_a4"), {1, 1, 1, 1});
}

void GlobalSaveTest::DumpValue(std::string& out, int32_t type, int32_t value, int depth) {
    // Ends the recursion on pages nested too deeply or leading back to themselves; a global starts
    // at depth 0.
    if (depth > 8) {
        out += "...";
        return;
    }
    // References are left out of the page lookup, so they print as plain numbers and are not
    // followed.
    const CMemoryFrame* page = vmtype::IsPageCode(type) && !vmtype::IsRefCode(type) ? Pages().GetPage(value) : nullptr;
    if (type == VMT_FLOAT) {
        out += std::to_string(std::bit_cast<float>(value));
    } else if (vmtype::IsValueCode(type) || vmtype::IsRefCode(type)) {
        out += std::to_string(value);
    } else if (!page) {
        out += "(no page " + std::to_string(value) + ")";
    } else if (type == VMT_STRING) {
        out += "\"" + platform::Cp932ToUtf8(page->GetText()) + "\"";
    } else if (type == VMT_STRUCT) {
        // If the page has no structure record, the output is "?{}" and no members are read.
        const SStructure* structure = Pages().GetStructRecord(*page);
        out += (structure ? structure->name : "?") + "{";
        for (size_t index = 0; structure && index < structure->members.size(); ++index) {
            const SVariable& member = structure->members[index];
            out += member.name + "=";
            DumpValue(out, member.type, page->HasSlot(static_cast<int32_t>(index)) ? page->Slots()[index] : -999,
                      depth + 1);
            out += " ";
        }
        out += "}";
    } else {
        // Marks an array without storage, so it differs from an allocated one with no elements.
        out += page->allocated ? "[" : "(free)[";
        for (int32_t index = 0; index < page->SlotCount(); ++index) {
            if (index > 0) out += ",";
            // Above level 0 the slots hold pages of sub-arrays, which keep the array's type; at
            // level 0 they hold the elements, so the element type applies.
            DumpValue(out, page->dimensionLevel > 0 ? type : vmtype::ElementOf(type), page->Slots()[index], depth + 1);
        }
        out += "]";
    }
}

// One line per global, in declaration order. Page numbers of existing strings, structures and
// arrays are not printed, so a load that puts the same content on other pages still gives an equal
// dump.
std::string GlobalSaveTest::Dump() {
    std::string out;
    const auto& globals = Vm().Image().Globals();
    for (size_t index = 0; index < globals.size(); ++index) {
        out += globals[index].name + " = ";
        DumpValue(out, globals[index].type, Global(globals[index].name), 0);
        out += "\n";
    }
    return out;
}

bool GlobalSaveTest::Save(const std::string& file, const std::string& key, const char* group, int32_t* count) {
    // A new object for each call, so a group set for one save does not carry over to the next.
    CGlobalResume save(Vm().Image(), Pages(), Vm().Compression());
    if (group) save.SetGroup(group);
    // Starts at -1, which tells a count of 0 written by the save from no count written.
    int32_t written = -1;
    const bool saved = save.Save(platform::ToSystemPath(PathOf(file)).c_str(), key, written);
    if (count) *count = written;
    return saved;
}

bool GlobalSaveTest::Load(const std::string& file, const std::string& key, const char* group, int32_t* count) {
    CGlobalResume load(Vm().Image(), Pages(), Vm().Compression());
    if (group) load.SetGroup(group);
    int32_t restored = -1;
    const bool loaded = load.Load(key, platform::ToSystemPath(PathOf(file)).c_str(), restored);
    if (count) *count = restored;
    return loaded;
}

// Skips the file and its compression, so a test can check the parsing of damaged bytes alone. The
// name passed on is just a label here, as no such file is opened.
bool GlobalSaveTest::LoadBytes(const std::string& bytes, const std::string& key, int32_t* count) {
    CGlobalResume load(Vm().Image(), Pages(), Vm().Compression());
    CByteReader reader;
    EXPECT_TRUE(reader.Assign(static_cast<int32_t>(bytes.size()), bytes.data()));
    int32_t restored = -1;
    const bool loaded = load.LoadData(reader, key, "test.sav", restored);
    if (count) *count = restored;
    return loaded;
}

std::string GlobalSaveTest::Unwrapped(const std::string& file) {
    CByteBlock block;
    EXPECT_TRUE(ReadCompressedFile(block, Vm().Compression(), PathOf(file).c_str()));
    return std::string(reinterpret_cast<const char*>(block.Data()), static_cast<size_t>(block.Size()));
}

// Reads the records without applying them, so the machine's globals stay as they are.
SGlobalSaveData GlobalSaveTest::Parsed(const std::string& file, const std::string& key) {
    const std::string bytes = Unwrapped(file);
    CByteReader reader;
    reader.Assign(static_cast<int32_t>(bytes.size()), bytes.data());
    SGlobalSaveData data;
    EXPECT_EQ(ReadGlobalSaveData(reader, key, data), EGlobalSaveRead::Ok);
    return data;
}

void GlobalSaveTest::WriteWrapped(const std::string& file, const std::string& bytes) {
    ASSERT_TRUE(WriteCompressedFile(Vm().Compression(), PathOf(file).c_str(), bytes.data(),
                                    static_cast<int32_t>(bytes.size())));
}

void SaveFileBuilder::AddGlobal(int32_t type, int32_t value, const std::string& name) {
    // The index is taken before the global is added, so it is that of the new entry. objects[0],
    // the root record, must already exist.
    objects[0].entries.push_back(static_cast<int32_t>(globals.size()));
    globals.push_back({type, value, name});
}

// Puts together key, header, group text, five sections and tail. Sizes and counts come from the
// lists, but nothing checks that they agree with each other, which lets a test describe a file
// that contradicts itself.
std::string SaveFileBuilder::Bytes() const {
    auto text = [](const std::string& s) { return s + std::string(1, '\0'); };
    auto word = [](int32_t v) { return LittleEndian32Bytes(static_cast<uint32_t>(v)); };
    std::string sections[5];
    for (const Object& object : objects) {
        sections[0] += word(object.kind) + text(object.name) + word(static_cast<int32_t>(object.entries.size()));
        for (int32_t entry : object.entries) sections[0] += word(entry);
    }
    for (const Entry& entry : globals) sections[1] += word(entry.type) + word(entry.value) + text(entry.name) + word(1);
    for (const std::string& s : strings) sections[2] += text(s);
    for (const Array& array : arrays) {
        // The sizes are written as given, even when their number differs from the rank.
        sections[3] += word(array.rank);
        for (int32_t dim : array.dims) sections[3] += word(dim);
        sections[3] += word(static_cast<int32_t>(array.leaves.size()));
        for (const auto& leaf : array.leaves) {
            sections[3] += word(static_cast<int32_t>(leaf.size()));
            for (int32_t value : leaf) sections[3] += word(value) + word(10);
        }
    }
    for (const Entry& entry : members) sections[4] += word(entry.type) + word(entry.value) + text(entry.name);

    const std::string head = text(key);
    // Below version 5 there is no group text, and the first section moves forward accordingly.
    const std::string groupText = version >= 5 ? text(group) : "";
    // Fourteen words of four bytes make the 56. The first four are set here; the rest are five
    // pairs of section offset and count.
    int32_t header[14] = {1000, version, 56, static_cast<int32_t>(globals.size())};
    const int32_t counts[5] = {static_cast<int32_t>(objects.size()), static_cast<int32_t>(globals.size()),
                               static_cast<int32_t>(strings.size()), static_cast<int32_t>(arrays.size()),
                               static_cast<int32_t>(members.size())};
    // Offsets count from the start of the key. Key "KEY" with its zero byte is 4, plus 56, plus 1
    // for an empty group text, so the objects start at 61.
    int32_t offset = static_cast<int32_t>(head.size() + 56 + groupText.size());
    for (int section = 0; section < 5; ++section) {
        header[4 + 2 * section] = offset;
        header[5 + 2 * section] = counts[section];
        offset += static_cast<int32_t>(sections[section].size());
    }
    // Applied after all computed values, so an override wins: {5, 0} claims no object records
    // although their bytes are still written. Indices must lie within 0 to 13.
    for (const auto& [index, value] : overrides) header[index] = value;
    std::string bytes = head;
    for (int32_t value : header) bytes += word(value);
    bytes += groupText;
    for (const std::string& section : sections) bytes += section;
    // The tail follows the last section and is not counted by any header word.
    return bytes + tail;
}
