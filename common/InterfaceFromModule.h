// Asking a library that is already loaded for one of its objects.
#pragma once

#include "Interface.h"

// Finds the loaded library by name (it is never loaded here), calls its export
// "CreateInterface" with the identifier and returns the answer, which carries one
// reference for the caller. Null when the library, the export or the object is missing.
// `creator`, when given, receives the export that made the object (null with no object).
IInterface* CreateInterfaceFromModule(const char* moduleName, const GUID* iid,
                                      CreateInterfaceFunction* creator = nullptr);
