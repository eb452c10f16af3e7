import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Tovik

// Where the disk space goes: the overview or one folder's children, a breadcrumb back
// up, and the largest files, each of which can go to the Trash. Every text, order and
// figure comes from AnalyzeView; this file only lays them out.
Item {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property AppModel model
    // The user's home folder as the router reads it; empty means the current one.
    property string home
    readonly property alias view: vm

    AnalyzeView {
        id: vm
        model: root.model
        home: root.home
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        PageHeader {
            objectName: "analyzeHeader"
            Layout.fillWidth: true
            title: "Analyze"
            rescannable: vm.state === "loaded"
            onRescan: vm.rescan()
            trailing: vm.state === "loaded" ? sortMenu : null
        }
        ScanWelcome {
            objectName: "analyzeWelcome"
            visible: vm.state === "idle"
            Layout.fillWidth: true
            Layout.fillHeight: true
            title: "Analyze your storage"
            message: "Tovik scans your whole " + PlatformText.machine
                     + " and shows where the space is going, largest first. This can take a moment."
            icon: "chart.pie.fill"
            scanning: false
            onAction: vm.scan()
        }
        RowLayout {
            objectName: "crumbRow"
            visible: vm.state !== "idle"
            Layout.fillWidth: true
            Layout.leftMargin: 40
            Layout.rightMargin: 40
            Layout.bottomMargin: 14
            spacing: 8
            Repeater {
                model: vm.crumbs
                // A long name elides in its middle, so that the totals and the sort
                // menu keep their place at any window width; hovering shows it whole.
                delegate: Item {
                    id: crumb
                    required property var modelData
                    required property int index
                    readonly property real chevronSpace: crumb.index >= 1 ? 9 + 8 : 0
                    implicitWidth: crumb.chevronSpace + link.implicitWidth
                    implicitHeight: link.implicitHeight
                    Layout.fillWidth: true
                    Layout.maximumWidth: crumb.implicitWidth
                    Layout.minimumWidth: Math.min(crumb.implicitWidth, crumb.chevronSpace + 28)
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: crumb.index >= 1
                        name: "chevron.right"
                        size: 9
                        color: root.p.label3
                    }
                    LinkButton {
                        id: link
                        objectName: "crumb:" + crumb.modelData.name
                        x: crumb.chevronSpace
                        width: crumb.width - crumb.chevronSpace
                        anchors.verticalCenter: parent.verticalCenter
                        title: crumb.modelData.name
                        elide: Text.ElideMiddle
                        color: crumb.modelData.last ? root.p.label : root.p.label2
                        hoverColor: root.p.label
                        font: Fonts.of(13, crumb.modelData.last ? Font.Medium : Font.Normal)
                        onClicked: vm.open(crumb.modelData.path)
                        Basic.ToolTip.visible: link.hovered && link.width < link.implicitWidth
                        Basic.ToolTip.text: crumb.modelData.name
                        Basic.ToolTip.delay: 600
                    }
                }
            }
            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 12
            }
            Text {
                objectName: "statsText"
                visible: vm.state === "loaded"
                text: vm.statsText
                font: Fonts.of(13, vm.overview ? Font.Medium : Font.Normal)
                color: vm.overview ? root.p.label2 : root.p.label3
            }
        }
        AccessNotice {
            objectName: "accessNotice"
            visible: vm.state !== "idle" && blocked.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: 40
            Layout.rightMargin: 40
            Layout.bottomMargin: 12
            blocked: root.model ? root.model.blockedLocations : []
            onOpenPrivacySettings: if (root.model) root.model.openAccessSettings()
        }
        Rectangle {
            objectName: "statusLine"
            visible: vm.state === "loading" || vm.state === "failed"
            Layout.fillWidth: true
            Layout.leftMargin: 40
            Layout.rightMargin: 40
            implicitHeight: statusRow.implicitHeight + 30
            radius: 12
            color: root.p.card
            Row {
                id: statusRow
                x: 18
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                Spinner {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: vm.state === "loading"
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: vm.state === "failed"
                    width: 8
                    height: 8
                    radius: 4
                    color: root.p.red
                }
                Text {
                    objectName: "statusText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: vm.state === "failed" ? vm.failMessage : vm.loadingText
                    textFormat: Text.PlainText
                    font: Fonts.of(13.5)
                    color: vm.state === "failed" ? root.p.label : root.p.label2
                }
            }
        }
        Item {
            visible: vm.state === "loading" || vm.state === "failed"
            Layout.fillHeight: true
        }
        Flickable {
            id: flick
            objectName: "analyzeResult"
            visible: vm.state === "loaded"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: Math.max(entryCard.height, largeColumn.implicitHeight) + 36
            boundsBehavior: Flickable.StopAtBounds
            Basic.ScrollBar.vertical: Basic.ScrollBar {
                policy: Basic.ScrollBar.AlwaysOn
            }

            // Only the rows in sight are built: the list is as tall as the viewport and
            // follows it down the card, which is as tall as all the rows together.
            Rectangle {
                id: entryCard
                objectName: "entryCard"
                x: 40
                width: flick.width - 80 - 320 - 28
                height: vm.entries.count === 0 ? emptyText.implicitHeight : vm.entries.count * 52
                radius: 12
                color: root.p.card
                clip: true
                Text {
                    id: emptyText
                    objectName: "emptyText"
                    visible: vm.entries.count === 0
                    width: parent.width
                    padding: 18
                    text: "Empty."
                    font: Fonts.of(13)
                    color: root.p.label3
                }
                ListView {
                    id: entryList
                    objectName: "entryList"
                    width: parent.width
                    height: Math.min(entryCard.height, flick.height)
                    y: Math.max(0, Math.min(flick.contentY - entryCard.y, entryCard.height - height))
                    contentY: y
                    interactive: false
                    reuseItems: true
                    model: vm.entries
                    delegate: AnalyzeEntryRow {
                        width: entryList.width
                        onOpen: (path) => vm.open(path)
                    }
                }
            }
            Column {
                id: largeColumn
                objectName: "largeFiles"
                x: entryCard.x + entryCard.width + 28
                width: 320
                FieldLabel {
                    text: "Largest files"
                }
                Text {
                    width: parent.width
                    topPadding: 8
                    text: "These move to the Trash and can be put back."
                    wrapMode: Text.Wrap
                    font: Fonts.of(12.5)
                    color: root.p.label3
                    lineHeightMode: Text.FixedHeight
                    lineHeight: 18
                }
                Column {
                    width: parent.width
                    topPadding: 16
                    spacing: 10
                    Text {
                        objectName: "noLargeFiles"
                        visible: vm.largeFiles.length === 0
                        width: parent.width
                        text: "No large files here."
                        font: Fonts.of(12.5)
                        color: root.p.label3
                    }
                    Repeater {
                        model: vm.largeFiles
                        delegate: AnalyzeLargeFileRow {
                            width: largeColumn.width
                            onMoveToTrash: root.model.trashAnalyzeItem(modelData.name, modelData.path, modelData.size)
                        }
                    }
                }
            }
        }
    }

    Component {
        id: sortMenu
        HeaderMenu {
            objectName: "sortMenu"
            label: vm.sortLabel
            systemImage: "arrow.up.arrow.down"
            HeaderMenuItem {
                text: "Largest first"
                onTriggered: vm.setSort(text)
            }
            HeaderMenuItem {
                text: "Smallest first"
                onTriggered: vm.setSort(text)
            }
            HeaderMenuItem {
                text: "Name"
                onTriggered: vm.setSort(text)
            }
        }
    }
}
