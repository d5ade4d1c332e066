// The wallpaper's page in "Configure Desktop and Wallpaper": the scene or playlist folder, the
// frame rate, the sound and the pause rules. Plasma keeps them per screen and activity.

import QtQuick 2.15
import QtQuick.Controls 2.15 as QQC2
import QtQuick.Dialogs 1.3 as Dialogs
import QtQuick.Layouts 1.15
import org.kde.kirigami 2.5 as Kirigami
import org.lumoraplay.wallpaper 1.0 as Lumoraplay
import "RendererArguments.js" as RendererArguments

Kirigami.FormLayout {
    id: root
    twinFormLayouts: parentLayout

    property string cfg_Scene
    property string cfg_Playlist
    property alias cfg_PlaylistInterval: interval.value
    property alias cfg_Shuffle: shuffle.checked
    property alias cfg_Fps: fps.value
    property alias cfg_Volume: volume.value
    property alias cfg_Mute: mute.checked
    property alias cfg_PauseWhenCovered: pauseWhenCovered.checked
    property alias cfg_PauseWhenLocked: pauseWhenLocked.checked
    property alias cfg_PauseInPowerSaver: pauseInPowerSaver.checked
    property string cfg_OnBattery

    RowLayout {
        Kirigami.FormData.label: "Scene:"
        QQC2.TextField {
            id: scene
            Layout.minimumWidth: Kirigami.Units.gridUnit * 16
            text: root.cfg_Scene
            placeholderText: "The demo scene"
            onEditingFinished: root.cfg_Scene = text
        }
        QQC2.Button {
            text: "Choose…"
            onClicked: sceneDialog.open()
        }
    }

    RowLayout {
        Kirigami.FormData.label: "Playlist folder:"
        QQC2.TextField {
            id: playlist
            Layout.minimumWidth: Kirigami.Units.gridUnit * 16
            text: root.cfg_Playlist
            placeholderText: "None: play the scene"
            onEditingFinished: root.cfg_Playlist = text
        }
        QQC2.Button {
            text: "Choose…"
            onClicked: playlistDialog.open()
        }
    }

    QQC2.SpinBox {
        id: interval
        Kirigami.FormData.label: "Minutes per document:"
        enabled: root.cfg_Playlist !== ""
        from: 1
        to: 10080
    }

    QQC2.CheckBox {
        id: shuffle
        enabled: root.cfg_Playlist !== ""
        text: "Shuffle"
    }

    QQC2.SpinBox {
        id: fps
        Kirigami.FormData.label: "Frames per second:"
        from: 1
        to: 240
    }

    RowLayout {
        Kirigami.FormData.label: "Volume:"
        QQC2.SpinBox {
            id: volume
            from: 0
            to: 100
        }
        QQC2.CheckBox {
            id: mute
            text: "Mute"
        }
    }

    QQC2.CheckBox {
        id: pauseWhenCovered
        Kirigami.FormData.label: "Stand still:"
        text: "While a maximised or full-screen window covers the screen"
    }
    QQC2.CheckBox {
        id: pauseWhenLocked
        text: "While the session is locked or the screen blanked"
    }
    QQC2.CheckBox {
        id: pauseInPowerSaver
        text: "In power-saver mode"
    }
    QQC2.ComboBox {
        id: onBattery
        Kirigami.FormData.label: "On battery:"
        readonly property var rules: ["pause", "reduce", "ignore"]
        model: ["Stand still", "Draw lighter (10 fps, half scale)", "Go on"]
        currentIndex: Math.max(0, rules.indexOf(root.cfg_OnBattery))
        onActivated: root.cfg_OnBattery = rules[index]
    }

    // A small preview, which also shows why a scene does not load.
    Rectangle {
        Kirigami.FormData.label: "Preview:"
        implicitWidth: Kirigami.Units.gridUnit * 16
        implicitHeight: implicitWidth * 3 / 4
        color: "black"
        Lumoraplay.SharedFrame {
            id: preview
            objectName: "lumoraplayPreview"
            anchors.fill: parent
            arguments: RendererArguments.fromConfiguration({Fps: 10, Volume: 0, Mute: true, OnBattery: "ignore",
                                                            PauseWhenLocked: true, PauseInPowerSaver: true,
                                                            Playlist: root.cfg_Playlist, PlaylistInterval: root.cfg_PlaylistInterval,
                                                            Shuffle: false, Scene: root.cfg_Scene})
        }
        QQC2.Label {
            anchors.fill: parent
            anchors.margins: Kirigami.Units.smallSpacing
            visible: preview.errorText !== ""
            text: preview.errorText
            textFormat: Text.PlainText  // a path or message, never markup
            color: "white"
            wrapMode: Text.Wrap
        }
    }

    Dialogs.FileDialog {
        id: sceneDialog
        title: "Choose a scene document"
        nameFilters: ["Scene documents (*.scene)", "All files (*)"]
        onAccepted: root.cfg_Scene = RendererArguments.pathOf(fileUrl)
    }
    Dialogs.FileDialog {
        id: playlistDialog
        title: "Choose a folder of scene documents"
        selectFolder: true
        onAccepted: root.cfg_Playlist = RendererArguments.pathOf(fileUrl)
    }
}
