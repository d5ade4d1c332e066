/*
 * Follows other clients' windows through the compositor's foreign-toplevel protocol and turns them
 * into a list of plain values. The manager listener makes one handle for each announced window,
 * and that handle's own listener gathers outputs and states as pending values. A done event copies
 * them to the confirmed ones, which are all that listing reads, so a half-sent update never shows.
 * Done and closed events raise a shared changed flag, which the caller takes and clears.
 */
#include "os/desktop/wayland_toplevels.h"

#include <algorithm>
#include <utility>

#include "wlr-foreign-toplevel-management-unstable-v1-client.h"

namespace os::desktop {

namespace {
constexpr std::uint32_t kManagerVersion = 3;  // the first with every state this program reads and the parent event
}  // namespace

// One window: what its last done event confirmed, and what has come since.
struct WaylandToplevels::Handle {
    WaylandToplevels* owner = nullptr;
    zwlr_foreign_toplevel_handle_v1* proxy = nullptr;
    std::vector<wl_output*> outputs;
    std::vector<wl_output*> pendingOutputs;
    std::uint32_t states = 0;  // bits by state value
    std::uint32_t pendingStates = 0;
    bool complete = false;  // a done event has come

    // The handle owns its proxy, so dropping it from the owner's list also destroys the protocol
    // object and ends its events.
    ~Handle() {
        if (proxy != nullptr) zwlr_foreign_toplevel_handle_v1_destroy(proxy);
    }

    bool Has(std::uint32_t state) const { return state < 32 && (states & (1u << state)) != 0; }

    static Handle& Of(void* data) { return *static_cast<Handle*>(data); }

    static void OnOutputEnter(void* data, zwlr_foreign_toplevel_handle_v1*, wl_output* output) {
        Handle& handle = Of(data);
        // A repeated enter for the same output adds nothing, so the list holds each output once.
        if (std::ranges::find(handle.pendingOutputs, output) == handle.pendingOutputs.end()) handle.pendingOutputs.push_back(output);
    }

    static void OnOutputLeave(void* data, zwlr_foreign_toplevel_handle_v1*, wl_output* output) {
        std::erase(Of(data).pendingOutputs, output);
    }

    static void OnState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* array) {
        Handle& handle = Of(data);
        // Each state event carries the whole set, not a difference, so a state missing from the
        // array is thereby switched off.
        handle.pendingStates = 0;
        const auto* values = static_cast<const std::uint32_t*>(array->data);
        for (std::size_t i = 0; i < array->size / sizeof(std::uint32_t); ++i) {
            // Shifting a 32-bit value by 32 or more is undefined, so larger values are dropped. An
            // array of 0 and 3 gives 1 | 8 = 9.
            if (values[i] < 32) handle.pendingStates |= 1u << values[i];
        }
    }

    static void OnDone(void* data, zwlr_foreign_toplevel_handle_v1*) {
        Handle& handle = Of(data);
        // Copied, not moved: later enter and leave events edit the pending list from where it
        // stands.
        handle.outputs = handle.pendingOutputs;
        handle.states = handle.pendingStates;
        handle.complete = true;
        handle.owner->changed_ = true;
    }

    static void OnClosed(void* data, zwlr_foreign_toplevel_handle_v1*) {
        Handle& handle = Of(data);
        WaylandToplevels& owner = *handle.owner;
        owner.changed_ = true;
        // This destroys the handle whose listener is running, so neither it nor `data` may be
        // touched afterwards.
        std::erase_if(owner.handles_, [&](const std::unique_ptr<Handle>& kept) { return kept.get() == &handle; });
    }

    static constexpr zwlr_foreign_toplevel_handle_v1_listener kListener{
        [](void*, zwlr_foreign_toplevel_handle_v1*, const char*) {},  // title
        [](void*, zwlr_foreign_toplevel_handle_v1*, const char*) {},  // app_id
        OnOutputEnter,
        OnOutputLeave,
        OnState,
        OnDone,
        OnClosed,
        [](void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {},  // parent
    };
};

const zwlr_foreign_toplevel_manager_v1_listener WaylandToplevels::kManagerListener{
    [](void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* proxy) {
        auto& owner = *static_cast<WaylandToplevels*>(data);
        auto handle = std::make_unique<Handle>();
        handle->owner = &owner;
        handle->proxy = proxy;
        // The listener keeps this raw address. It stays valid when the vector grows, because only
        // the unique_ptr moves, not the handle.
        zwlr_foreign_toplevel_handle_v1_add_listener(proxy, &Handle::kListener, handle.get());
        owner.handles_.push_back(std::move(handle));
    },
    [](void* data, zwlr_foreign_toplevel_manager_v1* manager) {
        auto& owner = *static_cast<WaylandToplevels*>(data);
        zwlr_foreign_toplevel_manager_v1_destroy(manager);
        // Cleared so that the destructor does not destroy the manager a second time; the handles
        // already made stay listed.
        owner.manager_ = nullptr;
    },
};

WaylandToplevels::WaylandToplevels(wl_registry* registry, std::uint32_t global, std::uint32_t version,
                                   std::function<std::string(wl_output*)> outputName)
    : outputName_(std::move(outputName)) {
    // Binding above the advertised version is a protocol error, so the lower one wins: an offer of
    // 2 binds 2, an offer of 5 binds 3.
    manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        wl_registry_bind(registry, global, &zwlr_foreign_toplevel_manager_v1_interface, std::min(version, kManagerVersion)));
    zwlr_foreign_toplevel_manager_v1_add_listener(manager_, &kManagerListener, this);
}

WaylandToplevels::~WaylandToplevels() {
    handles_.clear();
    if (manager_ != nullptr) zwlr_foreign_toplevel_manager_v1_destroy(manager_);
}

std::vector<Toplevel> WaylandToplevels::List() const {
    std::vector<Toplevel> toplevels;
    for (const auto& handle : handles_) {
        // A window is announced before its details arrive; until its first done event it is left
        // out.
        if (!handle->complete) continue;
        Toplevel toplevel;
        for (wl_output* output : handle->outputs) {
            std::string name = outputName_(output);
            // An output without a name is skipped, but its window is still listed, perhaps with no
            // outputs.
            if (!name.empty()) toplevel.outputs.push_back(std::move(name));
        }
        toplevel.fullScreen = handle->Has(ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_FULLSCREEN);
        toplevel.maximised = handle->Has(ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MAXIMIZED);
        toplevel.minimised = handle->Has(ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MINIMIZED);
        toplevels.push_back(std::move(toplevel));
    }
    return toplevels;
}

bool WaylandToplevels::TakeChanged() { return std::exchange(changed_, false); }

}  // namespace os::desktop
