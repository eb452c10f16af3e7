pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic as Basic
import Tovik

// A small pill with a symbol and a label that opens a menu of the caller's items
// (Basic.MenuItem, or HeaderMenuItem for the palette's look). It marks no current item.
// Space or Return opens the menu, the arrows move in it, Escape closes it, and the
// keyboard comes back to the pill.
PointerButtonStyle {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property string label
    property string systemImage
    default property alias content: menu.contentData
    readonly property alias menu: menu

    implicitHeight: 30
    leftPadding: 12
    rightPadding: 12
    focusRadius: 8
    onClicked: menu.open()

    background: Rectangle {
        radius: 8
        color: root.p.btn
    }
    contentItem: Row {
        spacing: 6
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: root.systemImage
            size: 11
            color: root.p.label
            Accessible.ignored: true
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            font: Fonts.of(12.5, Font.Medium)
            color: root.p.label
        }
    }

    FocusReturn {
        id: keyboard
    }
    Basic.Menu {
        id: menu
        y: root.height + 4
        padding: 4
        onAboutToShow: keyboard.remember(root)
        onClosed: keyboard.giveBack()
        background: Rectangle {
            implicitWidth: 180
            radius: 8
            color: root.p.sheet
            border.width: 1
            border.color: root.p.sep
        }
    }
}
