/*
 * Converts scaling modes to and from their words, the parser matching exactly against the names
 * the switch returns, and settles which document an output plays.
 */
#include "app/desktop/wallpaper_options.h"

std::optional<PictureScaling> ParsePictureScaling(std::string_view text) {
    for (const PictureScaling scaling : kPictureScalings) {
        if (text == PictureScalingName(scaling)) return scaling;
    }
    return std::nullopt;
}

const char* PictureScalingName(PictureScaling scaling) {
    switch (scaling) {
        case PictureScaling::Stretch:
            return "stretch";
        case PictureScaling::Fill:
            return "fill";
        case PictureScaling::Fit:
            break;
    }
    // Fit and any value outside the enum end here, so the result is never null.
    return "fit";
}

bool ChooseDocument(const WallpaperOptions& options, const std::string& output, std::optional<std::string>& document) {
    if (!options.documentFor) {
        document = options.document;
        return true;
    }
    // An empty `document` with true means the executable's own; with false, no view.
    document = options.documentFor(output);
    return document.has_value();
}
