// The library's one engine state and the small helpers every export entry shares.
#pragma once

#include "LorrowEngine.h"

#include "IString.h"
#include "Interface.h"

#include <string>

LorrowEngine& TheEngine();

// A string argument's text as it is now (the operation keeps the copy); empty when the
// string or its text is missing.
inline std::string StringArgument(IString* text) {
    const char* value = text ? text->Get() : nullptr;
    return value ? value : "";
}

// The part for an export: null before a successful Init and for numbers <= 0; any
// other number creates the part on first use, getters included.
inline CParts* PartFor(int32_t partsNumber) {
    CPartsList* parts = TheEngine().Parts();
    return parts ? parts->GetParts(partsNumber) : nullptr;
}

// Runs `change` on the part when there is one.
template <class Change> void ChangePart(int32_t partsNumber, Change change) {
    if (CParts* part = PartFor(partsNumber)) change(*part);
}

// The value `read` gives for the part, or `none` without one.
template <class Result, class Read> Result ReadPart(int32_t partsNumber, Result none, Read read) {
    CParts* part = PartFor(partsNumber);
    return part ? read(*part) : none;
}
