#pragma once
// The picture a link names, as the layers hold it: the first texture of the link's set with the
// picture's size.

#include "document/texture_cache.h"
#include "params/resource_link.h"
#include "render/frame_context.h"

// Empty (no texture, size 0 x 0) without resources or when nothing loaded.
TextureInfo LinkedPicture(FrameContext& context, const ResourceLink& link);
