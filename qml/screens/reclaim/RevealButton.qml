import QtQuick
import QtQuick.Controls.Basic as Basic
import Tovik

// The small folder button of an installer row that shows the item in the file manager.
// The keyboard reaches it through its list (Return on the current row), not by Tab.
PointerButtonStyle {
    id: root

    focusPolicy: Qt.NoFocus
    readonly property Palette p: EnvironmentValues.palette

    implicitWidth: 26
    implicitHeight: 26
    Basic.ToolTip.visible: hovered
    Basic.ToolTip.text: PlatformText.showInFileManager
    Basic.ToolTip.delay: 600

    background: Rectangle {
        radius: 7
        color: root.hovering ? root.p.btn : "transparent"
    }
    contentItem: Item {
        SymbolIcon {
            anchors.centerIn: parent
            name: "folder"
            size: 13
            color: root.hovering ? root.p.accent : root.p.label3
        }
    }
}
