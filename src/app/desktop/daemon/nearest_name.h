#pragma once
// "Did you mean ...?" for a name that is not one of a few known ones.

#include <optional>
#include <span>
#include <string_view>

// The candidate nearest to `name` by edits (a character inserted, removed, changed, or two
// neighbours swapped) when it is a likely slip: at most half as many edits, rounded up, as the
// longer of the two has characters. Of equally near ones, the first that begins with `name`, else
// the first; none for names above 64 characters, which are never slips.
std::optional<std::string_view> NearestName(std::string_view name, std::span<const std::string_view> candidates);
