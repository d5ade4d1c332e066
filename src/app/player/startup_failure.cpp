#include "app/player/startup_failure.h"

#include <new>

#include "document/document_error.h"
#include "app/player/document_source.h"
#include "app/player/player.h"
#include "os/window/message_box.h"
#include "platform/text/shown_text.h"

namespace {

constexpr const char* kUnreadableMessage = "Cannot open file.";

void ShowBox(const FailureReport& report, const std::string& text) {
    if (report.showBox) os::window::ShowErrorMessage(kOpenFailureCaption, text);
}

}  // namespace

std::string WrongFormatBoxText(const FailureReport& report, const std::string& reason) {
    return std::string(kOpenFailureMessage) + "\n\n" + DocumentName(report.document) + "\n" + reason;
}

void ReportWrongFormat(const FailureReport& report, const std::string& reason, std::ostream& err) {
    err << "lumoraplay: " << kOpenFailureMessage << ' ' << reason << '\n';
    ShowBox(report, WrongFormatBoxText(report, reason));
}

void ReportUnreadable(const FailureReport& report, const std::string& reason, std::ostream& err) {
    err << "lumoraplay: " << reason << '\n';
    ShowBox(report, std::string(kUnreadableMessage) + "\n\n" + reason);
}

namespace {

// The document as the shelf keeps it, or read for this player alone.
void LoadDocument(Player& player, const std::optional<std::string>& path, DocumentShelf* shelf) {
    if (shelf == nullptr) {
        player.LoadScene(ReadDocumentBytes(path));
        return;
    }
    std::shared_ptr<ShelvedDocument> shelved = shelf->Take(path);
    SceneDocument document = LoadSceneDocument(shelved->bytes);
    player.ShowDocument(std::move(document), 0.0, {}, std::move(shelved));
}

}  // namespace

bool StartPlayer(Player& player, const FailureReport& report, std::ostream& err, DocumentShelf* shelf) {
    std::string error;
    if (!player.StartGraphics(error)) {
        err << "lumoraplay: " << error << '\n';
        return false;
    }
    try {
        LoadDocument(player, report.document, shelf);
    } catch (const UnreadableDocument& failure) {
        ReportUnreadable(report, failure.what(), err);
        return false;
    } catch (const std::bad_alloc&) {
        ReportWrongFormat(report, "out of memory", err);
        return false;
    } catch (const std::exception& failure) {
        ReportWrongFormat(report, platform::ShownText(failure.what(), platform::kMostShownMessageCharacters), err);
        return false;
    }
    return true;
}
