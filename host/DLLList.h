// The libraries of the configuration's LoadDLL list.
#pragma once

#include "Module.h"

#include <string>
#include <string_view>
#include <vector>

// One handle per configured name, in configuration order (null where a load failed).
using DLLList = std::vector<platform::ModuleHandle>;

// Warns about names that share a file name, then loads every name in list order with
// the library search. A library that cannot be loaded is reported and makes the result
// false; those loaded before it stay in the list for FreeDLLList. No export is called:
// the libraries only have to be resident for the others to find them.
bool LoadDLLList(std::string_view folderA, std::string_view folderB, const std::vector<std::string>& names,
                 DLLList& handles);
// Frees the libraries from the last to the first and empties the list.
void FreeDLLList(DLLList& handles);
