#pragma once
// The falling leaf: a picture of an autumn leaf for the leaf mesh (mesh_models.h), which maps
// it with u across the leaf and v from the tip (0) to the stalk (1).

#include "common_res/picture_canvas.h"

namespace common_res {

// 128 x 128: a pointed, finely toothed leaf turning from yellow at its tip through orange to red
// at its stalk, with a pale midrib and side veins; transparent around it.
Canvas AutumnLeaf();

}  // namespace common_res
