#include "support/wayland_compositor.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "support/colour_samples.h"

namespace test_support {
namespace {

using namespace std::chrono_literals;

constexpr const char* kWestonSocket = "lumoraplay-weston";
constexpr auto kStartLimit = 30s;

struct Account {
    uid_t uid = 0;
    gid_t gid = 0;
};

// The user the compositor runs as: this process's own unless it is root, when it is kUser
// (created when missing).
bool CompositorAccount(Account& account, std::string& error) {
    account = {getuid(), getgid()};
    if (account.uid != 0) return true;
    if (getpwnam(WaylandCompositor::kUser) == nullptr) {
        RunProgram("/usr/sbin/useradd", {"--system", "--no-create-home", WaylandCompositor::kUser});
    }
    const passwd* user = getpwnam(WaylandCompositor::kUser);
    if (user == nullptr) {
        error = std::string("running as root, and the user ") + WaylandCompositor::kUser +
                " that the compositor runs as cannot be created (useradd failed)";
        return false;
    }
    account = {user->pw_uid, user->pw_gid};
    return true;
}

// In the child: a process group of its own, the account's identity, a clean environment, the
// log as standard output and error; then the compositor.
[[noreturn]] void ExecCompositor(WaylandCompositor::Kind kind, const Account& account, const std::string& runtime) {
    setsid();
    const std::string log = runtime + "/compositor.log";
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(account.gid) != 0 || setuid(account.uid) != 0)) _exit(126);
    clearenv();
    setenv("PATH", "/usr/local/bin:/usr/bin:/bin", 1);
    setenv("HOME", runtime.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    if (kind == WaylandCompositor::Kind::Sway) {
        setenv("WLR_BACKENDS", "headless", 1);
        setenv("WLR_RENDERER", "pixman", 1);
        setenv("WLR_LIBINPUT_NO_DEVICES", "1", 1);
        const std::string config = runtime + "/sway.config";
        execlp("sway", "sway", "--config", config.c_str(), static_cast<char*>(nullptr));
    } else {
        const std::string socket = std::string("--socket=") + kWestonSocket;
        const std::string width = "--width=" + std::to_string(WaylandCompositor::kOutputWidth);
        const std::string height = "--height=" + std::to_string(WaylandCompositor::kOutputHeight);
        execlp("weston", "weston", "--backend=headless-backend.so", socket.c_str(), width.c_str(), height.c_str(),
               "--idle-time=0", static_cast<char*>(nullptr));
    }
    _exit(127);
}

// Outputs of a fixed size, no X server, and no bar: nothing is drawn but what the tests show.
void WriteSwayConfig(const std::string& path) {
    std::ofstream config(path);
    config << "xwayland disable\n"
           << "output * resolution " << WaylandCompositor::kOutputWidth << 'x' << WaylandCompositor::kOutputHeight << '\n'
           << "default_border none\n";
}

// The first Wayland socket in the runtime directory (sway names its own), or empty.
std::string FindSocket(const std::filesystem::path& runtime, WaylandCompositor::Kind kind) {
    if (kind == WaylandCompositor::Kind::Weston) {
        const auto path = runtime / kWestonSocket;
        return std::filesystem::is_socket(path) ? path.string() : std::string();
    }
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(runtime, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("wayland-") && entry.is_socket()) return entry.path().string();
    }
    return {};
}

std::string SwaySocket(const std::filesystem::path& runtime) {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(runtime, ignored)) {
        if (entry.path().filename().string().starts_with("sway-ipc.") && entry.is_socket()) return entry.path().string();
    }
    return {};
}

}  // namespace

WaylandCompositor::WaylandCompositor(Kind kind) {
    if (!Start(kind) || !WaitUntilUp(kind)) {
        socket_.clear();
        Kill();
    }
}

WaylandCompositor::~WaylandCompositor() { Kill(); }

