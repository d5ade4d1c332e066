#pragma once
// How a scene that cannot be played is reported: the fixed message, with its reason, on standard
// error, and the message box where someone can see it.

#include <optional>
#include <ostream>
#include <string>

class Player;

// Writes "lumoraplay: Cannot open file: Wrong file format. <reason>" and, when `showBox`, shows
// the message box.
void ReportStartupFailure(const std::string& reason, bool showBox, std::ostream& err);

// Start-up up to the window being shown: the graphics, then the document at `path` (or the one
// the executable carries) read, prepared and started. False when it failed: a graphics failure
// is reported as it is, a scene that cannot be played as above.
bool StartPlayer(Player& player, const std::optional<std::string>& path, bool showBox, std::ostream& err);
