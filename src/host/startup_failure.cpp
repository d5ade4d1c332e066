#include "host/startup_failure.h"

#include <new>

#include "document/document_error.h"
#include "host/document_source.h"
#include "host/player.h"
#include "platform/app/message_box.h"

void ReportStartupFailure(const std::string& reason, bool showBox, std::ostream& err) {
    err << "lumoraplay: " << kOpenFailureMessage << ' ' << reason << '\n';
    if (showBox) platform::app::ShowErrorMessage(kOpenFailureCaption, kOpenFailureMessage);
}

bool StartPlayer(Player& player, const std::optional<std::string>& path, bool showBox, std::ostream& err) {
    std::string error;
    if (!player.StartGraphics(error)) {
        err << "lumoraplay: " << error << '\n';
        return false;
    }
    try {
        player.LoadScene(ReadDocumentBytes(path));
    } catch (const std::bad_alloc&) {
        ReportStartupFailure("out of memory", showBox, err);
        return false;
    } catch (const std::exception& failure) {
        ReportStartupFailure(failure.what(), showBox, err);
        return false;
    }
    return true;
}
