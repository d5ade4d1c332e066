#include "host/render_command.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "host/document_source.h"
#include "host/player.h"
#include "host/startup_failure.h"
#include "platform/app/quit_signals.h"
#include "platform/image/picture_writer.h"

namespace {

PlayerSettings SettingsFor(const RenderOptions& options) {
    PlayerSettings settings;
    const platform::WindowSize carried = CarriedWindowSize();
    settings.width = static_cast<std::uint32_t>(options.size ? options.size->width : carried.width);
    settings.height = static_cast<std::uint32_t>(options.size ? options.size->height : carried.height);
    settings.headless = true;
    settings.fixedFramesPerSecond = options.framesPerSecond;
    settings.quiet = options.quiet;
    return settings;
}

bool WriteFrame(Player& player, const std::string& path, std::ostream& out, std::ostream& err) {
    std::vector<std::uint8_t> rgba;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::string error;
    if (!player.ReadFrame(rgba, width, height)) {
        err << "lumoraplay: cannot read the rendered frame back\n";
        return false;
    }
    if (!platform::image::WritePng(path, width, height, rgba, error)) {
        err << "lumoraplay: " << error << '\n';
        return false;
    }
    out << path << '\n';
    return true;
}

}  // namespace

std::optional<std::string> SequenceFileName(const std::string& pattern, std::uint32_t index) {
    std::string name;
    bool filled = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            name += pattern[i];
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
            name += '%';
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[end])) != 0) ++end;
        if (filled || end >= pattern.size() || pattern[end] != 'd' || end - i > 4) return std::nullopt;
        const std::string digits = pattern.substr(i + 1, end - i - 1);
        const std::size_t width = digits.empty() ? 0 : std::stoul(digits);
        std::string number = std::to_string(index);
        if (number.size() < width) number.insert(0, width - number.size(), '0');
        name += number;
        filled = true;
        i = end;
    }
    if (!filled) return std::nullopt;
    return name;
}

int RunRender(const RenderOptions& options, std::ostream& out, std::ostream& err) {
    platform::app::InstallQuitSignals();
    Player player(SettingsFor(options));
    if (!StartPlayer(player, {.document = options.document, .showBox = false}, err)) return 1;
    const auto firstWritten = static_cast<std::uint64_t>(std::llround(options.at * options.framesPerSecond));
    for (std::uint64_t frame = 0; frame < firstWritten + options.frames; ++frame) {
        if (platform::app::QuitSignalled()) return platform::app::QuitSignalStatus();
        if (frame < firstWritten) {
            player.MoveFrame();
            continue;
        }
        if (!player.RenderFrame()) {
            err << "lumoraplay: frame " << frame << " could not be drawn\n";
            return 1;
        }
        const auto sequence = static_cast<std::uint32_t>(frame - firstWritten);
        const auto path = options.frames == 1 ? std::optional(options.output) : SequenceFileName(options.output, sequence);
        if (!path || !WriteFrame(player, *path, out, err)) return 1;
    }
    return 0;
}
