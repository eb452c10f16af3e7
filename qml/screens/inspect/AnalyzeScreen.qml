import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Tovik
// qmllint disable unqualified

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
            // The crumbs take the row but for the totals. The current folder keeps its
            // whole name while the folders above it can give way; a name elides in its
            // middle only when the row has no room for it, and hovering shows it whole.
            Item {
                id: crumbs
                objectName: "crumbs"
                Layout.fillWidth: true
                implicitHeight: crumbLine.implicitHeight
                readonly property var widths: root.fitCrumbs(crumbLine.needs, width - crumbLine.spacing * Math.max(0, crumbRepeater.count - 1))
                Row {
                    id: crumbLine
                    spacing: 8
                    // Each crumb's whole width, in order; read again whenever the list or
                    // a crumb's text changes.
                    readonly property var needs: {
                        const out = []
                        for (let i = 0; i < crumbRepeater.count; ++i) {
                            const item = crumbRepeater.itemAt(i)
                            out.push(item ? item.need : 0)
                        }
                        return out
                    }
                    Repeater {
                        id: crumbRepeater
                        model: vm.crumbs
                        delegate: Item {
                            id: crumb
                            required property var modelData
                            required property int index
                            readonly property real chevronSpace: crumb.index >= 1 ? 9 + 8 : 0
                            // Layouts place items on whole pixels: a fraction short of its
                            // text's width would elide it.
                            readonly property real need: Math.ceil(crumb.chevronSpace + link.implicitWidth)
                            width: crumbs.widths[crumb.index] ?? crumb.need
                            height: link.implicitHeight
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
                }
            }
            Item {
                Layout.preferredWidth: 12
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
            // The largest files take 320 where the entries keep 400; in a smaller window
            // they give way down to 240, so that the entries' names have room.
            readonly property real largeWidth: Math.max(240, Math.min(320, flick.width - 80 - 28 - 400))
            Basic.ScrollBar.vertical: Basic.ScrollBar {
                policy: Basic.ScrollBar.AlwaysOn
            }
            FocusFollower {
                id: follower
                flickable: flick
            }

            // Only the rows in sight are built: the list is as tall as the viewport and
            // follows it down the card, which is as tall as all the rows together.
            Rectangle {
                id: entryCard
                objectName: "entryCard"
                x: 40
                width: flick.width - 80 - flick.largeWidth - 28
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
                // Space or Return on the current row opens it, as a click does.
                KeyList {
                    id: entryKeys
                    objectName: "entryKeys"
                    anchors.fill: parent
                    count: vm.entries.count
                    follower: follower
                    currentRect: Qt.rect(2, currentIndex * 52 + 2, width - 4, 48)
                    onToggled: index => openEntry(vm.entries.get(index))
                    onActivated: index => openEntry(vm.entries.get(index))
                    function openEntry(entry) {
                        if (entry.isDir)
                            vm.open(entry.path)
                    }
                }
            }
            Column {
                id: largeColumn
                objectName: "largeFiles"
                x: entryCard.x + entryCard.width + 28
                width: flick.largeWidth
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
                            onMoveToTrash: root.model.trashAnalyzeItem(modelData.path, modelData.size)
                        }
                    }
                }
            }
        }
    }

    // The widths of the crumbs within `room`, from their whole widths. All whole when
    // they fit; else the current folder (the last) keeps its own as far as the others,
    // each down to a few letters and its chevron, can make room, and they share the rest.
    function fitCrumbs(needs, room) {
        const total = needs.reduce((sum, need) => sum + need, 0)
        if (needs.length === 0 || total <= room)
            return needs
        const last = needs.length - 1
        const mins = needs.map((need, i) => Math.min(need, (i >= 1 ? 9 + 8 : 0) + 34))
        const othersNeed = total - needs[last]
        const othersMin = mins.reduce((sum, min) => sum + min, 0) - mins[last]
        const lastWidth = Math.max(mins[last], Math.min(needs[last], room - othersMin))
        const share = othersNeed > othersMin
            ? Math.max(0, Math.min(1, (room - lastWidth - othersMin) / (othersNeed - othersMin))) : 1
        return needs.map((need, i) => i === last ? lastWidth : Math.floor(mins[i] + (need - mins[i]) * share))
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
