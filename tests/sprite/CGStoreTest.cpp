// Where CGs come from, on the real decoder, archive reader, encoder and surface factory:
// the cache's budget and order, the loose development folders and their masks, the
// archive before the OBD file, cutting, image files, saving, and the colour operations.
#include "CGStore.h"
#include "PixelOperations.h"

#include "ArchiveWriter.h"
#include "FilePath.h"
#include "File.h"
#include "ImageFiles.h"
#include "MessageBoxLog.h"
#include "OutsideInterface.h"
#include "TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The range constructor keeps zero bytes, so binary images and archives pass through WriteFile's
// string at their full length.
std::string Bytes(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// An OBD file holding given members, counting what is asked of it.
class FakeOBDFile final : public IOBDFile {
  public:
    // Buffers are made through a function pointer, so this class needs no knowledge of the memory
    // type declared further down.
    explicit FakeOBDFile(IMemory* (*makeMemory)()) : makeMemory_(makeMemory) {}
    // The file is a member of the fixture, which owns its lifetime. The counts are constant and
    // nothing is deleted on release.
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
    IMemory* Load(int32_t number) override {
        // A request for a number that is not held counts too. The damaged-archive test relies on
        // this to see that the OBD file was asked although it is still empty there.
        ++loads;
        auto member = members.find(number);
        if (member == members.end()) return nullptr;
        IMemory* memory = makeMemory_();
        // An empty member makes Alloc(0) fail. GetBuffer then returns null, the copy moves
        // nothing, and the caller still receives a buffer, of size 0. The buffer goes out with the
        // single reference it was created with.
        memory->Alloc(static_cast<int32_t>(member->second.size()));
        std::copy(member->second.begin(), member->second.end(), memory->GetBuffer());
        return memory;
    }
    bool Exists(int32_t number) override { return members.count(number) != 0; }
    bool IsOpen() override { return true; }
    int32_t GetCount() override { return static_cast<int32_t>(members.size()); }
    const int32_t* GetRange() override { return range_; }
    const char* GetLinkFileName() override { return "fake.dat"; }
    const char* GetDataFileName() override { return "fake.obd"; }

    std::map<int32_t, std::vector<uint8_t>> members;
    int loads = 0;

  private:
    IMemory* (*makeMemory_)();
    int32_t range_[2] = {0, 0};
};

// A buffer as the archive reader hands them out, from a surface of the decoder's library.
class PlainMemory final : public IMemory {
  public:
    int32_t AddRef() override { return ++references; }
    int32_t Release() override {
        // The count is copied to a local first, because after delete this the member may no longer
        // be read.
        const int32_t left = --references;
        if (left == 0) delete this;
        return left;
    }
    // The comma expression runs assign, which zero-fills the buffer, and then yields true. A size
    // below 1 short-circuits to false and leaves the old contents as they were.
    bool Alloc(int32_t size) override { return size >= 1 && (bytes.assign(size, 0), true); }
    // Unlike Alloc, this keeps the existing bytes up to the new size and zero-fills what is added.
    bool Resize(int32_t size) override { return size >= 1 && (bytes.resize(size), true); }
    void Clear() override { bytes.clear(); }
    int32_t GetSize() override { return static_cast<int32_t>(bytes.size()); }
    uint8_t* GetBuffer() override { return bytes.empty() ? nullptr : bytes.data(); }
    std::vector<uint8_t> bytes;
    // A new buffer starts with its creator's reference, so one Release without a further AddRef
    // deletes it.
    int32_t references = 1;
};

// A depth the encoder does not take.
class TwentyFourBitSurface final : public ISurface {
  public:
    // The test keeps this surface on the stack, so Release must not delete it.
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
    // Three bytes a pixel and six a row, without padding: pixel (1, 1) starts at 3 + 6 = 9 and
    // ends with the last of the 12 bytes.
    uint8_t* PixelAddress(int32_t x, int32_t y) override { return pixels + 3 * x + 6 * y; }
    uint8_t* AlphaAddress(int32_t, int32_t) override { return nullptr; }
    int32_t Width() override { return 2; }
    int32_t Height() override { return 2; }
    int32_t BitsPerPixel() override { return 24; }
    int32_t Pitch() override { return 6; }
    int32_t AlphaPitch() override { return 0; }
    bool HasPixel() override { return true; }
    bool HasAlpha() override { return false; }
    uint8_t pixels[12] = {};
};

// Each test gets a store wired to the real libraries and to a fake OBD file, with a temporary
// folder as the current folder. The archive and the loose folders stay out of play until a test
// calls OpenArchive or UseLooseFolders, so the tests can show what each source adds.
class CGStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The old folder must be read before the change. The tests use relative paths such as "CG"
        // and "saved.png", which then resolve inside the temporary folder.
        previousFolder = platform::GetCurrentFolder();
        ASSERT_TRUE(platform::SetCurrentFolder(platform::ToSystemPath(game.Path())));
        store.decoder = decoder.get();
        store.surfaceFactory = factory.get();
        store.graph = graph.get();
        store.obdFile = &obd;
        // 16 MiB is far more than the small pictures here take, so nothing is evicted unless a
        // test lowers the budget, as the first one does.
        store.cache.SetBudget(16 << 20);
    }
    void TearDown() override {
        // The cache is emptied while the archive and the libraries' objects are still there.
        store.cache.Clear();
        if (archive) archive->Release();
        // Going back here, before the members are destroyed, means the temporary folder is no
        // longer the current one when its object goes away, and the next test starts where this
        // one did.
        platform::SetCurrentFolder(previousFolder);
    }
    // The archive beside the game, opened as the engine opens it.
    void OpenArchive(const std::vector<vrcpack::Member>& members, size_t keepBytes = SIZE_MAX) {
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(vrcpack::BuildArchive(members, {true, false}, bytes, error)) << error;
        bytes.resize(std::min(bytes.size(), keepBytes));
        game.WriteFile("codeCG.vrc", Bytes(bytes));
        archive = static_cast<IVRCArchive*>(archiveFactory.Create()(&IID_IVRCArchive));
        if (archive->Open(platform::ToSystemPath(game.Path("codeCG.vrc")).c_str())) {
            store.archive = archive;
        }
    }
    // Call this after the test has written its files under CG, as both users do, because the scan
    // runs once, here.
    void UseLooseFolders() {
        store.looseFolder.SetEnabled(true);
        store.looseFolder.Scan();
    }
    // The surface's B, G, R, A bytes equal the image's (alpha only when `alpha`).
    static void ExpectPicture(ISurface* surface, const STestImage& image, bool alpha, const char* what) {
        // The assertions stop at the first difference, but a fatal failure ends this helper and
        // not the test that called it.
        ASSERT_NE(surface, nullptr) << what;
        ASSERT_EQ(surface->Width(), image.width) << what;
        ASSERT_EQ(surface->Height(), image.height) << what;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                for (int c = 0; c < (alpha ? 4 : 3); ++c)
                    ASSERT_EQ(surface->PixelAddress(x, y)[c], image.At(x, y)[c]) << what << " " << x << "," << y;
    }

    // Being static, it converts to the plain function pointer that FakeOBDFile takes.
    static IMemory* NewMemory() { return new PlainMemory; }

    TemporaryFolder game{"orbisk-cg"};
    std::string previousFolder;
    COutsideObject<IDecodeCG> decoder{"Pelvor.so", IID_IDecodeCG};
    COutsideObject<ISurfaceFactory> factory{"Glimmerine.so", IID_ISurfaceFactory};
    COutsideObject<IGraph3> graph{"Lindeth.so", IID_IGraph3};
    COutsideObject<IEncodeCG> encoder{"Quistal.so", IID_IEncodeCG}; // keeps the library loaded
    COutsideObject<IVRCArchive> archiveFactory{"Ambrel.so", IID_IVRCArchive};
    // The fixture's own reference to the reader, kept apart from store.archive, which a test may
    // set to null while this one still has to be released.
    IVRCArchive* archive = nullptr;
    FakeOBDFile obd{&CGStoreTest::NewMemory};
    // Declared last and therefore destroyed first, while the decoder, factory, graph and OBD file
    // it was given still exist.
    CGStore store;
};

