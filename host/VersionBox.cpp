// The version box and where its text comes from.
#include "VersionBox.h"

#include "FormatString.h"
#include "IGameVersion.h"
#include "IPentarPath.h"
#include "PathText.h"

#include "File.h"
#include "MessageBox.h"

#include <vector>

namespace {
constexpr uint64_t kMaxVersionTextSize = 255;
}

std::string ReadVersionText(IPentarPath& paths) {
    std::vector<uint8_t> bytes;
    // A file over the limit makes the read fail just as a missing one does, and both lead to the
    // numeric version in GetVersionText.
    if (!platform::ReadWholeFile(WithTrailingBackslash(paths.GetGameFolder()) + "Version.txt", bytes,
                                 kMaxVersionTextSize))
        return {};
    return std::string(bytes.begin(), bytes.end());
}

std::string GetVersionText(IPentarPath& paths, IGameVersion& gameVersion) {
    std::string text = ReadVersionText(paths);
    // An empty Version.txt counts as none.
    if (!text.empty()) return text;
    int32_t version = gameVersion.GetVersion();
    // The last two digits are the minor part, padded to two places: 205 gives "2.05", 120 gives
    // "1.20".
    return FormatString("%d.%02d", version / 100, version % 100);
}

void ShowVersionBox(std::string_view caption, void* owner, std::string_view version) {
    // The caption serves twice, as the box's title and as the first line of its text.
    std::string text = std::string(caption) + "\r\n\r\nVersion " + std::string(version);
    platform::ShowMessageBox({owner, caption, text, platform::MessageBoxButtons::Ok});
}
