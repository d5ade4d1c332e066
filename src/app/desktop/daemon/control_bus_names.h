#pragma once
// The names the daemon's control goes by on the session bus, for the service and `lumoraplay ctl`.
//
//   org.lumoraplay.Daemon             bus name, owned by the one daemon of the session
//   /org/lumoraplay/Daemon            its object, with the interface org.lumoraplay.Daemon1:
//     Pause(s) Resume(s) Toggle(s) Next(s) Previous(s)   an output's name; "" for every output
//     Set(s output, s document or playlist name)
//     SetVolume(i percent, 0 to 100)  SetMuted(b)  Reload()
//     properties, announced with PropertiesChanged:
//       Outputs a(sssiibs): name, document, playlist, position (0-based, -1: none), playlist
//                           length, paused, state ("playing", "paused")
//       Volume i  Muted b
//   org.mpris.MediaPlayer2.lumoraplay  the media-player interface, at /org/mpris/MediaPlayer2

namespace control_bus {

inline constexpr const char* kName = "org.lumoraplay.Daemon";
inline constexpr const char* kPath = "/org/lumoraplay/Daemon";
inline constexpr const char* kInterface = "org.lumoraplay.Daemon1";
// The error of a command the daemon refuses; its text says why.
inline constexpr const char* kRefused = "org.lumoraplay.Daemon1.Error.Refused";
inline constexpr const char* kOutputsSignature = "a(sssiibs)";
inline constexpr const char* kOutputSignature = "(sssiibs)";  // one of Outputs
inline constexpr const char* kOutputFields = "sssiibs";

inline constexpr const char* kMprisName = "org.mpris.MediaPlayer2.lumoraplay";
inline constexpr const char* kMprisPath = "/org/mpris/MediaPlayer2";

}  // namespace control_bus
