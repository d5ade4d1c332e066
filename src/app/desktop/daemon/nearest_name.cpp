/*
 * Finds a likely intended name by measuring the edit distance to each candidate and keeping the
 * nearest one that passes a limit relative to its length.
 */
#include "app/desktop/daemon/nearest_name.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t kLongestSlip = 64;  // characters: keeps the edit table small

// The optimal string alignment distance: edits, counting a swap of neighbours as one.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    const std::size_t width = b.size() + 1;
    std::vector<std::size_t> table((a.size() + 1) * width);
    // at(i, j) is the distance between the first i characters of `a` and the first j of `b`. Row
    // and column 0 are pure removals or insertions, and the last cell is the answer.
    const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& { return table[i * width + j]; };
    for (std::size_t i = 0; i <= a.size(); ++i) at(i, 0) = i;
    for (std::size_t j = 0; j <= b.size(); ++j) at(0, j) = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + change});
            // Two swapped neighbours cost one edit on top of the cell before both: "ab" to "ba" is
            // 1 here, where two changes would make 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
        }
    }
    return at(a.size(), b.size());
}

}  // namespace

std::optional<std::string_view> NearestName(std::string_view name, std::span<const std::string_view> candidates) {
    std::optional<std::string_view> nearest;
    std::size_t nearestDistance = 0;
    if (name.size() > kLongestSlip) return nearest;
    for (const std::string_view candidate : candidates) {
        if (candidate.size() > kLongestSlip) continue;
        const std::size_t distance = EditDistance(name, candidate);
        const std::size_t longer = std::max(name.size(), candidate.size());
        // For a longer length of 5, 3 edits pass (6 is not above 6) and 4 do not; for 4, 2 pass
        // and 3 do not.
        if (distance * 2 > longer + 1) continue;
        // Of equally near ones, the first that the name begins ("fil": "fill" before "fit").
        const bool better = !nearest || distance < nearestDistance ||
                            (distance == nearestDistance && candidate.starts_with(name) && !nearest->starts_with(name));
        if (!better) continue;
        nearest = candidate;
        nearestDistance = distance;
    }
    return nearest;
}
