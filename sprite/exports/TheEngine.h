// The library's one engine object and the helpers every export uses to reach it.
#pragma once

#include "CPRAX.h"

#include "Encoding.h"
#include "IString.h"

#include <string>

CPRAX& TheEngine();

// The engine core of a successful start-up; null, with a developer line naming the export,
// before start-up, after a failed one and after the teardown.
EngineCore* CoreFor(const char* exportName);

// Files a new surface as the sprite's, created when missing, and drops the creator's
// reference; false without a surface or when the sprite cannot be had.
bool AttachNewSurface(EngineCore& core, int32_t number, ISurface* surface);

// A copy of a VM string's text; empty for a null string or text.
inline std::string TextOf(IString* text) {
    const char* bytes = text ? text->Get() : nullptr;
    return bytes ? std::string(bytes) : std::string();
}

// A colour word's low byte, as the colour setters keep it.
inline uint8_t LowByte(int32_t value) { return static_cast<uint8_t>(value); }

// The export's result of `body`, or `failure` when it throws: nothing leaves an export.
template <class Result, class Body> Result Guarded(Result failure, Body body) {
    try {
        return body();
    } catch (...) {
        return failure;
    }
}
template <class Body> void Guarded(Body body) {
    try {
        body();
    } catch (...) {
    }
}

// The reporter of argument errors: the engine's once start-up has made it, else one that
// shows plain system boxes.
CErrorMessage& ArgumentReporter();

// An export's argument error: its own format (a UTF-8 literal) with the arguments as passed.
template <class... Arguments> void ReportArgumentError(const char* format, Arguments... arguments) {
    ArgumentReporter().Open(platform::SystemText(format), arguments...);
}
