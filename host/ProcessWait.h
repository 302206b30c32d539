// Waiting for another process to end.
#pragma once

// Blocks until the process ends. False, at once, when there is no such process or it
// cannot be watched.
bool WaitForProcessEnd(int processId);
