#include "support/render_command_run.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/files/file_io.h"
#include "platform/image/image_decoder.h"
#include "support/program_run.h"
#include "support/temporary_directory.h"

std::vector<platform::image::DecodedImage> RenderDocument(const std::vector<std::uint8_t>& document,
                                                          const RenderRequest& request) {
    test_support::TemporaryDirectory directory;
    std::string error;
    const std::string documentPath = directory / "scene.scene";
    EXPECT_TRUE(platform::WriteWholeFile(documentPath, document, error)) << error;
    // One frame is written under the name as given; more fill the pattern's number.
    const std::string output = directory / (request.frames > 1 ? "frame-%04d.png" : "frame-0000.png");
    const test_support::ProgramResult run = test_support::RunLumoraplay(
        {"render", documentPath, "-o", output, "--size",
         std::to_string(request.width) + "x" + std::to_string(request.height), "--at", std::to_string(request.at),
         "--frames", std::to_string(request.frames), "--fps", std::to_string(request.fps)});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<platform::image::DecodedImage> frames;
    for (int i = 0; i < request.frames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%04d.png", i);
        platform::image::DecodedImage image;
        if (!platform::image::DecodeImageFile(directory / name, image, error)) {
            ADD_FAILURE() << error;
            return frames;
        }
        EXPECT_EQ(image.width, request.width);
        EXPECT_EQ(image.height, request.height);
        frames.push_back(std::move(image));
    }
    return frames;
}
