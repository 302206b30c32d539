// The names of the 29 system calls, indexed by the number that CALLSYS carries.
#pragma once

#include <cstddef>

// The position is the call number, so index 3 is system.LockPeek. CALLSYS hands the name to the
// handler for its error messages, so the order must match the handler table.
inline constexpr const char* kSystemCallNames[] = {
    "system.Exit",          "system.GlobalSave",         "system.GlobalLoad",        "system.LockPeek",
    "system.UnlockPeek",    "system.Reset",              "system.Output",            "system.MsgBox",
    "system.ResumeSave",    "system.ResumeLoad",         "system.ExistFile",         "system.OpenWeb",
    "system.GetSaveFolderName", "system.GetTime",        "system.GetGameName",       "system.Error",
    "system.ExistSaveFile", "system.IsDebugMode",        "system.MsgBoxOkCancel",    "system.GetFuncStackName",
    "system.Peek",          "system.Sleep",              "system.ResumeWriteComment", "system.ResumeReadComment",
    "system.GroupSave",     "system.GroupLoad",          "system.DeleteSaveFile",    "system.ExistFunc",
    "system.CopySaveFile",
};

inline constexpr size_t kSystemCallCount = sizeof(kSystemCallNames) / sizeof(kSystemCallNames[0]);
// Adding or removing a name stops the build until this number is changed too. Two exchanged names
// would still pass.
static_assert(kSystemCallCount == 29, "system calls 0 to 28");