bool WaylandCompositor::Start(Kind kind) {
    Account account;
    if (!CompositorAccount(account, error_)) return false;
    const std::string runtime = runtime_.Path().string();
    // The compositor's user owns its runtime directory, which nobody else may enter.
    if (chown(runtime.c_str(), account.uid, account.gid) != 0 || chmod(runtime.c_str(), 0700) != 0) {
        error_ = "cannot hand the runtime directory " + runtime + " to the compositor's user";
        return false;
    }
    if (kind == Kind::Sway) WriteSwayConfig(runtime + "/sway.config");
    compositor_ = fork();
    if (compositor_ == 0) ExecCompositor(kind, account, runtime);
    if (compositor_ < 0) {
        error_ = "cannot start a process for the compositor";
        return false;
    }
    return true;
}

// Up once its socket exists and, for sway, it answers on its IPC socket with an output.
bool WaylandCompositor::WaitUntilUp(Kind kind) {
    int status = 0;
    bool ended = false;
    const bool up = PollUntilTrue(
        [&] {
            ended = waitpid(compositor_, &status, WNOHANG) == compositor_;
            if (ended) return true;
            socket_ = FindSocket(runtime_.Path(), kind);
            return !socket_.empty() && (kind == Kind::Weston || !Outputs().empty());
        },
        {.deadline = kStartLimit});
    if (ended) {
        compositor_ = -1;
        error_ = std::string(kind == Kind::Sway ? "sway" : "weston") + " ended at start-up (status " +
                 std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) +
                 ", 127: not installed): " + LogTail();
        return false;
    }
    if (up) return true;
    error_ = "the compositor did not come up within " + std::to_string(kStartLimit.count()) + " s: " + LogTail();
    return false;
}

std::string WaylandCompositor::LogTail() const {
    std::ifstream log(runtime_ / "compositor.log");
    std::ostringstream text;
    text << log.rdbuf();
    const std::string all = text.str();
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

void WaylandCompositor::Kill() {
    if (compositor_ <= 0) return;
    StopProcessGroup(compositor_);
    compositor_ = -1;
}

Environment WaylandCompositor::ForPrograms() const {
    return {{"WAYLAND_DISPLAY", socket_},
            {"XDG_RUNTIME_DIR", runtime_.Path().string()},
            {"DISPLAY", ""},
            {"SDL_VIDEODRIVER", ""},
            {"SDL_AUDIODRIVER", "dummy"}};
}

ProgramResult WaylandCompositor::Message(const std::vector<std::string>& arguments) const {
    return RunProgram("/usr/bin/swaymsg", arguments, {{"SWAYSOCK", SwaySocket(runtime_.Path())}}, 30s);
}

std::vector<std::string> WaylandCompositor::Outputs() const {
    const ProgramResult outputs = Message({"-t", "get_outputs", "--raw"});
    std::vector<std::string> names;
    if (outputs.status != 0) return names;
    const std::regex name("\"name\":\\s*\"([^\"]+)\"");
    for (auto match = std::sregex_iterator(outputs.out.begin(), outputs.out.end(), name); match != std::sregex_iterator(); ++match) {
        names.push_back((*match)[1]);
    }
    return names;
}

std::string WaylandCompositor::CreateOutput() const {
    const std::vector<std::string> before = Outputs();
    if (Message({"create_output"}).status != 0) return {};
    const auto added = [&](const std::vector<std::string>& now) {
        return std::find_if(now.begin(), now.end(), [&](const std::string& name) {
            return std::find(before.begin(), before.end(), name) == before.end();
        });
    };
    const auto seen = PollUntil([&] { return Outputs(); }, [&](const auto& now) { return added(now) != now.end(); }, {.deadline = 10s});
    return seen ? *added(seen.last) : std::string();
}

ScreenImage WaylandCompositor::Screenshot(const std::string& output) const {
    TemporaryDirectory directory;
    const std::string file = directory / "output.png";
    ScreenImage image;
    if (RunProgram("/usr/bin/grim", {"-o", output, file}, {{"WAYLAND_DISPLAY", socket_}}, 30s).status == 0) {
        image.rgba = ScreenshotPixels(file, image.width, image.height);
    }
    return image;
}

}  // namespace test_support
