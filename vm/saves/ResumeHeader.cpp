// The head of a resume save, written and read.
#include "saves/ResumeHeader.h"

#include "ByteReader.h"
#include "ByteWriter.h"
#include "Encoding.h"
#include "LibraryErrorBox.h"

using platform::SystemText;

namespace {
// Writes and parses the start of a resume save. Writing always gives the current version together
// with the comment list, while ReadResumeHeader stops after the key and hands back the version.
// The caller then decides by that version whether a list follows and reads it with ReadStringList.
constexpr char kResumeMagic[] = "RSM";
} // namespace

bool AppendResumeString(CByteWriter& writer, std::string_view text) {
    const uint8_t end = 0;
    return writer.AppendBytes(static_cast<int32_t>(text.size()), text.data()) && writer.AppendBytes(1, &end);
}

bool AppendResumeHeader(CByteWriter& writer, std::string_view key, const std::vector<std::string>& comments) {
    if (!AppendResumeString(writer, kResumeMagic) || !writer.AppendInt32(kResumeVersion) ||
        !AppendResumeString(writer, key) || !writer.AppendInt32(static_cast<int32_t>(comments.size())))
        return false;
    for (const std::string& comment : comments)
        if (!AppendResumeString(writer, comment)) return false;
    return true;
}

bool ReadResumeHeader(CByteReader& reader, std::string_view key, bool showBoxes, int32_t& version) {
    std::string text;
    if (!reader.ReadString(text) || text != kResumeMagic || !reader.ReadInt32(version)) return false;
    // The unsigned comparison also catches negative versions: -1 becomes 4294967295, which is
    // above 7.
    if (static_cast<uint32_t>(version) > static_cast<uint32_t>(kResumeVersion)) {
        if (showBoxes) LibraryErrorBox(SystemText("このセーブデータバージョン【 %d 】は未対応です"), version);
        return false;
    }
    if (!reader.ReadString(text)) return false;
    // The key is checked after the version, so a file that fails both shows only the version box.
    if (text != key) {
        if (showBoxes) LibraryErrorBox("%s", SystemText("セーブファイルのキーコードが一致しません"));
        return false;
    }
    return true;
}

bool ReadStringList(CByteReader& reader, std::vector<std::string>& strings) {
    uint32_t count;
    // Every string takes at least its NUL.
    if (!reader.ReadUInt32(count) || count > static_cast<uint32_t>(reader.Remaining())) return false;
    // Reading into a local list leaves `strings` untouched when a later string is cut short.
    std::vector<std::string> read(count);
    for (std::string& text : read)
        if (!reader.ReadString(text)) return false;
    strings = std::move(read);
    return true;
}
