// The config file as Apply rewrites it: only the keys whose values changed are written, where
// they stand, so comments, blank lines and layout stay; new tables go at the end; what cannot be
// edited in place is written afresh; the result always reads back as the wanted settings.

#include <QTest>

#include "app/settings/config_text_editor.h"
#include "app/settings/config_update.h"

namespace {

// The home folder matters to the expected texts: /home/ada/Scenes is written back as ~/Scenes,
// while /srv/Scenes stays as it is.
const PathBase kBase{"/home/ada", "/home/ada/.config/lumoraplay"};

// A fixture that does not read ends the program at once, since a test that went on would compare
// against nothing.
DaemonConfig Read(const std::string& text) {
    const ConfigReading reading = ReadConfigText(text, "config.toml", kBase);
    if (!reading.config) qFatal("the fixture does not read: %s", reading.errors.front().Text().c_str());
    return *reading.config;
}

// Holds what an edit could spoil: comments behind values and above tables, blank lines, quoted
// table names and an array over two lines.
const std::string kUserConfig = R"(# My desktop.
fps = 30   # smooth enough
volume = 80

# The big one.
[output."HDMI-1"]
scene = "~/Scenes/harbour.scene"   # the harbour at night

# Everything else.
[output."*"]
playlist = "day"

[playlist.day]
items = ["~/Scenes/meadow.scene",
         "~/Scenes/Autumn"]  # two
interval = "10m"
)";

}  // namespace

class SettingsConfigUpdate : public QObject {
    Q_OBJECT

private slots:
    void ChangedValuesAreWrittenWhereTheyStand() {
        const DaemonConfig current = Read(kUserConfig);
        // The wanted settings start as a copy, so the two differ only in the three values set
        // below.
        DaemonConfig wanted = current;
        wanted.settings.volumePercent = 55;
        wanted.outputs["HDMI-1"].scene = "/home/ada/Scenes/été.scene";
        // A changed array is written anew on one line, its paths shortened again; the comment
        // behind its closing bracket stays.
        wanted.playlists["day"].items.push_back("/srv/Scenes");
        std::string error;
        const auto update = UpdateConfigText(kUserConfig, current, wanted, kBase, error);
        QVERIFY2(update, error.c_str());
        QVERIFY(!update->rewritten);
        QCOMPARE(QString::fromStdString(update->text), QString::fromStdString(R"(# My desktop.
fps = 30   # smooth enough
volume = 55

# The big one.
[output."HDMI-1"]
scene = "~/Scenes/été.scene"   # the harbour at night

# Everything else.
[output."*"]
playlist = "day"

[playlist.day]
items = ["~/Scenes/meadow.scene", "~/Scenes/Autumn", "/srv/Scenes"]  # two
interval = "10m"
)"));
    }

    void KeysAndTablesComeAndGo() {
        const DaemonConfig current = Read(kUserConfig);
        DaemonConfig wanted = current;
        // A key below a table header would belong to that table, so new top-level keys must land
        // after volume and before the first header.
        wanted.settings.idle.mute = true;                      // a new top-level key
        wanted.settings.scaling = PictureScaling::Fit;
        // The table's header, its keys and the blank line after them go, which brings the two
        // comments together.
        wanted.outputs.erase("HDMI-1");                        // a table out, its comment above stays
        wanted.outputs["*"] = {"/home/ada/Scenes/a.scene", ""};  // playlist out, scene in
        wanted.outputs["DP-2"] = {"", "night"};                // a new table
        // The 90 seconds come out as "90s". The day playlist is unchanged, so its array keeps its
        // two lines, unlike in the test above.
        wanted.playlists["night"] = {{"/home/ada/Night"}, std::chrono::seconds(90), PlaylistOrder::Shuffle, 0.5};
        wanted.libraryFolders = {"/home/ada/Scenes"};
        std::string error;
        const auto update = UpdateConfigText(kUserConfig, current, wanted, kBase, error);
        QVERIFY2(update, error.c_str());
        QVERIFY(!update->rewritten);
        // DP-2 may stand bare in a TOML header, while "*" needs its quotes.
        QCOMPARE(QString::fromStdString(update->text), QString::fromStdString(R"(# My desktop.
fps = 30   # smooth enough
volume = 80
mute = true
scaling = "fit"

# The big one.
# Everything else.
[output."*"]
scene = "~/Scenes/a.scene"

[playlist.day]
items = ["~/Scenes/meadow.scene",
         "~/Scenes/Autumn"]  # two
interval = "10m"

[library]
folders = ["~/Scenes"]

[playlist.night]
items = ["~/Night"]
interval = "90s"
order = "shuffle"
transition = 0.5

[output.DP-2]
playlist = "night"
)"));
    }

    // Each case reads back as the wanted settings, edited in place or written afresh.
    void EveryResultReadsAsTheWantedSettings_data() {
        // The second column is the expected way: false for edited in place, true for written
        // afresh.
        QTest::addColumn<QString>("original");
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("an empty file") << "" << false;
        // What is added must begin a line of its own, or it would run into the 10.
        QTest::newRow("no newline at the end") << "fps = 10" << false;
        QTest::newRow("top-level keys before a table") << "# mine\nfps = 30\n[library]\nfolders = [\"/x\"]\n" << false;
        // TOML closes an inline table at its brace, so a later [output.left] header could not add
        // to it.
        QTest::newRow("inline tables, which cannot take a new key") << "output = { \"*\" = { scene = \"/a.scene\" } }\n" << true;
        // Here "*" has no header of its own under which a playlist key could be put.
        QTest::newRow("dotted keys") << "output.\"*\".scene = \"/a.scene\"\nvolume = 3\n" << true;
    }
    void EveryResultReadsAsTheWantedSettings() {
        QFETCH(QString, original);
        QFETCH(bool, rewritten);
        const DaemonConfig current = Read(original.toStdString());
        DaemonConfig wanted = current;
        // A fraction, so a frame rate cut to a whole number on the way would show.
        wanted.settings.framesPerSecond = 24.5;
        wanted.settings.volumePercent = 40;
        wanted.settings.idle.pauseWhenLocked = false;
        // Both outputs name the playlist "p", which has to be added below as well: a rule naming a
        // missing playlist is a config error.
        wanted.outputs["left"] = {"", "p"};
        wanted.outputs["*"] = {"", "p"};
        // The path is /x y/"quoted"\.scene: its quotes and its backslash must be escaped in the
        // file to read back unchanged.
        wanted.playlists["p"] = {{"/x y/\"quoted\"\\.scene"}, std::chrono::seconds(3600), PlaylistOrder::Sequential, 1.0};
        std::string error;
        const auto update = UpdateConfigText(original.toStdString(), current, wanted, kBase, error);
        QVERIFY2(update, error.c_str());
        QCOMPARE(update->rewritten, rewritten);
        // The whole configs are compared, so a setting changed by accident fails as well as one
        // that was lost.
        QVERIFY(Read(update->text) == wanted);
    }

    void SettingsThatMakeNoValidConfigAreRefused() {
        DaemonConfig wanted;
        wanted.playlists["empty"] = {};  // no items
        std::string error;
        // A refusal gives no update at all and names the offending key in the error.
        QVERIFY(!UpdateConfigText("", {}, wanted, kBase, error));
        QCOMPARE(QString::fromStdString(error), QString("playlist.empty.items: expected at least one document or folder"));
    }
};

// Only texts are handled, so no application object is needed.
QTEST_APPLESS_MAIN(SettingsConfigUpdate)
#include "settings_config_update_test.moc"
