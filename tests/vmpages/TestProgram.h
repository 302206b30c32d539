// Program images for the page tests, made from tables instead of a code file.
#pragma once

#include <cstdint>
#include <vector>

#include "ProgramImage.h"

struct TestProgram {
    std::vector<SFunction> functions;
    std::vector<SStructure> structures;
    std::vector<SGlobalVariable> globals;
    std::vector<SInitialValue> initialValues;
};

// Replaces the image's tables and builds its owner table and lookups.
void LoadTestProgram(CProgramImage& image, TestProgram program);

inline SVariable Var(int32_t type, int32_t structNumber = -1) {
    return {"", type, structNumber, 0};
}
inline SGlobalVariable Global(int32_t type, int32_t structNumber = -1) {
    SGlobalVariable global;
    global.type = type;
    global.structNumber = structNumber;
    return global;
}
inline SStructure Struct(int32_t constructor, int32_t destructor, std::vector<SVariable> members) {
    SStructure structure;
    structure.constructor = constructor;
    structure.destructor = destructor;
    structure.members = std::move(members);
    return structure;
}
