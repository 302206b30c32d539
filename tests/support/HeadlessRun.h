// The environment of a headless run of the real host, kept inside a test's scratch folder.
#pragma once

#include "ChildEnvironment.h"
#include "TemporaryFolder.h"

#include <string>
#include <vector>

// The run-time's own settings (ORBISK_*) of the test's environment are left out, so that a
// developer's shell cannot change what the run does; the host runs headless and logs its
// message boxes into `scratch`; the home, runtime ("run", made here), configuration and
// data folders lie in `scratch`, so that the run leaves nothing in the user's. Tests Set
// their own variables on top.
void SetHeadlessRun(ChildEnvironment& environment, const TemporaryFolder& scratch);

// The message-box log of the headless runs in `scratch`.
std::string HeadlessRunBoxLog(const TemporaryFolder& scratch);
// The boxes that headless runs in `scratch` logged so far, one "caption<TAB>text" each.
std::vector<std::string> HeadlessRunBoxes(const TemporaryFolder& scratch);
