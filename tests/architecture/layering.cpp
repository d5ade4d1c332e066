#include "architecture/layering.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <string_view>

namespace fs = std::filesystem;

namespace architecture {

namespace {

// A folder of src/ and the folders its sources may include besides itself. Folders are named from
// src/; "X/**" stands for X and every folder below it.
struct FolderRule {
    std::string_view folder;
    std::vector<std::string_view> mayInclude;
};

// The layering of src/, bottom first. A new folder needs a row here before the check passes.
const FolderRule kRules[] = {
    // The engine's platform: each folder names exactly what it includes.
    {"engine/platform/crt", {}},
    {"engine/platform/text", {}},
    {"engine/platform/files", {"engine/platform/text"}},
    {"engine/platform/math", {}},
    {"engine/platform/gfx", {"engine/platform/math"}},
    {"engine/platform/image", {"engine/platform/gfx", "engine/platform/files", "engine/platform/text"}},
    {"engine/platform/mesh", {"engine/platform/gfx", "engine/platform/files"}},
    {"engine/platform/effect", {"engine/platform/gfx", "engine/platform/math"}},
    {"engine/platform/resources", {"engine/platform/files", "engine/platform/text"}},
    // Above it, each folder may include the folders below it, never a sibling.
    {"engine/document", {"engine/platform/**"}},
    {"engine/params", {"engine/document", "engine/platform/**"}},
    {"engine/render", {"engine/params", "engine/document", "engine/platform/**"}},
    {"engine/layers", {"engine/render", "engine/params", "engine/document", "engine/platform/**"}},
    {"engine/generators/core", {"engine/render", "engine/params", "engine/document", "engine/platform/**"}},
    {"engine/layers/flame",
     {"engine/layers", "engine/render", "engine/params", "engine/document", "engine/platform/**"}},
    {"engine/layers/glass_ball",
     {"engine/layers", "engine/render", "engine/params", "engine/document", "engine/platform/**"}},
    {"engine/layers/matrix_code",
     {"engine/layers", "engine/render", "engine/params", "engine/document", "engine/platform/**"}},
    {"engine/layers/water",
     {"engine/layers", "engine/render", "engine/params", "engine/document", "engine/platform/**"}},
    {"engine/generators/sprites",
     {"engine/generators/core", "engine/render", "engine/params", "engine/document", "engine/platform/**"}},
    {"engine/generators/objects3d",
     {"engine/generators/core", "engine/render", "engine/params", "engine/document", "engine/platform/**"}},
    {"engine/effects",
     {"engine/generators/core", "engine/render", "engine/params", "engine/document", "engine/platform/**"}},
    {"engine/scene", {"engine/**"}},
    // The operating-system services: the window at their base, and of the engine only its platform.
    {"os/window", {"engine/platform/**"}},
    {"os/audio", {"os/window", "engine/platform/**"}},
    {"os/desktop", {"os/window", "engine/platform/**"}},
    {"os/desktop/protocols", {}},  // protocol descriptions, no sources
    {"os/video", {"os/window", "engine/platform/**"}},
    {"os/bus", {}},
    {"os/frame_share", {"os/window", "engine/platform/**"}},
    // The application: the player at its base; nothing but the commands includes the commands.
    {"app/player", {"os/**", "engine/**"}},
    {"app/export", {"app/player", "os/**", "engine/**"}},
    {"app/desktop", {"app/player", "os/**", "engine/**"}},
    {"app/desktop/daemon", {"app/desktop", "app/player", "os/**", "engine/**"}},
    // The settings app, its own executable: the scene preview at its base, then the scene editor.
    {"app/settings/preview", {"app/player", "os/**", "engine/**"}},
    {"app/settings/editor", {"app/settings/preview", "app/player", "os/**", "engine/**"}},
    {"app/settings",
     {"app/settings/editor", "app/settings/preview", "app/desktop/**", "app/player", "os/**", "engine/**"}},
    {"app/commands", {"app/**", "os/**", "engine/**"}},
};

// The halves of src/, bottom first: none includes a half above it.
constexpr std::string_view kHalves[] = {"engine", "os", "app"};

// The window, sound, desktop, video and command-line libraries, by how their <...> includes start;
// the engine includes none of them.
constexpr std::string_view kSystemLibraries[] = {"SDL",         "X11/",  "wayland-", "EGL/", "epoxy/egl.h",
                                                 "epoxy/glx.h", "libav", "libsw",    "CLI/"};

struct Include {
    int line = 0;
    bool angled = false;  // <...> rather than "..."
    std::string path;
};

// "src/engine/render/", or "src/engine/platform/**" for a pattern.
std::string Shown(std::string_view folder) {
    std::string shown = "src/";
    if (!folder.empty()) shown += std::string(folder) + (folder.ends_with("**") ? "" : "/");
    return shown;
}

std::string_view HalfOf(std::string_view folder) { return folder.substr(0, folder.find('/')); }

std::size_t HalfRank(std::string_view half) {
    return static_cast<std::size_t>(std::ranges::find(kHalves, half) - std::begin(kHalves));
}

bool Covers(std::string_view pattern, std::string_view folder) {
    if (!pattern.ends_with("/**")) return folder == pattern;
    const std::string_view base = pattern.substr(0, pattern.size() - 3);
    return folder == base || folder.starts_with(std::string(base) + "/");
}

const FolderRule* RuleOf(std::string_view folder) {
    const auto found = std::ranges::find(kRules, folder, &FolderRule::folder);
    return found == std::end(kRules) ? nullptr : &*found;
}

// A folder that only holds ruled folders needs no rule of its own.
bool HoldsRuledFolders(std::string_view folder) {
    return folder.empty() || std::ranges::any_of(kRules, [&](const FolderRule& rule) {
               return rule.folder.starts_with(std::string(folder) + "/");
           });
}

bool MayInclude(const FolderRule& rule, std::string_view folder) {
    return folder == rule.folder ||
           std::ranges::any_of(rule.mayInclude, [&](std::string_view pattern) { return Covers(pattern, folder); });
}

// The rule an include from the sources of `from` into those of `to` breaks; nothing when allowed.
std::optional<std::string> BrokenRule(const FolderRule& from, const FolderRule& to) {
    const std::string_view fromHalf = HalfOf(from.folder);
    const std::string_view toHalf = HalfOf(to.folder);
    if (HalfRank(toHalf) > HalfRank(fromHalf)) return Shown(fromHalf) + " never includes " + Shown(toHalf);
    if (MayInclude(from, to.folder)) return std::nullopt;
    std::string broken = MayInclude(to, from.folder) ? "reaches up to " : "reaches across to ";
    broken += Shown(to.folder) + "; " + Shown(from.folder) + " may include only itself";
    for (const std::string_view pattern : from.mayInclude) broken += ", " + Shown(pattern);
    return broken;
}

// The folder under `src` (named from it) holding the file that a quoted include in a source of
// `folder` names, searched as the compiler searches: the source's own folder, then the include
// roots of its half (the engine's is src/engine/ alone; the other halves have src/, then
// src/engine/). src/ is searched for the engine last: its build finds nothing there, and an include
// of the other halves is reported here too. Nothing for a file outside src/ or not found.
std::optional<std::string> IncludedFolder(const fs::path& src, std::string_view folder, const std::string& include) {
    const bool engine = HalfOf(folder) == "engine";
    for (const fs::path& base : {src / folder, engine ? src / "engine" : src, engine ? src : src / "engine"}) {
        const fs::path candidate = (base / include).lexically_normal();
        if (!fs::is_regular_file(candidate)) continue;
        const std::string within = candidate.parent_path().lexically_relative(src).generic_string();
        if (within.empty() || within.starts_with("..")) return std::nullopt;
        return within == "." ? "" : within;
    }
    return std::nullopt;
}

std::vector<Include> IncludesOf(const fs::path& file) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]*)[>"])");
    std::vector<Include> includes;
    std::ifstream in(file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::smatch match;
        if (std::regex_search(text, match, kInclude)) includes.push_back({line, match[1] == "<", match[2]});
    }
    return includes;
}