// --- The cache ---

TEST_F(CGStoreTest, TheCacheKeepsTheMostRecentlyUsedWithinItsBudgetAndAlwaysTheNewest) {
    // The budget is 1,048,576 bytes: three surfaces of 307,200 bytes fit, with 921,600 in total,
    // but a fourth would make 1,228,800.
    store.cache.SetBudget(1 << 20);
    auto surface = [&](int32_t width, int32_t height) { return factory->CreatePixelOnly(width, height, 32); };
    ISurface* large = surface(800, 600); // 1,920,000 bytes: alone over the budget
    // A pitch of 800 * 4 confirms that rows have no padding, which the byte counts below depend
    // on.
    ASSERT_EQ(large->Pitch(), 3200);
    store.cache.Add(1, large);
    EXPECT_EQ(store.cache.Count(), 1u) << "the entry just added stays";
    EXPECT_EQ(store.cache.BytesUsed(), 1920000u);
    ISurface* small = surface(300, 256); // 307,200 bytes each
    store.cache.Add(2, small);
    EXPECT_EQ(store.cache.Find(1), nullptr) << "the next CG evicts it";
    EXPECT_EQ(store.cache.BytesUsed(), 307200u);
    // This is the test's own reference from creation, separate from the one the cache held.
    large->Release();

    ISurface* third = surface(300, 256);
    ISurface* fourth = surface(300, 256);
    ISurface* fifth = surface(300, 256);
    store.cache.Add(3, third);
    store.cache.Add(4, fourth); // 2, 3, 4: 921,600 bytes
    // Find hands out a reference of its own, which is why the test releases the result as well as
    // the surface it created.
    ISurface* found = store.cache.Find(2); // 2 moves to the front
    EXPECT_EQ(found, small);
    found->Release();
    // From newest to oldest the order is now 5, 2, 4, 3. Dropping 3 brings the total from
    // 1,228,800 back to 921,600, so the eviction stops there.
    store.cache.Add(5, fifth); // over the budget: the least recently used, 3, goes
    EXPECT_EQ(store.cache.Count(), 3u);
    for (int32_t cg : {2, 4, 5}) {
        ISurface* kept = store.cache.Find(cg);
        EXPECT_NE(kept, nullptr) << cg;
        if (kept) kept->Release();
    }
    EXPECT_EQ(store.cache.Find(3), nullptr);
    // A result of 0 means that the test held the last reference, so the cache kept none.
    EXPECT_EQ(third->Release(), 0) << "an evicted CG's reference is given back";
    for (ISurface* s : {small, fourth, fifth})
        s->Release();
}

