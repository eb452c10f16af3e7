import QtQuick
import Tovik

// The filled rounded button of every screen. Callers add the disabled state and, when
// they want it, dim a disabled pill themselves; a disabled pill keeps its colours.
PointerButtonStyle {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property string title
    property int role: PillRole.Accent
    property real hpad: 18
    property real radius: 8

    text: title
    implicitHeight: 32
    leftPadding: hpad
    rightPadding: hpad
    font: Fonts.of(13, Font.Medium)
    focusRadius: radius

    background: Rectangle {
        objectName: "pillFill"
        radius: root.radius
        color: {
            switch (root.role) {
            case PillRole.Neutral: return root.hovering ? root.p.btnHover : root.p.btn
            case PillRole.Destructive: return root.hovering ? root.p.redHover : root.p.red
            default: return root.hovering ? root.p.accentHover : root.p.accent
            }
        }
    }
    contentItem: Text {
        objectName: "pillText"
        text: root.title
        textFormat: Text.PlainText
        font: root.font
        color: root.role === PillRole.Neutral ? root.p.label : "#ffffff"
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
    }
}
