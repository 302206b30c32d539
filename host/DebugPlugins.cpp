// Finding, loading, calling and freeing the debug plug-ins, and their menu popup.
#include "DebugPlugins.h"

#include "ErrorBox.h"
#include "FindFile.h"
#include "PathText.h"

#include "Encoding.h"

#include <algorithm>
#include <string>
#include <vector>

using platform::SystemText;

namespace {

// The paths of the entries that match the pattern ("folder\*.ykb"), in byte order.
std::vector<std::string> FindPluginFiles(const std::string& pattern) {
    // The search hands back bare entry names, so the pattern's folder part is kept to be put in
    // front of each again.
    const std::string folder = GetDirectoryPart(pattern);
    std::vector<std::string> paths;
    CFindFile find;
    std::string name;
    for (bool found = find.FindFirst(pattern, name); found; found = find.FindNext(name))
        paths.push_back(folder + name);
    // The order decides which entry, and so which menu item and command, a plug-in gets. Sorting
    // keeps it independent of the order in which the folder is listed.
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace

bool DebugPluginList::LoadDebugPlugins(IPomelDebug* debug, std::string_view commandLineFolder,
                                       std::string_view gameFolder) {
    debug_ = debug;
    // This only forgets the entries and frees nothing, so UnloadDebugPlugins has to run before a
    // second load or the old libraries could no longer be freed.
    entries_ = {};
    count_ = 0;
    std::vector<std::string> fromCommandLineFolder;
    if (!commandLineFolder.empty())
        fromCommandLineFolder = FindPluginFiles(WithTrailingBackslash(commandLineFolder) + "*.ykb");
    const std::vector<std::string> fromGameFolder = FindPluginFiles(std::string(gameFolder) + "DP\\*.ykb");
    // The -D folder's plug-ins take the lower indexes. A failure here also keeps the game folder's
    // group from being loaded.
    for (const std::string& path : fromCommandLineFolder)
        if (!LoadDebugPlugin(path, true)) return false;
    for (const std::string& path : fromGameFolder)
        if (!LoadDebugPlugin(path, false)) return false;
    return true;
}

bool DebugPluginList::LoadDebugPlugin(std::string_view path, bool fromCommandLineFolder) {
    const std::string file(path);
    // Checked before the library is loaded, so a seventeenth file is refused without leaving a
    // module that no entry holds.
    if (count_ >= kCapacity)
        return ErrorBox(SystemText("%d個以上のデバッグプラグインＤＬＬは読み込めません"), count_);
    platform::ModuleHandle module = platform::LoadModule(file);
    if (!module) return ErrorBox(SystemText("ＹＫＢファイル【 %s 】の読み込みに失敗しました"), file.c_str());
    // The entry is counted as soon as the library is loaded, before anything else can fail, so
    // that UnloadDebugPlugins finds the module.
    DebugPluginEntry& entry = entries_[static_cast<size_t>(count_++)];
    entry.module = module;
    auto create = reinterpret_cast<CreatePluginFunction>(platform::FindExport(module, "CreatePlugin"));
    if (!create) return ErrorBox(SystemText("【 %s 】にCreatePlugin関数が存在しません"), file.c_str());
    entry.plugin = create();
    if (!entry.plugin) return ErrorBox(SystemText("【 %s 】のCreatePlugin関数が失敗しました"), file.c_str());
    // The plug-in pointer is already stored here, so a plug-in whose Init fails still gets its
    // Term at unloading.
    if (!entry.plugin->Init(debug_))
        return ErrorBox(SystemText("【 %s 】の初期化に失敗しました"), file.c_str());
    entry.fromCommandLineFolder = fromCommandLineFolder;
    return true;
}

bool DebugPluginList::BuildDebugPluginMenu(MainMenu* menuBar) {
    if (count_ == 0) return true;
    if (!popup_) {
        // Only the last entry counted can lack a plug-in (the load stops there), so the
        // items' positions are the entries' indexes.
        MenuPopup popup;
        for (int32_t i = 0; i < count_; ++i) {
            const DebugPluginEntry& entry = entries_[static_cast<size_t>(i)];
            if (!entry.plugin) continue;
            const char* name = entry.plugin->GetName();
            std::string text = entry.fromCommandLineFolder ? "[-D] " : "";
            text += name ? name : "";
            // Position and command both follow the index: entry 2 sits third and sends
            // firstCommand_ + 2. SetFirstCommand must therefore come before the popup is built.
            if (!InsertMenuItem(&popup, static_cast<size_t>(i), firstCommand_ + i, text)) return false;
        }
        popup_ = std::move(popup);
    }
    // With only the program's two popups the size is 2 and the popup is inserted at position 2. A
    // size of 3 or more means that place is taken.
    if (menuBar && menuBar->popups.size() > kPopupPosition) return true;
    return InsertMenuPopup(menuBar, kPopupPosition, SystemText("ﾃﾞﾊﾞｯｸﾞﾌﾟﾗｸﾞｲﾝ(&P)"), popup_->items);
}

void DebugPluginList::OnDebugPluginCommand(int32_t index) {
    // The items outlive a run, so an index can be too large: with three items built and a restart
    // that loads one plug-in, items 1 and 2 end here.
    if (index < 0 || index >= count_) return;
    // After a restart whose CreatePlugin failed, the entry has its library and the item
    // of the first run, but no plug-in.
    const DebugPluginEntry& entry = entries_[static_cast<size_t>(index)];
    if (entry.module && entry.plugin) entry.plugin->OnCommand();
}

void DebugPluginList::UnloadDebugPlugins() {
    for (DebugPluginEntry& entry : entries_) {
        // Skipping entries without a module makes a second call harmless, as when the destructor
        // follows an explicit unload.
        if (!entry.module) continue;
        // Term must run while the library is still loaded, because the plug-in's code lies in it.
        if (entry.plugin) entry.plugin->Term();
        platform::FreeModule(entry.module);
        entry.module = nullptr;
        entry.plugin = nullptr;
    }
}
