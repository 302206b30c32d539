// The real Tamsel.so loaded as the host loads it, started on a fake host and VM, its
// exports called as C functions.
#include "TamselHarness.h"
#include "EngineModules.h"
#include "FakeHost.h"
#include "FilePath.h"
#include "LoadedModule.h"
#include "MessageBoxLog.h"
#include "TamselExports.h"
#include "TemporaryFolder.h"
#include "VMArgumentFakes.h"
#include "ImageFiles.h"

#include "ArchiveWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// --- Start-up ---

TEST_F(TamselTest, StartsWithoutAnyMessageAndRegistersOnceWithTheHost) {
    Load();
    ASSERT_TRUE(Start());
    // One start puts exactly one object in the host's callback list. The vm.errors and boxes
    // checks below cover two separate channels: the VM's own error dialog and plain system message
    // boxes.
    EXPECT_THAT(host.callbacks.objects.size(), 1u);
    EXPECT_THAT(host.vm.errors, IsEmpty());
    EXPECT_THAT(boxes.Lines(), IsEmpty());
    EXPECT_EQ(host.keyState.references, 1);
    EXPECT_EQ(host.mainSurface.references, 2);
    // A second start in the same load builds afresh and does not register again.
    ASSERT_TRUE(Start());
    EXPECT_EQ(host.callbacks.objects.size(), 1u);
    // Still 1 after the second start: an engine that took the key state afresh without giving back
    // the first reference would leave 2 here.
    EXPECT_EQ(host.keyState.references, 1);
}

TEST_F(TamselTest, ARestartReleasesEverythingAndStartsAgainFromTheBeginning) {
    // Three passes give two real restarts, so something left behind by one load can upset the next
    // one.
    for (int run = 0; run < 3; ++run) {
        Load();
        ASSERT_TRUE(Start()) << run;
        ASSERT_TRUE(EXPORT(SP_Create)(1, 8, 8, 1, 2, 3, 255));
        ASSERT_TRUE(EXPORT(Update)());
        EXPECT_EQ(EXPORT(SP_Count)(), 1) << "a restarted run begins with no sprites";
        EndRun();
        // This is checked only after EndRun, because a started module holds host references; the
        // first test sees one on the key state while running.
        EXPECT_TRUE(host.AllReferencesReturned()) << run;
    }
}

// Each row leaves out some libraries and expects one box that lists every interface lost with
// them. The order of the lines belongs to start-up, not to the row: the second row names
// Farrowmede before Ostik and the third Ostik before Farrowmede, yet IOBDFileManager comes before
// IDrawPluginManager in both.
TEST_F(TamselTest, MissingOutsideLibrariesAreNamedInOneMessage) {
    const std::string head = "PRAX初期化エラー(CreateInterface,GetInterface)\n";
    struct Case {
        std::vector<std::string> leftOut;
        std::string missing;
    };
    const Case cases[] = {
        {{"Lindeth"}, "IGraph3取得失敗\n"},
        {{"Farrowmede", "Ostik"}, "IOBDFileManager取得失敗\nIDrawPluginManager取得失敗\n"},
        {{"Ostik", "Pelvor", "Lindeth", "Glimmerine", "Farrowmede"},
         "IOBDFileManager取得失敗\nIDecodeCG取得失敗\nIGraph3取得失敗\nISurfaceFactory取得失敗\nIDrawPluginManager取得失敗\n"},
    };
    for (const Case& c : cases) {
        // A log of its own for each row starts empty, so ElementsAre also proves that this start
        // showed one box and not several.
        MessageBoxLog log;
        Load(c.leftOut);
        EXPECT_FALSE(Start());
        // Before the VM's interfaces are handed over, a plain system box without caption.
        EXPECT_THAT(log.Lines(), ElementsAre(LogLine("", head + c.missing + "\n"))) << c.missing;
        EXPECT_THAT(host.vm.errors, IsEmpty());
        // The run must end inside the loop, since the next row loads the module again with a
        // different set of libraries.
        EndRun();
    }
}

// Services fall into two groups: some are collected and named together in one box, others end
// start-up without a word. As with the libraries, the message has its own order: the second row
// removes ITimer first, but IInputDevice2 is the first line reported.
TEST_F(TamselTest, MissingHostServicesFailWithTheirMessageOrSilently) {
    struct Case {
        std::vector<GUID> removed;
        std::string message; // empty: no message at all
    };
    const std::string head = "PRAX初期化エラー(IMainSystem)\n";
    const Case cases[] = {
        {{IID_IMainSurface, IID_IVM}, head + "IMainSurface取得失敗\nIVM取得失敗\n\n"},
        {{IID_ITimer, IID_IMouseWheel, IID_IWinMsg, IID_IMsgBox, IID_IShutdown, IID_IInputDevice2},
         head + "IInputDevice2取得失敗\nITimer取得失敗\nIMouseWheel取得失敗\nIWinMsg取得失敗\nIMsgBox取得失敗\nIShutdown取得失敗\n\n"},
        {{IID_IWindow}, ""},
        {{IID_IKeyState}, ""},
        {{IID_IReset2}, ""},
        {{IID_IDrumalIni2}, ""},
        {{IID_IVideoMemoryStatus}, ""},
        {{IID_IPentarPath}, ""},
        // The silent ones come first: a missing window wins over a missing surface.
        {{IID_IWindow, IID_IMainSurface}, ""},
    };
    for (const Case& c : cases) {
        MessageBoxLog log;
        // Assignment replaces the whole list, so a service removed by one row is back for the
        // next.
        host.removed = c.removed;
        Load();
        EXPECT_FALSE(Start());
        if (c.message.empty())
            EXPECT_THAT(log.Lines(), IsEmpty());
        else
            EXPECT_THAT(log.Lines(), ElementsAre(LogLine("", c.message)));
        // After a failed start the module stays loaded and its exports can still be called; a
        // frame simply answers false.
        EXPECT_FALSE(EXPORT(Update)());
        EndRun();
        // An abandoned start must give back what it had already taken before it met the missing
        // service.
        EXPECT_TRUE(host.AllReferencesReturned()) << c.message;
    }
}

