import QtQuick
import QtQuick.Layouts
import Tovik

// The question asked when quitting during a removal run, as a card over the whole
// window in the style of the confirmation card. "Keep Going" is the default button
// (Return, wherever the keyboard is) and has the keyboard at first; Tab goes between
// the two buttons only. The dimmed background takes no clicks, so only a button
// answers. It comes and goes like the confirmation card.
Item {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property QuitGuard guard: null
    property bool open: true
    // 0 (gone) to 1 (shown).
    property real presence: 0
    readonly property int duration: 180

    Behavior on presence { NumberAnimation { duration: root.duration; easing.type: Easing.OutQuad } }
    Component.onCompleted: {
        presence = Qt.binding(() => root.open ? 1 : 0)
        keyboard.take(keepGoing)
    }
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

    Rectangle {
        objectName: "quitScrim"
        anchors.fill: parent
        color: root.p.scrim
        opacity: root.presence
        // Modal: nothing under the alert takes a click while it is up.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
        }
    }

    Item {
        anchors.fill: parent
        opacity: root.presence
        scale: 0.94 + 0.06 * root.presence
        enabled: root.open

        CardShadow { target: alertCard; cornerRadius: 16; blur: 40; dy: 20; strength: 0.5 }

        Rectangle {
            id: alertCard
            objectName: "quitCard"
            anchors.centerIn: parent
            width: 432
            height: column.implicitHeight + 44
            radius: 16
            color: root.p.sheet
            Accessible.role: Accessible.AlertMessage
            Accessible.name: title.text

            ColumnLayout {
                id: column
                x: 26
                y: 24
                width: parent.width - 52
                spacing: 0

                Mascot {
                    objectName: "quitMascot"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 88
                    Layout.preferredHeight: 88
                    symbol: "exclamationmark.triangle.fill"
                    tint: root.p.amber
                }
                Text {
                    id: title
                    objectName: "quitTitle"
                    Layout.fillWidth: true
                    Layout.topMargin: 14
                    text: "Tovik is still removing files"
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font: Fonts.of(15, Font.Bold)
                    color: root.p.label
                }
                Text {
                    objectName: "quitBody"
                    Layout.fillWidth: true
                    Layout.topMargin: 9
                    text: "Quitting now would stop partway through, leaving some items removed and others not. "
                          + "Stop the run first, or wait for it to finish."
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    lineHeightMode: Text.FixedHeight
                    lineHeight: 18
                    font: Fonts.of(12.5)
                    color: root.p.label2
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
        }
    }
}
