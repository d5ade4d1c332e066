#pragma once
// When the wallpaper stands still or plays quieter, from what the machine and the session say:
// power (battery, the power-saver profile), the session (locked, idle-blanked, asleep) and other
// media players. Pure: the watchers (idle_watch.h) fill in the state, the loop applies the verdict.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What running on battery does: stand still, draw lighter (fewer frames, a smaller render
// scale), or nothing.
enum class BatteryRule : std::uint8_t { Pause, Reduce, Ignore };

inline constexpr BatteryRule kBatteryRules[] = {BatteryRule::Pause, BatteryRule::Reduce, BatteryRule::Ignore};

std::optional<BatteryRule> ParseBatteryRule(std::string_view text);  // "pause", "reduce", "ignore"
const char* BatteryRuleName(BatteryRule rule);

struct IdleRules {
    BatteryRule onBattery = BatteryRule::Pause;
    // On battery, the rule holds only while the charge is below this percentage; 100: always.
    double batteryBelowPercent = 100.0;
    bool pauseInPowerSaver = true;
    bool pauseWhenLocked = true;     // locked or idle-blanked (not for the screensaver, which runs then)
    bool fadeForOtherPlayers = true;  // the music fades out while another player plays
    bool mute = false;                // no sound from any output

    bool operator==(const IdleRules&) const = default;
};

// What the watchers know; what they cannot know stays false.
struct IdleState {
    bool onBattery = false;
    std::optional<double> batteryPercent;  // none: no battery reports one
    bool powerSaver = false;
    bool locked = false;
    bool idle = false;          // the session's idle hint, or the screensaver interface's ActiveChanged
    bool asleep = false;        // between PrepareForSleep(true) and PrepareForSleep(false)
    bool otherPlayerPlaying = false;

    bool operator==(const IdleState&) const = default;
};

struct IdleVerdict {
    std::string pauseReason;  // empty: drawing goes on; else "on battery", "the session is locked"...
    bool reduce = false;      // drawing goes on lighter
    double musicLevel = 1.0;  // 0 (silent) to 1, a gain on the music's own volume
    std::string quietReason;  // why the music is below 1; empty when it is not

    bool operator==(const IdleVerdict&) const = default;
};

IdleVerdict DecideIdle(const IdleRules& rules, const IdleState& state);

// What "reduce" draws with: at most this frame rate, at most this render scale.
inline constexpr double kReducedFramesPerSecond = 10.0;
inline constexpr double kReducedRenderScale = 0.5;
