import QtQuick
import Tovik

// The check box button of a list row. A button's click carries no modifiers, so the
// Shift state is read from the press and handed on with the click. The keyboard reaches
// it through its list (Space on the current row), not by Tab.
PointerButtonStyle {
    id: root

    focusPolicy: Qt.NoFocus
    property bool on: false
    property bool shiftOnPress: false
    signal toggled(bool shift)

    contentItem: CheckBox {
        on: root.on
    }
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: on
    onClicked: root.toggled(root.shiftOnPress)

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        // Passes the press on to the button beneath after noting Shift.
        onPressed: mouse => {
            root.shiftOnPress = (mouse.modifiers & Qt.ShiftModifier) !== 0
            mouse.accepted = false
        }
    }
}