TEST_F(CGStoreTest, FilingANumberTwiceIsShownAndChangesNothing) {
    // The log has to exist before the second Add, whose message it records.
    MessageBoxLog boxes;
    ISurface* first = factory->CreatePixelOnly(4, 4, 32);
    ISurface* second = factory->CreatePixelOnly(8, 8, 32);
    store.cache.Add(7, first);
    store.cache.Add(7, second);
    EXPECT_THAT(boxes.Lines(),
                ElementsAre("Ferrimont.dll\tＣＧキャッシュへのサーフェス登録で、すでにＣＧが登録されていました"));
    ISurface* found = store.cache.Find(7);
    // The two surfaces differ in size and address, so the pointer comparison shows that the first
    // entry was not replaced.
    EXPECT_EQ(found, first);
    found->Release();
    EXPECT_EQ(second->Release(), 0) << "the refused surface took no reference";
    first->Release();
}

// --- The fetch ---

TEST_F(CGStoreTest, EachSourceIsTriedInTurnAndAListedCGThatFailsEndsTheFetch) {
    const STestImage inArchive = PatternImage(5, 4, 1);
    const STestImage inObd = PatternImage(3, 3, 2);
    std::vector<uint8_t> truncated = EncodePng(PatternImage(6, 6, 3), PngKind::Rgb);
    // Half of the encoded file keeps the PNG's beginning but loses its end, so this entry starts
    // like an image, unlike the garbage of CG 3.
    truncated.resize(truncated.size() / 2);
    OpenArchive({{2, "CG00002.bmp", EncodeBmp(inArchive, BmpKind::Rgb24)},
                 {3, "CG00003.bmp", {'g', 'a', 'r', 'b', 'a', 'g', 'e'}},
                 {6, "CG00006.png", truncated}});
    ASSERT_NE(store.archive, nullptr);
    // The OBD file also holds good pictures for 3 and 6. If the fetch wrongly went on after a bad
    // archive entry, it would succeed and be noticed.
    for (int32_t cg : {3, 4, 6})
        obd.members[cg] = EncodeBmp(inObd, BmpKind::Rgb24);

    ISurface* fromArchive = store.Fetch(2);
    ExpectPicture(fromArchive, inArchive, false, "archive");
    ISurface* again = store.Fetch(2);
    // Both fetches return the same surface, each with its own reference, so the loop at the end
    // releases it twice.
    EXPECT_EQ(again, fromArchive) << "the second fetch comes from the cache";
    EXPECT_EQ(obd.loads, 0);
    for (int32_t listed : {3, 6}) {
        EXPECT_EQ(store.Fetch(listed), nullptr) << listed;
        EXPECT_EQ(obd.loads, 0) << "a CG the archive lists is not looked for in the OBD file";
    }
    ISurface* fromObd = store.Fetch(4);
    ExpectPicture(fromObd, inObd, false, "OBD file");
    EXPECT_EQ(store.Fetch(99), nullptr);
    // The two entries are CG 2 from the archive and CG 4 from the OBD file; 3, 6 and 99 left none.
    EXPECT_EQ(store.cache.Count(), 2u) << "failed fetches file nothing";
    for (ISurface* s : {fromArchive, again, fromObd})
        if (s) s->Release();
}

