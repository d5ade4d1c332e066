// The wallpaper: the frames `lumoraplay frames` draws for this screen, or the reason it cannot
// draw them on a plain background. It stands still while a maximised or full-screen window covers
// the screen (when asked), and under the renderer's own idle rules.

import QtQuick 2.15
import QtQml.Models 2.15
import QtQuick.Window 2.15
import org.kde.taskmanager 0.1 as TaskManager
import org.lumoraplay.wallpaper 1.0 as Lumoraplay
import "RendererArguments.js" as RendererArguments

Rectangle {
    id: root
    color: "black"

    readonly property var cfg: wallpaper.configuration

    // The windows on this screen, desktop and activity that are not minimised.
    TaskManager.TasksModel {
        id: tasks
        filterByScreen: true
        screenGeometry: Qt.rect(root.Window.window ? root.Window.window.x : 0, root.Window.window ? root.Window.window.y : 0,
                                root.width, root.height)
        filterByVirtualDesktop: true
        filterByActivity: true
        filterMinimized: true
    }

    // How many of them are maximised or full screen.
    Instantiator {
        id: covering
        property int count: 0
        model: root.cfg.PauseWhenCovered ? tasks : null
        delegate: QtObject {
            readonly property bool covers: model.IsMaximized === true || model.IsFullScreen === true
            onCoversChanged: covering.count += covers ? 1 : -1
            Component.onCompleted: if (covers) covering.count += 1
            Component.onDestruction: if (covers) covering.count -= 1
        }
    }

    Lumoraplay.SharedFrame {
        id: frames
        objectName: "lumoraplayFrames"
        anchors.fill: parent
        arguments: RendererArguments.fromConfiguration(root.cfg)
        paused: root.cfg.PauseWhenCovered && covering.count > 0
        onFrameNumberChanged: if (frameNumber === 1) wallpaper.repaintNeeded()
    }

    Text {
        objectName: "lumoraplayError"
        anchors.centerIn: parent
        width: parent.width * 0.8
        visible: frames.errorText !== ""
        text: frames.errorText
        textFormat: Text.PlainText  // a path or message, never markup
        color: "white"
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
}
