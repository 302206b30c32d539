// Free space of the temporary files' file system.
#include "TempDiskSpace.h"

#include "ErrorBox.h"

#include "Encoding.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/statvfs.h>

namespace {

constexpr uint64_t kLowSpaceBytes = 536870912;

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && folder[0] ? folder : "/tmp";
}

} // namespace

void WarnLowTempDiskSpace() {
    std::string folder = TemporaryFolder();
    struct statvfs space;
    uint64_t freeBytes = statvfs(folder.c_str(), &space) == 0
                             ? static_cast<uint64_t>(space.f_bavail) * static_cast<uint64_t>(space.f_frsize)
                             : 0;
    if (freeBytes >= kLowSpaceBytes) return;
    // The message names a drive by its first character; here that is the folder's first.
    ErrorBox(platform::SystemText("一時ファイル用のHDD(%cドライブ)"
                                  "\nの空き容量が512MBを下回っています\nＯＳが不安定になる可能性がありますの"
                                  "で、\n空き容量を増やして下さい"),
             folder[0]);
}