TEST_F(CGStoreTest, DamagedArchivesAndImagesFailWithoutACrash) {
    const std::vector<uint8_t> good = EncodeBmp(PatternImage(4, 4), BmpKind::Rgb24);
    int opened = 0;
    for (size_t keep : {size_t{0}, size_t{10}, size_t{40}, good.size() + 20, SIZE_MAX}) {
        // The counter is reset for each length because the check below asks whether this round's
        // fetch reached the OBD file. That file has no members yet, so the fetch from it fails but
        // is still counted.
        obd.loads = 0;
        if (archive) archive->Release();
        archive = nullptr;
        store.archive = nullptr;
        // With the cache empty, each round has to go to a source again.
        store.cache.Clear();
        OpenArchive({{1, "CG00001.bmp", good}}, keep);
        ISurface* surface = store.Fetch(1);
        // An archive that opens gives the CG or nothing; one that does not leaves the OBD file.
        EXPECT_EQ(obd.loads > 0, store.archive == nullptr) << keep;
        // Only the complete archive yields the picture; with each shorter one the fetch must
        // return null, whether or not the archive opened.
        EXPECT_EQ(surface != nullptr, keep == SIZE_MAX) << keep;
        opened += store.archive != nullptr;
        if (surface) surface->Release();
    }
    // Without this, a reader that refused each archive, the whole one included, would leave the
    // branch for opened archives untried.
    EXPECT_GE(opened, 1);
    // Images cut short, grown too large or made of noise, straight from the OBD file.
    std::vector<uint8_t> oversized = good;
    // A BMP stores its width little-endian at offset 18, so these bytes read 0x7FFFFFFF, or
    // 2,147,483,647. Any size computed from it in 32 bits would overflow.
    oversized[18] = 0xFF, oversized[19] = 0xFF, oversized[20] = 0xFF, oversized[21] = 0x7F; // width
    obd.members[2] = std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2);
    obd.members[3] = oversized;
    obd.members[4] = std::vector<uint8_t>(300, 0xA5);
    // Load answers this one with a buffer of size 0 whose address is null.
    obd.members[5] = {};
    // With no archive set, the fetches below reach the OBD file. The reader itself is still
    // released in TearDown.
    store.archive = nullptr;
    for (int32_t cg : {2, 3, 4, 5})
        EXPECT_EQ(store.Fetch(cg), nullptr) << cg;
}

