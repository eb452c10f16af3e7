import QtQuick
import Tovik
// qmllint disable unqualified

// Disk images and packages left after installing: scan, sort, pick and remove them.
ReclaimListPage {
    id: root

    page: InstallerPage {
        id: installers
        model: root.model
    }
    title: "Installers"
    subtitle: "Disk images and packages you already installed from. You can download them again if you ever need to."
    welcomeTitle: "Scan for installers"
    welcomeMessage: "Tovik finds the disk images and packages left in your Downloads and other folders after you installed from them."
    welcomeSymbol: "opticaldisc.fill"
    onScanRequested: root.model.scanInstallers()
    onRescanRequested: root.model.scanInstallers()
    onRowToggled: (index, shift) => installers.click(index, shift)
    onRowActivated: index => root.model.revealInFinder(installers.rows.rowAt(index).path)
    onRowMenuRequested: (index, row) => {
        if (row)
            row.openMenu()
    }

    aboveCard: Component {
        Item {
            width: parent ? parent.width : 0
            implicitHeight: notice.visible ? notice.implicitHeight + 14 : 0
            AccessNotice {
                id: notice
                objectName: "accessNotice"
                x: 40
                width: parent.width - 80
                blocked: root.model ? root.model.blockedLocations : []
                onOpenPrivacySettings: root.model.openAccessSettings()
            }
        }
    }

    rowHeight: 60
    rowDelegate: Component {
        Item {
            id: rowItem
            required property var row
            required property int index
            objectName: "installerRow:" + row.name
            width: ListView.view ? ListView.view.width : 0
            height: 60

            Row {
                x: 18
                width: parent.width - 36
                height: parent.height
                spacing: 14

                CheckButton {
                    objectName: "check"
                    anchors.verticalCenter: parent.verticalCenter
                    on: rowItem.row.checkOn
                    Accessible.name: rowItem.row.name
                    Accessible.description: rowItem.row.description
                    onToggled: shift => installers.click(rowItem.index, shift)
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 19 - 26 - 82 - 3 * 14
                    spacing: 6
                    Text {
                        objectName: "name"
                        width: parent.width
                        text: rowItem.row.name
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        font: Fonts.of(13.5, Font.Medium)
                        color: root.p.label
                    }
                    Text {
                        objectName: "detail"
                        width: parent.width
                        text: rowItem.row.detail
                        textFormat: Text.PlainText
                        elide: Text.ElideMiddle
                        font: Fonts.of(12.5)
                        color: root.p.label3
                    }
                }
                RevealButton {
                    objectName: "reveal"
                    anchors.verticalCenter: parent.verticalCenter
                    onClicked: root.model.revealInFinder(rowItem.row.path)
                }
                Text {
                    objectName: "size"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 82
                    horizontalAlignment: Text.AlignRight
                    text: rowItem.row.size
                    textFormat: Text.PlainText
                    font: Fonts.digits(14, Font.DemiBold)
                    color: root.p.label
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: rowItem.row.isLast ? "transparent" : root.p.sep2
            }
            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: contextMenu.popup()
            }
            // From the keyboard: beside the row's check box.
            function openMenu() {
                contextMenu.popup(40, height / 2)
            }
            ContextMenu {
                id: contextMenu
                objectName: "contextMenu"
                HeaderMenuItem {
                    objectName: "showInFinder"
                    text: PlatformText.showInFileManager
                    symbol: "folder"
                    onTriggered: root.model.revealInFinder(rowItem.row.path)
                }
                ContextMenuSeparator {}
                HeaderMenuItem {
                    objectName: "removeItem"
                    text: "Remove"
                    symbol: "trash"
                    destructive: true
                    onTriggered: root.model.removeInstaller(rowItem.row.path)
                }
            }
        }
    }

    footerLeading: Component {
        Text {
            objectName: "countLine"
            text: installers.countLine
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Fonts.of(12.5)
            color: root.p.label2
        }
    }
}