TEST_F(TamselTest, FailuresAfterTheVMIsKnownGoToItsErrorDialog) {
    struct Case {
        // Run before Load, so a row can change the fake host itself. Only the 16-bit screen row
        // needs this; the other two rows fail through leftOut alone.
        std::function<void(TamselTest&)> arrange;
        std::vector<std::string> leftOut;
        std::string message;
    };
    const Case cases[] = {
        // No broker, or no view-transition library: the engine core cannot start.
        {[](TamselTest&) {}, {"Hostcore"}, "PRAX初期化エラー(Init)\nPraxEngine Init失敗\n\n"},
        {[](TamselTest&) {}, {"Harrowgale"}, "PRAX初期化エラー(Init)\nPraxEngine Init失敗\n\n"},
        {[](TamselTest& t) { t.host.mainSurface.bitsPerPixel = 16; },
         {},
         "メインサーフェスが32bppではありません。\nCorvel.iniに設定を記述してください"},
    };
    for (const Case& c : cases) {
        c.arrange(*this);
        // The fake VM outlives each run, so its errors must be emptied or ElementsAre would also
        // see the text of the row before.
        host.vm.errors.clear();
        Load(c.leftOut);
        EXPECT_FALSE(Start());
        EXPECT_THAT(host.vm.errors, ElementsAre(c.message));
        // The arguments are valid here, sprite 1 at (2, 3), so false comes from the failed start
        // and not from an argument check.
        EXPECT_FALSE(EXPORT(SP_SetPos)(1, 2, 3));
        EndRun();
        EXPECT_TRUE(host.AllReferencesReturned()) << c.message;
        // Restored at the end of each pass, so that a row placed after the 16-bit one would again
        // start on a 32-bit screen.
        host.mainSurface.bitsPerPixel = 32;
    }
}

TEST_F(TamselTest, AVMWithoutGameMessagesStopsStartUpBeforeItsDialogIsKnown) {
    // The VM itself is present but refuses its game message interface. Start-up then has no VM
    // dialog to write to, so the text arrives in a plain box with an empty caption and vm.errors
    // stays empty.
    host.vm.answersGameMsg = false;
    Load();
    EXPECT_FALSE(Start());
    EXPECT_THAT(boxes.Lines(), ElementsAre(LogLine("", "PRAX初期化エラー(IVM->GetInterface())\nIVMGameMsg取得失敗\n\n")));
    EXPECT_THAT(host.vm.errors, IsEmpty());
}

// --- The CG archive beside the code file ---

class TamselArchiveTest : public TamselTest {
  protected:
    void WriteArchive(const std::string& bytes) { game.WriteFile("codeCG.vrc", bytes); }
    // Packs one small entry and writes it as the game's archive; only the rebuilt flag varies.
    // ASSERT_TRUE leaves just this helper when it fails, so the calling test would carry on
    // without the archive.
    void WriteBuiltArchive(bool rebuilt) {
        std::vector<uint8_t> archive;
        std::string error;
        ASSERT_TRUE(vrcpack::BuildArchive({{1, "CG00001.bmp", {1, 2, 3}}}, {rebuilt, false}, archive, error)) << error;
        // Built from an iterator range, so zero bytes inside the archive are kept; a C string
        // constructor would stop at the first one.
        WriteArchive(std::string(archive.begin(), archive.end()));
    }
    // Only the folder is set here and nothing is loaded, because each test has to write its
    // archive before Load and Start. The trailing backslash is needed: ArchivePath and the file
    // names in the tests are appended directly.
    void SetUp() override { host.gameFolder = platform::ToSystemPath(game.Path()) + "\\"; }
    std::string ArchivePath() const { return host.gameFolder + "codeCG.vrc"; }

    TemporaryFolder game{"orbisk-tamsel"};
};

TEST_F(TamselArchiveTest, AnArchiveThatDoesNotOpenIsShownAndTheGameGoesOn) {
    WriteArchive("not an archive");
    Load();
    // A bad archive is not fatal, unlike a missing library: start-up answers true and merely shows
    // a box, this time with the caption Ferrimont.dll.
    EXPECT_TRUE(Start());
    EXPECT_THAT(boxes.Lines(), ElementsAre(LogLine("Ferrimont.dll", "CGVRCファイル【 " + ArchivePath() + " 】の読み込みに失敗しました")));
}

TEST_F(TamselArchiveTest, AnArchiveNotRebuiltIsWarnedAboutOutsideDebugModeOnly) {
    WriteBuiltArchive(false);
    for (bool debugMode : {false, true}) {
        MessageBoxLog log;
        // Set before Load, so that start-up already sees the mode. The archive file is the same in
        // both passes, which leaves the mode as the only difference.
        host.debugMode = debugMode;
        Load();
        EXPECT_TRUE(Start());
        if (debugMode)
            EXPECT_THAT(log.Lines(), IsEmpty());
        else
            EXPECT_THAT(log.Lines(), ElementsAre(LogLine("Ferrimont.dll", "CGVRCファイル【 " + ArchivePath() + " 】\nリビルドされていません")));
        EndRun();
    }
}

TEST_F(TamselArchiveTest, ARebuiltArchiveIsTakenSilentlyAndAMissingLoaderFailsSilently) {
    WriteBuiltArchive(true);
    Load();
    EXPECT_TRUE(Start());
    EndRun();
    // The same good archive is still in the folder; only the library Ambrel is left out. Neither
    // channel was cleared after the first run, so the two IsEmpty checks below cover both starts.
    Load({"Ambrel"});
    EXPECT_FALSE(Start());
    EXPECT_THAT(boxes.Lines(), IsEmpty());
    EXPECT_THAT(host.vm.errors, IsEmpty());
}

