// The library's one engine object and the helpers every export uses to reach it.
#pragma once

#include "CPRAX.h"

#include "Encoding.h"

CPRAX& TheEngine();

// The engine core of a successful start-up; null, with a developer line naming the export,
// before start-up, after a failed one and after the teardown.
EngineCore* CoreFor(const char* exportName);

// Files a new surface as the sprite's, created when missing, and drops the creator's
// reference; false without a surface or when the sprite cannot be had.
bool AttachNewSurface(EngineCore& core, int32_t number, ISurface* surface);

// The reporter of argument errors: the engine's once start-up has made it, else one that
// shows plain system boxes.
CErrorMessage& ArgumentReporter();

// An export's argument error: its own format (a UTF-8 literal) with the arguments as passed.
template <class... Arguments> void ReportArgumentError(const char* format, Arguments... arguments) {
    ArgumentReporter().Open(platform::SystemText(format), arguments...);
}
