// The debug plug-in list on real ".ykb" libraries: which files it loads and in what
// order, what each failure shows and leaves, the popup it puts on the menu bar, the
// commands it passes on, and a restart's reload into the same entries.
#include "DebugPlugins.h"
#include "CPomelDebug.h"
#include "MainMenu.h"

#include "FileContents.h"
#include "MessageBoxLog.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include "Encoding.h"
#include "FilePath.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

const fs::path kPlugins = PLUGIN_TEST_LIBRARY_DIR;

// The plug-ins keep their counters in the environment: every test starts without them.
void ForgetPluginCounters() {
    std::vector<std::string> names;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (text.rfind("HOST_PLUGIN_", 0) == 0) names.push_back(text.substr(0, text.find('=')));
    }
    for (const std::string& name : names)
        unsetenv(name.c_str());
}

class FakeSystem : public IMainSystem {
  public:
    void* GetInterface(const GUID*) override { return nullptr; }
};

class DebugPlugins : public testing::Test {
  protected:
    void SetUp() override {
        ForgetPluginCounters();
        environment_.Set("HOST_PLUGIN_TRACE", scratch_.Path("trace.log"));
        fs::create_directories(commandLineFolder_);
        fs::create_directories(gameFolder_ / "DP");
        debug_.Set(&window_, &system_);
        list_.SetFirstCommand(40020);
    }
    void TearDown() override {
        list_.UnloadDebugPlugins();
        ForgetPluginCounters();
    }

    // A file in the -D folder ('D') or the game's "DP" folder ('P'): "name" is a copy of
    // the tracing plug-in, "name!noexport" a library without CreatePlugin, "name!text" no
    // library at all.
    void AddFile(char where, const std::string& file) {
        const fs::path folder = where == 'D' ? commandLineFolder_ : gameFolder_ / "DP";
        const size_t bang = file.find('!');
        const fs::path path = folder / (file.substr(0, bang) + ".ykb");
        const std::string kind = bang == std::string::npos ? "" : file.substr(bang + 1);
        if (kind == "text")
            WriteFileBytes(path, std::string_view("this is no library\n"));
        else
            fs::copy_file(kPlugins / (kind == "noexport" ? "NoCreatePlugin.ykb" : "TracingPlugin.ykb"), path);
    }

    // The game folder in the system's form, as the host keeps it.
    std::string GameFolder() const { return platform::ToSystemPath(gameFolder_.string()) + "\\"; }
    // A plug-in's path as the list builds it, in the -D folder or the game's "DP" folder.
    std::string PathOf(char where, const std::string& name) const {
        return (where == 'D' ? commandLineFolder_.string() + "\\" : GameFolder() + "DP\\") + name + ".ykb";
    }

    bool Load() { return list_.LoadDebugPlugins(&debug_, commandLineFolder_.string(), GameFolder()); }

    std::vector<std::string> Trace() const { return ReadFileLines(scratch_.Path("trace.log")); }
    // The calls each plug-in saw, in the order the plug-ins were first traced:
    // "a: load create init term unload".
    std::vector<std::string> CallsByPlugin() const {
        std::vector<std::string> order;
        std::map<std::string, std::string> calls;
        for (const std::string& line : Trace()) {
            const std::string name = line.substr(0, line.find(' '));
            std::string call = line.substr(line.find(' ') + 1);
            call = call.substr(0, call.find(' '));
            if (!calls.count(name)) order.push_back(name);
            calls[name] += " " + call;
        }
        std::vector<std::string> result;
        for (const std::string& name : order)
            result.push_back(name + ":" + calls[name]);
        return result;
    }

    static std::vector<std::string> Items(const MenuPopup& popup) {
        std::vector<std::string> items;
        for (const MenuItem& item : popup.items)
            items.push_back(std::to_string(item.command) + " " + platform::Cp932ToUtf8(item.text));
        return items;
    }

    TemporaryFolder scratch_{"plugins"};
    fs::path commandLineFolder_ = scratch_.Path("dev");
    fs::path gameFolder_ = scratch_.Path("game");
    ScopedEnvironment environment_;
    MessageBoxLog boxes_;
    int window_ = 0;
    FakeSystem system_;
    CPomelDebug debug_;
    DebugPluginList list_;
};

constexpr const char* kStarted = " load create init";
constexpr const char* kEnded = " term unload";

std::string Numbered(int i) {
    return (i < 10 ? "p0" : "p") + std::to_string(i);
}

