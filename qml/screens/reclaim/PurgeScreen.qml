import QtQuick
import Tovik
// qmllint disable unqualified

// Build artifacts in the user's project folders: scan, sort, pick and purge them.
ReclaimListPage {
    id: root

    page: PurgePage {
        id: purge
        model: root.model
    }
    title: "Purge"
    subtitle: "Build artifacts in your project folders. Anything touched in the last week is found but left unselected."
    welcomeTitle: "Scan for build artifacts"
    welcomeMessage: "Tovik looks through your project folders for node_modules, build output and other rebuildable artifacts."
    welcomeSymbol: "hammer.fill"
    emptyText: "No build artifacts found in your project folders."
    onScanRequested: root.model.rescanPurge(false)
    onRescanRequested: root.model.rescanPurge(true)
    // As a click on the row's check box, which a protected folder does not take.
    onRowToggled: (index, shift) => {
        if (purge.rows.rowAt(index).checkEnabled)
            purge.click(index, shift)
    }

    rowHeight: 60
    rowDelegate: Component {
        Item {
            id: rowItem
            required property var row
            required property int index
            objectName: "purgeRow:" + row.key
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
                    enabled: rowItem.row.checkEnabled
                    opacity: rowItem.row.checkOpacity
                    Accessible.name: rowItem.row.label
                    Accessible.description: rowItem.row.description
                    onToggled: shift => purge.click(rowItem.index, shift)
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 19 - 82 - 2 * 14 - (protectedText.visible ? protectedText.width + 14 : 0)
                    spacing: 6
                    Text {
                        objectName: "title"
                        width: parent.width
                        text: rowItem.row.title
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
                        wrapMode: Text.Wrap
                        font: Fonts.of(12.5)
                        color: root.p[rowItem.row.detailRole]
                    }
                }
                Text {
                    id: protectedText
                    objectName: "protected"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: rowItem.row.isProtected
                    text: "Protected"
                    font: Fonts.of(12)
                    color: root.p.green
                }
                Text {
                    objectName: "size"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 82
                    horizontalAlignment: Text.AlignRight
                    text: rowItem.row.size
                    textFormat: Text.PlainText
                    font: Fonts.digits(14, Font.DemiBold)
                    color: root.p[rowItem.row.sizeRole]
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: rowItem.row.isLast ? "transparent" : root.p.sep2
            }
        }
    }

    footerLeading: Component {
        Text {
            objectName: "footnote"
            text: purge.footnote
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: Fonts.of(13)
            color: root.p.label2
        }
    }
    footerTrailing: Component {
        Text {
            objectName: "countLine"
            visible: text.length > 0
            text: purge.countLine
            textFormat: Text.PlainText
            font: Fonts.of(12.5)
            color: root.p.label2
        }
    }
}
