// CIniFile: the configuration grammar, one key per statement.
#include "IniFile.h"

#include "Encoding.h"
#include "ErrorBox.h"
#include "Folders.h"
#include "PathText.h"
#include "TokenFile.h"

namespace {

const char* Text(const char* utf8) {
    return platform::SystemText(utf8);
}

} // namespace

// Null past the end lets a caller count up from 0 until it gets null. The pointer refers to a
// string inside loadDLL_, so a later Load that appends entries can invalidate it.
const char* CIniFile::GetLoadDLL(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= loadDLL_.size()) return nullptr;
    return loadDLL_[static_cast<size_t>(index)].c_str();
}

// An index out of range is ignored without a message. A gap is filled with default entries: index
// 3 on an empty table makes four slots and sets the last. Setting the same index again replaces
// the entry.
void CIniFile::SetVolumeValancer(int32_t index, const std::string& name, int32_t volume) {
    if (index < 0 || index >= kVolumeValancerLimit) return;
    size_t slot = static_cast<size_t>(index);
    if (volumeValancer_.size() <= slot) volumeValancer_.resize(slot + 1);
    volumeValancer_[slot] = {name, volume};
}

// Nothing is cleared first: a second Load appends to loadDLL_ and overwrites only the values its
// file names.
bool CIniFile::Load(const std::string& path) {
    return LoadNested(path, 0);
}

// Each nested file has its own CTokenFile but writes into this same object, so the statement read
// last wins. What was stored before a failure stays stored.
bool CIniFile::LoadNested(const std::string& path, int depth) {
    // Deeper than any real configuration: an include cycle.
    if (depth > kMaxIncludeDepth) return ErrorBox(Text("【 %s 】の解析に失敗しました"), path.c_str());
    CTokenFile file;
    if (!file.Open(path)) return ErrorBox(Text("【 %s 】の読み込みに失敗しました"), path.c_str());

    std::string key;
    for (;;) {
        if (!file.GetToken(key)) {
            // GetToken returns false both at the end of the text and on a malformed token; only
            // the error flag tells them apart.
            if (file.GetErrorFlag() == CTokenFile::kBadToken)
                return ErrorBox(Text("【 %s 】の解析に失敗しました"), path.c_str());
            return true;
        }
        switch (ParseKey(key, file, path, depth)) {
        case Statement::Parsed:
            break;
        case Statement::GrammarError:
            return ErrorBox(Text("【 %s 】解析エラー"), path.c_str());
        // Whoever returned Failed has already shown a box, so a second one is not added here,
        // however deep the include was.
        case Statement::Failed:
            return false;
        }
    }
}

