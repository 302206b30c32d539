// FormatFunctionName: the scan over the stored name.
#include "FunctionNameDisplay.h"

#include "Encoding.h"

namespace {
// Copies the stored name from left to right, turning separators into "::", until a digit 0 to 2
// after a separator makes it rebuild the text from the class name and stop.
constexpr size_t kDisplayLimit = 4095;
constexpr char kSeparator = '@';
} // namespace

std::string FormatFunctionName(std::string_view storedName) {
    std::string out;
    for (size_t i = 0; i < storedName.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(storedName[i]);
        // A lead byte that ends the name has no partner and is copied alone below.
        if (platform::IsLeadByte(c) && i + 1 < storedName.size()) {
            out.append(storedName.substr(i, 2));
            ++i;
            continue;
        }
        if (c != kSeparator) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        out.append("::");
        const char next = i + 1 < storedName.size() ? storedName[i + 1] : '\0';
        if (next >= '0' && next <= '2') {
            // A constructor, destructor or finaliser: the class name again after its mark.
            const std::string_view className = storedName.substr(0, i);
            static constexpr const char* kMarks[] = {"", "~", "!"};
            // For "Foo@1", i is 3 and kMarks[1] is "~"; assign drops the "Foo::" built so far.
            out.assign(className).append("::").append(kMarks[next - '0']).append(className);
            break;
        }
    }
    if (out.size() > kDisplayLimit) out.resize(kDisplayLimit);
    return out;
}
