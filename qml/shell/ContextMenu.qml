import QtQuick
import QtQuick.Controls.Basic as Basic
import Tovik

// A context menu in the palette's colours: HeaderMenuItem entries and
// ContextMenuSeparator lines on the sheet colour with a thin border and a shadow.
Basic.Menu {
    id: root

    readonly property Palette p: EnvironmentValues.palette

    padding: 4
    background: ContextMenuCard {
        p: root.p
    }
}