TEST_F(TamselArchiveTest, ACGFromTheArchiveIsComposedIntoTheMainSurfaceAtItsPlace) {
    STestImage picture = PatternImage(10, 6, 3);
    std::vector<uint8_t> archive;
    std::string error;
    // CG 4 is a real 10 by 6 bitmap, while CG 5 is listed but holds four bytes that are no image.
    // That separates a CG that exists from one that can be decoded.
    ASSERT_TRUE(vrcpack::BuildArchive({{4, "CG00004.bmp", EncodeBmp(picture, BmpKind::Rgb24)},
                                       {5, "CG00005.bmp", {'n', 'o', 'p', 'e'}}},
                                      {true, false}, archive, error))
        << error;
    WriteArchive(std::string(archive.begin(), archive.end()));
    Load();
    ASSERT_TRUE(Start());
    EXPECT_TRUE(EXPORT(CG_IsExist)(4));
    EXPECT_FALSE(EXPORT(CG_IsExist)(6));
    EXPECT_EQ(EXPORT(CG_GetFormat)(4), -1) << "the archive is not asked for formats";
    EXPECT_FALSE(EXPORT(SP_SetCG)(2, 5)) << "a listed CG that does not decode";
    // SP_SetCG must not leave an empty sprite behind when decoding fails, although other setters
    // create a missing sprite.
    EXPECT_FALSE(EXPORT(SP_IsUsing)(2));
    ASSERT_TRUE(EXPORT(SP_SetCG)(1, 4));
    ASSERT_TRUE(EXPORT(SP_SetPos)(1, 58, 3)); // cut by the right edge of the 64-pixel screen
    ASSERT_TRUE(EXPORT(SP_SetCutCG)(3, 4, -10, 2, 13, 9)); // columns 0 to 2, rows 2 to 5
    ASSERT_TRUE(EXPORT(SP_SetZ)(3, 1));
    // Column 10 is one past the last column of the 10-pixel picture, so nothing remains after
    // clipping and the call is refused.
    EXPECT_FALSE(EXPORT(SP_SetCutCG)(7, 4, 10, 0, 5, 5));
    // The cut is clipped to the picture. Across, -10 + 13 = 3, so columns 0 to 2 remain and the
    // width is 3. Down, 2 + 9 = 11 is limited to the picture height 6, so 6 - 2 = 4 rows remain.
    EXPECT_EQ(EXPORT(SP_GetWidth)(3), 3);
    EXPECT_EQ(EXPORT(SP_GetHeight)(3), 4);
    // Turns the colours of the single pixel (0, 0) of sprite 3. The same call on sprite 99, which
    // does not exist, has no result to test and reports through the VM dialog instead.
    EXPORT(CG_RotateRGB)(3, 0, 0, 1, 1, 1);
    EXPORT(CG_RotateRGB)(99, 0, 0, 1, 1, 1);
    EXPECT_THAT(host.vm.errors, ElementsAre("無効なスプライト番号が使用された\nSP=99\n(CGetSurface::Change)\n"));
    ASSERT_TRUE(EXPORT(Update)());

    FakeMainSurface& screen = host.mainSurface;
    for (int32_t y = 0; y < screen.Height(); ++y)
        for (int32_t x = 0; x < screen.Width(); ++x) {
            // The expected screen is worked out pixel by pixel: black, unless sprite 3 at the top
            // left or sprite 1 at the right covers the place.
            uint8_t want[3] = {0, 0, 0};
            if (x < 3 && y < 4) {
                // Sprite 3 was cut from row 2 on, so its row y is row y + 2 of the picture.
                const uint8_t* p = picture.At(x, y + 2);
                // Only sprite 3's own copy is turned. Its pixel (0, 0) is picture pixel (0, 2),
                // which sprite 1 shows at (58, 5) and which is expected there with its colours
                // unchanged.
                const bool turned = x == 0 && y == 0;
                // The three bytes move round by one place: stored bytes 10, 20, 30 are expected as
                // 30, 10, 20.
                want[0] = turned ? p[2] : p[0], want[1] = turned ? p[0] : p[1], want[2] = turned ? p[1] : p[2];
            } else if (x >= 58 && y >= 3 && y < 9) {
                // Sprite 1 stands at x = 58 on a screen 64 wide, so only its columns 0 to 5 are
                // visible and the other four are cut off.
                std::memcpy(want, picture.At(x - 58, y - 3), 3);
            }
            // Only the three colour bytes are compared; the fourth byte of a screen pixel is left
            // open.
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(screen.PixelAddress(x, y)[c], want[c]) << x << "," << y;
        }
    EXPECT_THAT(boxes.Lines(), IsEmpty());
}

