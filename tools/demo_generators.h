#pragma once
// The demo scene's weather over its 1600 x 1200 landscape: rain over the whole picture and a
// lightning bolt in the sky, both drawn with the shared library's rain streak (17) and lightning
// bolt (30) pictures.

#include <memory>
#include <vector>

#include "generators/ds_abobj_constructor.h"

// In slide order: the rain first, so that it falls in front of the bolt.
std::vector<std::unique_ptr<DS_ABObj_Constructor>> DemoWeatherGenerators();
