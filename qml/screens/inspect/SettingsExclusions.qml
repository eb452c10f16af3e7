pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tovik

// The "Never touch these" list, its add field and the live verdict on the field.
SettingsCard {
    id: root

    property AppModel model
    required property SettingsView view

    objectName: "exclusions"
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: root.width

        Repeater {
            model: root.model ? root.model.whitelist : []
            delegate: Item {
                id: entryRow
                required property string modelData
                objectName: "exclusion:" + modelData
                width: column.width
                height: 48
                RowLayout {
                    x: 18
                    width: parent.width - 36
                    height: parent.height
                    spacing: 14
                    Text {
                        Layout.fillWidth: true
                        text: entryRow.modelData
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        font: Fonts.of(13)
                        color: root.p.label
                    }
                    PointerButtonStyle {
                        id: remove
                        objectName: "removeLink"
                        onClicked: root.model.removeExclusion(entryRow.modelData)
                        contentItem: Text {
                            text: "Remove"
                            font: Fonts.of(13)
                            color: remove.hovering ? root.p.red : root.p.label3
                        }
                    }
                }
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 1
                    color: root.p.sep2
                }
            }
        }
        Item {
            width: column.width
            height: 48
            // Around the field, from outside it: the field clips what it holds.
            FocusRing {
                anchors.fill: undefined
                x: fieldRow.x + field.x - outset
                y: fieldRow.y + field.y - outset
                width: field.width + 2 * outset
                height: field.height + 2 * outset
                shown: field.activeFocus
                outset: 8
                cornerRadius: 0
            }
            RowLayout {
                id: fieldRow
                x: 18
                width: parent.width - 36
                height: parent.height
                spacing: 12
                TextInput {
                    id: field
                    objectName: "exclusionField"
                    Layout.fillWidth: true
                    text: root.model ? root.model.wlDraft : ""
                    onTextEdited: root.model.wlDraft = text
                    onAccepted: root.model.addExclusion()
                    font: Fonts.of(13)
                    color: root.p.label
                    clip: true
                    selectByMouse: true
                    activeFocusOnTab: true
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: field.text.length === 0
                        text: "Add a folder or file to never touch"
                        font: field.font
                        color: root.p.label3
                    }
                }
                LinkButton {
                    objectName: "addButton"
                    title: "Add"
                    color: root.p.accent
                    font: Fonts.of(13, Font.Medium)
                    enabled: !root.view.addBlocked
                    opacity: enabled ? 1 : 0.45
                    onClicked: root.model.addExclusion()
                }
            }
        }
        Item {
            objectName: "exclusionWarning"
            visible: root.view.exclusionError.length > 0
            width: column.width
            height: visible ? warningRow.implicitHeight + 14 : 0
            RowLayout {
                id: warningRow
                x: 18
                width: parent.width - 36
                spacing: 8
                SymbolIcon {
                    name: "exclamationmark.triangle.fill"
                    size: 11
                    color: root.p.amber
                    Accessible.ignored: true
                }
                Text {
                    objectName: "warningText"
                    Layout.fillWidth: true
                    text: root.view.exclusionError
                    textFormat: Text.PlainText
                    font: Fonts.of(12.5)
                    color: root.p.label2
                }
            }
        }
    }
}
