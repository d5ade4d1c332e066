// The thumbnailer as file managers run it on whatever lands in a folder: it writes the output and
// nothing else, opens no sound device and joins no bus, keeps to its picture budget and its time
// limit however the render is stuck, leaves nothing behind when it fails, and works in the
// sandbox file managers put it in.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/files/file_io.h"
#include "platform/image/image_decoder.h"
#include "support/build_paths.h"
#include "support/disk_audio.h"
#include "support/program_run.h"
#include "support/scene_fixtures.h"
#include "support/temporary_directory.h"

namespace {

using namespace test_support;
using namespace std::chrono_literals;

std::vector<std::string> Entries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// The first child process of `parent`, looked for until `limit`; 0 when none appeared.
pid_t ChildOf(pid_t parent, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const std::string children = "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children";
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream list(children);
        if (pid_t child = 0; list >> child) return child;
        std::this_thread::sleep_for(1ms);
    }
    return 0;
}

// A listening socket standing in for the session bus; it sees whoever connects.
class FakeBus {
public:
    explicit FakeBus(const std::string& path) : socket_(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        listening_ = ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     ::listen(socket_, 4) == 0;
    }
    ~FakeBus() { ::close(socket_); }
    FakeBus(const FakeBus&) = delete;
    FakeBus& operator=(const FakeBus&) = delete;

    bool Listening() const { return listening_; }
    bool Joined() const {
        const int connection = ::accept(socket_, nullptr, nullptr);
        if (connection < 0) return false;
        ::close(connection);
        return true;
    }

private:
    int socket_;
    bool listening_ = false;
};

class Thumbnailer : public ::testing::Test {
protected:
    std::string Document(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::string error;
        EXPECT_TRUE(platform::WriteWholeFile(inputs_ / name, bytes, error)) << error;
        return inputs_ / name;
    }

    static std::vector<std::string> Thumbnail(const std::string& document, const std::string& output,
                                              std::vector<std::string> options = {}) {
        options.insert(options.begin(), {"thumbnail", document, output, "128"});
        return options;
    }

    // The thumbnail at `path`, 128 x 96, shows the quadrant picture's red corner.
    static void ExpectThumbnail(const std::string& path) {
        platform::image::DecodedImage image;
        std::string error;
        ASSERT_TRUE(platform::image::DecodeImageFile(path, image, error)) << error;
        EXPECT_EQ(image.width, 128u);
        EXPECT_EQ(image.height, 96u);
        EXPECT_GT(image.pixels[(24 * 128 + 32) * 4], 200) << "the red quadrant, faded in";
    }

    TemporaryDirectory inputs_;
    TemporaryDirectory outputs_;
};

// With the user's cache, a sound driver that would capture to a file, and a session bus all
// within reach, the output is all that appears: no shader cache, no sound, no connection.
TEST_F(Thumbnailer, WritesTheOutputAndNothingElse) {
    SceneDocument scene = MakePictureDocument({{}});
    auto music = std::make_shared<AudioItem>();
    music->file.path = u"tone.wav";
    music->file.content = MakeByteBlock(SineWav(2.0));
    scene.slideShow->audioItems.push_back(music);
    const std::string document = Document("garden.scene", SaveSceneDocument(scene));
    TemporaryDirectory home;
    const FakeBus bus(home / "bus");
    ASSERT_TRUE(bus.Listening());

    const ProgramResult made = RunProgram(LUMORAPLAY_BINARY, Thumbnail(document, outputs_ / "garden.png"),
                                          {{"SDL_VIDEODRIVER", "offscreen"},
                                           {"SDL_AUDIODRIVER", "disk"},
                                           {"SDL_DISKAUDIOFILE", home / "sound.raw"},
                                           {"HOME", home.Path()},
                                           {"XDG_CACHE_HOME", home / "cache"},
                                           {"TMPDIR", home.Path()},
                                           {"XDG_RUNTIME_DIR", home.Path()},
                                           {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home / "bus"}});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(made.out.empty());
    EXPECT_EQ(Entries(outputs_.Path()), std::vector<std::string>{"garden.png"});
    EXPECT_EQ(Entries(home.Path()), std::vector<std::string>{"bus"});
    EXPECT_FALSE(bus.Joined());
    ExpectThumbnail(outputs_ / "garden.png");
}

