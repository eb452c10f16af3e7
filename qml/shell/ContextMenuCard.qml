import QtQuick
import Tovik

// The card behind a context menu's entries: the sheet colour with a thin border, and a
// shadow like the other floating cards', so that the menu stands out from a light page
// as well as a dark one.
Item {
    id: root

    required property Palette p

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
