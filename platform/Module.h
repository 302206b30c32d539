// Loading shared libraries and finding the ones already in the process.
//
// Games name libraries the Windows way ("Tamsel.dll", "Tamsel"); both map to
// "Tamsel.so", and the file is looked up case-insensitively.
#pragma once

#include <string>
#include <string_view>

namespace platform {

using ModuleHandle = void*;

// Loads the library at a system path (dlopen, RTLD_NOW | RTLD_LOCAL). A path without a
// folder is looked up the way the dynamic loader does (run path, then library path).
// Null on failure; LastModuleError tells why.
ModuleHandle LoadModule(std::string_view systemPath);
// Drops one load of the library.
void FreeModule(ModuleHandle module);
// A library already in the process whose file's base name matches `name` under the
// name mapping, or null. Adds no load: the handle needs no FreeModule.
ModuleHandle FindLoadedModule(std::string_view name);
// An exported function or object of a library, or null.
void* FindExport(ModuleHandle module, const char* exportName);
// Whether `address` is still the export `exportName` of a loaded library: false once that
// library has been unloaded. Asks the loader only, so it also serves static destructors.
bool IsLoadedExport(const void* address, const char* exportName);
// Keeps the library that holds `address` loaded until the process ends (nothing when no
// loaded library holds it): for system libraries whose set-up is not undone by unloading.
void KeepLibraryOfAddressLoaded(const void* address);
// The last loader failure text of this thread (UTF-8), for messages and logs.
std::string LastModuleError();

// "X", "X.dll", "X.DLL" -> "X.so"; names with another extension are kept.
std::string ToModuleFileName(std::string_view name);

} // namespace platform
