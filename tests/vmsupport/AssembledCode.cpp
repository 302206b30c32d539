// Code files that the VM tests assemble from source text.
#include "AssembledCode.h"

#include "Assembler.h"
#include "FileContents.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

void AssembleFile(const std::string& source, const std::filesystem::path& file) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(AssembleCodeFile(source, bytes, error)) << error << "\n" << source;
    WriteFileBytes(file, bytes);
}
