// The daemon's control on a private session bus: `lumoraplay ctl`, playerctl and busctl drive a
// daemon kept in memory here, through the service the real daemon hosts, dispatched from a poll
// loop of its own as the daemon's loop dispatches it.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/desktop/daemon/control_bus_names.h"
#include "app/desktop/daemon/control_service.h"
#include "support/build_paths.h"
#include "support/program_run.h"
#include "support/session_bus.h"
#include "support/temporary_directory.h"

namespace {

using test_support::ProgramResult;
using test_support::RunProgram;

// A daemon with two outputs, kept in memory: HDMI-1 plays the playlist "night", DP-2 one scene.
class InMemoryDaemon : public DaemonControl {
public:
    InMemoryDaemon() {
        // The last four fields are the position, counted from 0, the playlist's length and the
        // pause state. HDMI-1 therefore starts on the first of three documents, which `ctl status`
        // prints as "night 1/3". An output without a playlist has an empty name, position -1 and
        // length 0.
        status_.outputs = {{"HDMI-1", "/scenes/a.scene", "night", 0, 3, PauseReason::Playing},
                           {"DP-2", "/scenes/d.scene", "", -1, 0, PauseReason::Playing}};
        status_.volumePercent = 80;
    }

    // Returns a copy taken under the lock, because the test reads it on its own thread while the
    // service is dispatched on another. Later changes don't reach a status already taken.
    DaemonStatus Status() const override {
        std::lock_guard lock(mutex_);
        return status_;
    }
    int Reloads() const {
        std::lock_guard lock(mutex_);
        return reloads_;
    }
    // Shows `document` on an output without announcing it, as the daemon would have before its
    // service started.
    void Show(std::size_t output, std::string document) {
        std::lock_guard lock(mutex_);
        status_.outputs.at(output).document = std::move(document);
    }
    // The error stays set, so every later Reload is refused with it until an empty string replaces
    // it.
    void FailReloadWith(std::string error) {
        std::lock_guard lock(mutex_);
        reloadError_ = std::move(error);
    }

    // Like the other commands on outputs, this goes through Each: an empty `output` means all of
    // them, an unknown one fails with `error` set.
    bool Pause(std::string_view output, std::string& error) override {
        return Each(output, error, [](OutputStatus& shown) { shown.paused = PauseReason::Asked; });
    }
    bool Resume(std::string_view output, std::string& error) override {
        return Each(output, error, [](OutputStatus& shown) { shown.paused = PauseReason::Playing; });
    }
    bool Toggle(std::string_view output, std::string& error) override {
        // Each output flips by itself rather than following a common state. With HDMI-1 paused and
        // DP-2 playing, one toggle swaps the two.
        return Each(output, error, [](OutputStatus& shown) {
            shown.paused = shown.paused == PauseReason::Playing ? PauseReason::Asked : PauseReason::Playing;
        });
    }
    bool Next(std::string_view output, std::string& error) override { return Step(output, 1, error); }
    bool Previous(std::string_view output, std::string& error) override { return Step(output, -1, error); }
    bool Set(std::string_view output, std::string_view target, std::string& error) override {
        // A playlist's name is looked up first; anything else has to be an absolute path. A
        // relative path such as "here.scene" is refused here, so `ctl` must have made it absolute
        // before the call arrives.
        const bool playlist = kPlaylists.contains(std::string(target));
        if (!playlist && !target.starts_with('/')) {
            error = "no document or playlist named \"" + std::string(target) + "\"";
            return false;
        }
        // Capturing by reference is fine because Each runs the lambda before it returns. For
        // "night" an output gets /scenes/a.scene at position 0 of 3; for a path it gets that path,
        // no playlist, position -1 and length 0.
        return Each(output, error, [&](OutputStatus& shown) {
            shown.playlist = playlist ? std::string(target) : "";
            // front() needs a playlist with at least one document, which each entry of kPlaylists
            // has.
            shown.document = playlist ? kPlaylists.at(std::string(target)).front() : std::string(target);
            shown.playlistPosition = playlist ? 0 : -1;
            shown.playlistLength = playlist ? static_cast<int>(kPlaylists.at(std::string(target)).size()) : 0;
        });
    }
    // Any number is stored as given. The range errors that the tests expect for 500 and -1 must
    // therefore be raised before the call gets here.
    bool SetVolume(int percent, std::string&) override { return Change([&] { status_.volumePercent = percent; }); }
    bool SetMuted(bool muted, std::string&) override { return Change([&] { status_.muted = muted; }); }
    bool Reload(std::string& error) override {
        // A unique_lock, since the mutex has to be released before Notify, which takes it again;
        // std::mutex can't be locked twice by one thread.
        std::unique_lock lock(mutex_);
        // A refused reload returns before the count and the announcement, so it leaves no trace in
        // Reloads().
        if (!reloadError_.empty()) {
            error = reloadError_;
            return false;
        }
        ++reloads_;
        lock.unlock();
        Notify();
        return true;
    }
    // Keeps one callback; a second call replaces the first.
    void OnChange(std::function<void()> changed) override {
        std::lock_guard lock(mutex_);
        changed_ = std::move(changed);
    }

private:
    inline static const std::map<std::string, std::vector<std::string>> kPlaylists = {
        {"night", {"/scenes/a.scene", "/scenes/b.scene", "/scenes/c.scene"}}, {"day", {"/scenes/sun.scene"}}};

