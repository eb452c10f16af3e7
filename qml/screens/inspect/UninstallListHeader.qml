import QtQuick
import Tovik

// The counts over the application list and the select-all link.
Item {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    required property UninstallView view

    implicitHeight: column.implicitHeight + 14

    Column {
        id: column
        x: 12
        width: root.width - 24
        spacing: 7
        Row {
            spacing: 6
            Text {
                objectName: "countText"
                anchors.verticalCenter: parent.verticalCenter
                text: root.view.countText
                font: Fonts.of(13, Font.DemiBold)
                color: root.p.label2
            }
            Text {
                objectName: "selectedText"
                anchors.verticalCenter: parent.verticalCenter
                visible: text.length > 0
                text: root.view.selectedText
                font: Fonts.of(12.5)
                color: root.p.accent
            }
        }
        Item {
            width: parent.width
            height: link.implicitHeight
            visible: root.view.showSelectAll
            LinkButton {
                id: link
                objectName: "selectAllLink"
                anchors.right: parent.right
                title: root.view.selectAllText
                color: root.p.accent
                font: Fonts.of(12, Font.Medium)
                onClicked: root.view.toggleAll()
            }
        }
    }
}
