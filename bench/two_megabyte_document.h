#pragma once
// The document the loading benchmarks read: about 2 MB, mostly embedded picture bytes.

#include <cstdint>
#include <vector>

// Pictures of about 2 MB in all, as a document with one large photograph and a few small
// library pictures holds them.
std::vector<std::uint8_t> TwoMegabyteDocument();