CIniFile::Statement CIniFile::ParseKey(const std::string& key, CTokenFile& file, const std::string& path,
                                       int depth) {
    struct IntegerKey {
        const char* name;
        int32_t CIniFile::*field;
    };
    static const IntegerKey integerKeys[] = {
        {"IniFileVersion", &CIniFile::iniFileVersion_},
        {"ViewWidth", &CIniFile::viewWidth_},
        {"ViewHeight", &CIniFile::viewHeight_},
        {"MainSurfaceBpp", &CIniFile::mainSurfaceBpp_},
        {"DefaultVolumeRate", &CIniFile::defaultVolumeRate_},
    };
    // A null field reads the value and drops it.
    struct TextKey {
        const char* name;
        std::string CIniFile::*field;
    };
    static const TextKey textKeys[] = {
        {"GameName", &CIniFile::gameName_},
        {"RegName", &CIniFile::regName_},
        {"CodeName", &CIniFile::codeName_},
        {"BootName", &CIniFile::bootName_},
        {"DLL", &CIniFile::dllFolder_},
        {"SaveFolder", &CIniFile::saveFolder_},
        {"MainVM", nullptr},
        {"MsgSkipName", nullptr},
        {"ShowSoundSettingMenu", nullptr},
    };

    for (const IntegerKey& rule : integerKeys) {
        if (key != rule.name) continue;
        return file.ExpectSymbol("=") && file.GetInt(this->*rule.field) ? Statement::Parsed
                                                                        : Statement::GrammarError;
    }
    for (const TextKey& rule : textKeys) {
        if (key != rule.name) continue;
        std::string value;
        // The value is read even for a key with a null field; left unread, it would be taken for
        // the next key.
        if (!file.ExpectSymbol("=") || !file.GetToken(value)) return Statement::GrammarError;
        if (rule.field) this->*rule.field = value;
        return Statement::Parsed;
    }
    if (key == "UseJoypad") {
        std::string value;
        if (!file.ExpectSymbol("=") || !file.GetToken(value)) return Statement::GrammarError;
        // Any token other than exactly "true" switches this off without an error.
        useJoypad_ = value == "true";
        return Statement::Parsed;
    }
    if (key == "VolumeValancer") return ParseVolumeValancer(file);
    if (key == "LoadDLL") return ParseLoadDLL(file, path, depth);

    // An unknown key is reported but does not stop the load. Only the key itself has been
    // consumed, so whatever follows it is read as the next key.
    ErrorBox(Text("ＩＮＩファイルに解析不能な記号【 %s 】が見つかりました"), key.c_str());
    return Statement::Parsed;
}

CIniFile::Statement CIniFile::ParseVolumeValancer(CTokenFile& file) {
    int32_t index;
    std::string name;
    if (!file.ExpectSymbol("[") || !file.GetInt(index) || !file.ExpectSymbol("]") ||
        !file.ExpectSymbol("=") || !file.GetToken(name))
        return Statement::GrammarError;
    int32_t volume = -1;
    // The volume is optional: `VolumeValancer[2] = abc` stores -1 in slot 2. This relies on
    // ExpectSymbol leaving a token that does not match unread, as it may be the next key.
    if (file.ExpectSymbol(",") && !file.GetInt(volume)) return Statement::GrammarError;
    SetVolumeValancer(index, name, volume);
    return Statement::Parsed;
}

CIniFile::Statement CIniFile::ParseLoadDLL(CTokenFile& file, const std::string& path, int depth) {
    if (!file.ExpectSymbol("=") || !file.ExpectSymbol("{")) return Statement::GrammarError;
    // The end of the text inside the list ends the list and the file cleanly.
    auto endOfList = [&file] {
        return file.GetErrorFlag() == CTokenFile::kBadToken ? Statement::GrammarError : Statement::Parsed;
    };
    std::string entry;
    std::string separator;
    for (;;) {
        if (!file.GetToken(entry)) return endOfList();
        // Checked where an entry is expected, so an empty list and a comma before the closing
        // brace are both accepted.
        if (entry == "}") return Statement::Parsed;
        if (!AddLoadDLLEntry(entry, depth)) return Statement::Failed;
        if (!file.GetToken(separator)) return endOfList();
        if (separator == "}") return Statement::Parsed;
        if (separator != ",") {
            ErrorBox(Text("ＩＮＩファイル【 %s 】\n【 %s 】の後に【 , 】がありません"), path.c_str(),
                     separator.c_str());
            return Statement::Failed;
        }
    }
}

// An include is loaded on the spot, so its own entries keep their place: with `{ a.dll, b.inc,
// c.dll }` and b.inc listing x.dll, the order is a.dll, x.dll, c.dll. The entry is used as the
// path just as written, not joined to the including file's folder.
bool CIniFile::AddLoadDLLEntry(const std::string& entry, int depth) {
    std::string extension = GetExtensionLower(entry);
    if (extension == "inc") return LoadNested(entry, depth + 1);
    // Unlike "inc", a missing "inn" file is skipped silently; one that exists must still load, or
    // the whole load fails.
    if (extension == "inn") return !IsFile(entry) || LoadNested(entry, depth + 1);
    loadDLL_.push_back(entry);
    return true;
}
