/*
 * Turns libav's error codes into text, adding the detail libav only logs. Once QuietLibavLog has
 * installed the callback, error messages land in one process-wide string that LibavError appends
 * and clears and ForgetLibavError drops.
 */
#include "os/video/libav_support.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "platform/text/shown_text.h"

namespace os::video {
namespace {

std::mutex logMutex;
std::string lastLoggedError;  // guarded by logMutex; codecs may log from their own threads

// libav's log callback: keeps the last error-level message, prefixed by the name of what logged it.
void KeepLastError(void* object, int level, const char* format, va_list arguments) {
    // libav's levels rise as messages matter less, so this drops warnings and chatter but lets
    // fatal errors through.
    if (level > AV_LOG_ERROR) return;
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    std::string message = text;
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    // By libav's convention a logging object starts with a pointer to its AVClass, which may
    // itself be null.
    const AVClass* logger = object != nullptr ? *static_cast<const AVClass* const*>(object) : nullptr;
    if (logger != nullptr && logger->item_name != nullptr) message = std::string(logger->item_name(object)) + ": " + message;
    const std::lock_guard lock(logMutex);
    lastLoggedError = std::move(message);
}

}  // namespace

std::string LibavError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    std::string error = text;
    const std::lock_guard lock(logMutex);
    if (!lastLoggedError.empty()) error += " (" + platform::ShownText(lastLoggedError, platform::kMostShownMessageCharacters) + ")";
    // Cleared so that one logged message is not attached to a second, unrelated error.
    lastLoggedError.clear();
    return error;
}

void ForgetLibavError() {
    const std::lock_guard lock(logMutex);
    lastLoggedError.clear();
}

void QuietLibavLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(KeepLastError); });
}

}  // namespace os::video