    // Runs `change` under the lock and announces it afterwards. `change` must not call Status() or
    // another method that locks, or it would deadlock.
    bool Change(const std::function<void()>& change) {
        {
            std::lock_guard lock(mutex_);
            change();
        }
        Notify();
        return true;
    }
    void Notify() {
        // The callback is copied under the lock and called outside it, so it can call back into
        // this object, for example to read Status(), without deadlocking.
        std::function<void()> changed;
        {
            std::lock_guard lock(mutex_);
            changed = changed_;
        }
        if (changed) changed();
    }
    // Shared by the commands that act on outputs: checks the name, applies `change` to the chosen
    // outputs under the lock, then announces once, however many outputs were changed.
    bool Each(std::string_view output, std::string& error, const std::function<void(OutputStatus&)>& change) {
        std::unique_lock lock(mutex_);
        const auto named = std::ranges::find(status_.outputs, output, &OutputStatus::name);
        // Tested before anything is changed, so a refused command leaves the status as it was. An
        // empty name finds no output either, but it stands for all of them and must not fail.
        if (!output.empty() && named == status_.outputs.end()) {
            error = "no output named \"" + std::string(output) + "\"; the outputs are: HDMI-1, DP-2";
            return false;
        }
        for (OutputStatus& shown : status_.outputs) {
            if (output.empty() || shown.name == output) change(shown);
        }
        lock.unlock();
        Notify();
        return true;
    }
    // Moves through the playlist and wraps at both ends.
    bool Step(std::string_view output, int step, std::string& error) {
        return Each(output, error, [step](OutputStatus& shown) {
            // An output without a playlist is left alone and the command still succeeds, so
            // `previous` for all outputs doesn't fail on DP-2.
            if (shown.playlist.empty()) return;
            const std::vector<std::string>& documents = kPlaylists.at(shown.playlist);
            const int count = static_cast<int>(documents.size());
            // Adding `count` keeps the left side from going negative, as % in C++ takes the sign
            // of its left operand. From position 0 of 3, a step of -1 gives (0 - 1 + 3) % 3 = 2,
            // the last document; from 2, a step of 1 gives 0.
            shown.playlistPosition = (shown.playlistPosition + step + count) % count;
            shown.document = documents[static_cast<std::size_t>(shown.playlistPosition)];
        });
    }

