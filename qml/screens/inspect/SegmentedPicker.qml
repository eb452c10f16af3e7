pragma ComponentBehavior: Bound
import QtQuick
import Tovik

// A row of segments of which one is current; picking one emits its value. For the
// keyboard the row is one Tab stop, and Left and Right pick the segment beside the
// current one.
Rectangle {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property var options: []
    property var values: []
    property string current
    signal picked(string value)

    implicitWidth: row.implicitWidth + 4
    implicitHeight: 26
    radius: 7
    color: p.btn
    activeFocusOnTab: true
    Accessible.role: Accessible.Grouping

    Keys.onLeftPressed: step(-1)
    Keys.onRightPressed: step(1)
    function step(by) {
        const next = values.indexOf(current) + by
        if (next >= 0 && next < values.length)
            picked(values[next])
    }

    FocusRing {
        shown: root.activeFocus
        cornerRadius: root.radius
    }

    Row {
        id: row
        x: 2
        anchors.verticalCenter: parent.verticalCenter
        Repeater {
            model: root.options
            delegate: PointerButtonStyle {
                id: segment
                required property string modelData
                required property int index
                readonly property bool selected: root.values[index] === root.current
                objectName: "segment:" + modelData
                height: 22
                leftPadding: 12
                rightPadding: 12
                focusPolicy: Qt.NoFocus
                onClicked: root.picked(root.values[index])
                Accessible.role: Accessible.RadioButton
                Accessible.name: modelData
                Accessible.checked: selected
                background: Rectangle {
                    radius: 5
                    color: segment.selected ? root.p.accent : "transparent"
                }
                contentItem: Text {
                    text: segment.modelData
                    font: Fonts.of(12, Font.Medium)
                    color: segment.selected ? "#ffffff" : root.p.label
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
