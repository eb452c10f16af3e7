pragma ComponentBehavior: Bound
import QtQuick
import Tovik

// A small indeterminate progress spinner drawn in the palette's secondary text colour.
Item {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property color color: p.label2
    property real size: 16

    implicitWidth: size
    implicitHeight: size

    // A spinner in a window nobody sees does not turn.
    WindowExposure {
        id: exposure
        window: root.Window.window
    }

    Item {
        id: wheel
        anchors.fill: parent

        Repeater {
            model: 8
            Rectangle {
                id: spoke
                required property int index
                x: (wheel.width - width) / 2
                y: 0
                width: Math.max(1.5, root.size / 9)
                height: root.size * 0.3
                radius: width / 2
                color: root.color
                opacity: 0.25 + 0.75 * index / 7
                transform: Rotation {
                    origin.x: spoke.width / 2
                    origin.y: root.size / 2
                    angle: spoke.index * 45
                }
            }
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 900
            loops: Animation.Infinite
            running: root.visible && exposure.exposed
        }
    }
}
