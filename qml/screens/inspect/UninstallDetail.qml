pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Tovik

// The selected application: name, detail line, leftover summary, the card of places
// where it keeps files, and the footer that asks for the uninstall.
Item {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    required property UninstallView view
    signal uninstall()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Column {
            Layout.fillWidth: true
            Layout.leftMargin: 44
            Layout.rightMargin: 44
            Layout.topMargin: 8
            Layout.bottomMargin: 20
            spacing: 9
            Text {
                objectName: "appName"
                width: parent.width
                text: root.view.selectedApp ? root.view.selectedApp.name : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Fonts.of(26, Font.Bold, -0.6)
                color: root.p.label
            }
            Text {
                objectName: "detailLine"
                width: parent.width
                text: root.view.selectedApp ? root.view.selectedApp.detailLine : ""
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Fonts.of(13)
                color: root.p.label3
            }
            Text {
                objectName: "summary"
                width: parent.width
                text: root.view.summary
                textFormat: Text.PlainText
                font: Fonts.of(14)
                color: root.p.label2
            }
        }

        Flickable {
            id: flick
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: card.height + 24
            boundsBehavior: Flickable.StopAtBounds
            Basic.ScrollBar.vertical: Basic.ScrollBar {
                policy: Basic.ScrollBar.AsNeeded
            }
            FocusFollower {
                flickable: flick
            }

            Rectangle {
                id: card
                objectName: "leftoverCard"
                x: 44
                width: flick.width - 88
                height: rows.implicitHeight
                radius: 12
                color: root.p.card
                clip: true

                Column {
                    id: rows
                    width: parent.width
                    Text {
                        objectName: "emptyMessage"
                        visible: root.view.showEmptyMessage
                        width: parent.width
                        padding: 18
                        text: "No leftover files found for this app."
                        font: Fonts.of(13)
                        color: root.p.label3
                    }
                    Repeater {
                        model: root.view.leftovers
                        delegate: UninstallLeftoverRow {
                            width: rows.width
                            view: root.view
                        }
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: footerRow.implicitHeight + 16 + 22
            Rectangle {
                width: parent.width
                height: 1
                color: root.p.sep2
            }
            RowLayout {
                id: footerRow
                x: 44
                y: 16
                width: parent.width - 88
                spacing: 16
                Text {
                    objectName: "footerNote"
                    Layout.fillWidth: true
                    text: root.view.footerNote
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Fonts.of(13)
                    color: root.p.label2
                }
                PillButton {
                    objectName: "uninstallButton"
                    title: root.view.buttonTitle
                    role: PillRole.Accent
                    implicitHeight: 36
                    hpad: 20
                    radius: 9
                    font: Fonts.of(13.5, Font.DemiBold)
                    enabled: root.view.canUninstall
                    opacity: enabled ? 1 : 0.45
                    onClicked: root.uninstall()
                }
            }
        }
    }
}