TEST_F(CGStoreTest, LooseFilesWinInDevelopmentModeAndTheirMaskGivesTheAlpha) {
    const STestImage picture = PatternImage(6, 5, 4);
    STestImage mask = PatternImage(6, 5, 5);
    const STestImage archived = PatternImage(6, 5, 6);
    // This PNG has no alpha of its own, so the alpha checked later can only come from the mask
    // beside it.
    game.WriteFile("CG/CG00005.png", Bytes(EncodePng(picture, PngKind::Rgb)));
    game.WriteFile("CG/SP/CG00005.bmp", Bytes(EncodeBmp(mask, BmpKind::Grey8)));
    game.WriteFile("CG/CG00012.jpg", Bytes(EncodeJpeg(SmoothImage(6, 5), false)));
    // The mask is 7 pixels wide and the picture 6, so the two cannot be matched pixel by pixel.
    game.WriteFile("CG/SP/CG00012.bmp", Bytes(EncodeBmp(PatternImage(7, 5), BmpKind::Grey8))); // another size
    game.WriteFile("CG/CG00013.bmp", "not an image");
    game.WriteFile("CG/cg00014.bmp", Bytes(EncodeBmp(picture, BmpKind::Rgb24))); // names count by bytes
    OpenArchive({{5, "CG00005.bmp", EncodeBmp(archived, BmpKind::Rgb24)},
                 {12, "CG00012.bmp", EncodeBmp(archived, BmpKind::Rgb24)},
                 {13, "CG00013.bmp", EncodeBmp(archived, BmpKind::Rgb24)},
                 {14, "CG00014.bmp", EncodeBmp(archived, BmpKind::Rgb24)}});

    // Outside development mode the folders are not read at all.
    ISurface* released = store.Fetch(5);
    ExpectPicture(released, archived, false, "not in development mode");
    released->Release();
    // Otherwise the next fetch of 5 would be answered with the archive's picture from the cache,
    // before the loose folder had its turn.
    store.cache.Clear();
    EXPECT_FALSE(store.looseFolder.Exists(5));

    UseLooseFolders();
    ISurface* loose = store.Fetch(5);
    ASSERT_NE(loose, nullptr);
    EXPECT_TRUE(loose->HasAlpha());
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(loose->PixelAddress(x, y)[c], picture.At(x, y)[c]);
            // The expected alpha is taken from the mask's image, which was made with another seed
            // than the picture.
            ASSERT_EQ(loose->PixelAddress(x, y)[3], mask.At(x, y)[3]);
        }
    loose->Release();
    for (int32_t cg : {12, 13, 14}) { // a misfit mask, a broken file, another case: the archive's
        ISurface* surface = store.Fetch(cg);
        ExpectPicture(surface, archived, false, "falls through to the archive");
        if (surface) surface->Release();
    }
    // Existence goes by the file's name: 12 counts as present although its mask has just kept the
    // loose picture from being used.
    EXPECT_TRUE(store.looseFolder.Exists(12));
    EXPECT_FALSE(store.looseFolder.Exists(14));
    std::vector<std::string> names;
    ListFolderFiles("CG", names);
    // Upper case sorts before lower case by byte value, so cg00014.bmp comes last. The SP
    // subfolder is left out.
    EXPECT_THAT(names, ElementsAre("CG00005.png", "CG00012.jpg", "CG00013.bmp", "cg00014.bmp")) << "no folders";
}

