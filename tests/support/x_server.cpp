#include "support/x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <chrono>
#include <regex>

#include "support/colour_samples.h"
#include "support/temporary_directory.h"

namespace test_support {
namespace {

void Stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// Starts Xvfb on the first free display; its number comes back through a pipe once it is ready.
pid_t StartServer(std::string& display) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        const std::string fd = std::to_string(ready[1]);
        const std::string screen = std::to_string(XServer::kScreenWidth) + "x" + std::to_string(XServer::kScreenHeight) + "x24";
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        if (poll(&wait, 1, 200) <= 0) continue;
        char chunk[16];
        const ssize_t got = read(ready[0], chunk, sizeof chunk);
        if (got <= 0) break;
        number.append(chunk, static_cast<std::size_t>(got));
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    display = ":" + number.substr(0, number.find('\n'));
    return pid;
}

}  // namespace

XServer::XServer(bool withWindowManager) {
    std::string display;
    server_ = StartServer(display);
    if (server_ <= 0) return;
    if (withWindowManager) {
        windowManager_ = fork();
        if (windowManager_ == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        // The window manager is up once it owns the screen's manager selection.
        display_ = display;
        const bool managed = PollUntilTrue(
            [&] { return Tool("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}).out.find("window id") != std::string::npos; },
            {.deadline = std::chrono::seconds(20)});
        if (!managed) {
            display_.clear();
            return;
        }
    }
    display_ = display;
}

bool XServer::StartCompositor() {
    if (!Ready() || compositor_ > 0) return compositor_ > 0;
    compositor_ = fork();
    if (compositor_ == 0) {
        setenv("DISPLAY", display_.c_str(), 1);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execlp("picom", "picom", "--config", "/dev/null", "--backend", "xrender", static_cast<char*>(nullptr));
        _exit(127);
    }
    ::Display* display = XOpenDisplay(display_.c_str());
    if (display == nullptr) return false;
    const Atom selection = XInternAtom(display, "_NET_WM_CM_S0", False);
    const bool owned = PollUntilTrue([&] { return XGetSelectionOwner(display, selection) != None; },
                                     {.deadline = std::chrono::seconds(20)});
    XCloseDisplay(display);
    return owned;
}

XServer::~XServer() {
    Stop(compositor_);
    Stop(windowManager_);
    Stop(server_);
}

Environment XServer::ForPrograms() const {
    return {{"DISPLAY", display_}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}, {"SDL_AUDIODRIVER", "dummy"}};
}

ProgramResult XServer::Tool(const std::string& program, const std::vector<std::string>& arguments) const {
    const std::string path = "/usr/bin/" + program;
    return RunProgram(path, arguments, {{"DISPLAY", display_}}, std::chrono::seconds(30));
}

std::optional<std::string> XServer::WaitForWindow(const std::string& title, int seconds) const {
    const auto found = PollUntil([&] { return Tool("xdotool", {"search", "--onlyvisible", "--name", "^" + title + "$"}); },
                                 [](const ProgramResult& search) { return search.status == 0 && !search.out.empty(); },
                                 {.deadline = std::chrono::seconds(seconds)});
    if (!found) return std::nullopt;
    return found.last.out.substr(0, found.last.out.find('\n'));
}

// Whether the window tree names a window `title`, once it does (`present`) or does not.
bool XServer::WaitForTitleInTree(const std::string& title, bool present, int seconds) const {
    const std::string quoted = " \"" + title + "\":";
    return PollUntilTrue([&] { return (Tool("xwininfo", {"-root", "-tree"}).out.find(quoted) != std::string::npos) == present; },
                         {.deadline = std::chrono::seconds(seconds)});
}

bool XServer::WaitForAnyWindow(const std::string& title, int seconds) const { return WaitForTitleInTree(title, true, seconds); }

bool XServer::WaitUntilNoWindow(const std::string& title, int seconds) const { return WaitForTitleInTree(title, false, seconds); }

std::optional<XGeometry> XServer::Geometry(const std::string& window) const {
    const ProgramResult info = Tool("xwininfo", {"-id", window});
    const auto field = [&](const char* name) -> std::optional<int> {
        const std::regex pattern(std::string(name) + ":\\s+(-?\\d+)");
        std::smatch match;
        if (!std::regex_search(info.out, match, pattern)) return std::nullopt;
        return std::stoi(match[1]);
    };
    const auto x = field("Absolute upper-left X");
    const auto y = field("Absolute upper-left Y");
    const auto width = field("Width");
    const auto height = field("Height");
    if (!x || !y || !width || !height) return std::nullopt;
    return XGeometry{*x, *y, *width, *height};
}

std::string XServer::WindowState(const std::string& window) const {
    return Tool("xprop", {"-id", window, "_NET_WM_STATE"}).out;
}

bool XServer::PressKey(const std::string& window, const std::string& key) const {
    Tool("xdotool", {"windowactivate", "--sync", window});
    Tool("xdotool", {"windowfocus", "--sync", window});
    return Tool("xdotool", {"key", "--clearmodifiers", key}).status == 0;
}

ScreenImage XServer::Screenshot(const std::string& window) const {
    TemporaryDirectory directory;
    const std::string file = directory / "window.png";
    ScreenImage image;
    if (Tool("import", {"-window", window, file}).status == 0) image.rgba = ScreenshotPixels(file, image.width, image.height);
    return image;
}

}  // namespace test_support
