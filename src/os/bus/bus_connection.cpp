/*
 * Opens sd-bus connections, runs match handlers and makes calls that wait for their reply. sd-bus
 * reports failure as a negative errno, which is turned into text where it occurs. Match hands
 * sd-bus the address of a Subscription; Dispatch later runs sd_bus_process, which reaches the
 * handler through Subscription::Deliver. Call builds its request as a Message and checks for
 * append failures once, before sending; Property is a Call to the standard properties interface.
 */
#include "os/bus/bus_connection.h"

#include <poll.h>
#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstring>

namespace os::bus {
namespace {

// Connects `bus` (new, not started) to the bus at `address`, as a client of a message bus.
int ConnectTo(sd_bus* bus, const std::string& address) {
    // The address and the client flag must be set before sd_bus_start. The flag makes sd-bus say
    // Hello to the bus and get a unique name, without which a message bus routes nothing.
    if (const int failed = sd_bus_set_address(bus, address.c_str()); failed < 0) return failed;
    if (const int failed = sd_bus_set_bus_client(bus, 1); failed < 0) return failed;
    return sd_bus_start(bus);
}

// Copies the texts out before sd_bus_error_free releases them. Without a message in `error`, the
// errno's text stands in.
Error Taken(sd_bus_error& error, int failed) {
    Error taken{error.name ? error.name : "", error.message ? error.message : ErrnoText(failed)};
    sd_bus_error_free(&error);
    return taken;
}

}  // namespace

// One match rule's handler and the slot that keeps the rule on the bus.
struct Connection::Subscription {
    std::function<void(Message&)> handler;
    // Stays null until sd_bus_add_match fills it; unreferencing a null slot does nothing.
    sd_bus_slot* slot = nullptr;
    ~Subscription() { sd_bus_slot_unref(slot); }

