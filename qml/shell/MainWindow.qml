import QtQuick
import QtQuick.Window
import Tovik

// The main window: 1220 × 812 at first, never smaller than 980 × 660.
Window {
    id: root

    property var model: null
    property QuitGuard quitGuard: null

    width: 1220
    height: 812
    minimumWidth: 980
    minimumHeight: 660
    title: "Tovik"
    color: rootView.color

    TovikRootView {
        id: rootView
        objectName: "rootView"
        anchors.fill: parent
        model: root.model
        quitGuard: root.quitGuard
    }
    Shortcut {
        sequence: StandardKey.Quit
        onActivated: if (root.quitGuard) root.quitGuard.requestQuit()
    }
}
