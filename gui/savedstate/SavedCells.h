// CellWriter and CellReader: the engine's saved state as a flat run of 32-bit cells.
#pragma once

#include "MotionKeyList.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Every value takes whole cells: ints as they are, floats as their IEEE bits, bools as 1
// or 0, texts one cell per byte (sign-extended) and a closing 0, key lists as a count and
// four cells per key. The cells live in the game's saves, so the encoding never changes.
class CellWriter {
  public:
    void WriteIntCell(int32_t value) { cells_.push_back(value); }
    void WriteFloatCell(float value);
    void WriteBoolCell(bool value) { cells_.push_back(value ? 1 : 0); }
    void WriteStringCells(std::string_view text);
    template <class Value> void WriteKeyListCells(const MotionKeyList<Value>& list);

    // The same names as the reader's, so that one list of fields serves both ways.
    bool Field(int32_t value) {
        WriteIntCell(value);
        return true;
    }
    bool Field(float value) {
        WriteFloatCell(value);
        return true;
    }
    bool Field(bool value) {
        WriteBoolCell(value);
        return true;
    }
    template <class Value> bool Field(const MotionKeyList<Value>& list) {
        WriteKeyListCells(list);
        return true;
    }

    const std::vector<int32_t>& Cells() const { return cells_; }

  private:
    std::vector<int32_t> cells_;
};

// Reads from the start of a run of cells; each read takes its cells and moves on, and
// answers false when the cells run out (a failed read of several cells may have taken
// some). Counts are checked against the cells left, so no count reserves more than
// the data could hold.
class CellReader {
  public:
    CellReader(const int32_t* cells, int32_t count) : cells_(cells), count_(count) {}

    bool ReadIntCell(int32_t& value);
    bool ReadFloatCell(float& value);
    bool ReadBoolCell(bool& value);
    // Bytes up to the first cell whose low byte is 0.
    bool ReadStringCells(std::string& text);
    bool ReadTwoIntCells(int32_t& first, int32_t& second) { return ReadIntCell(first) && ReadIntCell(second); }
    // A count of items of at least `cellsPerItem` cells each: false when it is negative
    // or the cells left cannot hold that many.
    bool ReadCount(int32_t& count, int32_t cellsPerItem);
    // Replaces the list's keys with the stored ones.
    template <class Value> bool ReadKeyListCells(MotionKeyList<Value>& list);

    bool Field(int32_t& value) { return ReadIntCell(value); }
    bool Field(float& value) { return ReadFloatCell(value); }
    bool Field(bool& value) { return ReadBoolCell(value); }
    template <class Value> bool Field(MotionKeyList<Value>& list) { return ReadKeyListCells(list); }

    int32_t Position() const { return position_; }
    int32_t Remaining() const { return count_ - position_; }

  private:
    const int32_t* cells_;
    int32_t count_;
    int32_t position_ = 0;
};

extern template void CellWriter::WriteKeyListCells(const MotionKeyList<int32_t>&);
extern template void CellWriter::WriteKeyListCells(const MotionKeyList<float>&);
extern template bool CellReader::ReadKeyListCells(MotionKeyList<int32_t>&);
extern template bool CellReader::ReadKeyListCells(MotionKeyList<float>&);
