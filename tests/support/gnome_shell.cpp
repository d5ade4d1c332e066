/*
 * Starts a headless gnome-shell in a forked child and drives it from outside through busctl,
 * gnome-screenshot and /proc. Settings, home files and extensions are written before the fork, so
 * that the shell finds them at start-up. The child's script leaves the session bus address in the
 * runtime directory, where WaitUntilUp picks it up; the D-Bus calls all go through that address. A
 * failed start clears the address, which is what makes Ready() false, and leaves the reason in
 * error_. The child leads its own process group, so one id serves to wait for it, list its
 * programs and stop them.
 */
#include "support/gnome_shell.h"
#include "support/build_paths.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/colour_samples.h"

namespace test_support {
namespace {

using namespace std::chrono_literals;

// Given to the shell as its display name and to clients as WAYLAND_DISPLAY, so both sides must use
// this one constant. The socket lies in the private runtime directory.
constexpr const char* kSocket = "lumoraplay-shell";
constexpr const char* kHelper = "lumoraplay-test-helper@lumoraplay.org";
constexpr auto kStartLimit = 60s;

// A file that is absent or has just gone reads as empty text, which the polling of the bus file
// and the walk through /proc rely on.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The keyfile settings: the extensions enabled, and whatever the test adds.
void WriteSettings(const std::filesystem::path& home, const GnomeShell::Setup& setup) {
    // The keyfile backend reads this path under HOME. The test's text follows the
    // enabled-extensions line, so keys in it belong to [org/gnome/shell] until it opens a group of
    // its own.
    const std::filesystem::path folder = home / ".config/glib-2.0/settings";
    std::filesystem::create_directories(folder);
    std::string enabled = std::string("'") + kHelper + "'";
    for (const std::string& uuid : setup.enabled) enabled += ", '" + uuid + "'";
    std::ofstream(folder / "keyfile") << "[org/gnome/shell]\nenabled-extensions=[" << enabled << "]\n" << setup.settings << '\n';
}

void CopyExtensions(const std::filesystem::path& home, const GnomeShell::Setup& setup) {
    const std::filesystem::path folder = home / ".local/share/gnome-shell/extensions";
    std::filesystem::create_directories(folder);
    // Without the recursive option, copy takes the files directly in the helper's folder and no
    // subfolders. The target is named by the UUID, as the shell expects of an extension folder.
    std::filesystem::copy(std::filesystem::path(LUMORAPLAY_SOURCE_DIR) / "tests/support/gnome_helper", folder / kHelper);
    for (const std::filesystem::path& extension : setup.extensions) {
        std::filesystem::copy(extension, folder / extension.filename(), std::filesystem::copy_options::recursive);
    }
}

// In the child: a process group of its own, the log as standard output and error, a clean
// environment; then the shell in its mount namespace, on its bus.
[[noreturn]] void ExecShell(const std::string& home, const std::string& runtime, const std::string& programs) {
    // The new session makes this process the leader of a group with its own pid as id, which is
    // why shell_ can stand for the whole group.
    setsid();
    const std::string log = runtime + "/shell.log";
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    // The sanitizers' settings reach the renderer under test; nothing else of this environment.
    std::vector<std::pair<std::string, std::string>> kept;
    // The values are copied into strings because clearenv may leave the pointers from getenv
    // dangling.
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name)) kept.emplace_back(name, value);
    }
    clearenv();
    for (const auto& [name, value] : kept) setenv(name.c_str(), value.c_str(), 1);
    const std::string path = (programs.empty() ? "" : programs + ":") + "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin";
    setenv("PATH", path.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("GSETTINGS_BACKEND", "keyfile", 1);
    setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Passed twice in the script, once for each monitor: " --virtual-monitor 640x400
    // --virtual-monitor 640x400".
    const std::string monitor = " --virtual-monitor " + std::to_string(GnomeShell::kWidth) + "x" + std::to_string(GnomeShell::kHeight);
    // The inner script is in single quotes, so the bus address is expanded inside
    // dbus-run-session, where it first exists. It is written to bus.new and then renamed, so the
    // polling parent sees either no address or a whole one. A mount that fails does not stop the
    // script.
    const std::string script =
            "mount -t tmpfs tmpfs /run/systemd 2>/dev/null; "
            "exec dbus-run-session -- sh -c 'echo \"$DBUS_SESSION_BUS_ADDRESS\" > \"$XDG_RUNTIME_DIR/bus.new\" && "
            "mv \"$XDG_RUNTIME_DIR/bus.new\" \"$XDG_RUNTIME_DIR/bus\" && "
            "DBUS_SYSTEM_BUS_ADDRESS=\"$DBUS_SESSION_BUS_ADDRESS\" exec gnome-shell --headless" + monitor + monitor +
            " --wayland --no-x11 --wayland-display=" + kSocket + "'";
    execlp("unshare", "unshare", "-m", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
    // Reached only when unshare cannot be run. _exit leaves out the exit handlers and buffered
    // output that the child inherited from the test process.
    _exit(127);
}

}  // namespace

