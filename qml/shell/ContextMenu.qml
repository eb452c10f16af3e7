import QtQuick
import QtQuick.Controls.Basic as Basic
import Tovik

// A context menu in the palette's colours: HeaderMenuItem entries and
// ContextMenuSeparator lines on the sheet colour with a thin border.
Basic.Menu {
    id: root

    readonly property Palette p: EnvironmentValues.palette

    padding: 4
    background: Rectangle {
        implicitWidth: 200
        radius: 8
        color: root.p.sheet
        border.width: 1
        border.color: root.p.sep
    }
}
