pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tovik

// The tray panel: how full the home volume is, what can be reclaimed and where, and
// rows to open the window, jump to Status or Settings, or quit. No action closes it;
// Escape asks its window to. Tab, or Up and Down as in a menu, go from row to row.
Rectangle {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property AppModel model
    // Set by the host: the volume's name and the window to bring forward.
    property string volumeName: PlatformText.startupVolumeFallback
    signal openMainWindow(string screen)
    signal quit()
    signal closeRequested()

    MenuBarPanel {
        id: vm
        model: root.model
        volumeName: root.volumeName
        onOpenWindow: screen => root.openMainWindow(screen)
    }

    width: 320
    implicitHeight: column.implicitHeight
    color: p.content
    focus: true
    Component.onCompleted: if (model) model.refreshAll()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_R && (event.modifiers & Qt.ControlModifier)) {
            model.rescanReclaimable()
            event.accepted = true
        }
    }
    Keys.onEscapePressed: closeRequested()
    // The panel is its window's whole content: the rows go round.
    Keys.onUpPressed: arrows.step(false)
    Keys.onDownPressed: arrows.step(true)
    ArrowFocus {
        id: arrows
        scope: root
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0

        ColumnLayout {
            objectName: "volumeHeader"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 14
            Layout.bottomMargin: 13
            spacing: 9
            Accessible.name: vm.volumeSummary

            RowLayout {
                spacing: 8
                Text {
                    Layout.fillWidth: true
                    Layout.minimumWidth: 0
                    text: root.volumeName
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: Fonts.of(14, Font.DemiBold)
                    color: root.p.label
                }
                Text {
                    objectName: "percentFull"
                    text: vm.percentFull
                    font: Fonts.digits(11.5)
                    color: root.p.label3
                }
            }
            Item {
                id: bar
                Layout.fillWidth: true
                implicitHeight: 6
                Rectangle { anchors.fill: parent; radius: 3; color: root.p.btn }
                Rectangle {
                    objectName: "usedBar"
                    height: 6
                    radius: 3
                    width: Math.max(0, bar.width * vm.usedFraction)
                    color: root.p.label3
                    opacity: 0.55
                }
            }
            RowLayout {
                spacing: 6
                Text {
                    objectName: "freeText"
                    text: vm.freeText
                    font: Fonts.digits(17, Font.Bold)
                    color: root.p.label
                }
                Text {
                    objectName: "freeOfText"
                    Layout.alignment: Qt.AlignBaseline
                    text: vm.freeOfText
                    font: Fonts.of(11.5)
                    color: root.p.label3
                }
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: root.p.sep2 }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 13
            Layout.bottomMargin: 14
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    text: "RECLAIMABLE"
                    font: Fonts.of(9.5, Font.DemiBold, 0.7)
                    color: root.p.label3
                }
                Item { Layout.fillWidth: true }
                RescanButton {
                    objectName: "panelRescan"
                    onClicked: root.model.rescanReclaimable()
                }
            }
            Text {
                objectName: "reclaimableTotal"
                Layout.topMargin: 6
                text: vm.reclaimableText
                font: Fonts.digits(26, Font.Bold)
                color: vm.totalsLoaded ? root.p.accent : root.p.label3
            }
            Text {
                objectName: "protectedLine"
                Layout.topMargin: 2
                visible: text.length > 0
                text: vm.protectedLine
                font: Fonts.of(11.5)
                color: root.p.label3
            }
            Column {
                Layout.fillWidth: true
                Layout.topMargin: 10
                Repeater {
                    objectName: "reclaimRows"
                    // By position, so that new figures update the rows in place: a list
                    // model would rebuild every row, and the one under the pointer would
                    // lose its hover look, at each change of any total.
                    model: vm.rows.length
                    PointerButtonStyle {
                        id: reclaimRow
                        required property int index
                        readonly property var modelData: vm.rows[index]
                        objectName: "reclaim_" + modelData.id
                        width: parent.width
                        implicitHeight: 32
                        leftPadding: 6
                        rightPadding: 6
                        focusRadius: 7
                        enabled: modelData.enabled
                        Accessible.name: modelData.summary
                        Accessible.description: modelData.hint
                        background: HoverFill {
                            radius: 7
                            base: "transparent"
                            hover: reclaimRow.enabled ? root.p.btn : "transparent"
                        }
                        contentItem: RowLayout {
                            spacing: 10
                            Item {
                                implicitWidth: 20
                                implicitHeight: 20
                                SymbolIcon { anchors.centerIn: parent; name: reclaimRow.modelData.symbol; size: 12; color: root.p.accent }
                            }
                            Text {
                                Layout.fillWidth: true
                                Layout.minimumWidth: 0
                                text: reclaimRow.modelData.label
                                elide: Text.ElideRight
                                font: Fonts.of(13)
                                color: root.p.label
                            }
                            Text {
                                objectName: "rowCount"
                                text: reclaimRow.modelData.countText
                                font: Fonts.of(11.5)
                                color: root.p.label3
                            }
                            Text {
                                objectName: "rowBytes"
                                Layout.preferredWidth: 72
                                horizontalAlignment: Text.AlignRight
                                text: reclaimRow.modelData.bytesText
                                font: Fonts.digits(13, Font.DemiBold)
                                color: reclaimRow.modelData.hasBytes ? root.p.label : root.p.label3
                            }
                        }
                        onClicked: vm.activate(index)
                    }
                }
            }
            AccessNotice {
                Layout.fillWidth: true
                Layout.topMargin: visible ? 10 : 0
                blocked: root.model ? root.model.blockedLocations : []
                onOpenPrivacySettings: root.model.openAccessSettings()
            }
        }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: root.p.sep2 }

        Column {
            Layout.fillWidth: true
            Layout.topMargin: 6
            Layout.bottomMargin: 6
            Repeater {
                model: [
                    { icon: "macwindow", title: "Open Tovik", shortcut: "Ctrl+O", screen: "", quits: false },
                    { icon: "waveform.path.ecg", title: "Status", shortcut: "", screen: "status", quits: false },
                    { icon: "gearshape", title: "Settings", shortcut: "Ctrl+,", screen: "settings", quits: false },
                    { icon: "power", title: "Quit Tovik", shortcut: "Ctrl+Q", screen: "", quits: true }
                ]
                PointerButtonStyle {
                    id: menuRow
                    required property var modelData
                    objectName: "menu_" + modelData.title
                    width: root.width
                    implicitHeight: 30
                    leftPadding: 16
                    rightPadding: 16
                    // The rows span the panel's width: the ring goes inside them.
                    focusOutset: -3
                    enabled: !modelData.quits || vm.quitEnabled
                    opacity: enabled ? 1 : 0.45
                    Accessible.name: modelData.title
                    background: HoverFill { base: "transparent"; hover: menuRow.enabled ? root.p.btn : "transparent" }
                    contentItem: RowLayout {
                        spacing: 10
                        Item {
                            implicitWidth: 20
                            implicitHeight: 20
                            SymbolIcon { anchors.centerIn: parent; name: menuRow.modelData.icon; size: 12; color: root.p.label2 }
                        }
                        Text { text: menuRow.modelData.title; font: Fonts.of(13); color: root.p.label }
                        Item { Layout.fillWidth: true }
                        Text {
                            visible: menuRow.modelData.shortcut.length > 0
                            text: menuRow.modelData.shortcut
                            font: Fonts.digits(12)
                            color: root.p.label3
                        }
                    }
                    onClicked: modelData.quits ? root.quit() : root.openMainWindow(modelData.screen)
                }
            }
        }
    }

    NoiseOverlay {
        opacity: 0.2
    }
}
