pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Tovik

// A scrolling page whose large header fades out as it scrolls away while a compact bar
// with the title fades in over the top. Children of the page are its content.
Item {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property string title
    property string subtitle
    property bool rescannable: false
    signal rescan()
    property Component trailing: null
    default property alias content: contentColumn.data
    readonly property alias flickable: flick
    readonly property alias follower: follower

    // How far the page has scrolled from rest at the top: 0 there, growing upward.
    readonly property real offset: flick.contentY - flick.originY
    readonly property real progress: Math.max(0, Math.min(1, offset / (subtitle.length > 0 ? 58 : 40)))

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        Basic.ScrollBar.vertical: Basic.ScrollBar {
            policy: Basic.ScrollBar.AsNeeded
        }

        Column {
            id: column
            width: flick.width
            spacing: 0

            PageHeader {
                objectName: "largeHeader"
                width: parent.width
                title: root.title
                subtitle: root.subtitle
                rescannable: root.rescannable
                onRescan: root.rescan()
                trailing: root.trailing
                opacity: 1 - root.progress
            }
            Column {
                id: contentColumn
                width: parent.width
            }
        }
    }

    // Tab scrolls the page to what it reaches, clear of the bar.
    FocusFollower {
        id: follower
        flickable: flick
        topInset: bar.height
    }

    Item {
        id: bar
        objectName: "compactBar"
        width: root.width
        height: 52
        opacity: root.progress
        enabled: root.progress > 0.5
        visible: root.progress > 0

        Rectangle {
            anchors.fill: parent
            color: root.p.content
            // Never quite opaque: Qt 6.4's software renderer does not repaint the old
            // place of an item that one jump of the page (Tab scrolling to what it
            // reaches) hides wholly under an opaque item, and leaves it on screen.
            opacity: Math.min(root.progress, 0.99)
        }
        // Takes the clicks that would otherwise reach the page beneath the bar.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }
        Row {
            x: 40
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                textFormat: Text.PlainText
                font: Fonts.of(15, Font.DemiBold)
                color: root.p.label
            }
            // The header's own button is the one Tab reaches, once.
            RescanButton {
                objectName: "barRescan"
                anchors.verticalCenter: parent.verticalCenter
                focusPolicy: Qt.NoFocus
                visible: root.rescannable
                onClicked: root.rescan()
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: root.p.sep2
            opacity: root.progress
        }
    }
}