    // Guards the four members below. It is mutable so that the const readers can lock it.
    mutable std::mutex mutex_;
    DaemonStatus status_;
    int reloads_ = 0;
    std::string reloadError_;
    std::function<void()> changed_;
};

// The control service on the private bus, dispatched from a thread of its own until it goes.
class HostedService {
public:
    // If the service can't start, neither the eventfd nor the thread is made, and Error() holds
    // the reason.
    HostedService(DaemonControl& control, const std::string& address) {
        service_ = ControlService::Start(control, address, error_);
        if (!service_) return;
        // The counter starts at 0, so the descriptor isn't readable until the destructor writes to
        // it.
        stop_ = eventfd(0, EFD_CLOEXEC);
        // Started last, because Loop uses both service_ and stop_ from its first turn.
        loop_ = std::thread([this] { Loop(); });
    }
    // Wakes the loop, waits for it to end and only then closes the descriptor it polls. The join
    // also has to come before service_ is destroyed, since the loop calls into it.
    ~HostedService() {
        if (!loop_.joinable()) return;
        const std::uint64_t one = 1;
        // An eventfd takes writes of eight bytes, hence the 64-bit integer.
        EXPECT_EQ(write(stop_, &one, sizeof one), static_cast<ssize_t>(sizeof one));
        loop_.join();
        close(stop_);
    }

    bool Running() const { return service_ != nullptr; }
    const std::string& Error() const { return error_; }

private:
    void Loop() {
        for (;;) {
            // The service's descriptor and events are asked for again on every turn, as what it
            // waits for can change after a dispatch. The poll has no timeout: it ends on bus
            // traffic or on the stop descriptor.
            pollfd ready[2] = {{service_->Fd(), service_->Events(), 0}, {stop_, POLLIN, 0}};
            // A failed poll, such as one interrupted by a signal, is tried again.
            if (poll(ready, 2, -1) < 0) continue;
            // Checked before dispatching, so a stop request wins even when bus messages are
            // waiting.
            if (ready[1].revents != 0) return;
            std::string error;
            if (!service_->Dispatch(error)) {
                // Fails the running test and ends the loop. The thread stays joinable, so the
                // destructor still works as usual.
                ADD_FAILURE() << error;
                return;
            }
        }
    }

    std::unique_ptr<ControlService> service_;
    std::string error_;
    int stop_ = -1;
    std::thread loop_;
};

// PropertiesChanged signals on the bus, as a client that subscribed before they were sent.
class ChangeWatcher {
public:
    // Any step that fails leaves ready_ false, which a test has to check before it relies on the
    // watcher.
    explicit ChangeWatcher(const std::string& address) {
        if (sd_bus_new(&bus_) < 0 || sd_bus_set_address(bus_, address.c_str()) < 0 || sd_bus_set_bus_client(bus_, 1) < 0 ||
            sd_bus_start(bus_) < 0) {
            return;
        }
        // This call waits for the bus to confirm the match, so signals sent after the constructor
        // returns aren't missed. With no slot asked for, the match lives as long as the
        // connection, and `this` must live as long too.
        ready_ = sd_bus_match_signal(bus_, nullptr, nullptr, nullptr, "org.freedesktop.DBus.Properties",
                                     "PropertiesChanged", &ChangeWatcher::Seen, this) >= 0;
    }
    ~ChangeWatcher() { sd_bus_flush_close_unref(bus_); }

    bool Ready() const { return ready_; }
    // Waits up to five seconds until `property` of `interface` is announced.
    bool WaitFor(const std::string& interface, const std::string& property) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Names stay in announced_ once seen, so a property that arrived during an earlier wait is
        // found at once.
        while (!announced_.contains(interface + "." + property) && std::chrono::steady_clock::now() < deadline) {
            // sd_bus_process returns 0 when nothing is left to handle; only then does it wait, for
            // at most 100,000 microseconds, so the deadline is looked at about ten times a second.
            if (sd_bus_process(bus_, nullptr) == 0) sd_bus_wait(bus_, 100'000);
        }
        return announced_.contains(interface + "." + property);
    }

private:
    static int Seen(sd_bus_message* signal, void* self, sd_bus_error*) {
        const char* interface = nullptr;
        // The signal carries the interface's name, a dictionary of changed properties with their
        // values, and a list of names without values. Only the dictionary is read, so a property
        // counts as announced when its new value is sent along.
        if (sd_bus_message_read(signal, "s", &interface) < 0 || sd_bus_message_enter_container(signal, 'a', "{sv}") < 0) return 0;
        while (sd_bus_message_enter_container(signal, 'e', "sv") > 0) {
            const char* name = nullptr;
            sd_bus_message_read(signal, "s", &name);
            // The value isn't needed, but it has to be passed over: sd-bus refuses to leave a
            // container that hasn't been read to its end.
            sd_bus_message_skip(signal, "v");
            sd_bus_message_exit_container(signal);
            // Stored as one string, for example "org.mpris.MediaPlayer2.Player.Volume", the form
            // WaitFor looks up. The copy is needed because `interface` and `name` point into the
            // message.
            static_cast<ChangeWatcher*>(self)->announced_.insert(std::string(interface) + "." + name);
        }
        return 0;
    }

