#include "app/commands/screensaver_command.h"

#include <optional>
#include <string>

#include "app/commands/wallpaper_command.h"
#include "os/desktop/x_desktop.h"
#include "platform/text/shown_text.h"

int RunScreensaver(WallpaperOptions options, std::ostream& err) {
    const std::optional<std::string> given = os::desktop::DaemonWindow();
    if (!options.windowId && given) {
        options.windowId = ParseWindowId(*given);
        options.root = false;
        if (!options.windowId) {
            err << "lumoraplay: XSCREENSAVER_WINDOW does not hold a window id: \"" << platform::ShownText(*given) << "\"\n";
            return 1;
        }
    }
    return RunWallpaper(options, err);
}
