// The source tree keeps its layers: no include reaches up or across (the rules are the table in
// layering.cpp), and the check names each kind of violation in a small tree that holds one.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "architecture/layering.h"
#include "support/build_paths.h"
#include "support/temporary_directory.h"

namespace {

using architecture::LayeringViolations;
using test_support::TemporaryDirectory;

TEST(Layering, SourceTreeIncludesOnlyDownwards) {
    for (const std::string& violation : LayeringViolations(LUMORAPLAY_SOURCE_DIR)) ADD_FAILURE() << violation;
}

// A source of the small tree: its second line is `include`; `violation` is what the check says
// about it, empty for an include that is allowed.
struct Source {
    const char* path;
    const char* include;
    const char* violation;
};

const Source kTree[] = {
    // Allowed: down the engine, within the platform as its table says, from the os side to the
    // platform, from the application to both, and a quoted include found beside its source.
    {"src/engine/platform/math/vector.h", "#include <cmath>", ""},
    {"src/engine/platform/gfx/device.h", "#include \"platform/math/vector.h\"", ""},
    {"src/engine/layers/picture_layer.h", "#include \"platform/gfx/device.h\"", ""},
    {"src/engine/layers/flame/flame_layer.h", "#include \"layers/picture_layer.h\"", ""},
    {"src/engine/scene/slide_show.h", "#include \"layers/flame/flame_layer.h\"", ""},
    {"src/os/window/window.h", "#include \"platform/gfx/device.h\"", ""},
    {"src/os/audio/audio_player.h", "#include \"os/window/window.h\"", ""},
    {"src/app/player/player.h", "#include \"scene/slide_show.h\"", ""},
    {"src/app/desktop/wallpaper_loop.h", "#include \"app/player/player.h\"", ""},
    {"src/app/commands/play_command.h", "#include \"app/desktop/wallpaper_loop.h\"", ""},
    {"src/app/commands/play_command.cpp", "#include \"play_command.h\"", ""},
    // One of each kind of violation.
    {"src/engine/render/reaches_os.h", "#include \"os/window/window.h\"",
     "src/engine/render/reaches_os.h:2: #include \"os/window/window.h\": src/engine/ never includes src/os/"},
    {"src/engine/scene/reaches_app.h", "#include \"../../app/player/player.h\"",
     "src/engine/scene/reaches_app.h:2: #include \"../../app/player/player.h\": src/engine/ never includes src/app/"},
    {"src/os/audio/reaches_app.h", "#include \"app/player/player.h\"",
     "src/os/audio/reaches_app.h:2: #include \"app/player/player.h\": src/os/ never includes src/app/"},
    {"src/engine/platform/gfx/reaches_up.h", "#include \"layers/picture_layer.h\"",
     "src/engine/platform/gfx/reaches_up.h:2: #include \"layers/picture_layer.h\": reaches up to "
     "src/engine/layers/; src/engine/platform/gfx/ may include only itself, src/engine/platform/math/"},
    {"src/engine/layers/water/reaches_across.h", "#include \"layers/flame/flame_layer.h\"",
     "src/engine/layers/water/reaches_across.h:2: #include \"layers/flame/flame_layer.h\": reaches across to "
     "src/engine/layers/flame/; src/engine/layers/water/ may include only itself, src/engine/layers/, "
     "src/engine/render/, src/engine/params/, src/engine/document/, src/engine/platform/**"},
    {"src/os/window/reaches_up.h", "#include \"os/audio/audio_player.h\"",
     "src/os/window/reaches_up.h:2: #include \"os/audio/audio_player.h\": reaches up to src/os/audio/; "
     "src/os/window/ may include only itself, src/engine/platform/**"},
    {"src/os/video/reaches_scene.h", "#include \"scene/slide_show.h\"",
     "src/os/video/reaches_scene.h:2: #include \"scene/slide_show.h\": reaches across to src/engine/scene/; "
     "src/os/video/ may include only itself, src/os/window/, src/engine/platform/**"},
    {"src/app/player/reaches_commands.h", "#include \"app/commands/play_command.h\"",
     "src/app/player/reaches_commands.h:2: #include \"app/commands/play_command.h\": reaches up to "
     "src/app/commands/; src/app/player/ may include only itself, src/os/**, src/engine/**"},
    {"src/app/export/reaches_across.h", "#include \"app/desktop/wallpaper_loop.h\"",
     "src/app/export/reaches_across.h:2: #include \"app/desktop/wallpaper_loop.h\": reaches across to "
     "src/app/desktop/; src/app/export/ may include only itself, src/app/player/, src/os/**, src/engine/**"},
    {"src/engine/render/window_library.h", "#include <SDL.h>",
     "src/engine/render/window_library.h:2: #include <SDL.h>: src/engine/ never includes the window, sound, "
     "desktop, video or command-line libraries"},
    {"src/engine/foo/unruled.h", "#include \"scene/slide_show.h\"", "src/engine/foo/: no layering rule; add one"},
};

TEST(Layering, NamesEachKindOfViolationAndPassesWhatIsAllowed) {
    TemporaryDirectory root;
    std::vector<std::string> expected;
    for (const Source& source : kTree) {
        const auto path = root.Path() / source.path;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "#pragma once\n" << source.include << "\n";
        if (*source.violation) expected.push_back(source.violation);
    }
    auto violations = LayeringViolations(root.Path());
    std::ranges::sort(violations);
    std::ranges::sort(expected);
    EXPECT_EQ(violations, expected);
}

}  // namespace
