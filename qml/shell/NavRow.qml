import QtQuick
import QtQuick.Layouts
import Tovik

// One sidebar entry: icon, label and an optional size chip; filled with the accent
// colour when its screen is shown.
PointerButtonStyle {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property var item: ({ id: "", label: "", symbol: "circle" })
    property string chip
    property bool active: false

    implicitHeight: 46
    leftPadding: 12
    rightPadding: 12
    focusRadius: 10
    Accessible.name: item.label

    background: Rectangle {
        objectName: "navFill"
        radius: 10
        color: root.active ? root.p.accent : root.hovering ? root.p.btn : "transparent"
    }
    contentItem: RowLayout {
        spacing: 12
        Item {
            implicitWidth: 24
            implicitHeight: 24
            SymbolIcon {
                anchors.centerIn: parent
                name: root.item.symbol
                size: 16
                color: root.active ? "#ffffff" : root.p.accent
            }
        }
        Text {
            objectName: "navLabel"
            text: root.item.label
            font: Fonts.of(14, root.active ? Font.DemiBold : Font.Normal)
            color: root.active ? "#ffffff" : root.p.label
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "navChip"
            visible: root.chip.length > 0
            text: root.chip
            font: Fonts.digits(12)
            color: root.active ? Qt.rgba(1, 1, 1, 0.85) : root.p.label3
        }
    }
}
