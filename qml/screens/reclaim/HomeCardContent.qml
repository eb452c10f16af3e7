import QtQuick
import Tovik

// What a Home card shows: the screen's symbol, name, a short count and a size. Its
// implicit height is that of the tallest part.
Item {
    id: root

    required property var card
    required property Palette p

    implicitHeight: Math.max(38, texts.implicitHeight)

    SymbolIcon {
        id: symbol
        x: 22
        anchors.verticalCenter: parent.verticalCenter
        width: 34
        height: 38
        name: root.card ? root.card.symbol : ""
        size: 24
        color: root.p.accent
    }
    Column {
        id: texts
        anchors.left: symbol.right
        anchors.leftMargin: 16
        anchors.right: sizeText.left
        anchors.rightMargin: 16
        anchors.verticalCenter: parent.verticalCenter
        spacing: 7
        Text {
            objectName: "cardName"
            text: root.card ? root.card.name : ""
            font: Fonts.of(14, Font.DemiBold)
            color: root.p.label
        }
        Text {
            objectName: "cardSub"
            width: parent.width
            text: root.card ? root.card.sub : ""
            textFormat: Text.PlainText
            // In a narrow window the count wraps rather than losing its words.
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font: Fonts.of(12.5)
            color: root.p.label2
        }
    }
    Text {
        id: sizeText
        objectName: "cardSize"
        anchors.right: parent.right
        anchors.rightMargin: 22
        anchors.verticalCenter: parent.verticalCenter
        text: root.card ? root.card.size : ""
        textFormat: Text.PlainText
        font: Fonts.digits(16, Font.DemiBold)
        color: root.card && root.card.muted ? root.p.label3 : root.p.label
    }
}
