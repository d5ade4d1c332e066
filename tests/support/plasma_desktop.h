#pragma once
// A private KDE Plasma desktop for the wallpaper plugin's tests: KWin on its virtual backend
// (one output of kWidth x kHeight), the activity manager and plasmashell, on a session bus of
// their own, with a home, runtime and config directories of their own in a temporary folder, all
// in one process group that is killed when the object goes. Debian's KWin carries a file
// capability that containers may refuse to execute, so a plain copy (which drops it) runs.
//
// The wallpaper package is installed for this home with kpackagetool5, as a user would; its QML
// module comes from the build tree (QML2_IMPORT_PATH), its renderer from LUMORAPLAY_PROGRAM,
// which names a link that a test may point at another program. Screenshots come through KWin's
// ScreenShot2 interface by the kwin_screenshot helper, which KWin answers because a desktop file
// in this home names it.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/screen_poll.h"
#include "support/session_bus.h"
#include "support/temporary_directory.h"

namespace test_support {

struct PlasmaTools {
    std::string package;      // the wallpaper package's folder
    std::string qmlModules;   // the folder holding org/lumoraplay/wallpaper
    std::string screenshot;   // the kwin_screenshot helper
    std::string renderer;     // what LUMORAPLAY_PROGRAM's link points at first
    std::string wrongRing;    // LUMORAPLAY_TEST_RING for a stand-in renderer (the item's test program)
};

class PlasmaDesktop {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 400;

    explicit PlasmaDesktop(const PlasmaTools& tools);
    ~PlasmaDesktop();
    PlasmaDesktop(const PlasmaDesktop&) = delete;
    PlasmaDesktop& operator=(const PlasmaDesktop&) = delete;

    bool Ready() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    // Runs a script of plasmashell's scripting interface; what it printed, or empty when it failed.
    std::string Evaluate(const std::string& script) const;
    // The whole screen; empty when KWin did not give it.
    ScreenImage Screenshot() const;
    // plasmashell's process id, while it runs; -1 once it has ended.
    pid_t Shell() const;
    // The renderers plasmashell runs (`lumoraplay frames` or what the link names), by process id.
    std::vector<pid_t> Renderers() const;
    // Points LUMORAPLAY_PROGRAM's link at `program`: the renderer started next runs it.
    void PointRendererAt(const std::string& program) const;
    // What plasmashell wrote on standard error so far.
    std::string ShellLog() const;
    // The environment of a program in this session: its bus, home, KWin's Wayland socket.
    Environment ForPrograms() const;

private:
    bool Start(const PlasmaTools& tools);
    pid_t Spawn(const std::vector<std::string>& command, const std::string& log, const Environment& extra = {});

    TemporaryDirectory home_;
    SessionBus bus_;
    std::string screenshot_;
    pid_t group_ = -1;  // KWin's process id, the group's
    pid_t shell_ = -1;
    std::string error_;
};

}  // namespace test_support
