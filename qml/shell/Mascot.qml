import QtQuick
import Tovik

// A large symbol filling the square of the smaller side of what it is given.
Item {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property string symbol
    property var tint: undefined
    readonly property real side: Math.min(width, height)
    readonly property real symbolSize: side * 0.58

    SymbolIcon {
        objectName: "mascotSymbol"
        anchors.centerIn: parent
        name: root.symbol
        size: root.symbolSize
        color: root.tint !== undefined && root.tint !== null ? root.tint : root.p.accent
    }
}
