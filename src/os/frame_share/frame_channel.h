#pragma once
// The socket between a frame producer and the item that shows its frames: a SOCK_SEQPACKET pair,
// one message a packet.
//
//   producer to item:  Ring     with two descriptors: the ring's memfd and the eventfd that is
//                               written once for every frame published (frame_header.h)
//                      Failure  the scene cannot be played: the text a person should see
//   item to producer:  Hidden   nothing shows the frames: stand still
//                      Shown    they show again
//
// The producer ends when the item's end closes. Plain POSIX, no library beyond the standard one.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace os::frame_share {

// A file descriptor owned: closed with its owner.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
};

enum class MessageKind : std::uint8_t { Ring = 'R', Failure = 'F', Hidden = 'H', Shown = 'S' };

// The longest failure text sent; longer ones are cut.
inline constexpr std::size_t kLongestFailureText = 2048;

struct ChannelMessage {
    MessageKind kind = MessageKind::Shown;
    std::string text;          // Failure's
    FileDescriptor memory;     // Ring's
    FileDescriptor frameWake;  // Ring's
};

// Two connected ends, close-on-exec; false, with errno, when the system has none to give.
bool MakeChannel(FileDescriptor& first, FileDescriptor& second);

// Each send is false, with errno, when the other end is gone or the socket refuses.
bool SendRing(int socket, int memory, int frameWake);
bool SendFailure(int socket, std::string_view text);
bool SendVisibility(int socket, bool shown);

enum class ReceiveStatus : std::uint8_t {
    Received,   // `message` holds it
    Nothing,    // none waiting (a non-blocking socket)
    Closed,     // the other end is gone
    Malformed,  // a packet that is not one of ours: `error` says how; its descriptors are closed
};

// Takes one message off the socket.
ReceiveStatus ReceiveMessage(int socket, ChannelMessage& message, std::string& error);

}  // namespace os::frame_share
