import QtQuick
import QtQuick.Layouts
import Tovik

// The application's version, the update feed's state and its one button.
SettingsCard {
    id: root

    required property SettingsView view

    objectName: "updatesCard"
    implicitHeight: row.implicitHeight + 32

    RowLayout {
        id: row
        x: 16
        y: 16
        width: root.width - 32
        spacing: 14
        Column {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 4
            Text {
                objectName: "versionTitle"
                text: root.view.versionTitle
                font: Fonts.of(13, Font.Medium)
                color: root.p.label
            }
            Text {
                objectName: "updateStatus"
                width: parent.width
                text: root.view.updateStatusText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Fonts.of(12.5)
                color: root.p.label2
            }
        }
        PillButton {
            objectName: "updateButton"
            Layout.alignment: Qt.AlignTop
            visible: root.view.updatesConfigured
            title: root.view.updateButtonTitle
            role: root.view.updateButtonDownload ? PillRole.Accent : PillRole.Neutral
            implicitHeight: 30
            hpad: 16
            radius: 9
            font: Fonts.of(12.5, root.view.updateButtonDownload ? Font.DemiBold : Font.Medium)
            enabled: root.view.updateButtonEnabled
            opacity: enabled ? 1 : 0.45
            onClicked: root.view.pressUpdateButton()
        }
    }
}
