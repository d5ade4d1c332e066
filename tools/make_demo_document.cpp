// Writes the demo document that the player carries: our own pictures and music, written by our
// own writing archive, one slide per maker of demo/demo_slides.h. Usage: make_demo_document OUTPUT
#include <iostream>

#include "demo/demo_assets.h"
#include "demo/demo_slides.h"
#include "platform/files/file_io.h"
#include "scene/scene_document.h"

namespace {

std::shared_ptr<AudioItem> DemoMusic() {
    auto music = std::make_shared<AudioItem>();
    music->name = u"Dusk over the lake";
    music->file.path = u"demo-theme.wav";
    music->file.content = MakeByteBlock(DemoMusicWav());
    return music;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_demo_document OUTPUT\n";
        return 2;
    }
    SceneDocument document;
    document.slideShow = std::make_unique<SlideShow>();
    document.resources = std::make_shared<ResourceRecord>();
    for (const DemoSlideMaker& maker : DemoSlides()) document.slideShow->slides.push_back(maker.make(*document.resources));
    document.slideShow->audioItems.push_back(DemoMusic());
    const auto bytes = SaveSceneDocument(document);
    std::string error;
    if (!platform::WriteWholeFile(argv[1], bytes, error)) {
        std::cerr << "make_demo_document: " << error << '\n';
        return 1;
    }
    return 0;
}
