#pragma once
// The name of a parameterised test's case from what it says of itself ("full screen, composited"
// is "fullscreencomposited"): letters and digits only, as googletest wants them.

#include <cctype>
#include <string>
#include <string_view>

namespace test_support {

inline std::string CaseName(std::string_view what) {
    std::string name;
    for (const char c : what) {
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    }
    return name;
}

}  // namespace test_support