TEST_F(TamselArchiveTest, CGsComeFromImageFilesGoToImageFilesAndAnswerTheirMetrics) {
    STestImage picture = PatternImage(7, 5, 9);
    // The temporary vector lives until the end of the whole statement, so its data pointer is
    // still valid while the string copies the bytes. The second call encodes the same picture
    // again just for its length.
    game.WriteFile("picture.bmp", std::string(reinterpret_cast<const char*>(EncodeBmp(picture, BmpKind::Rgb24).data()),
                                              EncodeBmp(picture, BmpKind::Rgb24).size()));
    std::vector<uint8_t> archive;
    std::string error;
    ASSERT_TRUE(vrcpack::BuildArchive({{4, "CG00004.bmp", EncodeBmp(picture, BmpKind::Rgb24)}}, {true, false}, archive,
                                      error))
        << error;
    WriteArchive(std::string(archive.begin(), archive.end()));
    Load();
    ASSERT_TRUE(Start());

    FakeVMString file{host.gameFolder + "picture.bmp"}, missing{host.gameFolder + "none.bmp"};
    EXPECT_TRUE(EXPORT(SP_SetCGFromFile)(6, &file));
    EXPECT_EQ(EXPORT(SP_GetWidth)(6), 7);
    EXPECT_EQ(EXPORT(SP_GetHeight)(6), 5);
    EXPECT_FALSE(EXPORT(SP_SetCGFromFile)(8, &missing));
    EXPECT_FALSE(EXPORT(SP_SetCGFromFile)(8, nullptr));
    // Neither the missing file nor the null string may leave sprite 8 behind.
    EXPECT_FALSE(EXPORT(SP_IsUsing)(8));

    FakeVMString saved{host.gameFolder + "saved.png"};
    EXPECT_TRUE(EXPORT(SP_SaveCG)(6, &saved));
    // A PNG file starts with a byte outside ASCII followed by the letters PNG, so the comparison
    // begins at index 1.
    EXPECT_EQ(game.ReadFile("saved.png").substr(1, 3), "PNG");
    FakeVMString other{host.gameFolder + "other.png"};
    EXPECT_FALSE(EXPORT(SP_SaveCG)(0, &other));
    EXPECT_FALSE(EXPORT(SP_SaveCG)(9, &other)) << "no such sprite";
    // A refused save must not leave even an empty file in the folder.
    EXPECT_FALSE(std::filesystem::exists(game.Path("other.png")));

    FakeVMStruct metrics{{0, 0, 0, 0, 0, 0, 0}};
    ASSERT_TRUE(EXPORT(CG_GetMetrics)(4, &metrics));
    // Seven pixels of 32 bits need 28 bytes, but the pitch is 32, so rows are padded. The last two
    // members are the planes: the 24-bit bitmap gives a colour plane (1) and no alpha plane (0),
    // which is also why the alpha pitch is 0.
    const std::vector<FakeVMStruct::Member> want{7, 5, 32, 32, 0, 1, 0};
    EXPECT_EQ(metrics.members, want) << "width, height, depth, pitch, alpha pitch, planes";
    EXPECT_FALSE(EXPORT(CG_GetMetrics)(5, &metrics)) << "a CG that is not there says nothing";
    // One member short of the seven that are filled, which gives the first of the two errors
    // below.
    FakeVMStruct tooSmall{{0, 0, 0, 0, 0, 0}};
    FakeVMStruct inner{{0}};
    // The member at index 3 is a structure instead of a number. The error text says 3, so members
    // are counted from zero.
    FakeVMStruct wrongType{{0, 0, 0, &inner, 0, 0, 0}};
    EXPECT_FALSE(EXPORT(CG_GetMetrics)(4, &tooSmall));
    EXPECT_FALSE(EXPORT(CG_GetMetrics)(4, &wrongType));
    // Exactly two texts, in the order of the calls: the request for CG 5 above failed without
    // adding one.
    EXPECT_THAT(host.vm.errors, ElementsAre("CG_GetMetrics内部エラー\n構造体メンバー個数不足\n",
                                            "CG_GetMetrics内部エラー\n構造体メンバー型異常\n3番のメンバ\n"));
}

// --- Sprite exports after a successful start-up ---

class TamselSpriteTest : public TamselTest {
  protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests of this class can
    // rely on a started module.
    void SetUp() override {
        Load();
        ASSERT_TRUE(Start());
    }
};

TEST_F(TamselSpriteTest, ArgumentErrorsShowTheirTextInTheVMDialogAndChangeNothing) {
    struct Case {
        // The lambdas capture nothing, so the module comes in as a parameter. It carries the same
        // name as the fixture's member because EXPORT works on whatever tamsel is in scope.
        std::function<bool(CLoadedModule*)> call;
        std::string message;
    };
    // The texts are compared exactly, irregularities included: SP_SetShow reports itself as
    // SP_Show, and the blend rate and brightness texts end without a line break.
    const Case cases[] = {
        {[](CLoadedModule* tamsel) { return EXPORT(SP_SetPos)(0, 10, 10); }, "SP_SetPos\nnSP=0\nx=10\ny=10\n"},
        {[](CLoadedModule* tamsel) { return EXPORT(SP_SetX)(0, 5); }, "SP_SetX\nnSP=0\nnX=5\n"},
        {[](CLoadedModule* tamsel) { return EXPORT(SP_SetY)(-1, 3); }, "SP_SetY\nnSP=-1\nnY=3\n"},
        {[](CLoadedModule* tamsel) { return EXPORT(SP_SetZ)(1, -1); }, "SP_SetZ\nnSP=1\nnZ=-1\n"},
        {[](CLoadedModule* tamsel) { return EXPORT(SP_SetBlendRate)(1, 256); }, "SP_SetBlendRate\nnSP=1\nnBlendRate=256"},
        {[](CLoadedModule* tamsel) { return EXPORT(SP_SetBlendRate)(1, -1); }, "SP_SetBlendRate\nnSP=1\nnBlendRate=-1"},
        {[](CLoadedModule* tamsel) { return EXPORT(SP_SetBrightness)(2, 300); }, "SP_SetBrightness\nnSP=2\nnBrightness=300"},
        {[](CLoadedModule* tamsel) { return EXPORT(SP_SetShow)(0, true); }, "SP_Show\nnSP=0\nbShow=1\n"},
        {[](CLoadedModule* tamsel) { return EXPORT(SP_SetDrawMethod)(0, 2); }, "SP_SetDrawMethod\nnSP=0\nnMethod=2\n"},
        {[](CLoadedModule* tamsel) { return EXPORT(SP_Delete)(0); }, "SP_Delete\nnSP=0\n"},
        {[](CLoadedModule* tamsel) { return EXPORT(SP_Create)(1, 0, 10, 1, 2, 3, 4); },
         "SP_Create\nサイズ指定エラー\nnSP     = 1\nnWidth  = 0\nnHeight = 10\nrgb=(1,2,3)\nblend = 4\n"},
        {[](CLoadedModule* tamsel) { return EXPORT(SP_CreatePixelOnly)(2, 5, -1); },
         "SP_CreatePixelOnly\nサイズ指定エラー\nnSP     = 2\nnWidth  = 5\nnHeight = -1\n"},
        {[](CLoadedModule* tamsel) { return EXPORT(SP_IsPtIn)(0, 1, 2); }, "SP_IsPtIn\nnSP=0\nx=1\ny=2\n"},
        {[](CLoadedModule* tamsel) { return EXPORT(SP_IsPtInRect)(-3, 1, 2); }, "SP_IsPtInRect\nnSP=-3\nx=1\ny=2\n"},
        {[](CLoadedModule* tamsel) { return EXPORT(SP_SetCG)(1, 0); }, "nSP_SetCG\nnSP=1\nnCG=0\n"},
        {[](CLoadedModule* tamsel) { return EXPORT(SP_SetCG)(0, 5); }, "nSP_SetCG\nnSP=0\nnCG=5\n"},
    };
    for (const Case& c : cases) {
        host.vm.errors.clear();
        EXPECT_FALSE(c.call(tamsel.get())) << c.message;
        EXPECT_THAT(host.vm.errors, ElementsAre(c.message));
        // Several rows use a valid sprite number with one bad value, so a setter that created its
        // sprite before checking would show up as a count of 1.
        EXPECT_EQ(EXPORT(SP_Count)(), 0) << c.message;
    }
    EXPECT_THAT(boxes.Lines(), IsEmpty());
}

