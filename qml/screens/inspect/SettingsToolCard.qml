import QtQuick
import QtQuick.Layouts
import Tovik

// The notice of the shipped tool, its licence, version and origin, with its links.
SettingsCard {
    id: root

    required property SettingsView view

    objectName: "toolCard"
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: root.width
        RowLayout {
            x: 18
            width: parent.width - 36
            spacing: 14
            Item {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 18
                Layout.bottomMargin: 14
                implicitWidth: 38
                implicitHeight: 38
                Mascot {
                    anchors.fill: parent
                    symbol: "shippingbox.fill"
                }
            }
            Column {
                Layout.fillWidth: true
                Layout.topMargin: 18
                Layout.bottomMargin: 14
                spacing: 6
                Text {
                    text: "Bundled mo"
                    font: Fonts.of(13, Font.DemiBold)
                    color: root.p.label
                }
                Text {
                    objectName: "toolNotice"
                    width: parent.width
                    text: root.view.toolNotice
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Fonts.of(12.5)
                    color: root.p.label2
                    lineHeightMode: Text.FixedHeight
                    lineHeight: 18
                }
                Text {
                    objectName: "toolSourceNotice"
                    width: parent.width
                    text: root.view.toolSourceNotice
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: Fonts.of(12)
                    color: root.p.label3
                    lineHeightMode: Text.FixedHeight
                    lineHeight: 17
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: root.p.sep2
        }
        RowLayout {
            x: 18
            width: parent.width - 36
            height: 46
            spacing: 16
            Text {
                objectName: "toolLine"
                Layout.fillWidth: true
                text: root.view.toolLine
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font: Fonts.of(12.5)
                color: root.p.label3
            }
            LinkButton {
                objectName: "viewSource"
                title: "View source"
                color: root.p.accent
                font: Fonts.of(12.5, Font.Medium)
                onClicked: root.view.openToolSource()
            }
            LinkButton {
                objectName: "license"
                title: "License"
                color: root.p.accent
                font: Fonts.of(12.5, Font.Medium)
                onClicked: root.view.openToolLicense()
            }
        }
    }
}