TEST_F(DebugPlugins, WhatIsLoadedAndWhatEachFailureShowsAndLeaves) {
    struct Case {
        const char* what;
        std::vector<std::string> commandLineFiles, gameFiles;
        const char* nullCreate;
        const char* initFail;
        bool loaded;
        std::vector<std::string> boxes; // "{b}" stands for b's path in the game's "DP" folder
        std::vector<std::string> items;
        std::vector<std::string> calls;
    };
    std::vector<std::string> seventeen, sixteenItems, sixteenCalls;
    for (int i = 1; i <= 17; ++i)
        seventeen.push_back(Numbered(i));
    for (int i = 1; i <= 16; ++i) {
        sixteenItems.push_back(std::to_string(40019 + i) + " " + Numbered(i));
        sixteenCalls.push_back(Numbered(i) + ":" + kStarted + kEnded);
    }
    const std::string ok = std::string(kStarted) + kEnded;
    // clang-format off
    const Case cases[] = {
        {"-D first, each group in byte order", {"b", "a"}, {"c"}, nullptr, nullptr, true, {},
         {"40020 [-D] a", "40021 [-D] b", "40022 c"}, {"a:" + ok, "b:" + ok, "c:" + ok}},
        {"a 17th file", {}, seventeen, nullptr, nullptr, false,
         {"\t16個以上のデバッグプラグインＤＬＬは読み込めません"}, sixteenItems, sixteenCalls},
        {"no library", {}, {"a", "b!text", "c"}, nullptr, nullptr, false,
         {"\tＹＫＢファイル【 {b} 】の読み込みに失敗しました"}, {"40020 a"}, {"a:" + ok}},
        {"no CreatePlugin", {}, {"a", "b!noexport", "c"}, nullptr, nullptr, false,
         {"\t【 {b} 】にCreatePlugin関数が存在しません"}, {"40020 a"}, {"a:" + ok, "b: load unload"}},
        {"CreatePlugin answers null", {}, {"a", "b", "c"}, "b", nullptr, false,
         {"\t【 {b} 】のCreatePlugin関数が失敗しました"}, {"40020 a"}, {"a:" + ok, "b: load create unload"}},
        // Its item is shown and it is terminated like the others.
        {"Init answers false", {}, {"a", "b", "c"}, nullptr, "b", false,
         {"\t【 {b} 】の初期化に失敗しました"}, {"40020 a", "40021 b"}, {"a:" + ok, "b:" + ok}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(commandLineFolder_);
        fs::remove_all(gameFolder_ / "DP");
        fs::remove(scratch_.Path("trace.log"));
        fs::remove(boxes_.Path());
        fs::create_directories(commandLineFolder_);
        fs::create_directories(gameFolder_ / "DP");
        for (const std::string& file : c.commandLineFiles)
            AddFile('D', file);
        for (const std::string& file : c.gameFiles)
            AddFile('P', file);
        ScopedEnvironment behaviour;
        behaviour.Set("HOST_PLUGIN_NULL_CREATE",
                      c.nullCreate ? std::optional<std::string>(c.nullCreate) : std::nullopt);
        behaviour.Set("HOST_PLUGIN_INIT_FAIL",
                      c.initFail ? std::optional<std::string>(c.initFail) : std::nullopt);
        DebugPluginList list;
        list.SetFirstCommand(40020);
        EXPECT_EQ(list.LoadDebugPlugins(&debug_, commandLineFolder_.string(), GameFolder()), c.loaded);
        std::vector<std::string> boxes = c.boxes;
        for (std::string& box : boxes)
            if (size_t at = box.find("{b}"); at != std::string::npos) box.replace(at, 3, PathOf('P', "b"));
        EXPECT_EQ(boxes_.Lines(), boxes);
        MainMenu menu = MainMenu::Load();
        EXPECT_TRUE(list.BuildDebugPluginMenu(&menu));
        ASSERT_EQ(menu.popups.size(), 3u);
        EXPECT_EQ(Items(menu.popups[2]), c.items);
        // Nothing is terminated or freed before the run ends.
        for (const std::string& line : Trace())
            EXPECT_THAT(
                line, testing::Not(testing::AnyOf(testing::EndsWith(" term"), testing::EndsWith(" unload"))));
        list.UnloadDebugPlugins();
        EXPECT_EQ(CallsByPlugin(), c.calls);
    }
}

TEST_F(DebugPlugins, PluginsGetTheHostsWindowAndSystem) {
    AddFile('P', "a");
    ASSERT_TRUE(Load());
    EXPECT_THAT(Trace(), ElementsAre("a load", "a create", "a init window=1 system=1"));
}

TEST_F(DebugPlugins, WithoutFilesOrFoldersNothingIsLoadedAndNoPopupIsAdded) {
    fs::remove_all(gameFolder_ / "DP");
    EXPECT_TRUE(list_.LoadDebugPlugins(&debug_, "", GameFolder()));
    EXPECT_EQ(list_.Count(), 0);
    MainMenu menu = MainMenu::Load();
    EXPECT_TRUE(list_.BuildDebugPluginMenu(&menu));
    EXPECT_EQ(menu.popups.size(), 2u);
    EXPECT_THAT(boxes_.Lines(), IsEmpty());
}

TEST_F(DebugPlugins, ThePopupGoesToThirdPlaceOnceAndIntoEveryMenuBarBuiltAnew) {
    AddFile('P', "a");
    AddFile('P', "b");
    ASSERT_TRUE(Load());
    MainMenu menu = MainMenu::Load();
    ASSERT_TRUE(list_.BuildDebugPluginMenu(&menu));
    ASSERT_EQ(menu.popups.size(), 3u);
    EXPECT_EQ(platform::Cp932ToUtf8(menu.popups[2].text), "ﾃﾞﾊﾞｯｸﾞﾌﾟﾗｸﾞｲﾝ(&P)");
    EXPECT_TRUE(menu.popups[2].enabled);
    // The same menu bar again (back from full screen): it has its popup.
    EXPECT_TRUE(list_.BuildDebugPluginMenu(&menu));
    EXPECT_EQ(menu.popups.size(), 3u);
    // A menu bar built anew gets the popup as it was built, whatever the plug-ins now are.
    list_.UnloadDebugPlugins();
    MainMenu fresh = MainMenu::Load();
    ASSERT_TRUE(list_.BuildDebugPluginMenu(&fresh));
    ASSERT_EQ(fresh.popups.size(), 3u);
    EXPECT_THAT(Items(fresh.popups[2]), ElementsAre("40020 a", "40021 b"));
}

TEST_F(DebugPlugins, AMenuBarWithAPopupInThirdPlaceOrNoneAtAllGetsNoPopup) {
    AddFile('P', "a");
    ASSERT_TRUE(Load());
    MainMenu crowded = MainMenu::Load();
    ASSERT_TRUE(InsertMenuPopup(&crowded, 2, "other"));
    EXPECT_TRUE(list_.BuildDebugPluginMenu(&crowded));
    ASSERT_EQ(crowded.popups.size(), 3u);
    EXPECT_EQ(crowded.popups[2].text, "other");
    EXPECT_FALSE(list_.BuildDebugPluginMenu(nullptr));
    // The popup was built all the same and goes into the next menu bar.
    MainMenu menu = MainMenu::Load();
    ASSERT_TRUE(list_.BuildDebugPluginMenu(&menu));
    EXPECT_THAT(Items(menu.popups[2]), ElementsAre("40020 a"));
}

TEST_F(DebugPlugins, ACommandCallsItsEntrysPluginOnlyWhileOneIsLoaded) {
    AddFile('P', "a");
    AddFile('P', "b");
    ASSERT_TRUE(Load());
    fs::remove(scratch_.Path("trace.log"));
    for (int32_t index : {-1, 2, 16, 1, 0})
        list_.OnDebugPluginCommand(index);
    EXPECT_THAT(Trace(), ElementsAre("b command", "a command"));
    list_.UnloadDebugPlugins();
    fs::remove(scratch_.Path("trace.log"));
    list_.OnDebugPluginCommand(0);
    EXPECT_THAT(Trace(), IsEmpty());
}

// A restart loads into the same entries behind the items of the first run. An entry whose
// CreatePlugin fails this time holds its library but no plug-in: its item calls nothing.
TEST_F(DebugPlugins, ARestartReloadsTheSameEntriesAndAnEntryWithoutPluginIsNotCalled) {
    AddFile('P', "a");
    AddFile('P', "b");
    ASSERT_TRUE(Load());
    MainMenu menu = MainMenu::Load();
    ASSERT_TRUE(list_.BuildDebugPluginMenu(&menu));
    list_.UnloadDebugPlugins();

    ScopedEnvironment failing("HOST_PLUGIN_NULL_CREATE", "b@2");
    fs::remove(scratch_.Path("trace.log"));
    EXPECT_FALSE(Load());
    EXPECT_THAT(boxes_.Lines(),
                ElementsAre("\t【 " + PathOf('P', "b") + " 】のCreatePlugin関数が失敗しました"));
    EXPECT_EQ(list_.Count(), 2);
    list_.OnDebugPluginCommand(1);
    list_.OnDebugPluginCommand(0);
    list_.UnloadDebugPlugins();
    EXPECT_THAT(Trace(), ElementsAre("a load", "a create", "a init window=1 system=1", "b load", "b create",
                                     "a command", "a term", "a unload", "b unload"));
    EXPECT_THAT(Items(menu.popups[2]), ElementsAre("40020 a", "40021 b"));
}

TEST_F(DebugPlugins, TheListEndingTerminatesAndFreesWhatIsStillLoaded) {
    AddFile('P', "a");
    {
        DebugPluginList list;
        ASSERT_TRUE(list.LoadDebugPlugins(&debug_, "", GameFolder()));
    }
    EXPECT_THAT(Trace(), ElementsAre("a load", "a create", "a init window=1 system=1", "a term", "a unload"));
}

} // namespace
