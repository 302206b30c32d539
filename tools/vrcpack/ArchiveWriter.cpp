// Archive building: members first checked through the same index rules the reader
// applies, then header, index, names and data in one buffer.
#include "ArchiveWriter.h"

#include "Encoding.h"
#include "VrcFormat.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <set>

namespace vrcpack {

namespace fs = std::filesystem;

namespace {

// Collects a folder's files as members and lays members out as one archive in memory.
// CollectFolder names, numbers and reads the files; BuildArchive checks each member again by its
// own rules, since its list can come from elsewhere, and packs it on the way. Offsets are given
// out after the last member is accepted, because the data starts behind an index that covers them
// all. The entry list and the list of stored bytes run in parallel, and that shared order is what
// makes the offsets true.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& bytes) {
    uLongf size = compressBound(bytes.size());
    std::vector<uint8_t> stream(size);
    // An empty result stands for failure. It cannot be mistaken for a real stream, because zlib
    // writes a header and a checksum even for no input.
    if (compress2(stream.data(), &size, bytes.data(), bytes.size(), Z_BEST_COMPRESSION) != Z_OK) return {};
    // compress2 takes the buffer's capacity in size and leaves the length used there, so the spare
    // room is cut off.
    stream.resize(size);
    return stream;
}

// The number a file's name ends with, before its extension; 0 without one.
bool NumberOf(const fs::path& file, int32_t& number, std::string& error) {
    // stem drops the last extension alone, so "a.12.png" leaves "a.12" and gives 12.
    const std::string stem = file.stem().string();
    size_t first = stem.size();
    while (first > 0 && stem[first - 1] >= '0' && stem[first - 1] <= '9')
        --first;
    number = 0;
    if (first == stem.size()) return true;
    const std::string digits = stem.substr(first);
    // Ten digits at most, so that the value is read without overflow.
    const unsigned long long value = digits.size() <= 10 ? std::stoull(digits) : 0;
    // Zero serves both for digits that spell 0 and for runs longer than ten, and both are refused:
    // 0 already means "no number". "CG000.png" is therefore an error, and so is "00000000012",
    // whose eleven digits would spell 12.
    if (value == 0 || value > static_cast<unsigned long long>(std::numeric_limits<int32_t>::max())) {
        error = file.string() + ": the number " + digits + " is not between 1 and 2147483647";
        return false;
    }
    number = static_cast<int32_t>(value);
    return true;
}

} // namespace

bool BuildArchive(const std::vector<Member>& members, const Options& options, std::vector<uint8_t>& archive,
                  std::string& error) {
    if (members.size() > vrc::kMaxEntries) {
        error = "too many members";
        return false;
    }
    std::set<int32_t> numbers;
    std::set<std::string> keys;
    uint64_t namesSize = 0;
    std::vector<vrc::Entry> entries;
    std::vector<std::vector<uint8_t>> stored;
    for (const Member& member : members) {
        const std::string shown = platform::Cp932ToUtf8(member.name);
        if (member.name.empty() || member.name.size() > vrc::kMaxNameLength ||
            member.name.find('\0') != std::string::npos) {
            error = "member name \"" + shown + "\" is empty, too long or holds a NUL";
            return false;
        }
        // Number 0 may repeat and is kept out of the set. The insert doubles as the test: it fails
        // when an earlier member took the number.
        if (member.number < 0 || (member.number != 0 && !numbers.insert(member.number).second)) {
            error =
                "member \"" + shown + "\": number " + std::to_string(member.number) + " is negative or taken";
            return false;
        }
        if (!keys.insert(vrc::NameKey(member.name)).second) {
            error = "member name \"" + shown + "\" is given twice (letter case does not count)";
            return false;
        }
        // This bound also makes the casts of the sizes to 32 bits below exact.
        if (member.bytes.size() > vrc::kMaxMemberSize) {
            error = "member \"" + shown + "\" is larger than 256 MiB";
            return false;
        }
        namesSize += member.name.size();
        vrc::Entry entry;
        entry.number = member.number;
        entry.name = member.name;
        entry.originalSize = static_cast<uint32_t>(member.bytes.size());
        std::vector<uint8_t> packed =
            options.compress && !member.bytes.empty() ? Deflate(member.bytes) : std::vector<uint8_t>{};
        // Compression has to win by at least one byte: a 100-byte member that packs to 100 is
        // stored raw. An empty member, a failed Deflate and the store option reach the raw branch
        // too.
        if (!packed.empty() && packed.size() < member.bytes.size()) {
            entry.method = vrc::Method::Zlib;
        } else {
            packed = member.bytes;
        }
        entry.storedSize = static_cast<uint32_t>(packed.size());
        entries.push_back(std::move(entry));
        stored.push_back(std::move(packed));
    }
    if (namesSize > vrc::kMaxNamesSize) {
        error = "the member names take more than 64 MiB";
        return false;
    }
    // Offsets follow the order of the stored lists: with the data at S and sizes 100 and 40, the
    // members start at S and S + 100. The append loop below must keep the same order.
    uint64_t offset = vrc::DataStart(entries);
    for (size_t i = 0; i < entries.size(); ++i) {
        entries[i].offset = offset;
        offset += stored[i].size();
    }
    // The caller's buffer is first touched here, so a refused member list leaves it as it was.
    archive = vrc::WriteHeaderAndIndex(options.rebuilt ? vrc::kFlagRebuilt : 0, entries);
    for (const auto& bytes : stored)
        archive.insert(archive.end(), bytes.begin(), bytes.end());
    return true;
}

bool CollectFolder(const std::string& folder, std::vector<Member>& members, std::string& error) {
    std::error_code failure;
    if (!fs::is_directory(folder, failure)) {
        error = folder + " is not a folder";
        return false;
    }
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(folder, failure); !failure && it != fs::end(it);
         it.increment(failure))
        if (it->is_regular_file(failure)) files.push_back(it->path());
    // A walk stopped by an error fails the call rather than passing on the files found so far.
    if (failure) {
        error = folder + ": " + failure.message();
        return false;
    }
    // Directory order is unspecified; sorting gives the same folder the same member order each
    // time.
    std::sort(files.begin(), files.end());
    members.clear();
    for (const fs::path& file : files) {
        Member member;
        std::string relative = fs::relative(file, folder).generic_string();
        // Member names use backslashes: "sub/CG00012.png" becomes "sub\CG00012.png".
        std::replace(relative.begin(), relative.end(), '/', '\\');
        member.name = platform::Utf8ToCp932(relative);
        if (!NumberOf(file, member.number, error)) return false;
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            error = file.string() + ": cannot be read";
            return false;
        }
        member.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        members.push_back(std::move(member));
    }
    return true;
}

} // namespace vrcpack
