// VMStack: copies and the resume-save form.
#include "VMStack.h"

#include "ByteReader.h"
#include "ByteWriter.h"

#include "LittleEndian.h"

#include <algorithm>

void VMStack::CopyTo(VMStack& other) const {
    std::copy(entries_, entries_ + count_, other.entries_);
    other.count_ = count_;
}

bool VMStack::Write(CByteWriter& writer) const {
    uint8_t bytes[kCapacity * 4];
    for (int32_t i = 0; i < count_; ++i) WriteLittleEndian32(bytes + 4 * i, entries_[i]);
    return writer.AppendInt32(count_) && writer.AppendBytes(count_ * 4, bytes);
}

bool VMStack::Read(CByteReader& reader) {
    uint32_t count;
    if (!reader.ReadUInt32(count)) return false;
    // A count beyond the stack comes only from a damaged file; refused like short data.
    if (count > static_cast<uint32_t>(kCapacity) || reader.Remaining() < static_cast<int32_t>(count) * 4) return false;
    uint8_t bytes[kCapacity * 4];
    reader.ReadBytes(static_cast<int32_t>(count) * 4, bytes);
    for (uint32_t i = 0; i < count; ++i) entries_[i] = ReadLittleEndian32(bytes + 4 * i);
    count_ = static_cast<int32_t>(count);
    return true;
}