TEST_F(TamselSpriteTest, ANewSpriteHasTheDefaultsAndTheBoundaryValuesAreAccepted) {
    // Showing sprite 5 creates it and sets nothing else, so the getters that follow read the
    // defaults.
    ASSERT_TRUE(EXPORT(SP_SetShow)(5, true));
    EXPECT_TRUE(EXPORT(SP_IsUsing)(5));
    EXPECT_TRUE(EXPORT(SP_GetShow)(5));
    EXPECT_EQ(EXPORT(SP_GetBlendRate)(5), 255);
    EXPECT_EQ(EXPORT(SP_GetBrightness)(5), 255);
    EXPECT_EQ(EXPORT(SP_GetZ)(5), 0);
    EXPECT_EQ(EXPORT(SP_GetPosX)(5), 0);
    EXPECT_EQ(EXPORT(SP_GetDrawMethod)(5), 0);
    EXPECT_EQ(EXPORT(Sprite_GetTextureFilterType)(5), 1);
    EXPECT_EQ(EXPORT(SP_GetAlphaClipperSpriteNumber)(5), -1);
    // A sprite made this way has no surface yet, hence width 0, no alpha and a null surface
    // pointer.
    EXPECT_EQ(EXPORT(SP_GetWidth)(5), 0);
    EXPECT_FALSE(EXPORT(SP_ExistAlpha)(5));
    EXPECT_FALSE(EXPORT(SP_IsSuspend)(5));
    EXPECT_EQ(EXPORT(Sprite_GetConstSurface)(5), nullptr);

    // Both ends of 0 to 255 are accepted; their neighbours 256 and -1 are refused in the argument
    // test above.
    EXPECT_TRUE(EXPORT(SP_SetBlendRate)(5, 255));
    EXPECT_TRUE(EXPORT(SP_SetBlendRate)(5, 0));
    EXPECT_TRUE(EXPORT(SP_SetZ)(5, 0));
    EXPECT_TRUE(EXPORT(SP_SetBrightness)(5, 0));
    EXPECT_TRUE(EXPORT(SP_SetDrawMethod)(5, 77)); // stored as given
    EXPECT_EQ(EXPORT(SP_GetDrawMethod)(5), 77);
    EXPECT_EQ(EXPORT(SP_GetBrightness)(5), 0);
    EXPECT_THAT(host.vm.errors, IsEmpty());
}

TEST_F(TamselSpriteTest, SettersCreateMissingSpritesOrActOnlyOnExistingOnes) {
    // Existing-only: nothing is created.
    EXPECT_FALSE(EXPORT(SP_SetMultipleColor)(9, 1, 2, 3));
    EXPECT_FALSE(EXPORT(SP_SetAddColor)(9, 1, 2, 3, 4));
    EXPECT_FALSE(EXPORT(Sprite_SetTextureFilerType)(9, 0));
    EXPECT_FALSE(EXPORT(SP_SetAlphaClipperSpriteNumber)(9, 3));
    EXPECT_FALSE(EXPORT(SP_Suspend)(9));
    EXPECT_FALSE(EXPORT(SP_Resume)(9));
    EXPECT_FALSE(EXPORT(SP_IsUsing)(9));
    EXPECT_FALSE(EXPORT(SP_Delete)(9));

    // Find-or-create.
    EXPECT_TRUE(EXPORT(SP_SetX)(7, 5));
    EXPECT_EQ(EXPORT(SP_GetPosX)(7), 5);
    EXPECT_EQ(EXPORT(SP_GetPosY)(7), 0);
    // Filled with -1 so that the zeros checked below must have been written by the call. Although
    // it only reads, SP_GetSurfaceArea creates sprite 8.
    int32_t area[4] = {-1, -1, -1, -1};
    EXPECT_TRUE(EXPORT(SP_GetSurfaceArea)(8, &area[0], &area[1], &area[2], &area[3]));
    EXPECT_THAT(area, ElementsAre(0, 0, 0, 0));
    EXPECT_TRUE(EXPORT(SP_SetSurfaceArea)(8, 1, 2, 3, 4));
    EXPECT_TRUE(EXPORT(SP_GetSurfaceArea)(8, &area[0], &area[1], &area[2], &area[3]));
    EXPECT_THAT(area, ElementsAre(1, 2, 3, 4));
    EXPECT_TRUE(EXPORT(SP_CreateCustom)(10));
    EXPECT_TRUE(EXPORT(SP_SetSpriteTransformMode)(11, 1));
    // The four are 7, 8, 10 and 11. Sprite 9 is missing from the count because the calls on it
    // created nothing.
    EXPECT_EQ(EXPORT(SP_Count)(), 4);

    // Now that 7 exists the others act on it.
    EXPECT_TRUE(EXPORT(SP_SetAlphaClipperSpriteNumber)(7, 3));
    // Sprite 3 does not exist, so the clipper number is stored without checking that there is such
    // a sprite.
    EXPECT_EQ(EXPORT(SP_GetAlphaClipperSpriteNumber)(7), 3);
    EXPECT_TRUE(EXPORT(SP_Suspend)(7));
    EXPECT_TRUE(EXPORT(SP_IsSuspend)(7));
    EXPECT_TRUE(EXPORT(SP_Resume)(7));
    EXPECT_FALSE(EXPORT(SP_IsSuspend)(7));
    EXPECT_TRUE(EXPORT(SP_SetMultipleColor)(7, 300, -2, 9)); // stored without limits
    // Brightness reads back the first of the three colour values. In this way it can hold 300,
    // which SP_SetBrightness itself refuses.
    EXPECT_EQ(EXPORT(SP_GetBrightness)(7), 300);
    EXPECT_TRUE(EXPORT(Sprite_SetTextureFilerType)(7, 0));
    EXPECT_EQ(EXPORT(Sprite_GetTextureFilterType)(7), 0);

    EXPECT_TRUE(EXPORT(SP_Delete)(7));
    EXPECT_FALSE(EXPORT(SP_IsUsing)(7));
    EXPECT_TRUE(EXPORT(SP_DeleteAll)());
    EXPECT_EQ(EXPORT(SP_Count)(), 0);
}

