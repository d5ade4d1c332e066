// What `cmake --install` puts on the desktop, installed into a temporary prefix and looked at with
// the desktop's own tools in a temporary XDG data home: the scene document type (by extension
// and by header bytes), the entry that opens it, the thumbnailer, a manual page for every
// command; and the autostart entry `wallpaper --install-autostart` writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/files/file_io.h"
#include "platform/image/image_decoder.h"
#include "support/build_paths.h"
#include "support/program_run.h"
#include "support/scene_fixtures.h"
#include "support/temporary_directory.h"

namespace {

using namespace test_support;
using namespace std::chrono_literals;

constexpr const char* kSceneType = "application/x-lumoraplay-scene";

std::string ReadText(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Installs the build into a prefix of its own, with the desktop databases built over it.
class DesktopFilesRender : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string build = std::filesystem::path(LUMORAPLAY_BINARY).parent_path().string();
        const ProgramResult installed = RunProgram("/usr/bin/cmake", {"--install", build, "--prefix", prefix_.Path().string()}, {}, 120s);
        ASSERT_EQ(installed.status, 0) << installed.err;
        ASSERT_EQ(RunProgram("/usr/bin/update-mime-database", {prefix_ / "share/mime"}).status, 0);
        ASSERT_EQ(RunProgram("/usr/bin/update-desktop-database", {prefix_ / "share/applications"}).status, 0);
    }

    // The desktop's view with the prefix's share/ as the user's data home.
    Environment Desktop() const {
        return {{"XDG_DATA_HOME", prefix_ / "share"},
                {"XDG_DATA_DIRS", prefix_ / "share"},
                {"XDG_CONFIG_HOME", home_ / "config"},
                {"XDG_CURRENT_DESKTOP", ""},
                {"DISPLAY", ""}};
    }

    std::string FileType(const std::string& path) const {
        const ProgramResult type = RunProgram("/usr/bin/xdg-mime", {"query", "filetype", path}, Desktop());
        return type.out.substr(0, type.out.find('\n'));
    }

    TemporaryDirectory prefix_;
    TemporaryDirectory home_;
};

// By extension, and by the header of a document whatever its name; other files are not scenes.
TEST_F(DesktopFilesRender, ScenesAreRecognisedAndOpenWithThePlayer) {
    std::string error;
    const auto document = PictureDocumentBytes({{}});
    ASSERT_TRUE(platform::WriteWholeFile(home_ / "garden.scene", document, error));
    ASSERT_TRUE(platform::WriteWholeFile(home_ / "garden.bin", document, error));
    ASSERT_TRUE(platform::WriteWholeFile(home_ / "notes.bin", std::vector<std::uint8_t>{'K', 0, 'V', 0, 'E', 0}, error));
    EXPECT_EQ(FileType(home_ / "garden.scene"), kSceneType);
    EXPECT_EQ(FileType(home_ / "garden.bin"), kSceneType);
    EXPECT_NE(FileType(home_ / "notes.bin"), kSceneType);
    const ProgramResult opener = RunProgram("/usr/bin/xdg-mime", {"query", "default", kSceneType}, Desktop());
    EXPECT_EQ(opener.out, "lumoraplay.desktop\n") << opener.err;
    const ProgramResult valid = RunProgram("/usr/bin/desktop-file-validate", {prefix_ / "share/applications/lumoraplay.desktop"});
    EXPECT_EQ(valid.status, 0) << valid.out;
}

// The thumbnailer's command line, as a file manager fills it in, writes a PNG of the size asked
// for (256 wide when none is) showing the scene, and nothing for a document that cannot be read
// or a size out of range.
TEST_F(DesktopFilesRender, ThumbnailerWritesAPictureOfTheRequestedSize) {
    std::string error;
    ASSERT_TRUE(platform::WriteWholeFile(home_ / "garden.scene", PictureDocumentBytes({{}}), error));
    const std::string entry = ReadText(prefix_ / "share/thumbnailers/lumoraplay.thumbnailer");
    EXPECT_NE(entry.find("MimeType=application/x-lumoraplay-scene;"), std::string::npos);
    std::smatch exec;
    ASSERT_TRUE(std::regex_search(entry, exec, std::regex("Exec=lumoraplay (.*) %i %o %s")));
    const std::string output = home_ / "thumbnail";
    const ProgramResult made = RunProgram(prefix_ / "bin/lumoraplay", {exec[1], home_ / "garden.scene", output, "128"}, Headless());
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(made.out.empty());
    platform::image::DecodedImage image;
    ASSERT_TRUE(platform::image::DecodeImageFile(output, image, error)) << error;
    EXPECT_EQ(image.width, 128u);
    EXPECT_EQ(image.height, 96u);
    const std::uint8_t* topLeft = &image.pixels[(24 * 128 + 32) * 4];
    EXPECT_GT(topLeft[0], 200) << "the red quadrant, faded in";
    EXPECT_LT(topLeft[1], 60);

    // Without a size, 256 wide; a size outside 1 to 4096 is a usage error that writes nothing.
    const std::string standard = home_ / "standard.png";
    const ProgramResult byDefault =
        RunProgram(prefix_ / "bin/lumoraplay", {exec[1], home_ / "garden.scene", standard}, Headless());
    ASSERT_EQ(byDefault.status, 0) << byDefault.err;
    ASSERT_TRUE(platform::image::DecodeImageFile(standard, image, error)) << error;
    EXPECT_EQ(image.width, 256u);
    EXPECT_EQ(image.height, 192u);
    for (const char* size : {"0", "4097", "-5", "wide"}) {
        SCOPED_TRACE(size);
        const std::string refused = home_ / (std::string("size-") + size + ".png");
        const ProgramResult made =
            RunProgram(prefix_ / "bin/lumoraplay", {exec[1], home_ / "garden.scene", refused, size}, Headless());
        EXPECT_EQ(made.status, 2) << made.err;
        EXPECT_NE(made.err.find("SIZE"), std::string::npos) << made.err;
        EXPECT_FALSE(std::filesystem::exists(refused));
    }

    // A damaged document or none at all: status 1, a reason, and no picture left behind.
    const auto document = PictureDocumentBytes({{}});
    ASSERT_TRUE(platform::WriteWholeFile(home_ / "cut.scene", std::span(document).first(document.size() / 2), error));
    for (const char* name : {"cut.scene", "missing.scene"}) {
        SCOPED_TRACE(name);
        const std::string none = home_ / (std::string(name) + ".png");
        const ProgramResult broken = RunProgram(prefix_ / "bin/lumoraplay", {exec[1], home_ / name, none, "128"}, Headless());
        EXPECT_EQ(broken.status, 1) << broken.err;
        EXPECT_FALSE(broken.err.empty());
        EXPECT_FALSE(std::filesystem::exists(none));
    }
}