    static int Deliver(sd_bus_message* message, void* userdata, sd_bus_error*) {
        Message received(message);
        static_cast<Subscription*>(userdata)->handler(received);
        // 0 lets sd-bus offer the message to other matching handlers too; a positive result would
        // end its handling here.
        return 0;
    }
};

// Takes over the caller's reference to `bus`; the destructor gives it up.
Connection::Connection(sd_bus* bus, std::string name) : bus_(bus), name_(std::move(name)) {}

Connection::~Connection() {
    subscriptions_.clear();  // their slots go before the bus
    // Flushing first sends what is still queued, such as a signal emitted just before destruction.
    sd_bus_flush_close_unref(bus_);
}

// strerror wants the positive number: -2 (-ENOENT) is looked up as 2.
std::string ErrnoText(int negativeErrno) { return std::strerror(-negativeErrno); }

std::unique_ptr<Connection> Connection::Open(const std::string& address, std::string& error) {
    sd_bus* bus = nullptr;
    int failed = 0;
    // sd_bus_open_user returns a bus already started, while sd_bus_new returns a bare one that
    // ConnectTo must set up. If sd_bus_new fails, its error stays in `failed` and ConnectTo is
    // skipped.
    if (address.empty()) {
        failed = sd_bus_open_user(&bus);
    } else if ((failed = sd_bus_new(&bus)) >= 0) {
        failed = ConnectTo(bus, address);
    }
    if (failed < 0) {
        // `bus` is still null if creation failed, which sd_bus_unref accepts; after a failed
        // ConnectTo this frees the new bus.
        sd_bus_unref(bus);
        error = (address.empty() ? std::string("the session bus") : address) + ": " + ErrnoText(failed);
        return nullptr;
    }
    return std::unique_ptr<Connection>(new Connection(bus, address.empty() ? "the session bus" : address));
}

std::unique_ptr<Connection> Connection::OpenSystem(std::string& error) {
    sd_bus* bus = nullptr;
    if (const int failed = sd_bus_open_system(&bus); failed < 0) {
        sd_bus_unref(bus);
        error = "the system bus: " + ErrnoText(failed);
        return nullptr;
    }
    return std::unique_ptr<Connection>(new Connection(bus, "the system bus"));
}

bool Connection::Match(const std::string& rule, std::function<void(Message&)> handler, std::string& error) {
    auto subscription = std::make_unique<Subscription>();
    subscription->handler = std::move(handler);
    // sd-bus keeps the raw Subscription pointer, so the object lives on the heap, where growth of
    // `subscriptions_` does not move it. On failure the local owner destroys it.
    const int failed = sd_bus_add_match(bus_, &subscription->slot, rule.c_str(), &Subscription::Deliver, subscription.get());
    if (failed < 0) {
        error = name_ + ": " + ErrnoText(failed);
        return false;
    }
    subscriptions_.push_back(std::move(subscription));
    return true;
}

int Connection::Fd() const { return sd_bus_get_fd(bus_); }

short Connection::Events() const {
    const int events = sd_bus_get_events(bus_);
    // An error or an empty set becomes POLLIN, so the owner's poll still wakes for incoming data.
    return static_cast<short>(events > 0 ? events : POLLIN);
}

void Connection::SetCallTimeout(std::chrono::milliseconds timeout) {
    // sd-bus counts in microseconds: 2000 ms is passed as 2000000.
    sd_bus_set_method_call_timeout(bus_, static_cast<std::uint64_t>(std::chrono::microseconds(timeout).count()));
}

bool Connection::Dispatch(std::string& error) {
    for (;;) {
        // One call does a single step of work, and a positive result means there may be more.
        // Handlers run inside it, so looping until 0 drains what has arrived.
        const int handled = sd_bus_process(bus_, nullptr);
        if (handled == 0) return true;
        if (handled < 0) {
            error = name_ + ": " + ErrnoText(handled);
            return false;
        }
    }
}

NameRequest Connection::RequestName(const std::string& name, std::string& error) {
    // Flags 0 neither queue for the name nor replace its owner, so a name held elsewhere comes
    // back at once as -EEXIST.
    const int result = sd_bus_request_name(bus_, name.c_str(), 0);
    if (result >= 0 || result == -EALREADY) return NameRequest::Owned;  // EALREADY: this connection has it
    if (result == -EEXIST) return NameRequest::Taken;
    error = name + ": " + ErrnoText(result);
    return NameRequest::Failed;
}

std::optional<Message> Connection::Call(const Destination& to, const std::string& member,
                                        const std::function<void(Message&)>& arguments, Error& error) {
    sd_bus_message* call = nullptr;
    int failed = sd_bus_message_new_method_call(bus_, &call, to.service.c_str(), to.path.c_str(),
                                                to.interface.c_str(), member.c_str());
    if (failed < 0) {
        error = {"", ErrnoText(failed)};
        return std::nullopt;
    }
    Message message(call);
    // `message` holds its own reference, so the one from creation is dropped here and the returns
    // below need no cleanup.
    sd_bus_message_unref(call);
    if (arguments) arguments(message);
    // Appends do not report failure one by one; the first is kept in the message and stops the
    // call here. The error's name is empty since no D-Bus error was received.
    if (message.Failure() < 0) {
        error = {"", ErrnoText(message.Failure())};
        return std::nullopt;
    }
    sd_bus_error callError = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    // Timeout 0 means the connection's own call timeout. An error reply also gives a negative
    // result, with its name and text in `callError`.
    failed = sd_bus_call(bus_, message.Raw(), 0, &callError, &reply);
    if (failed < 0) {
        error = Taken(callError, failed);
        return std::nullopt;
    }
    Message answer(reply);
    sd_bus_message_unref(reply);
    return answer;
}

std::optional<Message> Connection::Property(const Destination& of, const std::string& name, const char* signature,
                                            Error& error) {
    // The call goes to the same object but another interface; the property's own interface becomes
    // the first argument of Get.
    const Destination properties{of.service, of.path, "org.freedesktop.DBus.Properties"};
    std::optional<Message> reply =
        Call(properties, "Get", [&](Message& call) { call.Append(of.interface).Append(name); }, error);
    // Get wraps the value in a variant. Entering it with `signature` checks the type, so a
    // property holding "u" fails when "s" is asked for, and otherwise leaves the reply positioned
    // at the value.
    if (reply && !reply->Enter('v', signature)) {
        error = {"", name + " is not of type " + signature};
        return std::nullopt;
    }
    return reply;
}

}  // namespace os::bus
