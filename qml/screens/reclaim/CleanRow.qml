pragma ComponentBehavior: Bound
import QtQuick
import Tovik

// One clean category: a check box, a summary that opens the path list, and while open
// the first paths with their state and size. Every figure comes from `row`.
Column {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    required property var row
    signal clicked(bool shift)
    signal toggleOpen()

    objectName: "cleanRow:" + row.id
    spacing: 0

    Item {
        id: header
        objectName: "header"
        width: root.width
        height: 64

        CheckButton {
            id: check
            objectName: "check"
            x: 18
            anchors.verticalCenter: parent.verticalCenter
            on: root.row.isSelected
            enabled: root.row.checkEnabled
            opacity: root.row.checkOpacity
            Accessible.name: root.row.name
            Accessible.description: root.row.checkDescription
            onToggled: shift => root.clicked(shift)
        }
        PointerButtonStyle {
            id: summary
            objectName: "summary"
            x: check.x + check.width + 14
            width: root.width - x - 18
            height: 64
            // Return on the list's current row opens it.
            focusPolicy: Qt.NoFocus
            Accessible.role: Accessible.Button
            Accessible.name: root.row.summaryLabel
            Accessible.description: root.row.summaryHint
            onClicked: root.toggleOpen()

            contentItem: CleanRowSummary {
                row: root.row
                p: root.p
            }
        }
        Rectangle {
            objectName: "headerRule"
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: root.row.headerRule ? root.p.sep2 : "transparent"
        }
    }

    Rectangle {
        objectName: "pathList"
        visible: root.row.isOpen
        width: root.width
        height: visible ? paths.height + 6 + 10 : 0
        color: root.p.well

        Column {
            id: paths
            x: 51
            y: 6
            width: parent.width - 51 - 18
            Repeater {
                model: root.row.pathLines
                Item {
                    id: line
                    required property var modelData
                    width: paths.width
                    height: Math.max(pathText.implicitHeight, sizeText.implicitHeight) + 18
                    Text {
                        id: pathText
                        objectName: "pathText"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 78 - 14 - (stateText.visible ? stateText.implicitWidth + 14 : 0)
                        text: line.modelData.text
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        font: Fonts.of(12.5)
                        color: root.p[line.modelData.textRole]
                    }
                    Text {
                        id: stateText
                        objectName: "pathState"
                        anchors.right: sizeText.left
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        visible: line.modelData.state.length > 0
                        text: line.modelData.state
                        font: Fonts.of(12)
                        color: visible ? root.p[line.modelData.stateRole] : "transparent"
                    }
                    Text {
                        id: sizeText
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 78
                        horizontalAlignment: Text.AlignRight
                        text: line.modelData.size
                        font: Fonts.digits(12.5)
                        color: root.p.label2
                    }
                }
            }
            Text {
                objectName: "moreLine"
                visible: root.row.moreLine.length > 0
                width: parent.width
                topPadding: 9
                bottomPadding: 9
                text: root.row.moreLine
                font: Fonts.of(12)
                color: root.p.label3
            }
        }
        Rectangle {
            objectName: "listRule"
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: root.row.listRule ? root.p.sep2 : "transparent"
        }
    }
}