// Pictures are counted at four bytes a pixel, all of the document's together; one that would go
// beyond the budget is refused and so is the thumbnail.
TEST_F(Thumbnailer, KeepsToThePictureBudget) {
    struct Case {
        const char* what;
        std::vector<SlideSetup> slides;
        int status;
    };
    const std::vector<Case> cases = {
        {"a picture of 1 MiB", {{.pictureWidth = 512, .pictureHeight = 512}}, 0},
        {"two of 1.5 MiB",
         {{.pictureWidth = 512, .pictureHeight = 768}, {.pictureWidth = 768, .pictureHeight = 512}},
         1},
        {"one of 4 MiB", {{.pictureWidth = 1024, .pictureHeight = 1024}}, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const std::string document = Document("pictures.scene", PictureDocumentBytes(test.slides));
        const std::string output = outputs_ / "pictures.png";
        const ProgramResult made =
            RunProgram(LUMORAPLAY_BINARY, Thumbnail(document, output, {"--picture-budget", "2"}), Headless());
        EXPECT_EQ(made.status, test.status) << made.err;
        if (test.status == 0) {
            ExpectThumbnail(output);
            std::filesystem::remove(output);
            continue;
        }
        EXPECT_EQ(made.err, "lumoraplay: " + document + ": its pictures take more than the 2 MiB a thumbnail may decode\n");
        EXPECT_TRUE(Entries(outputs_.Path()).empty());
    }
}

// The render stopped where it stands (as when stuck in a library call): the thumbnailer ends at
// its time limit, or at once on SIGTERM, with the render gone and nothing written; a render that
// dies (a crash, the memory killer) is a failure too.
TEST_F(Thumbnailer, EndsAtTheTimeLimitHoweverTheRenderIsStuck) {
    struct Case {
        const char* what;
        int toRender;       // the signal sent to the render once it runs
        int toThumbnailer;  // the signal sent to the thumbnailer then; 0 for none
        int status;
        std::string says;
    };
    const std::string document = Document("garden.scene", PictureDocumentBytes({{}, {}, {}}));
    const std::string by = "lumoraplay: " + document + ": ";
    const std::vector<Case> cases = {
        {"left to its limit", SIGSTOP, 0, 1, by + "no thumbnail within 1 s; the render was stopped\n"},
        {"sent SIGTERM", SIGSTOP, SIGTERM, 128 + SIGTERM, ""},
        {"killed", SIGKILL, 0, 1, by + "the render ended on signal 9 (Killed)\n"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        RunningProgram thumbnailer(LUMORAPLAY_BINARY,
                                   {"thumbnail", document, outputs_ / "garden.png", "4096", "--time-limit", "1"},
                                   Headless());
        const pid_t render = ChildOf(thumbnailer.Pid(), 5s);
        ASSERT_NE(render, 0);
        ASSERT_EQ(::kill(render, test.toRender), 0);
        if (test.toThumbnailer != 0) thumbnailer.Signal(test.toThumbnailer);
        const ProgramResult ended = thumbnailer.Wait(30s);
        EXPECT_FALSE(ended.timedOut);
        EXPECT_EQ(ended.status, test.status) << ended.err;
        EXPECT_EQ(ended.err, test.says);
        EXPECT_TRUE(Entries(outputs_.Path()).empty());
        EXPECT_TRUE(::kill(render, 0) != 0 && errno == ESRCH) << "the render was left behind";
    }
}

// An output that cannot be written is a clear failure that leaves nothing in its folder.
TEST_F(Thumbnailer, RefusesOutputsItCannotWrite) {
    const std::string document = Document("garden.scene", PictureDocumentBytes({{}}));
    std::filesystem::create_directory(outputs_ / "folder");
    for (const std::string& output : {outputs_ / "missing/garden.png", outputs_ / "folder"}) {
        SCOPED_TRACE(output);
        const ProgramResult made = RunProgram(LUMORAPLAY_BINARY, Thumbnail(document, output), Headless());
        EXPECT_EQ(made.status, 1);
        EXPECT_EQ(made.err.rfind("lumoraplay: cannot write " + output + ": ", 0), 0u) << made.err;
        EXPECT_EQ(Entries(outputs_.Path()), std::vector<std::string>{"folder"});
        EXPECT_TRUE(Entries(outputs_ / "folder").empty());
    }
}

// File managers run thumbnailers in bubblewrap: everything read-only, no network, only the
// output's folder writable. There it writes the thumbnail, and nothing else in that folder.
TEST_F(Thumbnailer, WorksInTheFileManagersSandbox) {
    constexpr const char* kBubblewrap = "/usr/bin/bwrap";
    ASSERT_TRUE(std::filesystem::exists(kBubblewrap)) << "bubblewrap is one of the test packages";
    const ProgramResult probe = RunProgram(kBubblewrap, {"--ro-bind", "/", "/", "--unshare-all", "true"});
    if (probe.status != 0) GTEST_SKIP() << "bubblewrap cannot make its namespaces here: " << probe.err;

    const std::string document = Document("garden.scene", PictureDocumentBytes({{}}));
    const std::string folder = outputs_.Path().string();
    const std::string output = outputs_ / "garden.png";
    // The program and its resource library stay visible when the build itself lies under /tmp.
    const std::string programFolder = std::filesystem::path(LUMORAPLAY_BINARY).parent_path().string();
    const ProgramResult made = RunProgram(
        kBubblewrap,
        {"--ro-bind", "/", "/", "--dev", "/dev", "--proc", "/proc", "--tmpfs", "/tmp", "--bind", folder, folder,
         "--ro-bind", inputs_.Path().string(), inputs_.Path().string(), "--ro-bind", programFolder, programFolder,
         "--unshare-all", "--die-with-parent", LUMORAPLAY_BINARY, "thumbnail", document, output, "128"},
        Headless());
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(Entries(folder), std::vector<std::string>{"garden.png"});
    ExpectThumbnail(output);
}

}  // namespace