TEST_F(CGStoreTest, ExistenceAndFormatAskTheirOwnSources) {
    OpenArchive({{2, "CG00002.bmp", EncodeBmp(PatternImage(2, 2), BmpKind::Rgb24)}});
    obd.members[3] = EncodePng(PatternImage(2, 2), PngKind::Rgba);
    // One letter is no image, yet Exists(4) is true once the folders are scanned, so the question
    // is answered without decoding.
    game.WriteFile("CG/CG00004.jpg", "x");
    EXPECT_TRUE(store.Exists(2));
    EXPECT_EQ(store.GetFormat(2), -1) << "only the OBD file is asked for the format";
    EXPECT_TRUE(store.Exists(3));
    EXPECT_EQ(store.GetFormat(3), kCGFormatPng);
    // The file is already on disk here, but the loose folders are not yet enabled.
    EXPECT_FALSE(store.Exists(4));
    UseLooseFolders();
    EXPECT_TRUE(store.Exists(4));
    EXPECT_FALSE(store.Exists(5));

    CGMetrics metrics{};
    ASSERT_TRUE(store.GetMetrics(3, metrics));
    EXPECT_EQ(metrics.width, 2);
    EXPECT_EQ(metrics.bitsPerPixel, 32);
    EXPECT_EQ(metrics.hasPixel, 1);
    EXPECT_EQ(metrics.hasAlpha, 1);
    EXPECT_FALSE(store.GetMetrics(5, metrics));
}

// --- Cuts, files and saving ---

TEST_F(CGStoreTest, ACutIsLimitedToTheCGAndKeepsItsPlanes) {
    const STestImage picture = PatternImage(100, 4, 7);
    obd.members[1] = EncodePng(picture, PngKind::Rgba);
    struct Case {
        SpriteRect rect;
        int32_t width; // 0: fails
        int32_t firstColumn;
    };
    // The rectangle is clipped to the 100 by 4 picture. From x -10, width 50 ends at 40, leaving
    // columns 0 to 39; from x 90 it leaves 10 columns, and rows 1 to 3. A start at 100 or at row 4
    // lies just past the edge and leaves nothing. In the last case x + width exceeds 32 bits and
    // must still fail rather than wrap into the picture.
    const Case cases[] = {{{-10, 0, 50, 4}, 40, 0}, {{90, 1, 50, 9}, 10, 90}, {{100, 0, 5, 4}, 0, 0},
                          {{0, 4, 5, 4}, 0, 0},     {{INT32_MAX, 0, INT32_MAX, 4}, 0, 0}};
    for (const Case& c : cases) {
        ISurface* cut = store.FetchCut(1, c.rect);
        if (c.width == 0) {
            EXPECT_EQ(cut, nullptr) << c.rect.x;
            continue;
        }
        ASSERT_NE(cut, nullptr) << c.rect.x;
        EXPECT_EQ(cut->Width(), c.width);
        EXPECT_TRUE(cut->HasAlpha());
        // Both successful cases reach past or up to the bottom edge, so the cut's height is 4
        // minus its first row: 4, then 3.
        const int32_t top = std::max(c.rect.y, 0);
        EXPECT_EQ(cut->Height(), 4 - top);
        // The cut's row 0 is compared with the picture's row top, on all four channels, so an
        // offset in either direction would show.
        for (int32_t x = 0; x < c.width; ++x)
            for (int channel = 0; channel < 4; ++channel)
                ASSERT_EQ(cut->PixelAddress(x, 0)[channel], picture.At(c.firstColumn + x, top)[channel]);
        cut->Release();
    }
}

