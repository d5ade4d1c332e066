/*
 * Turns an Interface's data into a sd-bus vtable and routes the bus's calls back to its handlers.
 * The constructor fills entries_ and vtable_ in the same order, methods before properties, so that
 * a row's offset leads to its entry. Add then registers both with sd-bus, which later runs
 * CallMethod, GetProperty or SetProperty with the address of one element of entries_. Each wraps
 * the raw message for the handler and hands failures back as a return code.
 */
#include "os/bus/bus_object.h"

#include <systemd/sd-bus.h>

namespace os::bus {
namespace {

// sd-bus hands a row's callback the object's user data plus the row's offset. The user data is
// the start of the list of entries and the offset picks one, so one callback serves every method
// (or property) and finds its entry.
template <typename Entry>
const Entry& EntryAt(void* slot) {
    // The slot addresses an element of entries_, itself a pointer, hence two dereferences. Entry
    // must match the row's kind: the cast checks nothing.
    return *static_cast<const Entry*>(*static_cast<const void* const*>(slot));
}

int SetError(sd_bus_error* error, const Error& failure) {
    // sd-bus copies both strings, so the temporary text may end here; the negative errno returned
    // makes sd-bus answer with this error.
    return sd_bus_error_set(error, failure.name.c_str(), ValidUtf8(failure.message).c_str());
}

int CallMethod(sd_bus_message* call, void* slot, sd_bus_error* error) {
    const Method& method = EntryAt<Method>(slot);
    sd_bus_message* rawReply = nullptr;
    if (const int failed = sd_bus_message_new_method_return(call, &rawReply); failed < 0) return failed;
    Message reply(rawReply);
    // The reply now holds its own reference, so the one from creation is dropped here, before any
    // return.
    sd_bus_message_unref(rawReply);
    Message arguments(call);
    if (const std::optional<Error> failure = method.handler(arguments, reply)) return SetError(error, *failure);
    // A failed append stops the reply from being sent half filled.
    if (reply.Failure() < 0) return reply.Failure();
    return sd_bus_send(nullptr, reply.Raw(), nullptr);
}

int GetProperty(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* slot, sd_bus_error*) {
    Message message(value);
    EntryAt<Property>(slot).get(message);
    return message.Failure() < 0 ? message.Failure() : 1;
}

int SetProperty(sd_bus*, const char*, const char*, const char*, sd_bus_message* value, void* slot, sd_bus_error* error) {
    Message message(value);
    if (const std::optional<Error> failure = EntryAt<Property>(slot).set(message)) return SetError(error, *failure);
    return 1;
}

std::uint64_t PropertyFlags(const Property& property) {
    return property.emitsChange ? SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE : SD_BUS_VTABLE_PROPERTY_CONST;
}

}  // namespace

Object::Object(Connection& bus, std::string path, Interface interface)
    : bus_(bus), path_(std::move(path)), interface_(std::move(interface)) {
    for (const Method& method : interface_.methods) entries_.push_back(&method);
    for (const Property& property : interface_.properties) entries_.push_back(&property);
    // With 8-byte pointers, two methods take offsets 0 and 8, and the first property 16. Signals
    // have no callback, so they get no entry.
    const auto offset = [](std::size_t index) { return index * sizeof(const void*); };

    vtable_.push_back(SD_BUS_VTABLE_START(0));
    std::size_t index = 0;
    for (const Method& method : interface_.methods) {
        vtable_.push_back(SD_BUS_METHOD_WITH_OFFSET(method.name.c_str(), method.arguments.c_str(), method.results.c_str(),
                                                    CallMethod, offset(index++), SD_BUS_VTABLE_UNPRIVILEGED));
    }
    for (const Property& property : interface_.properties) {
        // Setting needs the unprivileged flag, or sd-bus would refuse ordinary callers.
        if (property.set) {
            vtable_.push_back(SD_BUS_WRITABLE_PROPERTY(property.name.c_str(), property.signature.c_str(), GetProperty,
                                                       SetProperty, offset(index++),
                                                       PropertyFlags(property) | SD_BUS_VTABLE_UNPRIVILEGED));
        } else {
            vtable_.push_back(SD_BUS_PROPERTY(property.name.c_str(), property.signature.c_str(), GetProperty,
                                              offset(index++), PropertyFlags(property)));
        }
    }
    for (const Signal& signal : interface_.signals) {
        vtable_.push_back(SD_BUS_SIGNAL(signal.name.c_str(), signal.signature.c_str(), 0));
    }
    vtable_.push_back(SD_BUS_VTABLE_END);
}

std::unique_ptr<Object> Object::Add(Connection& bus, const std::string& path, Interface interface, std::string& error) {
    std::unique_ptr<Object> object(new Object(bus, path, std::move(interface)));
    // The vtable, its strings and the entries are borrowed from the object's own members, so they
    // must stay unchanged while the slot exists.
    const int failed = sd_bus_add_object_vtable(bus.Raw(), &object->slot_, path.c_str(), object->interface_.name.c_str(),
                                                object->vtable_.data(), object->entries_.data());
    if (failed < 0) {
        error = path + " " + object->interface_.name + ": " + ErrnoText(failed);
        return nullptr;
    }
    return object;
}

// Runs before the members are destroyed, so sd-bus lets go of the vtable first.
Object::~Object() { sd_bus_slot_unref(slot_); }

bool Object::EmitPropertiesChanged(const std::vector<std::string>& names) {
    if (names.empty()) return true;
    std::vector<char*> list;
    for (const std::string& name : names) list.push_back(const_cast<char*>(name.c_str()));
    // The list borrows the names' text and must end in null.
    list.push_back(nullptr);
    return sd_bus_emit_properties_changed_strv(bus_.Raw(), path_.c_str(), interface_.name.c_str(), list.data()) >= 0;
}

}  // namespace os::bus
