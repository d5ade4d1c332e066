#pragma once
// The demo scene's weather over its 1600 x 1200 landscape: rain over the whole picture, a
// lightning bolt in the sky, both drawn with the shared library's rain streak (17) and lightning
// bolt (30) pictures, and waves rippling the lake under a mask the document carries.

#include <memory>
#include <vector>

#include "document/guid.h"
#include "generators/core/generator.h"

// The key of the lake mask among the document's GUID-keyed files.
Guid DemoLakeMaskGuid();

// The lake mask as the document carries it: a DDS picture of width x height pixels.
std::vector<std::uint8_t> DemoLakeMask(std::uint32_t width, std::uint32_t height);

// In slide order: the rain first, so that it falls in front of the bolt; the waves last, so that
// the lake ripples under both.
std::vector<std::unique_ptr<Generator>> DemoWeatherGenerators();
