// Reading the save-thumbnail table with the engine's token reader.
#include "SaveThumbnailCGTable.h"

#include "Encoding.h"
#include "Folders.h"
#include "LibraryErrorBox.h"
#include "TokenReader.h"
#include "WholeFile.h"

#include <cstdio>

namespace {

// "%d" on the token: a leading decimal integer, optionally signed.
bool ConvertNumber(const std::string& token, int32_t& value) {
    int parsed = 0;
    // Text after the digits is ignored, so "12abc" gives 12. On failure value is left untouched.
    if (std::sscanf(token.c_str(), "%d", &parsed) != 1) return false;
    value = parsed;
    return true;
}

} // namespace

int32_t SaveThumbnailCGTable::Lookup(int32_t cgNumber) const {
    // Uses find, since indexing would insert an entry. A CG listed with thumbnail 0 gives the same
    // result as an unlisted one; Contains tells them apart.
    auto found = table_.find(cgNumber);
    return found == table_.end() ? 0 : found->second;
}

bool SaveThumbnailCGTable::LoadThumbnailTable(const std::string& path) {
    // Cleared before the file check, so no entry of an earlier table outlives a missing or
    // unreadable file.
    table_.clear();
    if (!IsFile(path)) return true;
    std::string text;
    if (!ReadWholeFile(path, text)) return false;
    return ReadEntries(text);
}

bool SaveThumbnailCGTable::ReadEntries(const std::string& text) {
    TokenReader reader(text.data(), text.data() + text.size());
    for (;;) {
        std::string token;
        TokenKind kind;
        // The text may end only between pairs; an end after a CG number or its comma fails below.
        if (!reader.GetToken(token, kind)) return kind == TokenKind::End;
        int32_t cgNumber = 0, thumbnailNumber = 0;
        if (!ConvertNumber(token, cgNumber) || !reader.ExpectComma()) return false;
        if (!reader.GetToken(token, kind) || !ConvertNumber(token, thumbnailNumber)) return false;
        if (Contains(cgNumber))
            LibraryErrorBox(platform::SystemText("セーブサムネイルＣＧ番号対応表の【 %d 】番は既に記述されています"),
                            cgNumber);
        // Assignment replaces, so 5,10 followed by 5,20 leaves 5 mapped to 20.
        table_[cgNumber] = thumbnailNumber;
    }
}