    sd_bus* bus_ = nullptr;
    bool ready_ = false;
    std::set<std::string> announced_;
};

class ControlServiceTest : public ::testing::Test {
protected:
    // A failed assertion here keeps the test's body from running, so the tests can take a running
    // service for granted.
    void SetUp() override {
        ASSERT_TRUE(bus_.Ready()) << "dbus-daemon did not start";
        service_ = std::make_unique<HostedService>(daemon_, bus_.Address());
        ASSERT_TRUE(service_->Running()) << service_->Error();
    }

    ProgramResult Ctl(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), "ctl");
        return RunProgram(LUMORAPLAY_BINARY, arguments, bus_.ForPrograms(), std::chrono::seconds(30));
    }
    ProgramResult Tool(const std::string& program, const std::vector<std::string>& arguments) const {
        return RunProgram("/usr/bin/" + program, arguments, bus_.ForPrograms(), std::chrono::seconds(30));
    }
    // A method of the control object called with busctl, its arguments as busctl takes them.
    ProgramResult BusCall(const std::string& member, const std::vector<std::string>& arguments) const {
        // The "--" ends busctl's options; without it an argument such as "-1" for SetVolume would
        // be read as an option.
        std::vector<std::string> call = {"--address=" + bus_.Address(), "--", "call", control_bus::kName, control_bus::kPath,
                                         control_bus::kInterface, member};
        call.insert(call.end(), arguments.begin(), arguments.end());
        return Tool("busctl", call);
    }
    OutputStatus Output(std::size_t index) const { return daemon_.Status().outputs.at(index); }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // service's thread has stopped before the daemon it calls and the bus it is connected to go
    // away.
    test_support::SessionBus bus_;
    InMemoryDaemon daemon_;
    std::unique_ptr<HostedService> service_;
};

