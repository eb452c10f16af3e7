import QtQuick
import Tovik

// A plain text button, in `hoverColor` (when given) while the pointer is over it.
PointerButtonStyle {
    id: root

    property string title
    property color color: EnvironmentValues.palette.accent
    property var hoverColor: undefined

    text: title
    font: Fonts.of(13)

    contentItem: Text {
        objectName: "linkText"
        text: root.title
        textFormat: Text.PlainText
        font: root.font
        color: root.hovering && root.hoverColor !== undefined && root.hoverColor !== null
               ? root.hoverColor : root.color
        verticalAlignment: Text.AlignVCenter
    }
}