bool IsSource(const fs::path& file) { return file.extension() == ".h" || file.extension() == ".cpp"; }

// What is wrong with one include of a source in `folder` (which has a rule); nothing when allowed.
std::optional<std::string> IncludeViolation(const fs::path& src, const FolderRule& rule, const Include& include) {
    if (include.angled) {
        const bool system = std::ranges::any_of(
            kSystemLibraries, [&](std::string_view library) { return include.path.starts_with(library); });
        if (HalfOf(rule.folder) != "engine" || !system) return std::nullopt;
        return "#include <" + include.path + ">: " + Shown("engine") +
               " never includes the window, sound, desktop, video or command-line libraries";
    }
    const auto target = IncludedFolder(src, rule.folder, include.path);
    const FolderRule* targetRule = target ? RuleOf(*target) : nullptr;
    if (!targetRule) return std::nullopt;  // not ours, or a folder reported as having no rule
    const auto broken = BrokenRule(rule, *targetRule);
    if (!broken) return std::nullopt;
    return "#include \"" + include.path + "\": " + *broken;
}

}  // namespace

std::vector<std::string> LayeringViolations(const fs::path& root) {
    const fs::path src = root / "src";
    if (!fs::is_directory(src)) return {src.string() + ": no such folder"};
    std::vector<fs::path> folders = {src};
    std::vector<fs::path> sources;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (entry.is_directory()) folders.push_back(entry.path());
        if (entry.is_regular_file() && IsSource(entry.path())) sources.push_back(entry.path());
    }
    std::ranges::sort(folders);
    std::ranges::sort(sources);
    const auto named = [&](const fs::path& folder) {
        const std::string name = folder.lexically_relative(src).generic_string();
        return name == "." ? std::string() : name;
    };

    std::vector<std::string> violations;
    std::set<std::string> sourceFolders;
    for (const fs::path& source : sources) sourceFolders.insert(named(source.parent_path()));
    for (const fs::path& folder : folders) {
        const std::string name = named(folder);
        if (!RuleOf(name) && (sourceFolders.contains(name) || !HoldsRuledFolders(name))) {
            violations.push_back(Shown(name) + ": no layering rule; add one");
        }
    }
    for (const fs::path& source : sources) {
        const FolderRule* rule = RuleOf(named(source.parent_path()));
        if (!rule) continue;
        const std::string file = source.lexically_relative(root).generic_string();
        for (const Include& include : IncludesOf(source)) {
            if (const auto violation = IncludeViolation(src, *rule, include)) {
                violations.push_back(file + ":" + std::to_string(include.line) + ": " + *violation);
            }
        }
    }
    return violations;
}

}  // namespace architecture
