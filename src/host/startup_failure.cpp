#include "host/startup_failure.h"

#include "document/document_error.h"
#include "platform/app/message_box.h"

void ReportStartupFailure(const std::string& reason, bool showBox, std::ostream& err) {
    err << "lumoraplay: " << kOpenFailureMessage << ' ' << reason << '\n';
    if (showBox) platform::app::ShowErrorMessage(kOpenFailureCaption, kOpenFailureMessage);
}
