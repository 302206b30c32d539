// The host's command line: splitting it into arguments and applying them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CIDEWnd;

// One argument: a switch has a one-character name, a bare argument an empty one.
struct CommandLineArg {
    std::string name;
    std::string value;

    bool operator==(const CommandLineArg&) const = default;
};

// Splits CP932 text into arguments, separated by spaces. A switch is "-" or "/", one
// ASCII letter and "=", then its value, quoted or bare; anything else is a bare argument,
// quoted or not, so a Linux path starting with "/" is one too. Quotes and spaces are never
// looked for in the second byte of a two-byte character. False when a quote is not closed.
bool TokenizeCommandLine(std::string_view text, std::vector<CommandLineArg>& args);

// Joins the program's arguments (UTF-8, as the system hands them over) into one CP932
// command line for TokenizeCommandLine. An argument holding a space is quoted: a
// switch's value only, so that it stays a switch.
std::string JoinArguments(const std::vector<std::string>& arguments);

// Applies every argument in order: "D" sets the folder searched first for libraries,
// "H" the development environment's window, "P" waits for that process to end, a bare
// argument becomes the current folder; other names are ignored. Nothing at all is
// applied when the text does not split.
void ParseCommandLine(std::string_view text, std::string& libraryFolder, CIDEWnd& ideWnd);
