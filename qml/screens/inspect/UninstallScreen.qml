import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Tovik
// qmllint disable unqualified

// Installed applications, their leftovers and the uninstall request. Every text and
// order comes from UninstallView; this file only lays them out.
Item {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property AppModel model
    readonly property alias view: vm

    UninstallView {
        id: vm
        model: root.model
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PageHeader {
            objectName: "uninstallHeader"
            Layout.fillWidth: true
            title: "Uninstall"
            rescannable: vm.state === "loaded"
            onRescan: vm.reload()
            trailing: vm.state === "loaded" ? toolbar : null
        }
        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: {
                switch (vm.state) {
                case "loaded": return panes
                case "failed": return failedLine
                default: return welcome
                }
            }
        }
    }

    Component {
        id: toolbar
        Row {
            spacing: 10
            Rectangle {
                objectName: "searchField"
                width: 180
                height: 30
                radius: 8
                color: root.p.btn
                FocusRing {
                    shown: search.activeFocus
                    cornerRadius: 8
                }
                Row {
                    x: 10
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 7
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "magnifyingglass"
                        size: 11
                        color: root.p.label3
                    }
                    TextInput {
                        id: search
                        objectName: "searchInput"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 180 - 20 - 7 - 13
                        text: vm.query
                        onTextEdited: vm.query = text
                        font: Fonts.of(12.5)
                        color: root.p.label
                        clip: true
                        selectByMouse: true
                        activeFocusOnTab: true
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            visible: search.text.length === 0
                            text: "Search"
                            font: search.font
                            color: root.p.label3
                        }
                    }
                }
            }
            HeaderMenu {
                objectName: "sortMenu"
                label: vm.sortLabel
                systemImage: "arrow.up.arrow.down"
                HeaderMenuItem {
                    text: "Largest first"
                    onTriggered: vm.setSort(text)
                }
                HeaderMenuItem {
                    text: "Name"
                    onTriggered: vm.setSort(text)
                }
            }
        }
    }

    Component {
        id: welcome
        ScanWelcome {
            objectName: "uninstallWelcome"
            title: "Scan installed apps"
            message: "Tovik lists the apps you've installed and the leftover files each one leaves behind."
            icon: "square.grid.2x2.fill"
            scanning: vm.state === "loading"
            onAction: vm.startLoad()
        }
    }

    Component {
        id: failedLine
        Item {
            Row {
                anchors.centerIn: parent
                spacing: 12
                Rectangle {
                    objectName: "failedMark"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: root.p.red
                }
                Text {
                    objectName: "failedText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: vm.failMessage
                    textFormat: Text.PlainText
                    font: Fonts.of(13.5)
                    color: root.p.label
                }
            }
        }
    }

    Component {
        id: panes
        RowLayout {
            spacing: 0
            Item {
                Layout.preferredWidth: 300
                Layout.fillHeight: true
                ListView {
                    id: appList
                    objectName: "appList"
                    anchors.fill: parent
                    clip: true
                    spacing: 2
                    topMargin: 6
                    bottomMargin: 30
                    model: vm.rows
                    header: UninstallListHeader {
                        view: vm
                        x: 22
                        width: appList.width - 40
                    }
                    delegate: UninstallAppRow {
                        view: vm
                        x: 22
                        width: appList.width - 40
                    }
                    Basic.ScrollBar.vertical: Basic.ScrollBar {
                        policy: Basic.ScrollBar.AsNeeded
                    }
                    Rectangle {
                        anchors.right: parent.right
                        width: 1
                        height: parent.height
                        color: root.p.sep2
                    }
                }
                // Space checks the current row, Return shows it in the pane beside.
                KeyList {
                    id: appKeys
                    objectName: "appKeys"
                    anchors.fill: parent
                    clip: true
                    count: appList.count
                    ringRadius: 9
                    // The row as it lies under the list's scroll position.
                    currentRect: {
                        const row = appList.count > currentIndex ? appList.itemAtIndex(currentIndex) : null
                        return row ? Qt.rect(row.x - appList.contentX, row.y - appList.contentY, row.width, row.height)
                                   : Qt.rect(0, 0, 0, 0)
                    }
                    onCurrentIndexChanged: appList.positionViewAtIndex(currentIndex, ListView.Contain)
                    onActiveFocusChanged: if (activeFocus) appList.positionViewAtIndex(currentIndex, ListView.Contain)
                    onToggled: (index, shift) => vm.clickCheck(vm.rows[index].id, shift)
                    onActivated: index => vm.selectApp(vm.rows[index].id)
                }
            }
            Loader {
                Layout.fillWidth: true
                Layout.fillHeight: true
                sourceComponent: vm.selectedApp ? detail : placeholder
            }
        }
    }

    Component {
        id: placeholder
        Item {
            objectName: "selectPlaceholder"
            Column {
                anchors.centerIn: parent
                spacing: 8
                SymbolIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "magnifyingglass"
                    size: 22
                    color: root.p.label3
                }
                Text {
                    text: "Select an application"
                    font: Fonts.of(13)
                    color: root.p.label3
                }
            }
        }
    }

    Component {
        id: detail
        UninstallDetail {
            objectName: "uninstallDetail"
            view: vm
            onUninstall: root.model.ask("uninstall")
        }
    }
}
