// The real Lorrow.so among the real sprite engine and outside libraries, on the fake host:
// Init's bindings and their failures, and the export entries' rules.
#include "ArchiveWriter.h"
#include "EngineModules.h"
#include "FakeHost.h"
#include "FileContents.h"
#include "FlashTestSupport.h"
#include "LoadedModule.h"
#include "MessageBoxLog.h"
#include "TemporaryFolder.h"
#include "VMArgumentFakes.h"

#include "FilePath.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

// Present only in sanitizer builds.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace {

// Allocations made meanwhile are not reported as leaks.
class LeakCheckPause {
  public:
    LeakCheckPause() {
        if (__lsan_disable) __lsan_disable();
    }
    ~LeakCheckPause() {
        if (__lsan_enable) __lsan_enable();
    }
};

using testing::ElementsAre;
using testing::IsEmpty;

using InitFunction = bool (*)();
using PartGetter = int32_t (*)(int32_t);
using SetCGFunction = bool (*)(int32_t, int32_t, int32_t, int32_t);
using StringSetter = bool (*)(int32_t, IString*, int32_t);

// A string argument whose text is missing.
class NoTextString final : public IString {
  public:
    const char* Get() override { return nullptr; }
    void Set(const char*) override {}
};

class LorrowExportsTest : public ::testing::Test {
  protected:
    // The libraries as a game's LoadDLL list would load them, less those left out.
    void Load(const std::vector<std::string>& leftOut = {}) {
        modules = std::make_unique<EngineModules>(host, leftOut, std::vector<std::string>{"Tressing"});
        for (const char* name : {"Sablewick.so", "Mossbell.so", "Tamsel.so"})
            if (std::find(leftOut.begin(), leftOut.end(), name) == leftOut.end())
                libraries.push_back(std::make_unique<CLoadedModule>(name));
        // The sprite engine needs some of the same libraries: without them its own Init
        // fails (and says so), but its exports are there to bind.
        if (std::find(leftOut.begin(), leftOut.end(), "Tamsel.so") == leftOut.end())
            libraries.back()->Export<bool (*)(IMainSystem*, int32_t)>("Init")(&host, 16);
        lorrow = std::make_unique<CLoadedModule>("Lorrow.so");
    }
    // The game's Flash archive with one member, "movie.swf": a bitmap shown until a Stop.
    void WriteMovieArchive(TemporaryFolder& game) {
        SwfBuilder movie;
        movie.Tag(20, DefineBitsLosslessBody(1, 2, 2, SolidPixels(2, 2, 0, 9, 9, 9)))
            .Tag(CSWFTag::kDefineShape, DefineShapeBody(10, 1))
            .Tag(CSWFTag::kPlaceObject2, PlaceObject2Body(1, 10))
            .Tag(CSWFTag::kDoAction, SwfActionList().Stop().Body())
            .Tag(CSWFTag::kShowFrame);
        std::vector<uint8_t> archive;
        std::string error;
        ASSERT_TRUE(vrcpack::BuildArchive({{0, "movie.swf", movie.Build()}}, {}, archive, error)) << error;
        WriteFileBytes(game.Path("codeMZF.vrc"), std::string(archive.begin(), archive.end()));
        host.gameFolder = platform::ToSystemPath(game.Path()) + "\\";
    }
    template <class Function> Function Export(const char* name) { return lorrow->Export<Function>(name); }
    bool Init() { return Export<InitFunction>("Init")(); }

    void TearDown() override {
        lorrow.reset();
        host.callbacks.ReleaseCallbacks();
        while (!libraries.empty())
            libraries.pop_back();
        modules.reset();
    }

    MessageBoxLog boxes;
    FakeHost host;
    std::unique_ptr<EngineModules> modules;
    std::vector<std::unique_ptr<CLoadedModule>> libraries;
    std::unique_ptr<CLoadedModule> lorrow;
};

TEST_F(LorrowExportsTest, InitBindsEverythingAndPartsAreMadeOnFirstUse) {
    Load();
    auto getZ = Export<PartGetter>("GetPartsZ");
    auto setCG = Export<SetCGFunction>("SetPartsCG");
    EXPECT_TRUE(Export<bool (*)(int32_t)>("SetClickMissSoundNumber")(3)) << "also before Init";
    EXPECT_EQ(getZ(7), 0) << "nothing before Init";
    ASSERT_TRUE(Init());
    EXPECT_EQ(getZ(0), 0);
    EXPECT_EQ(getZ(7), 1);
    EXPECT_EQ(Export<PartGetter>("GetPartsOriginPosMode")(-1), 1);
    EXPECT_FALSE(setCG(7, 0, 0, 4));
    EXPECT_FALSE(setCG(7, 0, 0, -1));
    EXPECT_TRUE(setCG(7, 0, 0, 0)) << "slot 0 is a slot like the others";
    EXPECT_THAT(boxes.Lines(), IsEmpty());
}