TEST_F(CGStoreTest, ImageFilesAreDecodedWithoutEnteringTheCache) {
    const STestImage picture = PatternImage(3, 2, 8);
    game.WriteFile("picture.bmp", Bytes(EncodeBmp(picture, BmpKind::Argb32TopDown)));
    game.WriteFile("empty.bmp", "");
    game.WriteFile("noise.bmp", std::string(64, '\x42'));
    ISurface* surface = store.DecodeFile("picture.bmp");
    ExpectPicture(surface, picture, true, "file");
    surface->Release();
    EXPECT_EQ(store.cache.Count(), 0u);
    // No test file was written under CG here, so that name is missing as well.
    for (const char* path : {"empty.bmp", "noise.bmp", "missing.bmp", "CG"})
        EXPECT_EQ(store.DecodeFile(path), nullptr) << path;
    EXPECT_EQ(store.DecodeFile(nullptr), nullptr);
}

TEST_F(CGStoreTest, SavingReplacesTheFileWholeOrLeavesItAlone) {
    const STestImage picture = PatternImage(4, 3, 9);
    obd.members[1] = EncodePng(picture, PngKind::Rgba);
    ISurface* surface = store.Fetch(1);
    ASSERT_NE(surface, nullptr);
    game.WriteFile("saved.png", "old contents");
    ASSERT_TRUE(store.Save(surface, "saved.png"));
    // DecodeFile reads from disk, whereas Fetch(1) would return the cached surface and prove
    // nothing about the saved file.
    ISurface* reread = store.DecodeFile("saved.png");
    ExpectPicture(reread, picture, true, "saved and read back");
    reread->Release();

    // A surface the encoder refuses, and a folder that does not exist: nothing is written.
    game.WriteFile("kept.png", "old contents");
    TwentyFourBitSurface refused;
    EXPECT_FALSE(store.Save(&refused, "kept.png"));
    EXPECT_EQ(game.ReadFile("kept.png"), "old contents");
    EXPECT_FALSE(store.Save(surface, "missing\\saved.png"));
    // Save does not create the folder named in the path.
    EXPECT_FALSE(platform::IsDirectory("missing"));
    EXPECT_FALSE(store.Save(nullptr, "kept.png"));
    surface->Release();
    std::vector<std::string> names;
    // The current folder is the temporary one and this test opens no archive, so the two names are
    // its complete contents.
    ListFolderFiles(".", names);
    EXPECT_THAT(names, ElementsAre("kept.png", "saved.png")) << "no temporary file is left behind";
}

// --- The colour operations ---

