// The load-time search for structures that contain themselves by value.
#include <gtest/gtest.h>

#include "ProgramImage.h"
#include "StructNesting.h"
#include "TestProgram.h"
#include "TypeCodes.h"

namespace {

// Each structure is the list of the structure numbers of its by-value members.
struct NestingCase {
    const char* name;
    std::vector<std::vector<int32_t>> members;
    // At -1 the structure gets no such member; the expected result for "array of itself" is -1,
    // since an array member does not count as containment by value.
    int32_t arrayMemberOf = -1; // this structure also gets an array of itself
    int32_t found;
};

TEST(VmPagesStructNesting, FindsStructuresThatContainThemselves) {
    // "deep loop" runs 0, 1, 2, 3 and back to 1: structure 0 leads into the loop without being
    // part of it, so 1 is expected. In "unknown structure" neither 7 nor -1 names an entry of the
    // one-entry table, and both must be passed over.
    const NestingCase cases[] = {
        {"none", {}, -1, -1},
        {"chain", {{1}, {2}, {}}, -1, -1},
        {"shared member", {{2, 2}, {2}, {}}, -1, -1},
        {"array of itself", {{}}, 0, -1},
        {"unknown structure", {{7, -1}}, -1, -1},
        {"itself", {{0}}, -1, 0},
        {"through two", {{1}, {0}}, -1, 0},
        {"deep loop", {{1}, {2}, {3}, {1}}, -1, 1},
    };
    for (const NestingCase& c : cases) {
        std::vector<SStructure> structures;
        for (const std::vector<int32_t>& inner : c.members) {
            // The leading int means the search also has to step over members that are no
            // structures.
            std::vector<SVariable> members = {Var(VMT_INT)};
            for (int32_t number : inner)
                members.push_back(Var(VMT_STRUCT, number));
            structures.push_back(Struct(-1, -1, members));
        }
        if (c.arrayMemberOf >= 0)
            structures[c.arrayMemberOf].members.push_back(Var(VMT_ARRAY_STRUCT, c.arrayMemberOf));
        EXPECT_EQ(FindSelfContainingStruct(structures), c.found) << c.name;
    }
}

TEST(VmPagesStructNesting, ALongChainDoesNotExhaustTheStack) {
    // Each structure holds the next one and the last holds nothing, a path of 200000 links; a
    // search that called itself for each link would need that many stack frames.
    std::vector<SStructure> structures(200000);
    for (size_t i = 0; i + 1 < structures.size(); ++i)
        structures[i].members = {Var(VMT_STRUCT, static_cast<int32_t>(i + 1))};
    EXPECT_EQ(FindSelfContainingStruct(structures), -1);
    // Closing the chain puts each structure on the loop, and the first one, 0, is expected as the
    // answer.
    structures.back().members = {Var(VMT_STRUCT, 0)};
    EXPECT_EQ(FindSelfContainingStruct(structures), 0);
}

} // namespace
