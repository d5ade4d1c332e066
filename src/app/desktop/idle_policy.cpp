/*
 * Decides from the rules and one snapshot of the state, keeping nothing between calls. DecideIdle
 * looks for a pause reason first and allows lighter drawing only without one, then settles the
 * music separately, so a paused verdict can also carry a quiet reason.
 */
#include "app/desktop/idle_policy.h"

namespace {

bool BatteryRuleHolds(const IdleRules& rules, const IdleState& state) {
    if (!state.onBattery || rules.onBattery == BatteryRule::Ignore) return false;
    // An unknown charge counts as low, so the rule holds. With a limit of 30, a charge of 29.9
    // holds and 30 does not.
    if (rules.batteryBelowPercent >= 100.0 || !state.batteryPercent) return true;
    return *state.batteryPercent < rules.batteryBelowPercent;
}

std::string PauseReason(const IdleRules& rules, const IdleState& state) {
    // The first match wins: when both the lock and the battery would pause, the lock is named, and
    // the battery takes over after unlocking.
    if (state.asleep) return "the machine is asleep";
    if (rules.pauseWhenLocked && state.locked) return "the session is locked";
    if (rules.pauseWhenLocked && state.idle) return "the screen is blanked";
    if (rules.onBattery == BatteryRule::Pause && BatteryRuleHolds(rules, state)) return "on battery";
    if (rules.pauseInPowerSaver && state.powerSaver) return "the power-saver profile is on";
    return {};
}

}  // namespace

std::optional<BatteryRule> ParseBatteryRule(std::string_view text) {
    if (text == "pause") return BatteryRule::Pause;
    if (text == "reduce") return BatteryRule::Reduce;
    if (text == "ignore") return BatteryRule::Ignore;
    return std::nullopt;
}

const char* BatteryRuleName(BatteryRule rule) {
    switch (rule) {
        case BatteryRule::Pause: return "pause";
        case BatteryRule::Reduce: return "reduce";
        case BatteryRule::Ignore: return "ignore";
    }
    return "pause";
}

IdleVerdict DecideIdle(const IdleRules& rules, const IdleState& state) {
    IdleVerdict verdict;
    verdict.pauseReason = PauseReason(rules, state);
    verdict.reduce = verdict.pauseReason.empty() && rules.onBattery == BatteryRule::Reduce && BatteryRuleHolds(rules, state);
    if (rules.mute) {
        verdict.musicLevel = 0.0;
        verdict.quietReason = "muted";
    } else if (rules.fadeForOtherPlayers && state.otherPlayerPlaying) {
        verdict.musicLevel = 0.0;
        verdict.quietReason = "another player is playing";
    }
    return verdict;
}
