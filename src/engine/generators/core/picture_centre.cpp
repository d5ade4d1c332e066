/*
 * Writes the middle of a picture into a placement's centre, either both values at once or just
 * those that Note found missing from a description.
 */
#include "generators/core/picture_centre.h"

namespace {

std::int32_t Middle(std::uint32_t side) { return static_cast<std::int32_t>(side / 2); }

}  // namespace

void CentreOnPicture(RectangleParam& placement, std::uint32_t width, std::uint32_t height) {
    placement.extra1.StoredValue() = Middle(width);
    placement.extra2.StoredValue() = Middle(height);
}

void LeftOutCentre::Note(const FieldWalk& walk) {
    const FieldSource* source = walk.Source();
    x_ = source != nullptr && !source->Gives("extra1");
    y_ = source != nullptr && !source->Gives("extra2");
}

void LeftOutCentre::Fill(RectangleParam& placement, std::uint32_t width, std::uint32_t height) {
    if (x_) placement.extra1.StoredValue() = Middle(width);
    if (y_) placement.extra2.StoredValue() = Middle(height);
    // Cleared so that a second Fill cannot overwrite a centre set since.
    x_ = y_ = false;
}
