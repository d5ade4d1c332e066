#include "platform/crt/crt_rand.h"

namespace crt {
namespace {

std::uint32_t& State() {
    static std::uint32_t state = 1;
    return state;
}

}  // namespace

int rand() {
    auto& state = State();
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

void srand(std::uint32_t seed) { State() = seed; }

}  // namespace crt
