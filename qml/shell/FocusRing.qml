import QtQuick
import Tovik

// Where the keyboard is: a ring in the palette's accent around the item it is placed
// in, while `shown`. A gap of the background stays between the ring and the item, so
// that it reads on an accent fill too. A negative `outset` draws it inside the item's
// edge, for rows that fill a card which clips them.
Rectangle {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property bool shown: false
    property real outset: 4
    // The corner radius of what the ring goes around.
    property real cornerRadius: 6

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -outset
    z: 10
    visible: shown
    radius: Math.max(0, cornerRadius + outset)
    color: "transparent"
    border.width: 2
    border.color: p.accent
    Accessible.ignored: true
}
