import QtQuick
import QtQuick.Window
import Tovik

// The main window: 1220 × 812 at first, never smaller than 980 × 660, where its screen
// has room for them; the application keeps it inside a smaller screen (MainWindowFit).
Window {
    id: root

    property AppModel model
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
    // Brings the window forward, after switching to the screen when one is given.
    function bringForward(screen) {
        if (screen.length > 0 && root.model)
            root.model.go(screen)
        root.show()
        root.raise()
        root.requestActivate()
    }

    // The keys the tray panel shows beside its rows. They belong to the application, so
    // they also work while the panel has the keyboard, as a menu bar's would.
    Shortcut {
        sequence: "Ctrl+O"
        context: Qt.ApplicationShortcut
        onActivated: root.bringForward("")
    }
    Shortcut {
        sequence: "Ctrl+,"
        context: Qt.ApplicationShortcut
        onActivated: root.bringForward("settings")
    }
    Shortcut {
        // The engine has StandardKey; the linter of Qt 6.4 does not know it.
        sequence: StandardKey.Quit // qmllint disable unqualified
        context: Qt.ApplicationShortcut
        onActivated: if (root.quitGuard) root.quitGuard.requestQuit()
    }
}