TEST_F(TamselSpriteTest, CreatedSurfacesAnswerTheirPixelsAlphaAndSize) {
    ASSERT_TRUE(EXPORT(SP_Create)(0, 6, 4, 10, 20, 30, 128)); // number 0 is allowed here
    EXPECT_EQ(EXPORT(SP_GetWidth)(0), 6);
    EXPECT_EQ(EXPORT(SP_GetHeight)(0), 4);
    EXPECT_TRUE(EXPORT(SP_ExistAlpha)(0));
    int32_t r = -1, g = -1, b = -1;
    // (5, 3) is the last pixel of a 6 by 4 surface, the counterpart to the points just outside it
    // tested below.
    ASSERT_TRUE(EXPORT(SP_GetPixelValue)(0, 5, 3, &r, &g, &b));
    EXPECT_THAT((std::vector<int32_t>{r, g, b}), ElementsAre(10, 20, 30));
    EXPECT_EQ(EXPORT(SP_GetAMapValue)(0, 5, 3), 128);

    struct Outside {
        int32_t x, y;
    };
    // One point just past each of the four edges: x = 6 and y = 4 are already outside, as are -1
    // in x and in y.
    for (const Outside& point : {Outside{6, 0}, Outside{0, 4}, Outside{-1, 0}, Outside{0, -1}}) {
        r = g = b = -7;
        EXPECT_FALSE(EXPORT(SP_GetPixelValue)(0, point.x, point.y, &r, &g, &b));
        EXPECT_EQ(r, -7) << "nothing written on false";
        // -1 cannot be mistaken for an alpha value, since a real one lies between 0 and 255.
        EXPECT_EQ(EXPORT(SP_GetAMapValue)(0, point.x, point.y), -1);
    }

    // Colour only: no alpha answer even inside the surface.
    ASSERT_TRUE(EXPORT(SP_CreatePixelOnly)(1, 3, 3));
    EXPECT_FALSE(EXPORT(SP_ExistAlpha)(1));
    EXPECT_EQ(EXPORT(SP_GetAMapValue)(1, 1, 1), -1);

    // A copy has the source's planes and pixels, and its own surface.
    ASSERT_TRUE(EXPORT(SP_CreateCopy)(2, 0));
    EXPECT_TRUE(EXPORT(SP_ExistAlpha)(2));
    EXPECT_EQ(EXPORT(SP_GetAMapValue)(2, 0, 0), 128);
    EXPECT_NE(EXPORT(Sprite_GetConstSurface)(2), EXPORT(Sprite_GetConstSurface)(0));
    ASSERT_TRUE(EXPORT(SP_CreateCopy)(2, 2)); // onto itself
    // The source 99 does not exist, and the target must not be created for a copy that fails.
    EXPECT_FALSE(EXPORT(SP_CreateCopy)(3, 99));
    EXPECT_FALSE(EXPORT(SP_IsUsing)(3));

    // A surface handed in is kept with a reference of the sprite's own.
    ISurface* surface = EXPORT(Sprite_GetConstSurface)(1);
    // Sprites 1 and 4 now hold the same surface. Deleting sprite 1 gives up its reference, so
    // reading the width through sprite 4 afterwards works only if sprite 4 took one for itself.
    ASSERT_TRUE(EXPORT(Sprite_SetSurface)(4, surface));
    EXPECT_EQ(EXPORT(SP_GetWidth)(4), 3);
    ASSERT_TRUE(EXPORT(SP_Delete)(1));
    EXPECT_EQ(EXPORT(Sprite_GetConstSurface)(4)->Width(), 3);
    ASSERT_TRUE(EXPORT(Sprite_SetSurface)(4, nullptr));
    EXPECT_EQ(EXPORT(SP_GetWidth)(4), 0);
    EXPECT_THAT(host.vm.errors, IsEmpty());
}

