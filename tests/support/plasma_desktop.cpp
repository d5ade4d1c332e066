/*
 * Brings up a virtual KWin and a plasmashell on a private bus and home, then inspects them through
 * D-Bus scripts, screenshots and /proc. Start goes in order of need: folders and renderer link,
 * KWin, the activity manager, the wallpaper package, and last plasmashell. Each long-lived process
 * goes through Spawn, which puts it in one process group that the destructor stops. ForPrograms
 * supplies the environment for these and for the short helper programs, so they all share one
 * home, bus and Wayland socket.
 */
#include "support/plasma_desktop.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "support/colour_samples.h"

namespace test_support {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kSocket = "lumoraplay-kwin";
constexpr const char* kActivityManager = "/usr/lib/x86_64-linux-gnu/libexec/kactivitymanagerd";
constexpr auto kStartLimit = 60s;

// Keeps null bytes, which CommandLine needs to split words. A missing file gives empty text.
std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The words of a process's command line; empty once it has gone.
std::vector<std::string> CommandLine(pid_t pid) {
    const std::string text = ReadWhole("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> words;
    std::string word;
    // Each word ends with a null byte, so "player\0frames\0" gives two words, and text after the
    // last null byte is dropped.
    for (const char c : text) {
        if (c != '\0') {
            word += c;
            continue;
        }
        words.push_back(word);
        word.clear();
    }
    return words;
}

pid_t ParentOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // The number follows a tab, which stol skips. A process that has gone has no status file
        // and gives -1.
        if (line.starts_with("PPid:")) return static_cast<pid_t>(std::stol(line.substr(5)));
    }
    return -1;
}

}  // namespace

PlasmaDesktop::PlasmaDesktop(const PlasmaTools& tools) {
    if (!bus_.Ready()) {
        error_ = "no session bus (dbus-daemon)";
        return;
    }
    // Start leaves error_ empty only when its last wait runs out, so an earlier and more exact
    // message is kept.
    if (!Start(tools) && error_.empty()) error_ = "plasmashell did not come up";
}

PlasmaDesktop::~PlasmaDesktop() {
    if (group_ > 0) StopProcessGroup(group_);
}

Environment PlasmaDesktop::ForPrograms() const {
    const std::string home = home_.Path().string();
    Environment environment = bus_.ForPrograms();
    // Appended after the bus's own entries, so that these win when Spawn sets them in order. In
    // Spawn an empty value removes the variable. LUMORAPLAY_PROGRAM names the link that
    // PointRendererAt moves, not a renderer itself.
    environment.insert(environment.end(), {{"HOME", home},
                                           {"XDG_RUNTIME_DIR", home + "/runtime"},
                                           {"XDG_CONFIG_HOME", home + "/.config"},
                                           {"XDG_DATA_HOME", home + "/.local/share"},
                                           {"XDG_CACHE_HOME", home + "/.cache"},
                                           {"WAYLAND_DISPLAY", kSocket},
                                           {"QT_QPA_PLATFORM", "wayland"},
                                           {"DISPLAY", ""},
                                           {"SDL_VIDEODRIVER", ""},
                                           {"SDL_AUDIODRIVER", "dummy"},
                                           {"LUMORAPLAY_PROGRAM", home + "/renderer"}});
    return environment;
}

