// vrcpack: packs a folder into an archive file for CG.vrc or MZF.vrc.
#include "ArchiveWriter.h"

#include "File.h"
#include "FilePath.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs the packer from the command line: arguments become options and two paths, the folder
// becomes members, the members become one buffer, and the buffer is written at the end. A failure
// before the write leaves an existing archive untouched.
int Usage() {
    std::fprintf(
        stderr,
        "usage: vrcpack [--store] [--not-rebuilt] FOLDER ARCHIVE\n"
        "  packs every file below FOLDER; a file named ...<digits>.<ext> is also found by that number\n"
        "  --store        keep every member uncompressed (default: zlib where it is smaller)\n"
        "  --not-rebuilt  leave the archive's \"rebuilt\" flag clear\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    vrcpack::Options options;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        // Flags may stand before, between or after the paths. They switch defaults off, so
        // repeating one changes nothing. A folder whose name starts with '-' has to be given as
        // "./-name".
        if (std::strcmp(argv[i], "--store") == 0)
            options.compress = false;
        else if (std::strcmp(argv[i], "--not-rebuilt") == 0)
            options.rebuilt = false;
        else if (argv[i][0] == '-')
            return Usage();
        else
            paths.emplace_back(argv[i]);
    }
    if (paths.size() != 2) return Usage();

    std::vector<vrcpack::Member> members;
    std::vector<uint8_t> archive;
    std::string error;
    // The || stops at the first failure, so error holds the reason of the step that failed.
    if (!vrcpack::CollectFolder(paths[0], members, error) ||
        !vrcpack::BuildArchive(members, options, archive, error)) {
        std::fprintf(stderr, "vrcpack: %s\n", error.c_str());
        return 1;
    }
    if (!platform::WriteWholeFile(platform::ToSystemPath(paths[1]), archive.data(), archive.size())) {
        std::fprintf(stderr, "vrcpack: cannot write %s\n", paths[1].c_str());
        return 1;
    }
    std::printf("vrcpack: %zu members, %zu bytes\n", members.size(), archive.size());
    return 0;
}
