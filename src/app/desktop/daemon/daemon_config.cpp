/*
 * Finds an output's rule by exact name before trying "*", and gives playlist orders their config
 * words.
 */
#include "app/desktop/daemon/daemon_config.h"

const OutputRule* DaemonConfig::RuleFor(std::string_view outputName) const {
    auto found = outputs.find(outputName);
    if (found == outputs.end()) found = outputs.find(kAnyOutput);
    return found == outputs.end() ? nullptr : &found->second;
}

std::string_view PlaylistOrderName(PlaylistOrder order) {
    return order == PlaylistOrder::Shuffle ? "shuffle" : "sequential";
}
