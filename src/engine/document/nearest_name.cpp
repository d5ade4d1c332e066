#include "document/nearest_name.h"

#include <algorithm>
#include <numeric>

std::size_t EditDistance(std::string_view first, std::string_view second) {
    std::vector<std::size_t> previous(second.size() + 1);
    std::vector<std::size_t> current(second.size() + 1);
    std::iota(previous.begin(), previous.end(), std::size_t{0});
    for (std::size_t i = 1; i <= first.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= second.size(); ++j) {
            const std::size_t substitution = previous[j - 1] + (first[i - 1] == second[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        std::swap(previous, current);
    }
    return previous[second.size()];
}

std::string NearestName(std::string_view name, const std::vector<std::string>& known) {
    constexpr std::size_t kLongestName = 256;  // longer texts are no misspelling of a name
    if (name.size() > kLongestName) return {};
    std::string best;
    std::size_t bestDistance = 0;
    for (const auto& candidate : known) {
        const std::size_t distance = EditDistance(name, candidate);
        const std::size_t allowed = std::min<std::size_t>(4, std::max<std::size_t>(2, std::max(name.size(), candidate.size()) / 3));
        if (distance > allowed || distance == 0) continue;
        if (best.empty() || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

std::string DidYouMean(std::string_view name, const std::vector<std::string>& known) {
    const std::string nearest = NearestName(name, known);
    return nearest.empty() ? std::string{} : " (did you mean \"" + nearest + "\"?)";
}
