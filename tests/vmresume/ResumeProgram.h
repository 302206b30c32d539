// The program the resume-save tests run: a snapshot taken two calls deep, with strings,
// an array and structures in locals, in globals and on the operand stack.
#pragma once

#include <string>
#include <vector>

struct SResumeProgram {
    std::string file = "resume.sav"; // the save name ("<memory>..." keeps it in the machine)
    std::string key = "key";
    // The first pass (the save's result 1) changes everything and loads the snapshot at once;
    // otherwise it exits, and main loads the snapshot first when the save exists.
    bool loadInSameRun = true;
    // The rebuilt code file: one more function before the function value's target moves it
    // and gives it a new number.
    bool rebuilt = false;
    // The saving function's own code differs (its checksum too).
    bool workerChanged = false;
    // The first pass stops the machine (an undefined instruction) right after the save.
    bool haltAfterSave = false;

    std::string Source() const;
};

// The boxes of the first pass, up to the load or the exit.
std::vector<std::string> FirstPassBoxes();
// The boxes after the load: the state as saved, the save's result 0, the calls returning.
std::vector<std::string> ResumedBoxes();
