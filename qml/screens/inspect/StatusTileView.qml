import QtQuick
import Tovik

// One figure of the Status screen: label, value with its unit, and a line under it.
Rectangle {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    required property var modelData

    objectName: "tile:" + modelData.label
    // The width its texts need whole; the grid gives fewer columns when a tile would
    // have less.
    implicitWidth: 44 + Math.max(label.implicitWidth, value.implicitWidth + 5 + unit.implicitWidth, sub.implicitWidth)
    implicitHeight: column.implicitHeight + 40
    radius: 12
    color: p.card

    Column {
        id: column
        x: 22
        y: 20
        width: root.width - 44
        Text {
            id: label
            objectName: "tileLabel"
            text: root.modelData.label
            font: Fonts.of(12.5)
            color: root.p.label2
        }
        Item {
            width: parent.width
            height: 14 + value.height
            Text {
                id: value
                objectName: "tileValue"
                y: 14
                text: root.modelData.value
                textFormat: Text.PlainText
                font: Fonts.digits(28, Font.Bold)
                color: root.p.label
            }
            Text {
                id: unit
                objectName: "tileUnit"
                anchors.left: value.right
                anchors.leftMargin: 5
                anchors.baseline: value.baseline
                text: root.modelData.unit
                textFormat: Text.PlainText
                font: Fonts.of(13)
                color: root.p.label2
            }
        }
        Text {
            id: sub
            objectName: "tileSub"
            width: parent.width
            topPadding: 12
            text: root.modelData.sub
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font: Fonts.of(12)
            color: root.p.label3
        }
    }
}
