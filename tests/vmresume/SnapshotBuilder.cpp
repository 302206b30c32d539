// Snapshot files from their model.
#include "SnapshotBuilder.h"

#include "LittleEndianBytes.h"

// Writes a snapshot model out as the bytes of a save file, field by field in file order, leaving
// out what the chosen version does not have. AtStartOfMain gives a small model for a test to
// change, and Bytes turns it into the file. Counts and sizes can be set apart from the contents
// they describe, so a file can claim more or less than it holds.
std::string CString(const std::string& text) { return text + std::string(1, '\0'); }
std::string Int32(int32_t value) { return LittleEndian32Bytes(static_cast<uint32_t>(value)); }

namespace {

std::string Cells(const std::vector<int32_t>& cells) {
    std::string bytes;
    for (int32_t cell : cells)
        bytes += Int32(cell);
    return bytes;
}

// Counted({7}) gives 01 00 00 00 07 00 00 00.
std::string Counted(const std::vector<int32_t>& cells) { return Int32(static_cast<int32_t>(cells.size())) + Cells(cells); }

} // namespace

SSnapshotModel SSnapshotModel::AtStartOfMain(uint32_t mainChecksum) {
    SSnapshotModel model;
    model.checksum = mainChecksum;
    SModelPage globals{.kind = 0, .fields = Int32(-1), .types = {10, 12, 27}, .data = Cells({3, 1, 0})};
    SModelPage text{.kind = 2, .fields = Int32(0), .types = {}, .typed = false, .data = CString("text")};
    SModelPage local{.kind = 1, .fields = CString("main"), .types = {10}, .data = Cells({0})};
    // No number is written with a page, only its place in this list tells it: globals 0, text 1,
    // local 2.
    model.pages = {globals, text, local};
    return model;
}

std::string SSnapshotModel::Bytes() const {
    // Before version 4 a code position is its plain offset.
    auto position = [this](int32_t offset) {
        // A negative offset is written alone in every version, without a function name or
        // checksum.
        if (offset < 0 || version < 4) return Int32(offset);
        return Int32(offset) + CString(ipFunction) + Int32(offset) + Int32(static_cast<int32_t>(checksum));
    };
    std::string bytes = CString("RSM") + Int32(version) + CString(key);
    if (version >= 7) {
        // UINT32_MAX means that the real count is written; another value goes into the file as it
        // is.
        bytes += Int32(static_cast<int32_t>(commentCount == UINT32_MAX ? comments.size() : commentCount));
        for (const std::string& comment : comments)
            bytes += CString(comment);
    }
    bytes += position(ipInside) + Int32(0);
    bytes += Int32(static_cast<int32_t>(operandCount == UINT32_MAX ? operand.size() : operandCount)) + Cells(operand);
    // Before version 4 the return stack comes right after the operand stack, plain.
    if (version < 4) bytes += Counted(returns);
    bytes += Counted(localPages) + Counted(callKinds) + Counted(methodObjects);
    if (version >= 4) {
        bytes += Int32(static_cast<int32_t>(returns.size()));
        for (int32_t offset : returns)
            bytes += position(offset);
    }
    // Only the number of pairs is written; no pairs follow it, whatever it says.
    bytes += Int32(globalPage) + Int32(0) + Int32(static_cast<int32_t>(skippedPairs));
    bytes += Int32(static_cast<int32_t>(pageCount == UINT32_MAX ? pages.size() : pageCount));
    for (const SModelPage& page : pages) {
        bytes += Int32(page.kind);
        // An entry of kind -1 is these four bytes alone, but it still takes a place in the list.
        if (page.kind == -1) continue;
        if (version >= 1) bytes += Int32(page.refCount);
        bytes += page.fields;
        if (page.typed)
            bytes += Int32(static_cast<int32_t>(page.claimedTypes >= 0 ? page.claimedTypes : page.types.size())) +
                     Cells(page.types);
        // The size counts bytes, while the type count above counts items: the local page has 1
        // type and 4 bytes.
        bytes += Int32(static_cast<int32_t>(page.claimedSize >= 0 ? page.claimedSize : page.data.size())) + page.data;
    }
    if (version >= 6) {
        bytes += Int32(static_cast<int32_t>(nameCount == UINT32_MAX ? names.size() : nameCount));
        for (const std::string& name : names)
            bytes += CString(name);
    }
    return bytes;
}