TEST_F(ControlServiceTest, CtlCommandsChangeWhatTheDaemonShows) {
    test_support::TemporaryDirectory folder;
    std::ofstream(folder / "mine.scene") << "a document";
    // The steps run in order on one daemon, each starting from what the last one left. The toggle,
    // for instance, swaps the outputs only because the step before paused HDMI-1 alone, and
    // `previous` returns to position 0 because `next` had moved to 1.
    const struct {
        std::vector<std::string> arguments;
        std::function<bool(const DaemonStatus&)> shows;
    } steps[] = {
        {{"pause", "--output", "HDMI-1"},
         [](const DaemonStatus& s) { return s.outputs[0].paused == PauseReason::Asked && s.outputs[1].paused == PauseReason::Playing; }},
        {{"toggle"}, [](const DaemonStatus& s) { return s.outputs[0].paused == PauseReason::Playing && s.outputs[1].paused == PauseReason::Asked; }},
        {{"resume"}, [](const DaemonStatus& s) { return s.outputs[1].paused == PauseReason::Playing; }},
        {{"next", "--output", "HDMI-1"}, [](const DaemonStatus& s) { return s.outputs[0].document == "/scenes/b.scene"; }},
        {{"previous"}, [](const DaemonStatus& s) { return s.outputs[0].playlistPosition == 0 && s.outputs[1].document == "/scenes/d.scene"; }},
        {{"set", "--output", "DP-2", "night"}, [](const DaemonStatus& s) { return s.outputs[1].playlist == "night"; }},
        {{"set", "--output", "DP-2", folder / "mine.scene"},
         [&](const DaemonStatus& s) { return s.outputs[1].document == folder / "mine.scene" && s.outputs[1].playlist.empty(); }},
        {{"volume", "40"}, [](const DaemonStatus& s) { return s.volumePercent == 40; }},
        {{"mute"}, [](const DaemonStatus& s) { return s.muted; }},
        {{"mute"}, [](const DaemonStatus& s) { return !s.muted; }},
        {{"mute", "on"}, [](const DaemonStatus& s) { return s.muted; }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::PrintToString(step.arguments));
        const ProgramResult result = Ctl(step.arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_TRUE(step.shows(daemon_.Status()));
    }
    // Kept out of the table because a reload changes nothing in DaemonStatus; it shows only in the
    // count.
    EXPECT_EQ(Ctl({"reload"}).status, 0);
    EXPECT_EQ(daemon_.Reloads(), 1);
}

TEST_F(ControlServiceTest, CtlSetTakesADocumentRelativeToWhereItRuns) {
    test_support::TemporaryDirectory folder;
    std::ofstream(folder / "here.scene") << "a document";
    // The shell takes the folder as $0 and the program as $1, so neither path has to be quoted
    // into the script. With exec the exit status is that of `ctl` itself.
    const ProgramResult result = RunProgram("/bin/sh", {"-c", "cd \"$0\" && exec \"$1\" ctl set here.scene", folder.Path().string(),
                                                        LUMORAPLAY_BINARY},
                                            bus_.ForPrograms());
    ASSERT_EQ(result.status, 0) << result.err;
    // No --output was given, so both outputs take the document.
    EXPECT_EQ(Output(0).document, folder / "here.scene");
    EXPECT_EQ(Output(1).document, folder / "here.scene");
}

TEST_F(ControlServiceTest, StatusSaysWhatEachOutputShows) {
    ASSERT_EQ(Ctl({"next", "--output", "HDMI-1"}).status, 0);
    ASSERT_EQ(Ctl({"pause", "--output", "DP-2"}).status, 0);
    const ProgramResult plain = Ctl({"status"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    // `next` moved HDMI-1 from position 0 to 1, which is printed counting from 1 as 2/3. DP-2 has
    // no playlist and so no brackets.
    EXPECT_EQ(plain.out, "HDMI-1: playing /scenes/b.scene (night 2/3)\nDP-2: paused /scenes/d.scene\nvolume 80%\n");

    const ProgramResult json = Ctl({"status", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json status = nlohmann::json::parse(json.out);
    EXPECT_EQ(status["volume"], 80);
    EXPECT_EQ(status["muted"], false);
    ASSERT_EQ(status["outputs"].size(), 2u);
    // The position in the JSON counts from 1 as well: 2 here for a stored 1.
    EXPECT_EQ(status["outputs"][0],
              nlohmann::json({{"name", "HDMI-1"}, {"document", "/scenes/b.scene"}, {"playlist", "night"}, {"position", 2},
                              {"length", 3}, {"paused", false}, {"state", "playing"}}));
    // No playlist is null in the JSON, not an empty string.
    EXPECT_EQ(status["outputs"][1]["playlist"], nullptr);
    EXPECT_EQ(status["outputs"][1]["paused"], true);
}

TEST_F(ControlServiceTest, FileNamesThatAreNotUtf8StillShow) {
    daemon_.Show(0, "/scenes/caf\xe9\x1b.scene");  // Latin-1 and an escape character
    const ProgramResult plain = Ctl({"status"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    // The byte that isn't UTF-8 becomes the replacement character. The escape character is written
    // out as the four characters \x1b, so the name can't send control sequences to a terminal.
    EXPECT_EQ(plain.out.substr(0, plain.out.find('\n')), "HDMI-1: playing /scenes/caf\uFFFD\\x1b.scene (night 1/3)");
    const ProgramResult json = Ctl({"status", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    // JSON can carry a control character escaped, so after parsing the real one is back; only the
    // invalid byte is replaced.
    EXPECT_EQ(nlohmann::json::parse(json.out)["outputs"][0]["document"], "/scenes/caf\uFFFD\x1b.scene");
    // The title is the file name without its folder.
    const ProgramResult title = Tool("playerctl", {"--player=lumoraplay", "metadata", "xesam:title"});
    EXPECT_EQ(title.out, "caf\uFFFD\x1b.scene\n") << title.err;
}

TEST_F(ControlServiceTest, RefusedCommandsSayWhyAndChangeNothing) {
    daemon_.FailReloadWith("config.toml:3:1: output.\"HDMI-1\".playlist: no playlist named \"nite\"");
    const struct {
        std::vector<std::string> arguments;
        std::string error;
    } refused[] = {
        {{"pause", "--output", "HDMI-9"}, "lumoraplay: no output named \"HDMI-9\"; the outputs are: HDMI-1, DP-2\n"},
        {{"set", "--output", "DP-2", "nite"}, "lumoraplay: no document or playlist named \"nite\"\n"},
        {{"reload"}, "lumoraplay: config.toml:3:1: output.\"HDMI-1\".playlist: no playlist named \"nite\"\n"},
    };
    // Taken before the commands and compared as a whole at the end, so a change to any compared
    // field of either output would show.
    const DaemonStatus before = daemon_.Status();
    for (const auto& command : refused) {
        SCOPED_TRACE(::testing::PrintToString(command.arguments));
        const ProgramResult result = Ctl(command.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, command.error);
    }
    EXPECT_EQ(daemon_.Status(), before);
}

TEST_F(ControlServiceTest, BadCallsGetClearBusErrorsAndTheServiceGoesOn) {
    // Some calls have the wrong argument types or name an unknown method, others are well formed
    // but carry values that are refused. Each error must reach the caller as text.
    const struct {
        std::string member;
        std::vector<std::string> arguments;
        std::string error;
    } calls[] = {
        {"SetVolume", {"i", "500"}, "volume 500 is out of range: 0 to 100"},
        {"SetVolume", {"i", "-1"}, "volume -1 is out of range: 0 to 100"},
        {"Pause", {"i", "3"}, "Invalid arguments 'i' to call org.lumoraplay.Daemon1.Pause(), expecting 's'."},
        {"Set", {"s", "DP-2"}, "Invalid arguments 's' to call org.lumoraplay.Daemon1.Set(), expecting 'ss'."},
        {"Set", {"ss", "DP-2", ""}, "Set needs a document or a playlist's name"},
        {"Next", {"s", "HDMI-9"}, "no output named \"HDMI-9\"; the outputs are: HDMI-1, DP-2"},
        {"Explode", {}, "Unknown method Explode or interface org.lumoraplay.Daemon1."},
    };
    for (const auto& call : calls) {
        SCOPED_TRACE(call.member);
        const ProgramResult result = BusCall(call.member, call.arguments);
        EXPECT_NE(result.status, 0);
        // Searched for rather than compared whole, as busctl puts words of its own around the
        // message.
        EXPECT_NE(result.err.find(call.error), std::string::npos) << result.err;
    }
    EXPECT_EQ(daemon_.Status().volumePercent, 80);
    // Zero is the lowest volume allowed, and a call that succeeds here shows that the service
    // still answers after all the refusals.
    EXPECT_EQ(BusCall("SetVolume", {"i", "0"}).status, 0);
    EXPECT_EQ(daemon_.Status().volumePercent, 0);
}

TEST_F(ControlServiceTest, ASecondServiceOnTheBusIsRefused) {
    InMemoryDaemon other;
    std::string error;
    // Start returns null when the bus name is taken, so nothing has to be dispatched for `other`.
    EXPECT_EQ(ControlService::Start(other, bus_.Address(), error), nullptr);
    EXPECT_EQ(error, "another lumoraplay daemon owns org.lumoraplay.Daemon on this bus");
    EXPECT_EQ(Ctl({"pause"}).status, 0) << "the first service keeps its name";
}

TEST_F(ControlServiceTest, ChangesAreAnnouncedOnBothInterfaces) {
    // Has to be subscribed before the first command, as a signal isn't kept for clients that come
    // later.
    ChangeWatcher watcher(bus_.Address());
    ASSERT_TRUE(watcher.Ready());
    ASSERT_EQ(Ctl({"pause"}).status, 0);
    EXPECT_TRUE(watcher.WaitFor(control_bus::kInterface, "Outputs"));
    EXPECT_TRUE(watcher.WaitFor("org.mpris.MediaPlayer2.Player", "PlaybackStatus"));
    ASSERT_EQ(Ctl({"volume", "10"}).status, 0);
    EXPECT_TRUE(watcher.WaitFor(control_bus::kInterface, "Volume"));
    EXPECT_TRUE(watcher.WaitFor("org.mpris.MediaPlayer2.Player", "Volume"));
}

TEST_F(ControlServiceTest, PlayerctlPausesSkipsAndShowsTheSceneTitle) {
    const auto playerctl = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "--player=lumoraplay");
        const ProgramResult result = Tool("playerctl", arguments);
        EXPECT_EQ(result.status, 0) << result.err;
        return result.out;
    };
    EXPECT_EQ(playerctl({"status"}), "Playing\n");
    EXPECT_EQ(playerctl({"metadata", "xesam:title"}), "a.scene\n");
    ASSERT_EQ(Ctl({"pause", "--output", "HDMI-1"}).status, 0);
    EXPECT_EQ(playerctl({"status"}), "Playing\n") << "DP-2 still plays";
    // HDMI-1 is already paused and stays so; a toggle of each output by itself would have set it
    // playing again.
    playerctl({"play-pause"});  // pauses every output, not only those that play
    EXPECT_EQ(Output(0).paused, PauseReason::Asked);
    EXPECT_EQ(Output(1).paused, PauseReason::Asked);
    EXPECT_EQ(playerctl({"status"}), "Paused\n");
    playerctl({"play"});
    EXPECT_EQ(playerctl({"status"}), "Playing\n");
    playerctl({"next"});
    // HDMI-1 went from position 0 to 1. DP-2 has no playlist and keeps its scene.
    EXPECT_EQ(playerctl({"metadata", "xesam:title"}), "b.scene\n");
    playerctl({"previous"});
    EXPECT_EQ(Output(0).document, "/scenes/a.scene");
    playerctl({"volume", "0.3"});
    // MPRIS gives the volume as a fraction, so 0.3 becomes 30 percent.
    EXPECT_EQ(daemon_.Status().volumePercent, 30);
    EXPECT_NE(playerctl({"metadata", "mpris:trackid"}), "");
}

// MprisViewOf works on a plain status, so neither a bus nor a service is needed.
TEST(MediaPlayerView, NothingOnShowIsStoppedAndAPausedFirstOutputKeepsItsTitle) {
    EXPECT_EQ(MprisViewOf(DaemonStatus{}).playbackStatus, "Stopped");
    EXPECT_FALSE(MprisViewOf(DaemonStatus{}).canPlay);
    DaemonStatus status;
    // The first output is marked as playing but has no document, so it must count neither for the
    // playback status nor for the title; both come from DP-2.
    status.outputs = {{"HDMI-1", "", "", -1, 0, PauseReason::Playing},
                      {"DP-2", "/scenes/d.scene", "", -1, 0, PauseReason::Asked}};
    const MprisView view = MprisViewOf(status);
    EXPECT_EQ(view.playbackStatus, "Paused") << "an output showing nothing does not play";
    EXPECT_EQ(view.document, "/scenes/d.scene");
    // DP-2 has no playlist, so there is nothing to skip to.
    EXPECT_FALSE(view.canGoNext);
}

TEST(ControlCommand, WithNoDaemonSaysSoAndFails) {
    test_support::SessionBus empty;
    ASSERT_TRUE(empty.Ready());
    // Two ways of having no daemon: a bus that runs but where nobody owns the name, and an address
    // where no bus listens. Both must give the same message and exit status.
    for (const test_support::Environment& environment :
         {empty.ForPrograms(), test_support::Environment{{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"}}}) {
        for (const std::vector<std::string>& arguments : {std::vector<std::string>{"ctl", "status"}, {"ctl", "pause"}, {"ctl", "mute"}}) {
            // The first entry of the environment holds the bus address, which tells the two cases
            // apart when one fails.
            SCOPED_TRACE(environment[0].second + " " + arguments[1]);
            const ProgramResult result = RunProgram(LUMORAPLAY_BINARY, arguments, environment);
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err, "no lumoraplay daemon is running in this session\n");
            // The message belongs on standard error alone, so a script reading the output gets
            // nothing.
            EXPECT_EQ(result.out, "");
        }
    }
}

}  // namespace
