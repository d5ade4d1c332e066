/*
 * Passes small typed messages, some with file descriptors attached, between the two ends of a Unix
 * socket pair. The first byte of a packet is its kind: a ring carries two descriptors, a failure
 * carries text, and a visibility change is the kind alone. The send functions build a packet and
 * share one routine that reports success or failure. Receiving does not block; it takes ownership
 * of whatever descriptors arrived before it checks the packet, so that a refused one leaves none
 * open.
 */
#include "os/frame_share/frame_channel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace os::frame_share {

namespace {

// Sizes the control buffer in SendPacket, so a caller must not pass more descriptors than this.
constexpr std::size_t kMostDescriptors = 2;
constexpr std::size_t kLongestPacket = 1 + kLongestFailureText;

bool SendPacket(int socket, std::string_view bytes, const std::vector<int>& fds) {
    // The cast is needed because iovec has no const form; sendmsg does not write through it.
    iovec part{const_cast<char*>(bytes.data()), bytes.size()};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int) * kMostDescriptors)> control{};
    if (!fds.empty()) {
        header.msg_control = control.data();
        // The space includes padding after the data, while the length set below does not. On
        // 64-bit Linux one descriptor gives 24 and 20, and two give 24 for both.
        header.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
        cmsghdr* rights = CMSG_FIRSTHDR(&header);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
        std::memcpy(CMSG_DATA(rights), fds.data(), sizeof(int) * fds.size());
    }
    ssize_t sent = 0;
    do {
        // Without MSG_NOSIGNAL, sending after the other end has closed would raise SIGPIPE and by
        // default end the program; now it returns false.
        sent = sendmsg(socket, &header, MSG_NOSIGNAL);
    } while (sent < 0 && errno == EINTR);
    return sent == static_cast<ssize_t>(bytes.size());
}

// The descriptors a packet carried, each owned.
std::vector<FileDescriptor> TakeDescriptors(msghdr& header) {
    std::vector<FileDescriptor> fds;
    for (cmsghdr* part = CMSG_FIRSTHDR(&header); part != nullptr; part = CMSG_NXTHDR(&header, part)) {
        if (part->cmsg_level != SOL_SOCKET || part->cmsg_type != SCM_RIGHTS) continue;
        // Takes the header off the length and divides the rest: 24 bytes with a 16-byte header
        // hold two descriptors.
        const std::size_t count = (part->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t i = 0; i < count; ++i) {
            int fd = -1;
            std::memcpy(&fd, CMSG_DATA(part) + i * sizeof(int), sizeof fd);
            fds.emplace_back(fd);
        }
    }
    return fds;
}

ReceiveStatus Refuse(std::string& error, std::string reason) {
    error = std::move(reason);
    return ReceiveStatus::Malformed;
}

}  // namespace

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // Without this test, assigning an object to itself would close the descriptor and then keep
    // its number.
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool MakeChannel(FileDescriptor& first, FileDescriptor& second) {
    std::array<int, 2> ends{-1, -1};
    // Sequenced packets keep message boundaries, so one receive yields one message with its own
    // descriptors, and a closed peer is noticed. Both ends are closed on exec unless the flag is
    // cleared.
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends.data()) != 0) return false;
    first = FileDescriptor(ends[0]);
    second = FileDescriptor(ends[1]);
    return true;
}

bool SendRing(int socket, int memory, int frameWake) {
    const char kind = static_cast<char>(MessageKind::Ring);
    // The order matters, as the receiver tells the two apart by position alone. The kernel gives
    // the receiver duplicates, so the caller still owns the ones it passed.
    return SendPacket(socket, std::string_view(&kind, 1), {memory, frameWake});
}

bool SendFailure(int socket, std::string_view text) {
    std::string packet(1, static_cast<char>(MessageKind::Failure));
    packet += text.substr(0, kLongestFailureText);
    return SendPacket(socket, packet, {});
}

bool SendVisibility(int socket, bool shown) {
    const char kind = static_cast<char>(shown ? MessageKind::Shown : MessageKind::Hidden);
    return SendPacket(socket, std::string_view(&kind, 1), {});
}

ReceiveStatus ReceiveMessage(int socket, ChannelMessage& message, std::string& error) {
    std::array<char, kLongestPacket + 1> bytes{};
    iovec part{bytes.data(), bytes.size()};
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    // Room for more descriptors than a message carries, so that extra ones arrive (and are closed)
    // rather than being cut silently.
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int) * 8)> control{};
    header.msg_control = control.data();
    header.msg_controllen = control.size();
    ssize_t got = 0;
    do {
        got = recvmsg(socket, &header, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK) return ReceiveStatus::Nothing;
        // A peer that closed with messages still unread can show up as a reset, which counts as an
        // ordinary close.
        if (errno == ECONNRESET) return ReceiveStatus::Closed;
        return Refuse(error, std::string("cannot read the frame channel: ") + std::strerror(errno));
    }
    // From here on there is at least one byte, so reading the kind and taking one from the size
    // are both valid.
    if (got == 0) return ReceiveStatus::Closed;
    std::vector<FileDescriptor> fds = TakeDescriptors(header);
    if ((header.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) != 0) return Refuse(error, "a frame channel message too long");
    const auto kind = static_cast<MessageKind>(bytes[0]);
    const std::size_t size = static_cast<std::size_t>(got);
    const std::size_t wantedFds = kind == MessageKind::Ring ? 2 : 0;
    const bool known = kind == MessageKind::Ring || kind == MessageKind::Failure || kind == MessageKind::Hidden || kind == MessageKind::Shown;
    if (!known) return Refuse(error, "a frame channel message of unknown kind");
    // A failure may have any text, even none; the other kinds must be exactly one byte long.
    if (fds.size() != wantedFds || (kind != MessageKind::Failure && size != 1)) {
        return Refuse(error, "a frame channel message of the wrong shape");
    }
    // Reached only once every check has passed, so `message` keeps its old content on any other
    // result. Six bytes received give a text of five.
    message = ChannelMessage{.kind = kind, .text = std::string(bytes.data() + 1, size - 1), .memory = {}, .frameWake = {}};
    if (kind == MessageKind::Ring) {
        message.memory = std::move(fds[0]);
        message.frameWake = std::move(fds[1]);
    }
    return ReceiveStatus::Received;
}

}  // namespace os::frame_share
