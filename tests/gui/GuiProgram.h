// The code of the GUI end-to-end games, written as the library calls they make.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// One argument pushed for a call.
std::string Arg(int value);
std::string Arg(float value);
std::string Arg(const char* text);
// A reference to the global int array of that slot.
std::string ArrayRef(int global);

// A function the game calls: the GUI engine's unless another library is named.
struct LibraryFunction {
    LibraryFunction(const char* name) : library("Lorrow"), name(name) {}
    LibraryFunction(const char* library, const char* name) : library(library), name(name) {}
    const char* library;
    const char* name;
};

// One call with its arguments pushed in order; its result is kept, dropped or shown in a box.
std::string Do(LibraryFunction function, std::initializer_list<std::string> args = {});
std::string Drop(LibraryFunction function, std::initializer_list<std::string> args = {});
std::string Show(LibraryFunction function, std::initializer_list<std::string> args = {});
// One frame of both engines: 16 ms with the message window shown.
std::string Frame();

// The whole game: `declarations` (.main, globals and the .library blocks, which must declare
// both engines' Update), the frame and show functions, and main running `body` and exiting.
std::string GuiProgram(std::string_view declarations, const std::string& body);
