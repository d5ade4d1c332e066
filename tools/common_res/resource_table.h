#pragma once
// Every stock picture and mesh of the shared resource library, by resource number. This table is
// the one place that says which number holds what.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace common_res {

struct StockResource {
    std::uint32_t number;
    std::string_view description;
    // The resource's bytes: a picture file (PNG or TGA), an animated picture (frame times and
    // frame pictures, the archive encoding of documents) or a text X file.
    std::vector<std::uint8_t> (*build)();
};

// In order of resource number. All are stored as type "DDS".
std::span<const StockResource> StockResources();

}  // namespace common_res
