#pragma once
// How a scene that cannot be played is reported: the fixed message, with its reason, on standard
// error, and the message box where someone can see it.

#include <ostream>
#include <string>

// Writes "lumoraplay: Cannot open file: Wrong file format. <reason>" and, when `showBox`, shows
// the message box.
void ReportStartupFailure(const std::string& reason, bool showBox, std::ostream& err);
