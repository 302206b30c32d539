// CVMFuncList: the function names of the program image, by number and by name.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class CVMFuncList {
public:
    void Clear();
    // Appends a name as the next function number; a repeated name maps to the later one.
    void Add(std::string_view name);

    int32_t GetNumof() const { return static_cast<int32_t>(names_.size()); }
    // The stored name, or null when the number (taken unsigned) is not below the count.
    const char* GetName(int32_t index) const;
    // The function number for the name (exact bytes), -1 when none has it.
    int32_t GetIndex(const char* name) const;

private:
    std::vector<std::string> names_;
    std::map<std::string, int32_t, std::less<>> indexByName_;
};
