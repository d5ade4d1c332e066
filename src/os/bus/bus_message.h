#pragma once
// One D-Bus message (a call, a reply, a property's value), read and written value by value in the
// order of its signature. A failed append is kept: the appends after it do nothing, and Failure()
// gives it, so a writer checks once at the end. Strings on the bus are UTF-8: text with other
// bytes (a file name may hold any) is sent with U+FFFD in their place, never refused.

#include <cstdint>
#include <string>
#include <string_view>

struct sd_bus_message;

namespace os::bus {

// `text` with every byte that is not part of a valid UTF-8 sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view text);

class Message {
public:
    Message() = default;
    // Holds a reference of its own to `message`.
    explicit Message(sd_bus_message* message);
    ~Message();
    Message(const Message& other);
    Message& operator=(Message other);

    sd_bus_message* Raw() const { return message_; }
    explicit operator bool() const { return message_ != nullptr; }

    // Each read takes the next value; false when it has another type or no value is left.
    bool Read(std::string& value);
    bool Read(std::int32_t& value);
    bool Read(std::int64_t& value);
    bool Read(double& value);
    bool Read(bool& value);
    bool ReadObjectPath(std::string& path);
    // Enters the next array ('a'), structure ('r'), dictionary entry ('e') or variant ('v') of
    // these contents; false at the end of an array.
    bool Enter(char type, const char* contents);
    bool Exit();

    Message& Append(std::string_view value);
    Message& AppendObjectPath(std::string_view path);
    Message& Append(std::int32_t value);
    Message& Append(std::int64_t value);
    Message& Append(double value);
    Message& Append(bool value);
    Message& Open(char type, const char* contents);
    Message& Close();
    // 0, or the first append's negative errno.
    int Failure() const { return failure_; }

private:
    Message& Keep(int result);
    bool ReadText(char type, std::string& value);

    sd_bus_message* message_ = nullptr;
    int failure_ = 0;
};

}  // namespace os::bus
