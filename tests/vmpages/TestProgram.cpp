// Program images for the page tests, made from tables instead of a code file.
#include "TestProgram.h"

#include "CodeFileParser.h"

#include <string>
#include <utility>

// Takes the program by value, since its tables are filled in and then moved into the chunks.
void LoadTestProgram(CProgramImage& image, TestProgram program) {
    for (size_t number = 0; number < program.functions.size(); ++number) {
        SFunction& function = program.functions[number];
        // Number and variable count come from the tables themselves and overwrite whatever a test
        // put there.
        function.number = static_cast<int32_t>(number);
        function.variableCount = static_cast<int32_t>(function.variables.size());
        // Functions without a name become f0, f1 and so on, structures s0, s1; a name given by the
        // test stays.
        if (function.name.empty()) function.name = "f" + std::to_string(number);
    }
    for (size_t number = 0; number < program.structures.size(); ++number)
        if (program.structures[number].name.empty())
            program.structures[number].name = "s" + std::to_string(number);
    std::vector<SCodeChunk> chunks(4);
    chunks[0].tag = ChunkTag::FUNC;
    // The count has to be taken before the next line moves the table away; the same holds for the
    // initial values below.
    chunks[0].count = static_cast<int32_t>(program.functions.size());
    chunks[0].functions = std::move(program.functions);
    chunks[1].tag = ChunkTag::STRT;
    chunks[1].structures = std::move(program.structures);
    chunks[2].tag = ChunkTag::GLOB;
    chunks[2].globals = std::move(program.globals);
    chunks[3].tag = ChunkTag::GSET;
    chunks[3].count = static_cast<int32_t>(program.initialValues.size());
    chunks[3].initialValues = std::move(program.initialValues);
    image.LoadChunks("test", chunks);
}
