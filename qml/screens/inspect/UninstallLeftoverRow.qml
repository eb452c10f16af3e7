pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Tovik

// One place where the selected application keeps files; open, it shows the path and,
// for a shared place, why it is kept.
Column {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    required property UninstallView view
    required property var modelData
    readonly property bool open: view.openLoc === modelData.loc

    objectName: "leftoverRow:" + modelData.loc

    // A row too narrow for the tag beside the place's name and its figures puts the
    // tag on a line of its own under the name.
    readonly property bool tagBelow: width < 460

    PointerButtonStyle {
        id: button
        objectName: "leftoverButton"
        width: root.width
        height: root.modelData.shared && root.tagBelow ? 58 : 46
        leftPadding: 18
        rightPadding: 18
        // The card clips its rows: the ring goes inside the row.
        focusOutset: -3
        onClicked: root.view.toggleLeftover(root.modelData.loc)
        background: Item {
            HoverFill {
                base: "transparent"
                hover: root.p.cardHover
                radius: 0
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: root.p.sep2
            }
        }
        // A long tag elides in its middle (it ends in a path) rather than push the
        // count, the size and the chevron out of the row; hovering shows it whole.
        contentItem: GridLayout {
            columns: 6
            rowSpacing: 2
            columnSpacing: 14
            Text {
                Layout.row: 0
                Layout.column: 0
                Layout.columnSpan: root.tagBelow ? 3 : 1
                Layout.fillWidth: root.tagBelow
                text: root.modelData.loc
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Fonts.of(13)
                color: root.modelData.shared ? root.p.label3 : root.p.label
            }
            Text {
                objectName: "sharingTag"
                Layout.row: root.tagBelow ? 1 : 0
                Layout.column: root.tagBelow ? 0 : 1
                Layout.columnSpan: root.tagBelow ? 6 : 1
                Layout.fillWidth: true
                Layout.maximumWidth: root.tagBelow ? root.width : implicitWidth
                elide: Text.ElideMiddle
                visible: root.modelData.shared
                Basic.ToolTip.visible: button.hovered && truncated
                Basic.ToolTip.text: root.modelData.tag
                Basic.ToolTip.delay: 600
                text: root.modelData.tag
                textFormat: Text.PlainText
                font: Fonts.of(11.5)
                color: root.p.amber
            }
            Item {
                Layout.row: 0
                Layout.column: 2
                Layout.fillWidth: true
                visible: !root.tagBelow
            }
            Text {
                Layout.row: 0
                Layout.column: 3
                objectName: "leftoverCount"
                text: root.modelData.countText
                font: Fonts.of(12.5)
                color: root.p.label3
            }
            Text {
                Layout.row: 0
                Layout.column: 4
                objectName: "leftoverSize"
                Layout.preferredWidth: 74
                horizontalAlignment: Text.AlignRight
                text: root.modelData.sizeText
                font: Fonts.digits(13)
                color: root.modelData.shared ? root.p.label3 : root.p.label2
            }
            Chevron {
                Layout.row: 0
                Layout.column: 5
                open: root.open
                size: 14
                color: root.p.label3
            }
        }
    }
    Rectangle {
        objectName: "openPart"
        visible: root.open
        width: root.width
        height: visible ? openColumn.implicitHeight + 22 : 0
        color: root.p.well
        Column {
            id: openColumn
            x: 18
            y: 11
            width: parent.width - 36
            spacing: 6
            Text {
                objectName: "leftoverPath"
                width: parent.width
                text: root.modelData.path
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                font: Fonts.of(12.5)
                color: root.p.label2
            }
            // What goes with it: the rest of a launcher entry, another spelling of the folder.
            Repeater {
                model: root.modelData.morePaths
                delegate: Text {
                    required property string modelData
                    objectName: "leftoverMorePath"
                    width: openColumn.width
                    text: modelData
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    font: Fonts.of(12.5)
                    color: root.p.label2
                }
            }
            Text {
                objectName: "sharingNote"
                visible: root.modelData.shared
                width: parent.width
                text: root.modelData.note
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Fonts.of(11.5)
                color: root.p.label3
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: root.modelData.last ? "transparent" : root.p.sep2
        }
    }
}
