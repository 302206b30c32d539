// Code files that the VM tests assemble from source text.
#pragma once

#include <filesystem>
#include <string>

// Assembles UTF-8 source into the code file `file` (replaced, folders above it made); an
// assembler error is a fatal test failure that names the error and shows the source.
void AssembleFile(const std::string& source, const std::filesystem::path& file);