// Every command the program lists has its manual page, and so has the program.
TEST_F(DesktopFilesRender, EveryCommandHasAManualPage) {
    const ProgramResult help = RunProgram(prefix_ / "bin/lumoraplay", {"--help"});
    const std::string listed = help.out.substr(help.out.find("Subcommands:"));
    const std::regex command("\n  ([a-z]+) ");
    int commands = 0;
    for (auto it = std::sregex_iterator(listed.begin(), listed.end(), command); it != std::sregex_iterator(); ++it) {
        ++commands;
        const std::string page = prefix_ / ("share/man/man1/lumoraplay-" + (*it)[1].str() + ".1");
        EXPECT_NE(ReadText(page).find(".SH NAME"), std::string::npos) << page;
    }
    EXPECT_GE(commands, 7);
    EXPECT_NE(ReadText(prefix_ / "share/man/man1/lumoraplay.1").find(".SH NAME"), std::string::npos);
}

// The installed service and autostart template start the installed program's daemon.
TEST_F(DesktopFilesRender, WallpaperServiceAndAutostartStartTheDaemon) {
    const std::string program = prefix_ / "bin/lumoraplay";
    const std::string service = ReadText(prefix_ / "share/systemd/user/lumoraplay-wallpaper.service");
    EXPECT_NE(service.find("ExecStart=" + program + " daemon\n"), std::string::npos);
    EXPECT_NE(service.find("ExecReload=/bin/kill -HUP $MAINPID"), std::string::npos);
    const std::string autostart = prefix_ / "share/lumoraplay/autostart/lumoraplay-wallpaper.desktop";
    EXPECT_NE(ReadText(autostart).find("Exec=" + program + " daemon\n"), std::string::npos);
    EXPECT_EQ(RunProgram("/usr/bin/desktop-file-validate", {autostart}).status, 0);
}

// The entry names the program and the document by absolute paths, quoted as desktop entries
// quote, with the wallpaper options given; a document that does not read writes nothing.
TEST(WallpaperAutostart, WritesTheUsersEntry) {
    TemporaryDirectory home;
    const std::filesystem::path folder = home.Path() / "my $cenes \"100%\"";
    std::filesystem::create_directories(folder);
    std::string error;
    ASSERT_TRUE(platform::WriteWholeFile((folder / "garden.scene").string(), PictureDocumentBytes({{}}), error));
    const Environment environment = {{"XDG_CONFIG_HOME", home / "config"}};
    const ProgramResult written = RunProgram(
        LUMORAPLAY_BINARY,
        {"wallpaper", "--install-autostart", "--output", "HDMI-1", "--scaling", "fill", "--layer", "bottom", "--fps", "20",
         "--render-scale", "0.5", "--covered-by", "maximised", "--any-monitor", "--on-battery", "reduce", "--mute", (folder / "garden.scene").string()},
        environment);
    ASSERT_EQ(written.status, 0) << written.err;
    const std::string path = home / "config/autostart/lumoraplay-wallpaper.desktop";
    EXPECT_EQ(written.out, path + "\n");
    const std::string entry = ReadText(path);
    EXPECT_NE(entry.find(R"("wallpaper" "--quiet" "--output" "HDMI-1" "--scaling" "fill" "--layer" "bottom" "--fps" "20" )"
                         R"("--render-scale" "0.5" "--covered-by" "maximised" "--any-monitor" "--on-battery" "reduce" "--mute")"),
              std::string::npos)
        << entry;
    EXPECT_NE(entry.find(R"(/my \\$cenes \\"100%%\\"/garden.scene")"), std::string::npos) << entry;
    const ProgramResult valid = RunProgram("/usr/bin/desktop-file-validate", {path});
    EXPECT_EQ(valid.status, 0) << valid.out;

    std::filesystem::remove(path);
    ASSERT_TRUE(platform::WriteWholeFile(home / "broken.scene", std::vector<std::uint8_t>{1, 2, 3}, error));
    const ProgramResult refused = RunProgram(LUMORAPLAY_BINARY, {"wallpaper", "--install-autostart", home / "broken.scene"}, environment);
    EXPECT_EQ(refused.status, 1);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
