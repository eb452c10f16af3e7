import QtQuick
import QtQuick.Controls.Basic as Basic
import Tovik

// The circular arrow beside page titles.
PointerButtonStyle {
    id: root

    readonly property Palette p: EnvironmentValues.palette

    implicitWidth: 26
    implicitHeight: 26
    focusRadius: 13
    Accessible.name: "Rescan"
    Accessible.description: "Runs the scan again and refreshes the list"
    Basic.ToolTip.visible: hovered
    Basic.ToolTip.text: "Rescan"
    Basic.ToolTip.delay: 600

    background: Rectangle {
        objectName: "rescanCircle"
        radius: width / 2
        color: root.hovering ? root.p.btnHover : root.p.btn
    }
    contentItem: Item {
        SymbolIcon {
            objectName: "rescanArrow"
            anchors.centerIn: parent
            name: "arrow.clockwise"
            size: 13
            color: root.hovering ? root.p.label : root.p.label2
        }
    }
}
