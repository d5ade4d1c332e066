/*
 * Reads and appends typed values on a reference-counted sd-bus message. Reads answer true only
 * when a value was there, so a wrong type and the end of a container both give false. Appends
 * return the message for chaining and keep the first failure in `failure_`, after which further
 * appends, opens and closes do nothing; the builder checks once at the end, as Connection::Call
 * does. Strings are made valid UTF-8 on the way out, since D-Bus allows nothing else.
 */
#include "os/bus/bus_message.h"

#include <systemd/sd-bus.h>

#include <utility>

namespace os::bus {
namespace {

// The length of the valid UTF-8 sequence at the start of `text` (shortest form, no surrogates,
// at most U+10FFFF); 0 when there is none.
std::size_t SequenceLength(std::string_view text) {
    // Unsigned, because a signed char would make bytes from 0x80 up negative and break the range
    // tests. `text` must not be empty.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong forms of
    // ASCII, and 0xF5 upwards would pass U+10FFFF.
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
    }
    const unsigned char second = byte(1);
    // These leads restrict the second byte further: E0 80 and F0 80 would start overlong forms, ED
    // A0 the surrogates from U+D800, and F4 90 is U+110000.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F)) {
        return 0;
    }
    return length;
}

}  // namespace

std::string ValidUtf8(std::string_view text) {
    std::string valid;
    valid.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = SequenceLength(text);
        // An invalid byte becomes U+FFFD and only that byte is skipped, so decoding resumes at the
        // next one. A cut-off E2 82 thus gives two replacement characters.
        valid += length == 0 ? std::string_view("\xEF\xBF\xBD") : text.substr(0, length);
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return valid;
}

// Adds a reference of its own; the caller still has to drop the one it holds.
Message::Message(sd_bus_message* message) : message_(sd_bus_message_ref(message)) {}

Message::~Message() { sd_bus_message_unref(message_); }

// The copy shares the underlying message, and with it the read position: reading through one copy
// advances the other.
Message::Message(const Message& other) : message_(sd_bus_message_ref(other.message_)), failure_(other.failure_) {}

// `other` is taken by value, so after the swap it releases the old message, and self-assignment is
// harmless.
Message& Message::operator=(Message other) {
    std::swap(message_, other.message_);
    std::swap(failure_, other.failure_);
    return *this;
}

bool Message::Read(std::string& value) { return ReadText(SD_BUS_TYPE_STRING, value); }

bool Message::ReadObjectPath(std::string& path) { return ReadText(SD_BUS_TYPE_OBJECT_PATH, path); }

bool Message::ReadText(char type, std::string& value) {
    const char* text = nullptr;
    if (sd_bus_message_read_basic(message_, type, &text) <= 0) return false;
    // `text` points into the message's own memory, so it is copied to outlive the message.
    value = text;
    return true;
}

bool Message::Read(std::int32_t& value) { return sd_bus_message_read_basic(message_, SD_BUS_TYPE_INT32, &value) > 0; }

bool Message::Read(std::int64_t& value) { return sd_bus_message_read_basic(message_, SD_BUS_TYPE_INT64, &value) > 0; }

bool Message::Read(double& value) { return sd_bus_message_read_basic(message_, SD_BUS_TYPE_DOUBLE, &value) > 0; }

bool Message::Read(bool& value) {
    int truth = 0;  // D-Bus booleans travel as 32-bit integers
    if (sd_bus_message_read_basic(message_, SD_BUS_TYPE_BOOLEAN, &truth) <= 0) return false;
    value = truth != 0;
    return true;
}

bool Message::Enter(char type, const char* contents) { return sd_bus_message_enter_container(message_, type, contents) > 0; }

// sd-bus refuses to leave a container whose contents have not been read to the end.
bool Message::Exit() { return sd_bus_message_exit_container(message_) > 0; }

Message& Message::Keep(int result) {
    // Later failures do not overwrite the first, which is the cause worth reporting.
    if (result < 0 && failure_ == 0) failure_ = result;
    return *this;
}

Message& Message::Append(std::string_view value) {
    if (failure_ != 0) return *this;
    const std::string text = ValidUtf8(value);
    return Keep(sd_bus_message_append_basic(message_, SD_BUS_TYPE_STRING, text.c_str()));
}

Message& Message::AppendObjectPath(std::string_view path) {
    if (failure_ != 0) return *this;
    // Not passed through ValidUtf8: a path cannot contain the replacement character, so a bad path
    // is left for sd-bus to refuse. The copy supplies the terminating null a string_view may lack.
    const std::string text(path);
    return Keep(sd_bus_message_append_basic(message_, SD_BUS_TYPE_OBJECT_PATH, text.c_str()));
}

Message& Message::Append(std::int32_t value) {
    return failure_ != 0 ? *this : Keep(sd_bus_message_append_basic(message_, SD_BUS_TYPE_INT32, &value));
}

Message& Message::Append(std::int64_t value) {
    return failure_ != 0 ? *this : Keep(sd_bus_message_append_basic(message_, SD_BUS_TYPE_INT64, &value));
}

Message& Message::Append(double value) {
    return failure_ != 0 ? *this : Keep(sd_bus_message_append_basic(message_, SD_BUS_TYPE_DOUBLE, &value));
}

Message& Message::Append(bool value) {
    // sd-bus reads a boolean through an int pointer, so the address of a bool would not do.
    const int truth = value ? 1 : 0;
    return failure_ != 0 ? *this : Keep(sd_bus_message_append_basic(message_, SD_BUS_TYPE_BOOLEAN, &truth));
}

// Each Open needs its Close before the message is sent; appends in between go into the container
// and must match `contents`.
Message& Message::Open(char type, const char* contents) {
    return failure_ != 0 ? *this : Keep(sd_bus_message_open_container(message_, type, contents));
}

Message& Message::Close() { return failure_ != 0 ? *this : Keep(sd_bus_message_close_container(message_)); }

}  // namespace os::bus
