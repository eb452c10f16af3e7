import QtQuick
import QtQuick.Controls.Basic as Basic
import Tovik

// A context menu in the palette's colours: HeaderMenuItem entries and
// ContextMenuSeparator lines on the sheet colour with a thin border and a shadow.
Basic.Menu {
    id: root

    readonly property Palette p: EnvironmentValues.palette

    padding: 4
    // A shadow like the other floating cards', so that the menu stands out from a
    // light page as well as a dark one.
    background: Item {
        implicitWidth: 200
        CardShadow {
            objectName: "contextMenuShadow"
            target: menuCard
            cornerRadius: 8
            blur: 16
            dy: 6
            strength: 0.3
        }
        Rectangle {
            id: menuCard
            objectName: "contextMenuCard"
            anchors.fill: parent
            radius: 8
            color: root.p.sheet
            border.width: 1
            border.color: root.p.sep
        }
    }
}
