// The cell encodings of the saved state.
#include "SavedCells.h"

#include <bit>

namespace {

// Begin and End of a key take the encoding of the list's value type.
void WriteKeyValue(CellWriter& cells, int32_t value) {
    // The overloads pick the encoding by the value's type, so the one key loop below serves both
    // int and float lists.
    cells.WriteIntCell(value);
}
void WriteKeyValue(CellWriter& cells, float value) {
    cells.WriteFloatCell(value);
}
bool ReadKeyValue(CellReader& cells, int32_t& value) {
    return cells.ReadIntCell(value);
}
bool ReadKeyValue(CellReader& cells, float& value) {
    return cells.ReadFloatCell(value);
}

} // namespace

void CellWriter::WriteFloatCell(float value) {
    // The bits are copied, not converted: 1.0f becomes the cell 1065353216, and the reader's
    // bit_cast gives back exactly the same float.
    cells_.push_back(std::bit_cast<int32_t>(value));
}

void CellWriter::WriteStringCells(std::string_view text) {
    // The text must hold no zero byte: the reader would stop there and take the rest for the
    // fields that follow. The byte 0x82 is stored as -126.
    for (char byte : text)
        cells_.push_back(static_cast<signed char>(byte));
    cells_.push_back(0);
}

template <class Value> void CellWriter::WriteKeyListCells(const MotionKeyList<Value>& list) {
    WriteIntCell(static_cast<int32_t>(list.Keys().size()));
    for (const MotionKey<Value>& key : list.Keys()) {
        WriteKeyValue(*this, key.Begin);
        WriteKeyValue(*this, key.End);
        WriteIntCell(key.BeginTime);
        WriteIntCell(key.EndTime);
    }
}

bool CellReader::ReadIntCell(int32_t& value) {
    // At the end neither the value nor the position changes, so every later read fails too.
    if (position_ >= count_) return false;
    value = cells_[position_++];
    return true;
}

bool CellReader::ReadFloatCell(float& value) {
    int32_t bits = 0;
    if (!ReadIntCell(bits)) return false;
    value = std::bit_cast<float>(bits);
    return true;
}

bool CellReader::ReadBoolCell(bool& value) {
    int32_t cell = 0;
    if (!ReadIntCell(cell)) return false;
    value = cell != 0;
    return true;
}

bool CellReader::ReadStringCells(std::string& text) {
    text.clear();
    for (int32_t cell = 0; ReadIntCell(cell);) {
        // The mask undoes the sign extension: -126 & 0xFF is 0x82 again.
        const char byte = static_cast<char>(cell & 0xFF);
        if (byte == 0) return true;
        text.push_back(byte);
    }
    // The cells ran out before a closing 0; the text keeps the bytes read so far.
    return false;
}

bool CellReader::ReadCount(int32_t& count, int32_t cellsPerItem) {
    if (!ReadIntCell(count)) return false;
    // The product needs 64 bits: a count of 1073741824 with 4 cells each would wrap to 0 in 32
    // bits and pass.
    return count >= 0 && static_cast<int64_t>(count) * cellsPerItem <= Remaining();
}

template <class Value> bool CellReader::ReadKeyListCells(MotionKeyList<Value>& list) {
    int32_t count = 0;
    if (!ReadCount(count, 4)) return false;
    // A rejected count leaves the old keys in place.
    list.Clear();
    for (int32_t i = 0; i < count; ++i) {
        MotionKey<Value> key{};
        if (!ReadKeyValue(*this, key.Begin) || !ReadKeyValue(*this, key.End) || !ReadIntCell(key.BeginTime) ||
            !ReadIntCell(key.EndTime))
            return false;
        list.Add(key);
    }
    return true;
}

// The template bodies are visible only here, so another value type needs its own lines here,
// matching extern lines in the header and a pair of key value overloads.
template void CellWriter::WriteKeyListCells(const MotionKeyList<int32_t>&);
template void CellWriter::WriteKeyListCells(const MotionKeyList<float>&);
template bool CellReader::ReadKeyListCells(MotionKeyList<int32_t>&);
template bool CellReader::ReadKeyListCells(MotionKeyList<float>&);
