#include "layers/linked_picture.h"

TextureInfo LinkedPicture(FrameContext& context, const ResourceLink& link) {
    if (context.resources == nullptr) return {};
    const TextureSet& set = context.resources->Pictures(link.Key());
    return {set.Empty() ? nullptr : set.textures.front(), set.width, set.height, set.aspect, {}};
}
