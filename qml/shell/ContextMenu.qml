import QtQuick
import QtQuick.Controls.Basic as Basic
import Tovik

// A context menu in the palette's colours: HeaderMenuItem entries and
// ContextMenuSeparator lines on the sheet colour with a thin border and a shadow. The
// arrows move in it, Escape closes it, and the keyboard goes back where it was.
Basic.Menu {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    readonly property FocusReturn keyboard: FocusReturn {}

    padding: 4
    onAboutToShow: if (parent) keyboard.remember(parent)
    onClosed: keyboard.giveBack()
    background: ContextMenuCard {
        p: root.p
    }
}
