import QtQuick
import Tovik

// A plain text button, in `hoverColor` (when given) while the pointer is over it. Given
// less width than its text needs, the text elides as `elide` says.
PointerButtonStyle {
    id: root

    property string title
    property color color: EnvironmentValues.palette.accent
    property var hoverColor: undefined
    property int elide: Text.ElideNone

    text: title
    font: Fonts.of(13)

    contentItem: Text {
        objectName: "linkText"
        text: root.title
        textFormat: Text.PlainText
        font: root.font
        elide: root.elide
        color: root.hovering && root.hoverColor !== undefined && root.hoverColor !== null
               ? root.hoverColor : root.color
        verticalAlignment: Text.AlignVCenter
    }
}
