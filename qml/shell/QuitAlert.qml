import QtQuick
import QtQuick.Layouts
import Tovik

// The question asked when quitting during a removal run, in the confirmation card's
// frame. "Keep Going" is the default button
// (Return, wherever the keyboard is) and has the keyboard at first; Tab goes between
// the two buttons only. The dimmed background takes no clicks, so only a button
// answers.
ModalFrame {
    id: root

    property QuitGuard guard: null

    namePrefix: "quit"
    cardRole: Accessible.AlertMessage
    symbol: "exclamationmark.triangle.fill"
    mascotTint: root.p.amber
    title: "Tovik is still removing files"
    body: "Quitting now would stop partway through, leaving some items removed and others not. "
          + "Stop the run first, or wait for it to finish."

    Component.onCompleted: keyboard.take(keepGoing)
    onOpenChanged: open ? keyboard.take(keepGoing) : keyboard.giveBack()
    Component.onDestruction: keyboard.giveBack()

    FocusReturn {
        id: keyboard
    }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: root.open
        onActivated: keepGoing.clicked()
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 20
        spacing: 10
        Item { Layout.fillWidth: true }
        PillButton {
            id: stopButton
            objectName: "quitStop"
            title: "Stop and Quit"
            role: PillRole.Neutral
            hpad: 18
            radius: 8
            font: Fonts.of(13, Font.Medium)
            KeyNavigation.tab: keepGoing
            KeyNavigation.backtab: keepGoing
            onClicked: if (root.guard) root.guard.stopAndQuit()
        }
        // The default button, on the trailing side.
        PillButton {
            id: keepGoing
            objectName: "quitKeepGoing"
            title: "Keep Going"
            role: PillRole.Accent
            hpad: 18
            radius: 8
            font: Fonts.of(13, Font.DemiBold)
            KeyNavigation.tab: stopButton
            KeyNavigation.backtab: stopButton
            onClicked: if (root.guard) root.guard.keepGoing()
        }
    }
}
