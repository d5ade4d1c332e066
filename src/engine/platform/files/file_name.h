#pragma once
// What a file's name says about it.

#include <string_view>

namespace platform {

// Whether `path` ends in `extension` (".png"), its ASCII letters in either case.
bool HasExtension(std::string_view path, std::string_view extension);

}  // namespace platform
