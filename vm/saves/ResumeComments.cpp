// The comment list of a resume save, read and replaced without touching the snapshot after it.
#include "saves/ResumeSave.h"

#include "ByteReader.h"
#include "ByteWriter.h"
#include "SaveStore.h"
#include "saves/ResumeHeader.h"

namespace {

// The file read up to the end of its comment list, when it is a version 7 snapshot under `key`.
bool ReadUpToSnapshot(CSaveStore& store, std::string_view folder, std::string_view fileName, std::string_view key,
                      CByteReader& reader, std::vector<std::string>& comments) {
    int32_t version;
    return store.Read(fileName, folder, reader, true) && ReadResumeHeader(reader, key, false, version) &&
           version == kResumeVersion && ReadStringList(reader, comments);
}

} // namespace

bool ReadResumeComments(std::string_view key, CSaveStore& store, std::string_view folder, std::string_view fileName,
                        std::vector<std::string>& comments) {
    CByteReader reader;
    std::vector<std::string> read;
    comments.clear();
    if (!ReadUpToSnapshot(store, folder, fileName, key, reader, read)) return false;
    comments = std::move(read);
    return true;
}

bool WriteResumeComments(std::string_view folder, std::string_view fileName, std::string_view key,
                         const std::vector<std::string>& comments, CSaveStore& store) {
    // The snapshot after the old comments stays; anything that is no snapshot of this key
    // gives way to a file of the header and the comments alone.
    CByteReader reader;
    std::vector<std::string> old;
    const bool keepTail = ReadUpToSnapshot(store, folder, fileName, key, reader, old);
    CByteWriter writer;
    if (!AppendResumeHeader(writer, key, comments)) return false;
    if (keepTail && !writer.AppendBytes(reader.Remaining(), reader.Data() + reader.Position())) return false;
    return store.Write(fileName, folder, writer, true);
}
