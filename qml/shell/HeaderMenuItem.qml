import QtQuick
import QtQuick.Controls.Basic as Basic
import Tovik

// One item of a HeaderMenu or ContextMenu in the palette's colours, with an optional
// symbol before its text. A destructive item is drawn in the palette's red.
Basic.MenuItem {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property string symbol
    property bool destructive: false
    readonly property color tone: !enabled ? p.label3
                                : highlighted ? "white"
                                : destructive ? p.red : p.label

    implicitHeight: 28
    font: Fonts.of(13)
    contentItem: Row {
        leftPadding: 8
        spacing: 8
        SymbolIcon {
            objectName: "itemSymbol"
            anchors.verticalCenter: parent.verticalCenter
            visible: root.symbol.length > 0
            name: root.symbol
            size: 12
            color: root.tone
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            textFormat: Text.PlainText
            font: root.font
            color: root.tone
        }
    }
    background: Rectangle {
        radius: 5
        color: !root.highlighted ? "transparent" : root.destructive ? root.p.red : root.p.accent
    }
}
