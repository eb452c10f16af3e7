import QtQuick
import Tovik

// What a clean category's summary button shows: the name and description, and at the
// trailing edge the password note, the protected text, the size and the chevron.
Item {
    id: root

    required property var row
    required property Palette p

    Column {
        anchors.left: parent.left
        anchors.right: trailing.left
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Text {
            objectName: "name"
            text: root.row.name
            textFormat: Text.PlainText
            font: Fonts.of(13.5, Font.Medium)
            color: root.p[root.row.nameRole]
        }
        Text {
            objectName: "desc"
            width: parent.width
            text: root.row.desc
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font: Fonts.of(12.5)
            color: root.p.label2
        }
    }
    Row {
        id: trailing
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 14
        Text {
            objectName: "needsPassword"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.row.sudo
            text: "Needs password"
            font: Fonts.of(12.5)
            color: root.p.label3
        }
        Text {
            objectName: "protectedText"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.row.protectedText.length > 0
            text: root.row.protectedText
            textFormat: Text.PlainText
            font: Fonts.of(12)
            color: root.p.green
        }
        Text {
            objectName: "size"
            anchors.verticalCenter: parent.verticalCenter
            width: 88
            horizontalAlignment: Text.AlignRight
            text: root.row.sizeText
            textFormat: Text.PlainText
            font: Fonts.digits(14, Font.DemiBold)
            color: root.p[root.row.sizeRole]
        }
        Chevron {
            anchors.verticalCenter: parent.verticalCenter
            open: root.row.isOpen
            size: 15
            color: root.p.label3
        }
    }
}
