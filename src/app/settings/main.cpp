// lumoraplay-settings: the window for choosing the desktop's scenes and the daemon's rules.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

#include "app/desktop/daemon/config_paths.h"
#include "app/settings/editor/scene_editor_window.h"
#include "app/settings/settings_window.h"

namespace {

// The lumoraplay program: the one beside this one (a build tree, or /usr/bin), else from PATH.
QString DefaultPlayer() {
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath("lumoraplay");
    // The neighbouring program wins over PATH, so a build tree runs its own player even where
    // another is installed.
    if (QFileInfo(beside).isExecutable()) return beside;
    const QString found = QStandardPaths::findExecutable("lumoraplay");
    // Falls back to the bare name, so the result is never empty and a failure shows up when the
    // program is started.
    return found.isEmpty() ? QStringLiteral("lumoraplay") : found;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to exist before the parser runs and before applicationDirPath() is asked for; it also
    // takes Qt's own options out of the arguments.
    QApplication application(argc, argv);
    QApplication::setApplicationName("lumoraplay-settings");
    QApplication::setApplicationDisplayName("Lumoraplay Settings");
    QApplication::setApplicationVersion(LUMORAPLAY_VERSION);
    QApplication::setDesktopFileName("lumoraplay-settings");

    QCommandLineParser parser;
    parser.setApplicationDescription("Choose the scenes of the desktop, their playlists and the daemon's rules.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption config("config", "The config file to edit (default: $XDG_CONFIG_HOME/lumoraplay/config.toml).", "file");
    const QCommandLineOption player("player", "The lumoraplay program that makes thumbnails and runs the daemon.", "program");
    const QCommandLineOption edit("edit", "Open the scene editor on DOCUMENT (a new scene when none is given).");
    parser.addOptions({config, player, edit});
    parser.addPositionalArgument("DOCUMENT", "With --edit, the scene document to edit.", "[DOCUMENT]");
    // Ends the process itself for --help, --version and unknown options, so the code below sees a
    // command line that parsed.
    parser.process(application);
    const QStringList documents = parser.positionalArguments();
    // Refuses "a.scene" without --edit and "--edit a.scene b.scene"; "--edit" alone passes and
    // opens a new scene. Status 2 marks a usage error, against 1 for a missing config path.
    if (documents.size() > 1 || (!documents.isEmpty() && !parser.isSet(edit))) {
        std::fputs("lumoraplay-settings: a DOCUMENT is given only with --edit, and only one\n", stderr);
        return 2;
    }
    // Leaves before the config path is worked out, so the editor also opens when HOME is not set.
    if (parser.isSet(edit)) return RunSceneEditor(documents.isEmpty() ? QString() : documents.front());

    SettingsOptions options;
    options.configGiven = parser.isSet(config);
    if (options.configGiven) {
        // A relative path is resolved against the working directory now, so later changes of
        // directory do not affect it.
        options.configPath = QFileInfo(parser.value(config)).absoluteFilePath();
    } else {
        // getenv returns null for an unset variable, and that null is passed on as it is.
        const auto path = DefaultConfigPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
        if (!path) {
            std::fputs("lumoraplay-settings: HOME is not set, so there is no config file to edit; name one with --config\n", stderr);
            return 1;
        }
        options.configPath = QString::fromStdString(path->string());
    }
    options.player = parser.isSet(player) ? parser.value(player) : DefaultPlayer();
    // Declared after the application, so the window is destroyed before it.
    SettingsWindow window(options);
    window.show();
    return application.exec();
}
