// The VM's type codes: what a 32-bit slot of each type holds and how the forms derive.
#pragma once

#include <cstdint>

// name, code; the second column of every row is fixed by the stored files.
#define VM_TYPE_CODES(X)      \
    X(VOID, 0)                \
    X(INT, 10)                \
    X(FLOAT, 11)              \
    X(STRING, 12)             \
    X(STRUCT, 13)             \
    X(ARRAY_INT, 14)          \
    X(ARRAY_FLOAT, 15)        \
    X(ARRAY_STRING, 16)       \
    X(ARRAY_STRUCT, 17)       \
    X(REF_INT, 18)            \
    X(REF_FLOAT, 19)          \
    X(REF_STRING, 20)         \
    X(REF_STRUCT, 21)         \
    X(REF_ARRAY_INT, 22)      \
    X(REF_ARRAY_FLOAT, 23)    \
    X(REF_ARRAY_STRING, 24)   \
    X(REF_ARRAY_STRUCT, 25)   \
    X(IMAINSYSTEM, 26) /* library parameters only, never the code of a slot */ \
    X(FUNCTION, 27)    /* a function value: a function number, 0 for none */   \
    X(ARRAY_FUNCTION, 30)     \
    X(REF_FUNCTION, 31)       \
    X(REF_ARRAY_FUNCTION, 32) \
    X(BOOL, 47)               \
    X(ARRAY_BOOL, 50)         \
    X(REF_BOOL, 51)           \
    X(REF_ARRAY_BOOL, 52)     \
    X(LI, 55) /* an integer its own instructions keep within 0..2147483647 */ \
    X(ARRAY_LI, 58)           \
    X(REF_LI, 59)             \
    X(REF_ARRAY_LI, 60)

enum VMType : int32_t {
#define VM_TYPE_ENUM(name, code) VMT_##name = code,
    VM_TYPE_CODES(VM_TYPE_ENUM)
#undef VM_TYPE_ENUM
};

// Every code of the set with its name without the VMT_ prefix.
struct SVMTypeName {
    int32_t code;
    const char* name;
};
inline constexpr SVMTypeName kVMTypeNames[] = {
#define VM_TYPE_NAME(name, code) {code, #name},
    VM_TYPE_CODES(VM_TYPE_NAME)
#undef VM_TYPE_NAME
};

