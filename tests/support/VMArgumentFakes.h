// Test helper: the VM's string, int-array and structure arguments, as a library export sees them.
#pragma once

#include "IString.h"
#include "IVMArray.h"
#include "IVMStruct.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

// Stands in for the VM's argument objects with plain C++ containers behind the VM's interfaces. A
// test fills the public text, values or members, passes the object to the code under test, and
// looks at the same fields afterwards. Operations without a backing here, such as Realloc, Save or
// lookup by name, report failure through false, null or -1.
class FakeVMString final : public IString {
  public:
    FakeVMString() = default;
    explicit FakeVMString(std::string initial) : text(std::move(initial)) {}
    const char* Get() override { return text.c_str(); }
    void Set(const char* value) override { text = value; }

    std::string text;
};

// A one-dimensional int array: out-of-range reads give null, as the VM's do.
class FakeVMIntArray final : public IVMArray2 {
  public:
    FakeVMIntArray() = default;
    explicit FakeVMIntArray(std::vector<int32_t> initial) : values(std::move(initial)) {}
    int32_t GetElementType() override { return kVMTypeInt; }
    const char* GetStructName() override { return nullptr; }
    int32_t GetNumof() override { return static_cast<int32_t>(values.size()); }
    int32_t GetRank() override { return 1; }
    void* GetValue(int32_t index) override {
        // The pointer leads into the vector itself, so writing through it changes the element, and
        // a later Alloc or Free can invalidate it.
        return index >= 0 && static_cast<size_t>(index) < values.size() ? &values[static_cast<size_t>(index)] : nullptr;
    }
    bool SetValue(int32_t index, const void* value) override {
        auto* slot = static_cast<int32_t*>(GetValue(index));
        // GetValue has already turned away a bad index. With writableCells at 10, indexes 0 to 9
        // can be written and 10 fails even if the array is longer.
        if (!slot || index >= writableCells) return false;
        *slot = *static_cast<const int32_t*>(value);
        return true;
    }
    bool Alloc(const int32_t* dims, int32_t count) override {
        // A refused Alloc leaves the old values in place.
        if (refuseAlloc) return false;
        // Old contents are dropped, not kept: dims {3} gives three zeros, and a first dimension of
        // 0 or less gives an empty array. Further dimensions are ignored.
        values.assign(count > 0 && dims[0] > 0 ? static_cast<size_t>(dims[0]) : 0, 0);
        return true;
    }
    bool Realloc(const int32_t*, int32_t) override { return false; }
    bool Free() override {
        values.clear();
        return true;
    }
    IMemory* Save() override { return nullptr; }
    bool Load(const void*, int32_t) override { return false; }

    std::vector<int32_t> values;
    bool refuseAlloc = false;
    int32_t writableCells = INT32_MAX; // SetValue refuses from this index on
};

// A structure whose members are 32-bit words (type 10) or structures (type 13).
class FakeVMStruct final : public IVMStruct3 {
  public:
    using Member = std::variant<int32_t, FakeVMStruct*>;
    // Nested structures are held as plain pointers and never deleted here, so they must outlive
    // this object.
    explicit FakeVMStruct(std::vector<Member> initial) : members(std::move(initial)) {}
    const char* GetName() override { return "props"; }
    int32_t GetNumof() override { return static_cast<int32_t>(members.size()); }
    int32_t GetType(int32_t index) override {
        if (!InRange(index)) return -1;
        return std::holds_alternative<int32_t>(members[static_cast<size_t>(index)]) ? kVMTypeInt : kVMTypeStruct;
    }
    void* GetValue(int32_t index) override {
        if (!InRange(index)) return nullptr;
        Member& member = members[static_cast<size_t>(index)];
        if (auto* word = std::get_if<int32_t>(&member)) return word;
        // Converted to the interface before it becomes void*, so that a caller casting back to
        // IVMStruct3* gets the right address.
        return static_cast<IVMStruct3*>(std::get<FakeVMStruct*>(member));
    }
    bool SetValue(int32_t index, const void* value) override {
        // get_if yields null for a nested structure, so only word members can be overwritten.
        auto* word = InRange(index) ? std::get_if<int32_t>(&members[static_cast<size_t>(index)]) : nullptr;
        if (!word || !value) return false;
        std::memcpy(word, value, sizeof *word);
        return true;
    }
    void* GetValueByName(const char*) override { return nullptr; }
    bool SetValueByName(const char*, const void*) override { return false; }
    int32_t GetIndex(const char*) override { return -1; }
    bool Copy(IVMStruct3*) override { return false; }
    IMemory* Save() override { return nullptr; }
    bool Load(const void*, int32_t) override { return false; }

    std::vector<Member> members;

  private:
    bool InRange(int32_t index) const { return index >= 0 && static_cast<size_t>(index) < members.size(); }
};
