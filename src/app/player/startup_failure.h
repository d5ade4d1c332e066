#pragma once
// How a scene that cannot be played is reported: one line on standard error, and the message box
// where someone can see it (unless the user asked for none).
//
//   a document that does not read as one:  "lumoraplay: Cannot open file: Wrong file format. REASON"
//                                           box: that first line, then the document's name and REASON
//   no document to read (missing, not a regular file, unreadable):  "lumoraplay: REASON"
//                                           box: "Cannot open file." then REASON

#include <optional>
#include <ostream>
#include <string>

class DocumentShelf;
class Player;

struct FailureReport {
    std::optional<std::string> document;  // none: the document the executable carries
    bool showBox = true;
};

void ReportWrongFormat(const FailureReport& report, const std::string& reason, std::ostream& err);
// The box's text for a document that does not read as one; `reason` comes shown already.
std::string WrongFormatBoxText(const FailureReport& report, const std::string& reason);
void ReportUnreadable(const FailureReport& report, const std::string& reason, std::ostream& err);

// Start-up up to the window being shown: the graphics, then the document read (or taken from
// `shelf`, where other players may show it already: document_shelf.h), prepared and started.
// False when it failed: a graphics failure is reported as it is, a document as above.
bool StartPlayer(Player& player, const FailureReport& report, std::ostream& err, DocumentShelf* shelf = nullptr);