// Starts `command` in the desktop's process group (the first one started leads it), with `extra`
// over the desktop's environment and its output in `log` under the home.
pid_t PlasmaDesktop::Spawn(const std::vector<std::string>& command, const std::string& log, const Environment& extra) {
    Environment environment = ForPrograms();
    environment.insert(environment.end(), extra.begin(), extra.end());
    const std::string logPath = (home_.Path() / log).string();
    const pid_t pid = fork();
    if (pid != 0) {
        // Only the first successful fork sets the group: KWin's, as Start spawns it first.
        if (pid > 0 && group_ < 0) group_ = pid;
        return pid;
    }
    // The child sees group_ as it was at the fork. For the first process that is -1, so it passes
    // 0 and founds a group under its own pid; later ones join that group.
    setpgid(0, group_ > 0 ? group_ : 0);
    for (const auto& [name, value] : environment) {
        if (value.empty()) {
            unsetenv(name.c_str());
        } else {
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    const int null = open("/dev/null", O_RDONLY);
    // Appending keeps what is already in the log if a process is spawned again with the same name.
    const int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(null, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // execvp returns only on failure; _exit then ends the child without running the test process's
    // exit handlers.
    _exit(127);
}

bool PlasmaDesktop::Start(const PlasmaTools& tools) {
    const fs::path home = home_.Path();
    std::error_code failed;
    fs::create_directories(home / "runtime", failed);
    // A runtime directory is meant to be open to its owner alone.
    fs::permissions(home / "runtime", fs::perms::owner_all, failed);
    fs::create_directories(home / ".local/share/applications", failed);
    fs::copy_file("/usr/bin/kwin_wayland", home / "kwin_wayland", failed);
    if (failed) {
        error_ = "cannot copy /usr/bin/kwin_wayland: " + failed.message();
        return false;
    }
    // The link must exist before plasmashell starts, since its environment names the renderer by
    // that link.
    PointRendererAt(tools.renderer);
    screenshot_ = tools.screenshot;
    // KWin grants its screenshot interface to a program whose desktop entry lists it, and finds
    // the entry by the Exec path, so this must be the very path that Screenshot runs.
    std::ofstream(home / ".local/share/applications/lumoraplay-test-screenshot.desktop")
        << "[Desktop Entry]\nType=Application\nName=Screenshots for tests\nNoDisplay=true\nExec=" << tools.screenshot
        << "\nX-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2\n";

    Spawn({(home / "kwin_wayland").string(), "--virtual", "--width", std::to_string(kWidth), "--height", std::to_string(kHeight),
           "--socket", kSocket, "--no-lockscreen"},
          "kwin.log");
    // The socket file appears once KWin accepts clients; the programs started after this need it.
    if (!PollUntilTrue([&] { return fs::exists(home / "runtime" / kSocket); }, {.deadline = kStartLimit})) {
        error_ = "KWin did not come up: " + ReadWhole(home / "kwin.log").substr(0, 2000);
        return false;
    }
    Spawn({kActivityManager}, "activities.log");
    const Environment environment = ForPrograms();
    // The screenshot helper's entry, which KWin looks for in the service cache.
    RunProgram("/usr/bin/kbuildsycoca5", {}, environment);
    // Installed before plasmashell starts, so that the shell finds the wallpaper when it looks
    // through its packages.
    const ProgramResult installed =
        RunProgram("/usr/bin/kpackagetool5", {"--type", "Plasma/Wallpaper", "--install", tools.package}, environment);
    if (installed.status != 0) {
        error_ = "kpackagetool5 could not install the package: " + installed.out + installed.err;
        return false;
    }
    // With --no-respawn a crashed plasmashell is not replaced by a new process, so shell_ stays
    // the id to watch.
    shell_ = Spawn({"plasmashell", "--no-respawn"}, "plasmashell.log",
                   {{"QML2_IMPORT_PATH", tools.qmlModules}, {"LUMORAPLAY_TEST_RING", tools.wrongRing}});
    // The shell counts as up when its scripting answers and reports exactly one desktop, for the
    // one virtual screen.
    return PollUntilTrue([&] { return Evaluate("print(desktops().length)") == "1"; }, {.deadline = kStartLimit, .interval = 500ms});
}

std::string PlasmaDesktop::Evaluate(const std::string& script) const {
    const ProgramResult result = RunProgram("/usr/bin/gdbus",
                                            {"call", "--session", "--dest", "org.kde.plasmashell", "--object-path", "/PlasmaShell",
                                             "--method", "org.kde.PlasmaShell.evaluateScript", script},
                                            ForPrograms(), 20s);
    // Empty text stands for a failed call as well as for a script that printed nothing.
    if (result.status != 0) return {};
    // gdbus prints ('TEXT',)
    const std::size_t open = result.out.find('\'');
    // The text lies between the first and the last quote: in ('1',) they are at 1 and 3, which
    // leaves "1".
    const std::size_t close = result.out.rfind('\'');
    if (open == std::string::npos || close <= open) return {};
    std::string text = result.out.substr(open + 1, close - open - 1);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

ScreenImage PlasmaDesktop::Screenshot() const {
    const std::string file = (home_.Path() / "screenshot.png").string();
    std::error_code ignored;
    // The file name is the same each time, so the old picture is removed lest it be taken for a
    // new one.
    fs::remove(file, ignored);
    Environment environment = ForPrograms();
    environment.emplace_back("QT_QPA_PLATFORM", "offscreen");
    const ProgramResult taken = RunProgram(screenshot_, {"0", "0", std::to_string(kWidth), std::to_string(kHeight), file}, environment, 30s);
    ScreenImage image;
    if (taken.status == 0) image.rgba = ScreenshotPixels(file, image.width, image.height);
    return image;
}

pid_t PlasmaDesktop::Shell() const {
    // waitpid gives 0 only while the child runs. The call that finds it ended also reaps it, and
    // later calls fail with -1, so the answer stays -1 from then on.
    if (shell_ <= 0 || waitpid(shell_, nullptr, WNOHANG) != 0) return -1;
    return shell_;
}

std::vector<pid_t> PlasmaDesktop::Renderers() const {
    std::vector<pid_t> renderers;
    if (shell_ <= 0) return renderers;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto pid = static_cast<pid_t>(std::stol(name));
        const std::vector<std::string> words = CommandLine(pid);
        // Only direct children of plasmashell with "frames" as first argument count. A process
        // that ends during the walk has parent -1 or no words and drops out; the size check guards
        // words[1].
        if (ParentOf(pid) == shell_ && words.size() > 1 && words[1] == "frames") renderers.push_back(pid);
    }
    return renderers;
}

void PlasmaDesktop::PointRendererAt(const std::string& program) const {
    const fs::path link = home_.Path() / "renderer";
    const fs::path next = home_.Path() / "renderer.next";
    std::error_code ignored;
    // A leftover renderer.next would make create_symlink fail.
    fs::remove(next, ignored);
    fs::create_symlink(program, next, ignored);
    // The rename replaces the old link in one step, so a renderer being started finds either the
    // old program or the new one. Renderers already running are not affected.
    fs::rename(next, link, ignored);
}

std::string PlasmaDesktop::ShellLog() const { return ReadWhole(home_.Path() / "plasmashell.log"); }

}  // namespace test_support
