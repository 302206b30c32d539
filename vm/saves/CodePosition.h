// Code positions of a resume save: a function name, the offset inside it and its checksum,
// so that a snapshot survives a rebuilt code file whose saved functions did not change.
#pragma once

#include <cstdint>

class CByteWriter;
class CSnapshotCursor;
class CProgramImage;
struct SResumeLoadInfo;

// A negative offset (a stack's sentinel) is written alone. False when no function holds it.
bool WriteCodePosition(CByteWriter& writer, const CProgramImage& image, int32_t offset);
// The offset in the running code. False when the data ends, the function is missing, or
// its checksum differs, which `info` then records.
bool ReadCodePosition(CSnapshotCursor& cursor, const CProgramImage& image, SResumeLoadInfo& info, int32_t& offset);
