#pragma once
// The slides of the demo document, in the order they play. Each maker builds its slide and adds
// the files the slide needs (pictures, masks) to the document's resource record.

#include <memory>
#include <span>

#include "document/resource_record.h"
#include "scene/slide.h"

struct DemoSlideMaker {
    const char* name;
    std::shared_ptr<Slide> (*make)(ResourceRecord& resources);
};

std::span<const DemoSlideMaker> DemoSlides();

// The demo's picture size. Its pictures are keyed by their file names alone (stamp 0), the key a
// scene description gives a picture named by its file.
inline constexpr std::uint32_t kDemoPictureWidth = 1600;
inline constexpr std::uint32_t kDemoPictureHeight = 1200;

// Adds `rgba` (width x height, rows top-down) to `resources` as a JPEG picture under `path`, unless
// a slide made before added it already, and links `link` to it.
void AddDemoPicture(ResourceRecord& resources, PictureLink& link, const WideString& path, std::uint32_t width,
                    std::uint32_t height, const std::vector<std::uint8_t>& rgba);

// A smaller copy of the landscape, which the glass ball and the code show.
inline constexpr std::uint32_t kDemoSmallWidth = 800;
inline constexpr std::uint32_t kDemoSmallHeight = 600;
inline constexpr char16_t kDemoSmallLandscape[] = u"demo-landscape-small.jpg";

// One maker per slide, each in its own file.
std::shared_ptr<Slide> LandscapeSlide(ResourceRecord& resources);
std::shared_ptr<Slide> NightPondSlide(ResourceRecord& resources);
std::shared_ptr<Slide> AutumnGardenSlide(ResourceRecord& resources);
std::shared_ptr<Slide> FlameSlide(ResourceRecord& resources);
std::shared_ptr<Slide> GlassBallSlide(ResourceRecord& resources);
std::shared_ptr<Slide> MatrixCodeSlide(ResourceRecord& resources);
std::shared_ptr<Slide> MountainLakeSlide(ResourceRecord& resources);
std::shared_ptr<Slide> PondSlide(ResourceRecord& resources);
