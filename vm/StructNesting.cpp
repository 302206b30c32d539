// Cycle search over the by-value structure members of a program image.
#include "StructNesting.h"

#include "ProgramImage.h"
#include "TypeCodes.h"

#include <utility>

int32_t FindSelfContainingStruct(const std::vector<SStructure>& structures) {
    enum State : uint8_t { Unvisited, OnPath, Done };
    std::vector<State> state(structures.size(), Unvisited);
    int32_t count = static_cast<int32_t>(structures.size());
    // Depth-first walk with an explicit path (structure, next member to look at), so a
    // long chain of nested structures cannot exhaust the stack.
    std::vector<std::pair<int32_t, size_t>> path;
    for (int32_t root = 0; root < count; ++root) {
        if (state[root] != Unvisited) continue;
        state[root] = OnPath;
        path.emplace_back(root, 0);
        while (!path.empty()) {
            auto& [current, member] = path.back();
            const std::vector<SVariable>& members = structures[current].members;
            if (member == members.size()) {
                state[current] = Done;
                path.pop_back();
                continue;
            }
            const SVariable& variable = members[member++];
            int32_t inner = variable.structNumber;
            if (variable.type != VMT_STRUCT || inner < 0 || inner >= count || state[inner] == Done) continue;
            if (state[inner] == OnPath) return inner;
            state[inner] = OnPath;
            path.emplace_back(inner, 0);
        }
    }
    return -1;
}
