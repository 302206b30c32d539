// The byte layout of a global or group save file (before the "GD" wrapper): writing and reading.
#pragma once

#include <string_view>

#include "ByteReader.h"
#include "ByteWriter.h"
#include "GlobalSaveData.h"

// The key with its NUL, the 56-byte header, the group name with its NUL, then the object
// records, global entries, strings, array records and member entries, each at the offset
// its header word gives; the upper counts of irregular arrays follow when there are any.
// False only when the memory cannot be had.
bool WriteGlobalSaveData(const SGlobalSaveData& data, std::string_view key, CByteWriter& out);

enum class EGlobalSaveRead {
    Ok,
    Damaged,            // cut short, a count beyond the data, or not a save file
    WrongKey,           // the key in the file differs
    UnsupportedVersion, // data.version holds the file's version
};

// Parses the whole file into `data` (replaced). Every count and length is checked against
// the bytes before anything is made for it; a file that fails gives no partial data.
EGlobalSaveRead ReadGlobalSaveData(CByteReader& in, std::string_view key, SGlobalSaveData& data);
