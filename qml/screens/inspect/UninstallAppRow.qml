import QtQuick
import QtQuick.Layouts
import Tovik

// One application of the list: its check box and, beside it, the row that selects it.
// The keyboard reaches both through the list (Space and Return on the current row).
Item {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    required property UninstallView view
    required property var modelData
    readonly property string appId: modelData.id
    // Read as a plain list: Qt 6.4's qmllint knows no array methods on a QStringList.
    readonly property var checkedIds: view.checkedIds
    readonly property bool checked: checkedIds.indexOf(appId) >= 0
    readonly property bool selected: view.selectedId === appId

    objectName: "appRow:" + modelData.name
    height: 46

    HoverFill {
        base: "transparent"
        hover: root.p.cardHover
        radius: 9
    }
    Rectangle {
        anchors.fill: parent
        radius: 9
        color: root.selected ? root.p.card : "transparent"
    }
    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 10

        CheckButton {
            objectName: "check"
            Layout.preferredWidth: 19
            Layout.preferredHeight: 19
            on: root.checked
            onToggled: (shift) => root.view.clickCheck(root.appId, shift)
            Accessible.name: root.modelData.name
            Accessible.description: root.view.checkDescription(root.checked)
        }
        PointerButtonStyle {
            objectName: "select"
            focusPolicy: Qt.NoFocus
            Layout.fillWidth: true
            Layout.fillHeight: true
            onClicked: root.view.selectApp(root.appId)
            background: Item {}
            contentItem: RowLayout {
                spacing: 12
                Column {
                    Layout.fillWidth: true
                    spacing: 5
                    Text {
                        width: parent.width
                        text: root.modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        font: Fonts.of(13, Font.Medium)
                        color: root.p.label
                    }
                    Text {
                        width: parent.width
                        text: root.modelData.secondLine
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font: Fonts.of(11.5)
                        color: root.p.label3
                    }
                }
                Text {
                    objectName: "sizeText"
                    text: root.modelData.sizeText
                    textFormat: Text.PlainText
                    font: Fonts.digits(12.5)
                    color: root.p.label2
                }
            }
        }
    }
}
