import QtQuick
import Tovik
// qmllint disable unqualified

// The frame shared by the Clean, Purge and Installers screens: the welcome until a scan
// has loaded, then a scrolling page with the sort menu and one card of rows, and a bottom
// bar holding the selection footer or, while a removal runs, its progress. The page is
// locked and dimmed during a run; the bar never is.
Item {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property AppModel model
    property ReclaimPage page: null
    property string title
    property string subtitle
    property string welcomeTitle
    property string welcomeMessage
    property string welcomeSymbol
    property string emptyText
    // Content between the header and the card.
    property Component aboveCard: null
    // A row of the card, given `row` (its figures) and `index`. With a rowHeight the
    // rows are of one height and only those near the view are made.
    property Component rowDelegate: null
    property real rowHeight: 0
    // The text or texts at the start of the footer.
    property Component footerLeading: null
    property Component footerTrailing: null

    signal scanRequested()
    signal rescanRequested()
    // Keys on the list's current row: Space, Return, the menu key (with the row made for
    // it, or null).
    signal rowToggled(int index, bool shift)
    signal rowActivated(int index)
    signal rowMenuRequested(int index, var row)

    Loader {
        anchors.fill: parent
        sourceComponent: root.page && root.page.showPage ? pageBranch : welcomeBranch
    }

    Component {
        id: welcomeBranch
        Column {
            objectName: "welcomeBranch"
            spacing: 0
            PageHeader {
                width: parent.width
                title: root.title
                subtitle: root.subtitle
            }
            ScanWelcome {
                objectName: "scanWelcome"
                width: parent.width
                height: Math.max(implicitHeight, parent.height - y)
                title: root.welcomeTitle
                message: root.welcomeMessage
                icon: root.welcomeSymbol
                scanning: root.page ? root.page.scanning : false
                onAction: root.scanRequested()
            }
        }
    }

    Component {
        id: pageBranch
        Item {
            objectName: "pageBranch"

            CollapsingPage {
                id: collapsing
                objectName: "collapsingPage"
                anchors.top: parent.top
                anchors.bottom: bottomBar.top
                width: parent.width
                enabled: !root.page.running
                opacity: root.page.pageOpacity
                title: root.title
                subtitle: root.subtitle
                rescannable: true
                onRescan: root.rescanRequested()
                trailing: sortMenu

                Loader {
                    width: parent.width
                    active: root.aboveCard !== null
                    sourceComponent: root.aboveCard
                }
                ReclaimListCard {
                    objectName: "listCardView"
                    width: parent.width
                    page: root.page
                    flickable: collapsing.flickable
                    follower: collapsing.follower
                    onRowToggled: (index, shift) => root.rowToggled(index, shift)
                    onRowActivated: index => root.rowActivated(index)
                    onRowMenuRequested: (index, row) => root.rowMenuRequested(index, row)
                    emptyText: root.emptyText
                    rowDelegate: root.rowDelegate
                    rowHeight: root.rowHeight
                }
            }

            Item {
                id: bottomBar
                objectName: "bottomBar"
                anchors.bottom: parent.bottom
                width: parent.width
                height: barContent.height + 16 + 22

                Item {
                    id: barContent
                    x: 40
                    y: 16
                    width: parent.width - 80
                    height: root.page.running ? progress.implicitHeight : footer.implicitHeight

                    // Made when a run starts, so that its bar grows from empty rather than
                    // shrinking from the full bar of a view that waited with nothing to do.
                    Loader {
                        id: progress
                        width: parent.width
                        active: root.page.running
                        sourceComponent: BulkProgressView {
                            objectName: "bulkProgress"
                            readonly property var bulk: root.model ? root.model.bulk : null
                            title: bulk ? bulk.title : ""
                            total: bulk ? bulk.total : 0
                            done: bulk ? bulk.done : 0
                            current: bulk ? bulk.current : ""
                            countText: bulk ? bulk.countText : ""
                            cancellable: true
                            onCancel: root.model.cancelRun()
                        }
                    }
                    ReclaimFooter {
                        id: footer
                        width: parent.width
                        visible: !root.page.running
                        model: root.model
                        page: root.page
                        leading: root.footerLeading
                        trailing: root.footerTrailing
                    }
                }
                Rectangle {
                    width: parent.width
                    height: 1
                    color: root.p.sep2
                }
            }
        }
    }

    Component {
        id: sortMenu
        HeaderMenu {
            id: sortMenuButton
            objectName: "sortMenu"
            label: root.page.sortLabel
            systemImage: "arrow.up.arrow.down"
            Instantiator {
                model: root.page.sortKeys
                delegate: HeaderMenuItem {
                    required property string modelData
                    objectName: "sortItem:" + modelData
                    text: modelData
                    onTriggered: root.page.chooseSort(modelData)
                }
                onObjectAdded: (index, object) => sortMenuButton.menu.insertItem(index, object)
                onObjectRemoved: (index, object) => sortMenuButton.menu.removeItem(object)
            }
        }
    }
}
