import QtQuick
import QtQuick.Controls.Basic as Basic
import Tovik

// One item of a HeaderMenu in the palette's colours.
Basic.MenuItem {
    id: root

    readonly property Palette p: EnvironmentValues.palette

    implicitHeight: 28
    font: Fonts.of(13)
    contentItem: Text {
        leftPadding: 8
        text: root.text
        textFormat: Text.PlainText
        font: root.font
        color: root.enabled ? root.p.label : root.p.label3
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 5
        color: root.highlighted ? root.p.accent : "transparent"
    }
}