namespace vmtype {

// The base codes; the first four derive their forms by +4/+8/+12, the last three by +3/+4/+5.
constexpr bool IsWideBase(int32_t base) { return base >= VMT_INT && base <= VMT_STRUCT; }
constexpr bool IsNarrowBase(int32_t base) { return base == VMT_FUNCTION || base == VMT_BOOL || base == VMT_LI; }
constexpr bool IsBase(int32_t base) { return IsWideBase(base) || IsNarrowBase(base); }

// Derived forms of a base code (-1 when the argument is no base code).
constexpr int32_t ArrayOf(int32_t base) { return IsWideBase(base) ? base + 4 : IsNarrowBase(base) ? base + 3 : -1; }
constexpr int32_t RefOf(int32_t base) { return IsWideBase(base) ? base + 8 : IsNarrowBase(base) ? base + 4 : -1; }
constexpr int32_t RefArrayOf(int32_t base) { return IsWideBase(base) ? base + 12 : IsNarrowBase(base) ? base + 5 : -1; }

// Which base a code is a form of, and which form; -1 for codes outside the set.
enum class Form { Base, Array, Ref, RefArray };
struct Decomposed {
    int32_t base;
    Form form;
};
inline constexpr int32_t kBaseCodes[] = {VMT_INT, VMT_FLOAT, VMT_STRING, VMT_STRUCT, VMT_FUNCTION, VMT_BOOL, VMT_LI};
constexpr Decomposed DecomposeBySearch(int32_t code) {
    for (int32_t base : kBaseCodes) {
        if (code == base) return {base, Form::Base};
        if (code == ArrayOf(base)) return {base, Form::Array};
        if (code == RefOf(base)) return {base, Form::Ref};
        if (code == RefArrayOf(base)) return {base, Form::RefArray};
    }
    return {-1, Form::Base};
}
// Every code of the set is below 64; the search is done once, here, since calls and
// returns classify the codes of every variable.
inline constexpr int32_t kCodeLimit = 64;
struct DecomposedTable {
    Decomposed entries[kCodeLimit];
};
inline constexpr DecomposedTable kDecomposed = [] {
    DecomposedTable table{};
    for (int32_t code = 0; code < kCodeLimit; ++code) table.entries[code] = DecomposeBySearch(code);
    return table;
}();
static_assert([] {
    for (const SVMTypeName& type : kVMTypeNames)
        if (type.code < 0 || type.code >= kCodeLimit) return false;
    return true;
}());
constexpr Decomposed Decompose(int32_t code) {
    return static_cast<uint32_t>(code) < static_cast<uint32_t>(kCodeLimit) ? kDecomposed.entries[code]
                                                                         : Decomposed{-1, Form::Base};
}

// Codes that may be the code of a slot (26 is a library parameter only).
constexpr bool IsSlotCode(int32_t code) { return code == VMT_VOID || Decompose(code).base >= 0; }
// Any code of the set, 26 included.
constexpr bool IsTypeCode(int32_t code) { return IsSlotCode(code) || code == VMT_IMAINSYSTEM; }

// The slot is the value: never counted, never followed.
constexpr bool IsValueCode(int32_t code) {
    return code == VMT_VOID || code == VMT_INT || code == VMT_FLOAT || code == VMT_FUNCTION || code == VMT_BOOL ||
           code == VMT_LI;
}
// The slot (for two-slot references its first slot) is a page number owning one count.
constexpr bool IsPageCode(int32_t code) { return IsSlotCode(code) && !IsValueCode(code); }

constexpr bool IsArrayCode(int32_t code) { return Decompose(code).form == Form::Array; }
constexpr bool IsRefArrayCode(int32_t code) { return Decompose(code).form == Form::RefArray; }
constexpr bool IsRefCode(int32_t code) {
    Form form = Decompose(code).form;
    return Decompose(code).base >= 0 && (form == Form::Ref || form == Form::RefArray);
}
// References to int, float, 27, bool and 55 variables: page number, then slot index.
constexpr bool IsScalarRefCode(int32_t code) {
    Decomposed d = Decompose(code);
    return d.form == Form::Ref && d.base != VMT_STRING && d.base != VMT_STRUCT && d.base >= 0;
}
// References that hold the referenced page's number itself (20, 21 and references to arrays).
constexpr bool IsPageRefCode(int32_t code) { return IsRefCode(code) && !IsScalarRefCode(code); }

// Slots a variable of this code takes.
constexpr int32_t SlotCount(int32_t code) { return IsScalarRefCode(code) ? 2 : 1; }

// The element code of an array code or of a reference to one; -1 for any other code.
constexpr int32_t ElementOf(int32_t code) {
    Decomposed d = Decompose(code);
    return d.base >= 0 && (d.form == Form::Array || d.form == Form::RefArray) ? d.base : -1;
}
// What a reference refers to: the referent of 18 is 10, of 22 is 14; -1 for non-references.
constexpr int32_t ReferentOf(int32_t code) {
    Decomposed d = Decompose(code);
    if (d.base < 0) return -1;
    if (d.form == Form::Ref) return d.base;
    if (d.form == Form::RefArray) return ArrayOf(d.base);
    return -1;
}

static_assert(ElementOf(VMT_ARRAY_LI) == VMT_LI && ElementOf(VMT_ARRAY_FUNCTION) == VMT_FUNCTION);
static_assert(ElementOf(VMT_REF_ARRAY_STRUCT) == VMT_STRUCT && ElementOf(VMT_INT) == -1);
static_assert(RefArrayOf(VMT_LI) == VMT_REF_ARRAY_LI && ArrayOf(VMT_STRUCT) == VMT_ARRAY_STRUCT);
static_assert(!IsSlotCode(26) && !IsTypeCode(28) && !IsTypeCode(61) && IsTypeCode(26));
static_assert(IsScalarRefCode(VMT_REF_FUNCTION) && !IsScalarRefCode(VMT_REF_STRING) && IsPageRefCode(VMT_REF_ARRAY_BOOL));

} // namespace vmtype