TEST_F(TamselSpriteTest, HitTestsUseThePositionTheWholeSurfaceAndForIsPtInTheAlpha) {
    ASSERT_TRUE(EXPORT(SP_Create)(1, 4, 3, 0, 0, 0, 255));
    ASSERT_TRUE(EXPORT(SP_SetPos)(1, 10, 20));
    ISurface* surface = EXPORT(Sprite_GetWritableSurface)(1);
    ASSERT_NE(surface, nullptr);
    // Byte 3 of a pixel is its alpha. Surface pixel (1, 1) lies at screen point (11, 21), because
    // the sprite stands at (10, 20).
    surface->PixelAddress(1, 1)[3] = 0; // one transparent pixel at (11, 21)

    struct Case {
        int32_t x, y;
        bool inRect, in;
    };
    // The far edges do not belong to the sprite: 10 + 4 = 14 and 20 + 3 = 23 miss, while (13, 22)
    // is the last pixel hit. Only (11, 21) separates the two tests: it is inside the rectangle,
    // but transparent.
    const Case cases[] = {
        {10, 20, true, true},  {13, 22, true, true},   {14, 20, false, false}, {10, 23, false, false},
        {9, 20, false, false}, {11, 21, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EXPORT(SP_IsPtInRect)(1, c.x, c.y), c.inRect) << c.x << "," << c.y;
        EXPECT_EQ(EXPORT(SP_IsPtIn)(1, c.x, c.y), c.in) << c.x << "," << c.y;
    }
    // Without an alpha plane the rectangle decides; without a sprite nothing is hit.
    ASSERT_TRUE(EXPORT(SP_CreatePixelOnly)(2, 2, 2));
    // Sprite 2 was never moved, so it stands at (0, 0) and (1, 1) is its last pixel.
    EXPECT_TRUE(EXPORT(SP_IsPtIn)(2, 1, 1));
    EXPECT_FALSE(EXPORT(SP_IsPtIn)(3, 0, 0));
    EXPECT_THAT(host.vm.errors, IsEmpty());
}

TEST_F(TamselSpriteTest, NumberAndDepthQueries) {
    EXPECT_EQ(EXPORT(SP_GetUnuseNum)(5), 5) << "an empty scene answers the argument";
    EXPECT_EQ(EXPORT(SP_GetMaxZ)(), 0);
    for (int32_t number : {5, 6, 8})
        ASSERT_TRUE(EXPORT(SP_SetShow)(number, false));
    ASSERT_TRUE(EXPORT(SP_SetZ)(8, 40)); // hidden, still counted
    // The search goes upwards from the argument: 5 and 6 are taken, so 7 is the answer. From 8 it
    // finds 9, and a free argument such as 4 comes back as it is, even when negative.
    EXPECT_EQ(EXPORT(SP_GetUnuseNum)(5), 7);
    EXPECT_EQ(EXPORT(SP_GetUnuseNum)(8), 9);
    EXPECT_EQ(EXPORT(SP_GetUnuseNum)(4), 4);
    EXPECT_EQ(EXPORT(SP_GetUnuseNum)(-3), -3);
    EXPECT_EQ(EXPORT(SP_GetMaxZ)(), 40);
}

// An int array as the VM hands it to a library call.
class FakeIntArray final : public IVMArray2 {
  public:
    // Every element starts as -1, so a test can tell which ones were written. Rank and type are
    // only claims made to the caller; the storage stays a flat list of int32_t, which lets a test
    // present a wrong type.
    FakeIntArray(int32_t rank, int32_t type, int32_t count) : rank_(rank), type_(type), values(count, -1) {}
    int32_t GetElementType() override { return type_; }
    const char* GetStructName() override { return nullptr; }
    int32_t GetNumof() override { return static_cast<int32_t>(values.size()); }
    int32_t GetRank() override { return rank_; }
    // The at call throws on an index outside the array, so a write past the end fails the test
    // instead of damaging memory.
    void* GetValue(int32_t index) override { return &values.at(index); }
    bool SetValue(int32_t index, const void* value) override {
        values.at(index) = *static_cast<const int32_t*>(value);
        return true;
    }
    // Allocation, release and saving are all refused, so the array keeps the size it was built
    // with and SP_Enum has to manage with it.
    bool Alloc(const int32_t*, int32_t) override { return false; }
    bool Realloc(const int32_t*, int32_t) override { return false; }
    bool Free() override { return false; }
    IMemory* Save() override { return nullptr; }
    bool Load(const void*, int32_t) override { return false; }

  private:
    int32_t rank_, type_;

  public:
    std::vector<int32_t> values;
};

TEST_F(TamselSpriteTest, EnumWritesTheNumbersOrReportsTheArrayItCannotFill) {
    // Created out of order on purpose: the successful call at the end expects 2, 17, 30, sorted by
    // number.
    for (int32_t number : {30, 2, 17})
        ASSERT_TRUE(EXPORT(SP_SetPos)(number, 0, 0));
    struct Case {
        int32_t rank, type, count;
        std::string message;
    };
    // Each row breaks one rule only: two dimensions, a foreign element type, or room for 2 numbers
    // where 3 are needed.
    const Case cases[] = {
        {2, kVMTypeInt, 3, "SP_Enumに渡す配列は１次元で確保されていなければならない\n"},
        {1, 11, 3, "SP_Enumの引数はintの配列でなければならない\n"},
        {1, kVMTypeInt, 2, "SP_Enumに渡す配列が必要個数分確保されていない\n必要な個数を取得するには、SP_Count()を呼び出す\n\n"},
    };
    for (const Case& c : cases) {
        host.vm.errors.clear();
        FakeIntArray array(c.rank, c.type, c.count);
        // The answer is the number of sprites even when the array is refused, so a caller learns
        // the size it needs.
        EXPECT_EQ(EXPORT(SP_Enum)(&array), 3);
        EXPECT_THAT(host.vm.errors, ElementsAre(c.message));
        EXPECT_THAT(array.values, ::testing::Each(-1)) << "nothing written";
    }
    host.vm.errors.clear();
    FakeIntArray array(1, kVMTypeInt, 4);
    EXPECT_EQ(EXPORT(SP_Enum)(&array), 3);
    // The array has one element more than there are sprites; the last one must stay untouched at
    // -1.
    EXPECT_THAT(array.values, ElementsAre(2, 17, 30, -1));
    EXPECT_THAT(host.vm.errors, IsEmpty());
}