TEST_F(CGStoreTest, BlendAMapBinCopiesColoursWhoseAlphaReachesTheBorder) {
    struct Case {
        int32_t dstX, border;
        int32_t firstColumn, sourceShift; // first destination column written, source column offset
    };
    // Borders are clamped to 0 to 255: 300 acts as 255 and -5 as 0. With dstX -2 the first two
    // source columns fall off the left, so destination column 0 receives source column 2 and
    // columns 4 and 5 receive nothing. With dstX 3, columns 3 to 5 receive source columns 0 to 2.
    const Case cases[] = {{0, 0, 0, 0}, {0, 300, 0, 0}, {-2, 128, 0, 2}, {3, -5, 3, -3}};
    STestImage sourceImage = PatternImage(6, 3, 10);
    // These neighbours straddle the highest border: with 300 clamped to 255, the pixel with alpha
    // 255 is copied and the one with 254 is not.
    sourceImage.At(1, 1)[3] = 255;
    sourceImage.At(2, 1)[3] = 254;
    for (const Case& c : cases) {
        ISurface* destination = factory->Create(6, 3, 32);
        ISurface* source = factory->Create(6, 3, 32);
        // A known background lets the loop below tell a pixel that was left alone from one that
        // was copied.
        graph->FillColorAndAlpha(destination, 0, 0, 6, 3, 1, 2, 3, 77);
        for (int y = 0; y < 3; ++y)
            std::memcpy(source->PixelAddress(0, y), sourceImage.At(0, y), 24);
        BlendAMapBin(destination, c.dstX, 0, source, 0, 0, 6, 3, c.border);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x) {
                const uint8_t* d = destination->PixelAddress(x, y);
                const int sx = x + c.sourceShift;
                // This works out the rule independently of BlendAMapBin: the pixel lies in the
                // written columns, its source column exists, and the source alpha is at least the
                // clamped border.
                const bool copied = x >= c.firstColumn && sx >= 0 && sx < 6 &&
                                    sourceImage.At(sx, y)[3] >= std::clamp(c.border, 0, 255);
                // The fill took its colour as red, green, blue, while pixels are stored blue
                // first, so the comparison reads this array backwards through 2 - channel.
                const uint8_t expected[3] = {1, 2, 3};
                for (int channel = 0; channel < 3; ++channel)
                    ASSERT_EQ(d[channel], copied ? sourceImage.At(sx, y)[channel] : expected[2 - channel])
                        << c.dstX << " " << x << "," << y;
                ASSERT_EQ(d[3], 77) << "the destination's alpha stays";
            }
        destination->Release();
        source->Release();
    }
    // Null surfaces must be accepted without being touched.
    BlendAMapBin(nullptr, 0, 0, nullptr, 0, 0, 1, 1, 0);
}

TEST_F(CGStoreTest, RotateRGBTurnsTheColourBytesAndKeepsAlpha) {
    ISurface* surface = factory->Create(4, 2, 32);
    const uint8_t pixel[4] = {10, 20, 30, 40};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            std::memcpy(surface->PixelAddress(x, y), pixel, 4);
    struct Case {
        int32_t rotate;
        uint8_t b, g, r;
    };
    // One turn moves red into blue, blue into green and green into red, so 10, 20, 30 becomes 30,
    // 10, 20. Counts work modulo 3, negative ones included: 4 acts as 1, -1 acts as 2, and 3
    // changes nothing.
    for (const Case& c : {Case{1, 30, 10, 20}, Case{4, 30, 10, 20}, Case{-1, 20, 30, 10}, Case{2, 20, 30, 10},
                          Case{3, 10, 20, 30}}) {
        // Width 3 from x -1 covers columns -1 to 1, and height 5 from row 1 runs past the two-row
        // surface; both are clipped.
        RotateRGB(surface, -1, 1, 3, 5, c.rotate); // columns 0 and 1 of row 1
        const uint8_t* p = surface->PixelAddress(0, 1);
        EXPECT_THAT(std::vector<uint8_t>(p, p + 4), ElementsAre(c.b, c.g, c.r, 40)) << c.rotate;
        EXPECT_EQ(surface->PixelAddress(1, 1)[0], c.b);
        EXPECT_EQ(surface->PixelAddress(2, 1)[0], 10) << "outside the rectangle";
        EXPECT_EQ(surface->PixelAddress(0, 0)[0], 10);
        // The inverse turn gives the next case the original bytes. In C++ -1 % 3 is -1, so -1
        // takes the other branch and is undone by one turn, as 2 is.
        if (c.rotate % 3 != 0) RotateRGB(surface, -1, 1, 3, 5, c.rotate % 3 == 1 ? 2 : 1); // back again
    }
    for (int turn = 0; turn < 3; ++turn)
        RotateRGB(surface, 0, 0, 4, 2, 1);
    EXPECT_EQ(surface->PixelAddress(3, 1)[2], 30) << "three turns restore the picture";
    surface->Release();
}

} // namespace
