// Code positions by function name, written and read.
#include "saves/CodePosition.h"

#include "ByteWriter.h"
#include "Encoding.h"
#include "FormatString.h"
#include "ProgramImage.h"
#include "saves/ResumeHeader.h"
#include "saves/ResumeSave.h"
#include "saves/SnapshotCursor.h"

bool WriteCodePosition(CByteWriter& writer, const CProgramImage& image, int32_t offset) {
    if (!writer.AppendInt32(offset)) return false;
    if (offset < 0) return true;
    const SFunction* function = image.FindFunctionAt(offset);
    if (!function) return false;
    return AppendResumeString(writer, function->name) && writer.AppendInt32(offset - function->address) &&
           writer.AppendInt32(static_cast<int32_t>(function->checksum));
}

bool ReadCodePosition(CSnapshotCursor& cursor, const CProgramImage& image, SResumeLoadInfo& info, int32_t& offset) {
    int32_t saved, inside;
    uint32_t checksum;
    std::string_view name;
    if (!cursor.Int32(saved)) return false;
    if (saved < 0) {
        offset = saved;
        return true;
    }
    if (!cursor.String(name) || !cursor.Int32(inside) || !cursor.UInt32(checksum)) return false;
    int32_t number;
    if (!image.FindFunctionNumber(name, number)) return false;
    const SFunction& function = *image.GetFunction(number);
    if (checksum != function.checksum) {
        info.crcMismatch = true;
        info.detail = FormatString(platform::SystemText("%s 元CRC %08x セーブデータCRC %08x"), function.name.c_str(),
                                   function.checksum, checksum);
        return false;
    }
    // A saved position lies at or after its function's start and never reads as a sentinel;
    // whether it is an instruction of the running code is checked with the rest.
    const int64_t position = static_cast<int64_t>(function.address) + inside;
    if (inside < 0 || position < 0 || position > INT32_MAX) return false;
    offset = static_cast<int32_t>(position);
    return true;
}
