import QtQuick
import QtQuick.Controls.Basic as Basic
import Tovik

// The divider line of a ContextMenu, in the palette's separator colour.
Basic.MenuSeparator {
    id: root

    readonly property Palette p: EnvironmentValues.palette

    topPadding: 4
    bottomPadding: 4
    leftPadding: 8
    rightPadding: 8
    contentItem: Rectangle {
        implicitHeight: 1
        color: root.p.sep
    }
}
