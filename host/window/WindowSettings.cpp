// "WindowSetting.sav": tag "KWS", a version up to 3, then the fields; the fields that a
// version lacks are not in its file.
#include "WindowSettings.h"

#include "File.h"
#include "ReadFile.h"
#include "WriteFile.h"

#include <string>

namespace {

// Loads, stores and removes the window settings file. The fields carry no names in the file, so
// Read must take them in exactly the order in which Write puts them. Write produces only the
// current version, while Read also accepts older ones and fills their gaps with defaults.
constexpr std::string_view kTag = "KWS";
// A new field needs a higher number here, a version branch in Read and the same place in Write.
constexpr uint32_t kVersion = 3;

std::string PathIn(std::string_view folder) {
    return std::string(folder) + std::string(WindowSettings::kFileName);
}

} // namespace

bool WindowSettings::Read(std::string_view settingsFolder) {
    const std::string path = PathIn(settingsFolder);
    if (!platform::IsFile(path)) return true;
    CReadFile file;
    std::string tag;
    int32_t version = 0;
    // The cast turns a negative version into a huge number, so -1 is refused along with 4 and
    // above.
    if (!file.Open(path) || !file.ReadString(tag) || tag != kTag || !file.ReadInt(version) ||
        static_cast<uint32_t>(version) > kVersion)
        return false;
    if (!file.ReadBool(keepDesktopMode) || !file.ReadInt(scalingFilterMode)) return false;
    // Fields that the file's version lacks take their defaults.
    if (version < 1)
        verticalSync = false;
    else if (!file.ReadBool(verticalSync))
        return false;
    // A version 1 file, for example, holds verticalSync, but its next flag is already
    // fullScreenAtExit; reading one here would shift every later field.
    if (version < 2)
        restorePosition = false;
    else if (!file.ReadBool(restorePosition))
        return false;
    if (version < 3)
        minimizeOnDeactivate = true;
    else if (!file.ReadBool(minimizeOnDeactivate))
        return false;
    return file.ReadBool(fullScreenAtExit) && file.ReadInt(windowX) && file.ReadInt(windowY) &&
           file.ReadInt(clientWidth) && file.ReadInt(clientHeight);
}

bool WindowSettings::Delete(std::string_view settingsFolder) {
    const std::string path = PathIn(settingsFolder);
    return !platform::IsFile(path) || platform::RemoveFile(path);
}

bool WindowSettings::Write(std::string_view settingsFolder) const {
    CWriteFile file;
    // The chain stops at the first failure, so Save is reached only with a complete set of fields.
    return file.WriteString(kTag) && file.WriteInt(static_cast<int32_t>(kVersion)) &&
           file.WriteBool(keepDesktopMode) && file.WriteInt(scalingFilterMode) &&
           file.WriteBool(verticalSync) && file.WriteBool(restorePosition) &&
           file.WriteBool(minimizeOnDeactivate) && file.WriteBool(fullScreenAtExit) &&
           file.WriteInt(windowX) && file.WriteInt(windowY) && file.WriteInt(clientWidth) &&
           file.WriteInt(clientHeight) && file.Save(PathIn(settingsFolder));
}
