#include "scene/audio_item.h"

void AudioItem::WalkFields(FieldWalk& walk) {
    walk.String("name", name);
    walk.File("file", file);
}
