import QtQuick
import QtQuick.Window
import Tovik
// qmllint disable unqualified

// The frameless window the tray icon opens under itself, holding the panel. The panel
// is made afresh at each opening, so that each opening refreshes the model once.
Window {
    id: root

    property AppModel model
    // The application: openMainWindow(screen) and requestQuit().
    property var host: null
    property string volumeName: PlatformText.startupVolumeFallback

    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    width: 320
    height: loader.item ? (loader.item as Item).implicitHeight : 400
    color: "transparent"
    onActiveChanged: if (!active && visible) root.hide()

    Loader {
        id: loader
        anchors.fill: parent
        active: root.visible
        focus: true
        sourceComponent: MenuBarView {
            objectName: "menuBarView"
            EnvironmentValues.palette: root.model && root.model.colorScheme === "light" ? Palettes.light : Palettes.dark
            model: root.model
            volumeName: root.volumeName
            onOpenMainWindow: screen => root.host.openMainWindow(screen)
            onQuit: root.host.requestQuit()
            onCloseRequested: root.hide()
        }
    }
}