// The address may already be known when a later step of the start fails, so it is cleared here to
// keep Ready() false.
GnomeShell::GnomeShell(const Setup& setup) {
    if (!Start(setup) || !WaitUntilUp()) {
        busAddress_.clear();
        Stop();
    }
}

GnomeShell::~GnomeShell() { Stop(); }

bool GnomeShell::Start(const Setup& setup) {
    if (getuid() != 0) {
        error_ = "the shell needs a private mount namespace, which only root can make here";
        return false;
    }
    WriteSettings(home_.Path(), setup);
    // Written after the settings, so a home file with the keyfile's path replaces what
    // WriteSettings wrote.
    for (const auto& [path, text] : setup.homeFiles) {
        std::filesystem::create_directories((home_.Path() / path).parent_path());
        std::ofstream(home_.Path() / path) << text;
    }
    CopyExtensions(home_.Path(), setup);
    shell_ = fork();
    if (shell_ == 0) ExecShell(home_.Path().string(), runtime_.Path().string(), setup.programsFolder);
    if (shell_ < 0) {
        error_ = "cannot start a process for the shell";
        return false;
    }
    return true;
}

// Up once the helper extension is enabled and Eval answers; then out of the overview.
bool GnomeShell::WaitUntilUp() {
    int status = 0;
    bool ended = false;
    const bool up = PollUntilTrue(
        [&] {
            // An early end also returns true, to stop the polling at once instead of using up the
            // 60 seconds; `ended` then tells it from success.
            ended = waitpid(shell_, &status, WNOHANG) == shell_;
            if (ended) return true;
            busAddress_ = ReadText(runtime_.Path() / "bus");
            if (!busAddress_.empty() && busAddress_.back() == '\n') busAddress_.pop_back();
            // The order matters: no call is made before there is an address, and Eval is asked
            // only once the helper that makes it answer is enabled.
            return !busAddress_.empty() && ExtensionState(kHelper) == 1 && Eval("1").value_or("") == "1";
        },
        {.deadline = kStartLimit, .interval = 200ms});
    if (ended || !up) {
        const std::string log = Log();
        error_ = std::string(ended ? "gnome-shell ended at start-up" : "gnome-shell did not come up in time") + ": " +
                 (log.size() > 3000 ? log.substr(log.size() - 3000) : log);
        // waitpid has already reaped the process, so its id may be given to another one. With -1,
        // Stop leaves it alone.
        if (ended) shell_ = -1;
        return false;
    }
    // Asked again until it holds: while the shell's start-up animation runs, the overview stays.
    const bool left = PollUntilTrue(
        [&] {
            // An Eval that fails gives no value, which never equals "false", so it counts as still
            // in the overview and is tried again.
            if (Eval("imports.ui.main.overview.visible") == "false") return true;
            Bus({"set-property", "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "OverviewActive", "b", "false"});
            return false;
        },
        {.deadline = 20s, .interval = 250ms});
    if (left) return true;
    error_ = "the shell stays in the overview";
    return false;
}

// May run twice, from a failed constructor's cleanup and from the destructor; resetting shell_
// makes the second call do nothing.
void GnomeShell::Stop() {
    if (shell_ <= 0) return;
    StopProcessGroup(shell_);
    shell_ = -1;
}

Environment GnomeShell::ForPrograms() const {
    return {{"WAYLAND_DISPLAY", kSocket},
            {"XDG_RUNTIME_DIR", runtime_.Path().string()},
            {"DBUS_SESSION_BUS_ADDRESS", busAddress_},
            {"DISPLAY", ""},
            {"SDL_VIDEODRIVER", "wayland"},
            {"SDL_AUDIODRIVER", "dummy"}};
}

// The options must come before the caller's words, which begin with the busctl command. The short
// JSON form is what Eval and InfoField parse.
ProgramResult GnomeShell::Bus(const std::vector<std::string>& arguments) const {
    std::vector<std::string> all{"--address=" + busAddress_, "--json=short"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunProgram("/usr/bin/busctl", all, {}, 30s);
}

std::optional<std::string> GnomeShell::Eval(const std::string& expression, std::string* error) const {
    const ProgramResult reply = Bus({"call", "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval", "s", expression});
    // Parsing without exceptions gives a discarded value for bad text, and contains() is false on
    // it. A good reply to "1" holds "data":[true,"1"]; when the flag is false, the second element
    // is the text of the JavaScript error.
    const nlohmann::json answer = nlohmann::json::parse(reply.out, nullptr, false);
    if (reply.status != 0 || !answer.contains("data") || !answer["data"][0].get<bool>()) {
        if (error != nullptr) *error = reply.err + (answer.contains("data") ? answer["data"][1].get<std::string>() : reply.out);
        return std::nullopt;
    }
    return answer["data"][1].get<std::string>();
}

namespace {

// A field of an extension's GetExtensionInfo; null when it cannot be had.
nlohmann::json InfoField(const ProgramResult& reply, const std::string& field) {
    const nlohmann::json answer = nlohmann::json::parse(reply.out, nullptr, false);
    if (reply.status != 0 || !answer.contains("data") || !answer["data"][0].contains(field)) return nullptr;
    // The reply is a dictionary of variants, and busctl wraps each variant with its type, as in
    // "state":{"type":"d","data":1}; hence the second "data".
    return answer["data"][0][field]["data"];
}

}  // namespace

int GnomeShell::ExtensionState(const std::string& uuid) const {
    const nlohmann::json state = InfoField(Bus({"call", "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell.Extensions",
                                                "GetExtensionInfo", "s", uuid}),
                                           "state");
    // The state travels as a floating-point number, so 1.0 becomes 1.
    return state.is_number() ? static_cast<int>(state.get<double>()) : -1;
}

std::string GnomeShell::ExtensionError(const std::string& uuid) const {
    const nlohmann::json error = InfoField(Bus({"call", "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell.Extensions",
                                                "GetExtensionInfo", "s", uuid}),
                                           "error");
    return error.is_string() ? error.get<std::string>() : std::string();
}

// True means that the call was answered; ExtensionState tells what state the extension is in
// afterwards.
bool GnomeShell::EnableExtension(const std::string& uuid) const {
    return Bus({"call", "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell.Extensions", "EnableExtension", "s", uuid}).status == 0;
}

bool GnomeShell::DisableExtension(const std::string& uuid) const {
    return Bus({"call", "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell.Extensions", "DisableExtension", "s", uuid}).status == 0;
}

ScreenImage GnomeShell::Screenshot() const {
    // The folder goes when the function returns, so the pixels are read into the image before
    // that.
    TemporaryDirectory directory;
    const std::string file = directory / "screen.png";
    ScreenImage image;
    if (RunProgram("/usr/bin/gnome-screenshot", {"-f", file}, ForPrograms(), 30s).status == 0) {
        image.rgba = ScreenshotPixels(file, image.width, image.height);
    }
    return image;
}

std::vector<pid_t> GnomeShell::Processes(const std::string& text) const {
    std::vector<pid_t> found;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // The process group is the fifth field of stat, the fourth after the parenthesised name.
        const std::string line = ReadText(entry.path() / "stat");
        // A process that ended since the listing has an empty stat and is skipped. The last
        // parenthesis is sought because a program's name may contain one: "412 (a) b) S 400 398"
        // still gives state S, parent 400 and group 398.
        if (line.rfind(')') == std::string::npos) continue;
        std::istringstream stat(line.substr(line.rfind(')') + 1));
        std::string state;
        pid_t parent = 0;
        pid_t group = 0;
        stat >> state >> parent >> group;
        std::string command = ReadText(entry.path() / "cmdline");
        // The arguments are separated by null bytes; as spaces they let `text` span several
        // arguments.
        std::replace(command.begin(), command.end(), '\0', ' ');
        if (group == shell_ && state != "Z" && command.find(text) != std::string::npos) found.push_back(std::stoi(name));
    }
    return found;
}

std::string GnomeShell::Log() const { return ReadText(runtime_.Path() / "shell.log"); }

}  // namespace test_support