TEST_F(LorrowExportsTest, EachMissingLibraryFailsInitWithItsMessage) {
    struct Case {
        const char* leftOut;
        const char* text;
    } cases[] = {
        {"Tamsel.so", "スプライトエンジンの初期化に失敗しました"},
        {"Glimmerine", "サーフェスファクトリの初期化に失敗しました"},
        {"Lindeth", "グラフィックライブラリの初期化に失敗しました"},
        {"Sablewick.so", "圧縮ライブラリの初期化に失敗しました"},
        {"Mossbell.so", "サウンドマネージャの初期化に失敗しました"},
        {"Tressing", "Flashエンジンの初期化に失敗しました"},
        {"Ambrel", "Flashエンジンの初期化に失敗しました"},
    };
    for (const Case& c : cases) {
        MessageBoxLog log;
        Load({c.leftOut});
        EXPECT_FALSE(Init()) << c.leftOut;
        EXPECT_EQ(Export<PartGetter>("GetPartsZ")(7), 0) << "no export works after a failed Init";
        std::vector<std::string> ours;
        for (const std::string& line : log.Lines())
            if (line.rfind("Lorrow.dll\t", 0) == 0) ours.push_back(line);
        EXPECT_THAT(ours, ElementsAre(std::string("Lorrow.dll\t") + c.text)) << c.leftOut;
        TearDown();
    }
}

TEST_F(LorrowExportsTest, ABrokenThumbnailTableIsReportedAndInitStillSucceeds) {
    TemporaryFolder game("lorrow-game");
    std::filesystem::create_directories(game.Path("Data"));
    std::ofstream(game.Path("Data/SaveThumbnailCG.txt")) << "1,";
    host.gameFolder = platform::ToSystemPath(game.Path()) + "\\";
    Load();
    EXPECT_TRUE(Init());
    const std::string path = host.gameFolder + "Data\\SaveThumbnailCG.txt";
    EXPECT_THAT(boxes.Lines(),
                ElementsAre("Lorrow.dll\tセーブサムネイルＣＧ番号対応表ファイル\\n【 " + path + " 】\\nの読み込みに失敗しました"));
}

TEST_F(LorrowExportsTest, AParentThatWouldCloseACycleIsIgnored) {
    Load();
    ASSERT_TRUE(Init());
    auto setParent = Export<void (*)(int32_t, int32_t)>("SetParentPartsNumber");
    auto setPos = Export<void (*)(int32_t, int32_t, int32_t)>("SetPos");
    setParent(2, 1);
    setParent(1, 2);
    setParent(3, 3);
    setPos(1, 10, 0);
    // A frame walks every chain: with a cycle it would never end.
    Export<void (*)(int32_t, bool)>("Update")(16, true);
    EXPECT_EQ(Export<PartGetter>("GetPartsX")(1), 10);
}

TEST_F(LorrowExportsTest, AStringArgumentWithoutTextIsAnEmptyName) {
    TemporaryFolder game("lorrow-game");
    WriteMovieArchive(game);
    Load();
    ASSERT_TRUE(Init());
    FakeVMString movie("movie.swf");
    NoTextString none;
    auto setFlash = Export<StringSetter>("SetPartsFlash");
    ASSERT_TRUE(setFlash(1, &movie, 1));
    EXPECT_FALSE(setFlash(1, &none, 1)) << "no member has an empty name";
    EXPECT_EQ(Export<int32_t (*)(int32_t, int32_t)>("GetPartsFlashEndFrame")(1, 1), -1) << "the movie is gone";
    EXPECT_TRUE(Export<StringSetter>("SetPartsFlashAndStop")(1, &none, 1));
    EXPECT_TRUE(Export<StringSetter>("SetText")(2, &none, 1));
    EXPECT_THAT(boxes.Lines(), IsEmpty());
}

TEST_F(LorrowExportsTest, LibrariesUnloadedBeforeUsLeaveNothingToCallAtOurUnload) {
    // A movie showing a bitmap, whose surface the surface library made.
    TemporaryFolder game("lorrow-game");
    WriteMovieArchive(game);
    Load();
    {
        // The objects that the outside libraries make for us are lost with their libraries.
        LeakCheckPause pause;
        ASSERT_TRUE(Init());
        FakeVMString name("movie.swf");
        EXPECT_TRUE(Export<StringSetter>("SetPartsFlash")(2, &name, 1));
        Export<void (*)(int32_t, bool)>("Update")(16, true);
    }
    // A CG that fails to load keeps its engine sprite number, which our unload would delete;
    // the surface factory, graphics and compression objects, the movie's surface, the
    // archive and its decoder would be released.
    Export<SetCGFunction>("SetPartsCG")(1, 77, 0, 1);
    host.callbacks.ReleaseCallbacks();
    libraries.clear();
    modules.reset();
    lorrow.reset();
    SUCCEED() << "no call into an unloaded library";
}

} // namespace
