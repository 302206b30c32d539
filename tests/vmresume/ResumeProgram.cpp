// The resume-save tests' program, as assembler source.
#include "ResumeProgram.h"

namespace {

// Functions in number order: show_int 0, show_text 1, worker 2, outer 3, main 4, then
// (rebuilt only) added, then greet. The stack's functions keep their numbers, addresses
// and bytes in the rebuilt file (their jumps hold code offsets), so their checksums match.
const char* const kHead = R"(
.main main
.struct Point
  .member int x
  .member string label
.end
.global int runs
.global struct spot struct=Point
.global function callback = %GREET%
)";

// Each call leaves one box, so the list of boxes tells which path the program took and which
// values it saw.
const char* const kShowFunctions = R"(
.function void show_int
  .arg int value
  SH_LOCALREF 0
  I_STRING
  CALLSYS system.MsgBox
  SP_DEC
  RETURN
.end
.function void show_text
  .arg string text
  SH_LOCAL_S_REF 0
  CALLSYS system.MsgBox
  S_POP
  RETURN
.end
)";

// Locals: 0 depth, 1 text, 2 numbers, 3 written. A new Point (x 5, label "made") lies on
// the operand stack across the save.
const char* const kWorker = R"(
.function void worker
  .arg int depth
  .local string text
  .local array_int numbers dims=1
  .local int written
  PUSHLOCALPAGE
  PUSH 1
  REF
  S_PUSH "saved text"
  S_ASSIGN
  S_POP
  PUSHLOCALPAGE
  PUSH 2
  PUSH 3
  PUSH 1
  A_ALLOC
  SH_LOCALREF 2
  PUSH 1
  PUSH 42
  ASSIGN
  POP
  PUSH 0
  NEW
  DUP
  PUSH 0
  PUSH 5
  ASSIGN
  POP
  DUP
  PUSH 1
  REF
  S_PUSH "made"
  S_ASSIGN
  S_POP
  S_PUSH "%KEY%"
  S_PUSH "%FILE%"
  PUSHLOCALPAGE
  PUSH 3
  CALLSYS system.ResumeSave
  IFZ resumed
  S_PUSH "saved"
  CALLFUNC show_text
  SH_LOCALREF 3
  CALLFUNC show_int
  ; everything changes before the load
  PUSHLOCALPAGE
  PUSH 1
  REF
  S_PUSH "changed"
  S_ASSIGN
  S_POP
  SH_LOCALREF 2
  PUSH 1
  PUSH 7
  ASSIGN
  POP
  DUP
  PUSH 0
  PUSH 99
  ASSIGN
  POP
  PUSHGLOBALPAGE
  PUSH 0
  PUSH 1000
  ASSIGN
  POP
%AFTERSAVE%
resumed:
  SH_LOCAL_S_REF 1
  CALLFUNC show_text
  SH_LOCALREF 2
  PUSH 1
  REF
  CALLFUNC show_int
  SH_LOCALREF 3
  CALLFUNC show_int
  SH_LOCALREF 0
  CALLFUNC show_int
  DUP
  PUSH 0
  REF
  CALLFUNC show_int
  DUP
  PUSH 1
  S_REF
  CALLFUNC show_text
  SR_POP
  SH_GLOBALREF 0
  CALLFUNC show_int
%WORKERTAIL%  RETURN
.end
)";

// "on stack" is pushed before outer is called and shown after it returns, so it lies on the
// operand stack across the save. The 2 given to worker is the depth it shows later. The last call
// goes through the callback global, so its box tells which function the value names.
const char* const kOuterAndMain = R"(
.function void outer
  .local string mine
  PUSHLOCALPAGE
  PUSH 0
  REF
  S_PUSH "outer local"
  S_ASSIGN
  S_POP
  PUSH 2
  CALLFUNC worker
  SH_LOCAL_S_REF 0
  CALLFUNC show_text
  RETURN
.end
.function int main
%LOADFIRST%  S_PUSH "on stack"
  CALLFUNC outer
  CALLFUNC show_text
  SH_GLOBALREF 2
  PUSH 0
  CALLFUNC2
  PUSH 0
  CALLSYS system.Exit
.end
)";

// Takes number 5 and moves greet to 6. A callback still holding 5 after the load would show
// "added" instead of "greet".
const char* const kTail = R"(
.function void added
  S_PUSH "added"
  CALLFUNC show_text
  RETURN
.end
)";

const char* const kGreet = R"(
.function void greet
  S_PUSH "greet"
  CALLFUNC show_text
  RETURN
.end
)";

void Replace(std::string& text, const std::string& mark, const std::string& value) {
    // The search goes on behind the inserted value, so a value that holds its own mark is not
    // replaced again. The mark must not be empty, or the loop would not end.
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
}

} // namespace

std::string SResumeProgram::Source() const {
    std::string source = std::string(kHead) + kShowFunctions + kWorker + kOuterAndMain + (rebuilt ? kTail : "") + kGreet;
    Replace(source, "%GREET%", rebuilt ? "6" : "5");
    // Pushes and drops a 0: the boxes stay the same, but worker's bytes do not.
    Replace(source, "%WORKERTAIL%", workerChanged ? "  PUSH 0\n  POP\n" : "");
    // haltAfterSave is asked first, so it wins over loadInSameRun, which is true by default. The
    // "not loaded" box appears only when the load fails, since a load that works continues behind
    // the save in worker.
    Replace(source, "%AFTERSAVE%",
            haltAfterSave   ? "  CMP\n"
            : loadInSameRun ? "  S_PUSH \"%KEY%\"\n  S_PUSH \"%FILE%\"\n  CALLSYS system.ResumeLoad\n  S_PUSH \"not loaded\"\n"
                            "  CALLFUNC show_text\n"
                          : "  PUSH 0\n  CALLSYS system.Exit\n");
    // Runs before anything else in main: without a save file, IFZ jumps to fresh and the first
    // pass begins.
    Replace(source, "%LOADFIRST%",
            loadInSameRun ? ""
                          : "  S_PUSH \"%FILE%\"\n  CALLSYS system.ExistSaveFile\n  IFZ fresh\n  S_PUSH \"%KEY%\"\n"
                            "  S_PUSH \"%FILE%\"\n  CALLSYS system.ResumeLoad\n  S_PUSH \"not loaded\"\n  CALLFUNC "
                            "show_text\nfresh:\n");
    // The key and the file name go in last, because the texts put in above carry these two marks
    // themselves.
    Replace(source, "%KEY%", key);
    Replace(source, "%FILE%", file);
    return source;
}

// The "1" is the save's result, read from the local it was stored in.
std::vector<std::string> FirstPassBoxes() { return {"saved", "1"}; }

// In order: worker's text, numbers[1], the save's result, the depth, the structure's two members
// and the global runs; then outer's local, main's string and the callback. None of the values set
// after the save ("changed", 7, 99, 1000) may show up.
std::vector<std::string> ResumedBoxes() {
    return {"saved text", "42", "0", "2", "5", "made", "0", "outer local", "on stack", "greet"};
}
