pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tovik

// Live system status: four tiles, the chart of the last samples and a footnote. The
// screen holds the status stream while it is shown (StatusView keeps the hold count
// balanced, also when the screen or its window goes away).
CollapsingPage {
    id: root

    property AppModel model
    readonly property alias view: vm

    title: "Status"
    rescannable: true
    onRescan: vm.restart()

    StatusView {
        id: vm
        model: root.model
        holding: root.visible && root.Window.window !== null && root.Window.window.visible
    }

    Column {
        x: 40
        width: parent.width - 80
        bottomPadding: 44

        Rectangle {
            objectName: "errorCard"
            visible: vm.state === "failed"
            width: parent.width
            height: visible ? errorRow.implicitHeight + 30 + 24 : 0
            color: "transparent"
            Rectangle {
                y: 24
                width: parent.width
                height: parent.height - 24
                radius: 12
                color: root.p.card
                RowLayout {
                    id: errorRow
                    x: 18
                    width: parent.width - 36
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 13
                    Rectangle {
                        width: 8
                        height: 8
                        radius: 4
                        color: root.p.red
                    }
                    Text {
                        objectName: "errorText"
                        Layout.fillWidth: true
                        text: vm.errorText
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font: Fonts.of(13)
                        color: root.p.label
                    }
                }
            }
        }
        Item {
            objectName: "waitingCard"
            visible: vm.state === "waiting"
            width: parent.width
            height: visible ? waitingRow.implicitHeight + 36 + 24 : 0
            Rectangle {
                y: 24
                width: parent.width
                height: parent.height - 24
                radius: 12
                color: root.p.card
                Row {
                    id: waitingRow
                    x: 20
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 12
                    Spinner {
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Reading system status…"
                        font: Fonts.of(13)
                        color: root.p.label2
                    }
                }
            }
        }
        Column {
            objectName: "loaded"
            visible: vm.state === "loaded"
            width: parent.width
            topPadding: 28

            GridLayout {
                id: tileGrid
                objectName: "tiles"
                width: parent.width
                // Four in a row where each tile has the room its texts need whole, else
                // two (and one at the least).
                readonly property real widest: {
                    let widest = 0
                    for (let i = 0; i < tileRepeater.count; ++i) {
                        const tile = tileRepeater.itemAt(i)
                        if (tile)
                            widest = Math.max(widest, tile.implicitWidth)
                    }
                    return widest
                }
                function fits(n) {
                    return (width - (n - 1) * columnSpacing) / n >= widest
                }
                columns: fits(4) ? 4 : fits(2) ? 2 : 1
                columnSpacing: 14
                rowSpacing: 14
                Repeater {
                    id: tileRepeater
                    model: vm.tiles
                    delegate: StatusTileView {
                        Layout.fillWidth: true
                        Layout.minimumWidth: 10
                        Layout.preferredWidth: 10
                    }
                }
            }
            Item {
                width: 1
                height: 14
            }
            Rectangle {
                objectName: "chartCard"
                width: parent.width
                height: chartColumn.implicitHeight + 22 + 18
                radius: 12
                color: root.p.card
                Column {
                    id: chartColumn
                    x: 24
                    y: 22
                    width: parent.width - 48
                    RowLayout {
                        width: parent.width
                        spacing: 14
                        Text {
                            text: "Last 60 seconds"
                            font: Fonts.of(13, Font.DemiBold)
                            color: root.p.label
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        Row {
                            spacing: 16
                            Repeater {
                                model: [{name: "CPU", color: root.p.accent}, {name: "Memory", color: root.p.green}]
                                delegate: Row {
                                    id: legend
                                    required property var modelData
                                    spacing: 6
                                    Rectangle {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 8
                                        height: 2
                                        color: legend.modelData.color
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: legend.modelData.name
                                        font: Fonts.of(12)
                                        color: root.p.label2
                                    }
                                }
                            }
                        }
                    }
                    Item {
                        width: 1
                        height: 16
                    }
                    StatusChart {
                        objectName: "chart"
                        width: parent.width
                        height: 150
                        cpu: vm.cpuSeries
                        mem: vm.memSeries
                        cpuColor: root.p.accent
                        memColor: root.p.green
                    }
                }
            }
            Text {
                objectName: "footnote"
                width: parent.width
                topPadding: 20
                text: vm.footnote
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Fonts.of(12.5)
                color: root.p.label3
            }
        }
    }
}
