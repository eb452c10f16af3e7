import QtQuick
import Tovik
// qmllint disable unqualified

// Shows the screen named by the model; any id it does not know shows Home. A change of
// screen cross-fades the two screens with a 0.2 s ease-in-out; the one that left is
// unloaded once it has faded out. status and item are those of the shown screen's
// loader.
Item {
    id: root

    property AppModel model
    readonly property string screen: model ? model.screen : ""
    readonly property int status: current.status
    readonly property Item item: current.item as Item
    readonly property bool fading: fade.running
    readonly property alias fadeIn: fadeIn

    property Loader current: first
    property Loader leaving: second
    property bool ready: false

    function componentFor(id) {
        switch (id) {
        case "clean": return cleanScreen
        case "analyze": return analyzeScreen
        case "status": return statusScreen
        case "purge": return purgeScreen
        case "uninstall": return uninstallScreen
        case "installer": return installerScreen
        case "settings": return settingsScreen
        default: return homeScreen
        }
    }

    function holdsFocus(item) {
        for (let it = Window.activeFocusItem; it !== null; it = it.parent) {
            if (it === item)
                return true
        }
        return false
    }

    // Only controls have a ring to show.
    function showsRing(item) {
        return item.visualFocus === true
    }

    function show() {
        const wanted = componentFor(screen)
        if (!ready || current.sourceComponent === wanted)
            return
        // The keyboard in the screen that leaves moves to the first control of the one
        // that comes.
        const keyboardHere = holdsFocus(current)
        const visibly = keyboardHere && showsRing(Window.activeFocusItem)
        fade.stop()
        const incoming = leaving
        leaving = current
        // Coming back to the screen that is still fading out fades it back in from where
        // it is; any other screen starts from nothing.
        if (incoming.sourceComponent !== wanted) {
            incoming.opacity = 0
            incoming.sourceComponent = wanted
        }
        current = incoming
        // The screen that leaves also goes after the new one among the router's
        // children, so that a search by name from the window finds the shown screen.
        leaving.parent = null
        leaving.parent = root
        if (keyboardHere) {
            const first = FocusChain.firstStopIn(current)
            if (first)
                first.forceActiveFocus(visibly ? Qt.TabFocusReason : Qt.OtherFocusReason)
            else
                current.forceActiveFocus()
        }
        fade.restart()
    }

    onScreenChanged: show()
    Component.onCompleted: {
        first.sourceComponent = componentFor(screen)
        ready = true
    }

    Loader {
        id: first
        width: root.width
        height: root.height
        z: root.current === first ? 1 : 0
        enabled: root.current === first
    }
    Loader {
        id: second
        width: root.width
        height: root.height
        opacity: 0
        z: root.current === second ? 1 : 0
        enabled: root.current === second
    }

    ParallelAnimation {
        id: fade
        NumberAnimation {
            id: fadeIn
            target: root.current
            property: "opacity"
            to: 1
            duration: 200
            easing.type: Easing.InOutQuad
        }
        NumberAnimation {
            target: root.leaving
            property: "opacity"
            to: 0
            duration: fadeIn.duration
            easing.type: Easing.InOutQuad
        }
        onFinished: root.leaving.sourceComponent = null
    }

    Component { id: homeScreen; HomeScreen { objectName: "homeScreen"; model: root.model } }
    Component { id: cleanScreen; CleanScreen { objectName: "cleanScreen"; model: root.model } }
    Component { id: analyzeScreen; AnalyzeScreen { objectName: "analyzeScreen"; model: root.model; home: ShellText.homePath() } }
    Component { id: statusScreen; StatusScreen { objectName: "statusScreen"; model: root.model } }
    Component { id: purgeScreen; PurgeScreen { objectName: "purgeScreen"; model: root.model } }
    Component { id: uninstallScreen; UninstallScreen { objectName: "uninstallScreen"; model: root.model } }
    Component { id: installerScreen; InstallerScreen { objectName: "installerScreen"; model: root.model } }
    Component { id: settingsScreen; SettingsScreen { objectName: "settingsScreen"; model: root.model } }
}
