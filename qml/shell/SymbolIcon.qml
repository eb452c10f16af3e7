import QtQuick
import QtQuick.Controls.impl as Impl
import Tovik

// One symbol, tinted. `size` is the symbol's point size as the views specify it; the
// drawing fills a square a little larger, as a glyph's box would.
Item {
    id: root

    property string name
    property color color: EnvironmentValues.palette.label
    property real size: 13
    readonly property real side: Math.round(size * 1.15)

    implicitWidth: side
    implicitHeight: side

    Impl.IconImage {
        anchors.centerIn: parent
        width: root.side
        height: root.side
        sourceSize.width: root.side
        sourceSize.height: root.side
        source: SymbolIcons.source(root.name)
        color: root.color
        fillMode: Image.PreserveAspectFit
    }
}
