#pragma once
// Suggestions for misspelt names: the known name closest to what was written.

#include <string>
#include <string_view>
#include <vector>

// The number of single-character insertions, deletions and substitutions that turn one text
// into the other.
std::size_t EditDistance(std::string_view first, std::string_view second);

// The known name nearest to `name`, or empty when none is near enough to be a likely misspelling
// (two edits, or a third of the longer name's length, whichever is more, and never more than four).
std::string NearestName(std::string_view name, const std::vector<std::string>& known);

// " (did you mean \"X\"?)" for the nearest known name, or empty.
std::string DidYouMean(std::string_view name, const std::vector<std::string>& known);
