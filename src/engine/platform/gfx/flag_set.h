#pragma once
// Bit sets named by an enum class. An enum opts in by specialising kIsFlagSet in this namespace;
// its values then combine with | and &, and HasFlag tests them.

#include <type_traits>

namespace platform::gfx {

template <typename E>
inline constexpr bool kIsFlagSet = false;

template <typename E>
concept FlagSet = std::is_enum_v<E> && kIsFlagSet<E>;

template <FlagSet E>
constexpr E operator|(E a, E b) {
    using Bits = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<Bits>(a) | static_cast<Bits>(b));
}

template <FlagSet E>
constexpr E operator&(E a, E b) {
    using Bits = std::underlying_type_t<E>;
    return static_cast<E>(static_cast<Bits>(a) & static_cast<Bits>(b));
}

// True when `set` holds every bit of `flags`.
template <FlagSet E>
constexpr bool HasFlag(E set, E flags) {
    return (set & flags) == flags;
}

}  // namespace platform::gfx
