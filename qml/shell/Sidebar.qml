pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Tovik

// The eight screens with their size chips, the Empty Trash row and the version lines.
Rectangle {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property AppModel model

    SidebarView {
        id: vm
        model: root.model
    }

    color: p.sidebar

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // No room is kept for a title bar: the window manager draws its own above the
        // content, so the list starts at the top.
        Basic.ScrollView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: availableWidth

            // Up and Down go from row to row, as Tab does.
            Column {
                id: navColumn
                x: 12
                y: 6
                width: root.width - 24
                spacing: 4
                Keys.onUpPressed: arrows.step(false)
                Keys.onDownPressed: arrows.step(true)
                ArrowFocus {
                    id: arrows
                    scope: navColumn
                }
                Repeater {
                    model: NavItem.all
                    Column {
                        id: entry
                        required property var modelData
                        width: parent.width
                        Text {
                            visible: entry.modelData.head.length > 0
                            leftPadding: 16
                            rightPadding: 16
                            topPadding: 18
                            bottomPadding: 8
                            text: entry.modelData.head.toUpperCase()
                            font: Fonts.of(11.5, Font.DemiBold, 0.6)
                            color: root.p.label3
                        }
                        NavRow {
                            objectName: "nav_" + entry.modelData.id
                            width: parent.width
                            item: entry.modelData
                            chip: vm.chips[entry.modelData.id] ?? ""
                            active: root.model !== null && root.model.screen === entry.modelData.id
                            onClicked: root.model.go(entry.modelData.id)
                        }
                    }
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.topMargin: 14
            Layout.bottomMargin: 18
            spacing: 12

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: root.p.sep
            }
            PointerButtonStyle {
                id: emptyTrashRow
                objectName: "emptyTrashRow"
                Layout.fillWidth: true
                visible: vm.showEmptyTrash
                implicitHeight: 34
                leftPadding: 12
                rightPadding: 12
                focusRadius: 8
                Accessible.name: "Empty Trash"
                background: Rectangle {
                    radius: 8
                    color: root.p.btn
                }
                contentItem: RowLayout {
                    spacing: 8
                    SymbolIcon { name: "trash"; size: 13; color: root.p.accent }
                    Text {
                        text: "Empty Trash"
                        font: Fonts.of(13, Font.Medium)
                        color: root.p.label
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        objectName: "emptyTrashBytes"
                        text: vm.trashBytesText
                        font: Fonts.digits(12)
                        color: root.p.label3
                    }
                }
                onClicked: vm.emptyTrash()
            }
            Text {
                objectName: "versionLines"
                text: vm.versionLines
                textFormat: Text.PlainText
                lineHeightMode: Text.FixedHeight
                lineHeight: 17
                font: Fonts.of(12)
                color: root.p.label3
            }
        }
    }
}
