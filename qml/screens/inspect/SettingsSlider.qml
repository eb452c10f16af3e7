import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Tovik

// A titled slider with its value text; every position it reports while moving is
// handed on at once through moved(). Reached by Tab, the arrows move it a step, and its
// handle wears the focus ring.
Column {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property string title
    property string valueText
    property real from
    property real to
    property real value
    signal moved(real position)

    spacing: 11

    RowLayout {
        width: root.width
        Text {
            text: root.title
            font: Fonts.of(13)
            color: root.p.label2
        }
        Item {
            Layout.fillWidth: true
        }
        Text {
            objectName: "valueText"
            text: root.valueText
            font: Fonts.digits(13)
            color: root.p.label
        }
    }
    Basic.Slider {
        id: slider
        objectName: "slider"
        width: root.width
        from: root.from
        to: root.to
        stepSize: 1
        snapMode: Basic.Slider.SnapAlways
        value: root.value
        onMoved: root.moved(value)
        palette.dark: root.p.accent
        palette.highlight: root.p.accent

        FocusRing {
            parent: slider.handle
            shown: slider.visualFocus
            outset: 3
            cornerRadius: slider.handle ? slider.handle.width / 2 : 0
        }
    }
}
