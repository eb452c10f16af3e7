import QtQuick
import Tovik

// The empty state before a first scan: symbol, title, message and a "Scan" button, or a
// spinner with "Scanning…" while the scan runs.
Item {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property string title
    property string message
    property string icon
    property bool scanning: false

    signal action()

    implicitWidth: column.implicitWidth + 80
    implicitHeight: column.implicitHeight + 80

    Column {
        id: column
        anchors.centerIn: parent
        spacing: 18

        SymbolIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: root.icon
            size: 44
            color: root.p.accent
        }
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.title
                textFormat: Text.PlainText
                font: Fonts.of(19, Font.DemiBold)
                color: root.p.label
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.max(0, Math.min(400, root.width - 80))
                text: root.message
                textFormat: Text.PlainText
                font: Fonts.of(13.5)
                color: root.p.label2
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: 19
            }
        }
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: root.scanning ? scanningRow.implicitWidth : scanButton.implicitWidth
            height: 4 + (root.scanning ? scanningRow.implicitHeight : scanButton.implicitHeight)

            PillButton {
                id: scanButton
                objectName: "scanButton"
                y: 4
                visible: !root.scanning
                title: "Scan"
                role: PillRole.Accent
                implicitHeight: 40
                hpad: 32
                radius: 10
                font: Fonts.of(15, Font.DemiBold)
                onClicked: {
                    // The button gives way to the spinner: the keyboard waits there for
                    // the results, then goes to the control of theirs nearest to it.
                    const keyboard = activeFocus
                    const visibly = visualFocus
                    root.action()
                    if (keyboard && root.scanning)
                        scanningRow.forceActiveFocus(visibly ? Qt.TabFocusReason : Qt.OtherFocusReason)
                }
            }
            Row {
                id: scanningRow
                objectName: "scanningRow"
                y: 4
                visible: root.scanning
                spacing: 9
                Accessible.role: Accessible.StaticText
                Accessible.name: "Scanning…"
                Spinner {
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Scanning…"
                    font: Fonts.of(13.5)
                    color: root.p.label2
                }
            }
        }
    }
}
