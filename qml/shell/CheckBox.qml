import QtQuick
import Tovik

// A 19 × 19 tick square; its caller makes it clickable and carries the selected state
// for assistive technologies.
Rectangle {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property bool on: false

    implicitWidth: 19
    implicitHeight: 19
    radius: 5
    color: on ? p.accent : "transparent"
    border.width: 1.4
    border.color: on ? p.accent : p.label3
    Accessible.ignored: true

    SymbolIcon {
        anchors.centerIn: parent
        name: "checkmark"
        size: 9
        color: "#ffffff"
        opacity: root.on ? 1 : 0
    }
}
