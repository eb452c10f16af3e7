import QtQuick
import Tovik

// A switch drawn for the administrator row; the row around it takes the clicks.
Rectangle {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property bool on: false

    implicitWidth: 38
    implicitHeight: 23
    radius: 12
    color: on ? p.accent : p.label3

    Rectangle {
        objectName: "knob"
        width: 19
        height: 19
        radius: 9.5
        anchors.verticalCenter: parent.verticalCenter
        x: root.on ? root.width - width - 2 : 2
        color: "#ffffff"
        border.width: 0.5
        border.color: Qt.rgba(0, 0, 0, 0.3)
        Behavior on x {
            NumberAnimation {
                duration: 180
                easing.type: Easing.InOutQuad
            }
        }
    }
}