TEST_F(TamselSpriteTest, AFrameSharesSurfacesWithTheBackSceneAndWritingCopiesThem) {
    ASSERT_TRUE(EXPORT(SP_Create)(1, 4, 4, 9, 9, 9, 255));
    ISurface* before = EXPORT(Sprite_GetConstSurface)(1);
    // Asking for a writable surface copies only when someone else holds it too, so before the
    // first frame the pointer stays the same.
    EXPECT_EQ(EXPORT(Sprite_GetWritableSurface)(1), before) << "nobody else holds it yet";
    ASSERT_TRUE(EXPORT(Update)()); // the back scene now shares the surface
    ISurface* writable = EXPORT(Sprite_GetWritableSurface)(1);
    ASSERT_NE(writable, nullptr);
    EXPECT_NE(writable, before);
    // The copy replaces the sprite's surface, while the back scene keeps the old one; that is why
    // a frame in progress is not changed by later writing.
    EXPECT_EQ(EXPORT(Sprite_GetConstSurface)(1), writable);
    EXPECT_EQ(EXPORT(SP_GetWidth)(1), 4);
    int32_t r = 0, g = 0, b = 0;
    ASSERT_TRUE(EXPORT(SP_GetPixelValue)(1, 3, 3, &r, &g, &b));
    EXPECT_EQ(r, 9) << "the copy holds the picture";
    EXPECT_EQ(EXPORT(Sprite_GetWritableSurface)(1), writable) << "now private";
    EXPECT_EQ(EXPORT(Sprite_GetWritableSurface)(2), nullptr);
    EXPECT_FALSE(EXPORT(SP_RenderView)(2));
    EXPECT_TRUE(EXPORT(SP_RenderView)(1));
}

TEST_F(TamselSpriteTest, FramesArePresentedWholeAndNineOfTenAreSkippedWhileCtrlIsHeld) {
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(EXPORT(Update)());
    // Every frame is presented even though the scene is empty, and at the full 64 by 48 pixels.
    EXPECT_EQ(host.mainSurface.presentations, 3);
    EXPECT_EQ(host.mainSurface.lastPresentedWidth, 64);
    EXPECT_EQ(host.mainSurface.lastPresentedHeight, 48);
    host.keyState.ctrlHeld = true;
    for (int frame = 0; frame < 20; ++frame)
        ASSERT_TRUE(EXPORT(Update)());
    // Twenty frames with Ctrl held add only two presentations, 3 + 2 = 5. The skipped frames still
    // answer true, so the caller cannot tell them apart by the result.
    EXPECT_EQ(host.mainSurface.presentations, 5);
}

// --- Before a start-up, and after a failed one ---

TEST_F(TamselTest, EveryExportIsSafeBeforeStartUpAndAfterAFailedOne) {
    // The first pass only loads the module and never starts it; the second starts it and fails.
    // Both must answer alike.
    for (bool failedStart : {false, true}) {
        MessageBoxLog log;
        host.removed.clear();
        // A missing window fails without any message, so the log is still empty when the argument
        // error at the end is checked.
        if (failedStart) host.removed.push_back(IID_IWindow);
        Load();
        if (failedStart) {
            ASSERT_FALSE(Start());
        }
        EXPECT_FALSE(EXPORT(Update)());
        EXPECT_EQ(EXPORT(SP_Count)(), 0);
        FakeIntArray array(1, kVMTypeInt, 2);
        EXPECT_EQ(EXPORT(SP_Enum)(&array), 0);
        // The number queries answer as they do for an empty scene: the argument itself here, and 0
        // for the greatest depth.
        EXPECT_EQ(EXPORT(SP_GetUnuseNum)(3), 3);
        EXPECT_EQ(EXPORT(SP_GetMaxZ)(), 0);
        EXPECT_FALSE(EXPORT(SP_Create)(1, 2, 2, 0, 0, 0, 0));
        EXPECT_FALSE(EXPORT(SP_CreatePixelOnly)(1, 2, 2));
        EXPECT_FALSE(EXPORT(SP_CreateCopy)(1, 2));
        EXPECT_FALSE(EXPORT(SP_CreateCustom)(1));
        EXPECT_FALSE(EXPORT(SP_SetPos)(1, 2, 3));
        EXPECT_FALSE(EXPORT(SP_SetShow)(1, true));
        EXPECT_FALSE(EXPORT(SP_SetMultipleColor)(1, 1, 1, 1));
        EXPECT_FALSE(EXPORT(SP_SetSpriteTransformPos)(1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0,
                                                      0, 1, 0, 0));
        EXPECT_FALSE(EXPORT(SP_Delete)(1));
        // The one change that answers true without an engine: deleting everything has nothing left
        // to do, while deleting a single sprite reports false.
        EXPECT_TRUE(EXPORT(SP_DeleteAll)());
        EXPECT_FALSE(EXPORT(SP_IsUsing)(1));
        EXPECT_EQ(EXPORT(SP_GetAMapValue)(1, 0, 0), -1);
        // The same values a new sprite has: filter type 1 here and clipper number -1 in the next
        // line.
        EXPECT_EQ(EXPORT(Sprite_GetTextureFilterType)(1), 1);
        EXPECT_EQ(EXPORT(SP_GetAlphaClipperSpriteNumber)(1), -1);
        EXPECT_FALSE(EXPORT(SP_IsPtIn)(1, 0, 0));
        EXPECT_EQ(EXPORT(Sprite_GetWritableSurface)(1), nullptr);
        EXPECT_EQ(EXPORT(Sprite_GetConstSurface)(1), nullptr);
        EXPECT_FALSE(EXPORT(Sprite_SetSurface)(1, nullptr));
        EXPECT_FALSE(EXPORT(SP_RenderView)(1));
        // Argument errors still show their text; before the VM is known, in a plain box.
        EXPECT_FALSE(EXPORT(SP_SetPos)(0, 4, 5));
        // Sprite number 0 is rejected before the call looks for a started engine; the valid
        // SP_SetPos above failed without any text, so this is the only line in the log.
        EXPECT_THAT(log.Lines(), ElementsAre(LogLine("", "SP_SetPos\nnSP=0\nx=4\ny=5\n")));
        EXPECT_THAT(host.vm.errors, IsEmpty());
        EndRun();
    }
}

} // namespace
