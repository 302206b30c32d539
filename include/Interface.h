// Interface identifiers and the reference-counting base shared by every deliverable.
#pragma once

#include <cstdint>
#include <cstring>

// A 16-byte interface identifier, laid out like the GUIDs written in the documents:
// {Data1-Data2-Data3-Data4[0..1]-Data4[2..7]}.
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

// Identifiers are compared whole (as four 32-bit words).
inline bool IsEqualGuid(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator==(const GUID& a, const GUID& b) { return IsEqualGuid(a, b); }

// Reference-counting base. Slot order is part of the contract: no virtual destructor.
// Heap objects delete themselves when Release reaches 0; embedded objects may count
// without deleting or answer 1 from AddRef.
class IInterface {
public:
    virtual int32_t AddRef() = 0;  // the new count
    virtual int32_t Release() = 0; // the remaining count
};

// Signature of every outside library's "CreateInterface" export: the object for the
// identifier with one reference for the caller, or null.
using CreateInterfaceFunction = IInterface* (*)(const GUID* iid);

// Marks a function exported from a deliverable's shared library.
#define ORBISK_EXPORT extern "C" __attribute__((visibility("default")))
