// The GUI end-to-end games' code: each library call as the instructions that make it.
#include "GuiProgram.h"

// Builds assembly text for a stack machine by joining strings: Arg and ArrayRef give the pushes,
// Do puts them before a library call, and GuiProgram wraps the joined calls in a main function.
std::string Arg(int value) {
    return "  PUSH " + std::to_string(value) + "\n";
}

std::string Arg(float value) {
    return "  F_PUSH " + std::to_string(value) + "\n";
}

std::string Arg(const char* text) {
    return std::string("  S_PUSH \"") + text + "\"\n";
}

std::string ArrayRef(int global) {
    return "  PUSHGLOBALPAGE\n  PUSH " + std::to_string(global) + "\n  REF\n";
}

// A function that returns a value leaves it on the stack here; Drop and Show each consume it, so
// they suit only such functions.
std::string Do(LibraryFunction function, std::initializer_list<std::string> args) {
    std::string code;
    for (const std::string& arg : args)
        code += arg;
    return code + "  CALLHLL " + function.library + ", " + function.name + "\n";
}

std::string Drop(LibraryFunction function, std::initializer_list<std::string> args) {
    return Do(function, args) + "  POP\n";
}

std::string Show(LibraryFunction function, std::initializer_list<std::string> args) {
    return Do(function, args) + "  CALLFUNC show\n";
}

std::string Frame() {
    return "  CALLFUNC frame\n";
}

// In frame, only Tamsel's Update is followed by a POP, because it returns a bool while Lorrow's
// returns nothing.
std::string GuiProgram(std::string_view declarations, const std::string& body) {
    return std::string(declarations) + R"(
.function void frame
  PUSH 16
  PUSH 1
  CALLHLL Lorrow, Update
  CALLHLL Tamsel, Update
  POP
  RETURN
.end
.function void show
  .arg int value
  SH_LOCALREF 0
  I_STRING
  CALLSYS system.MsgBox
  POP
  RETURN
.end
.function int main
)" + body + "  PUSH 0\n  CALLSYS system.Exit\n  PUSH 0\n  RETURN\n.end\n";
}
