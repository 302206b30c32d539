// The platform tests' temporary folder, whose entries can also be named in the system's form.
#pragma once

#include "FilePath.h"
#include "TemporaryFolder.h"

#include <string>

class PlatformTestFolder : public TemporaryFolder {
  public:
    PlatformTestFolder() : TemporaryFolder("platform") {}

    // System path of a name below the folder, the name given already in the system's form
    // (CP932, backslashes): it is appended as it is.
    std::string SystemPath(const std::string& relativeSystem) const {
        return platform::ToSystemPath(Path()) + "\\" + relativeSystem;
    }
};
