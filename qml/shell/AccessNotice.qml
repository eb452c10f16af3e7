import QtQuick
import QtQuick.Layouts
import Tovik

// The strip naming the protected folders that could not be searched. Nothing,
// and no space, while the list is empty.
Item {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    // DiskAccess locations (each with a label)
    property var blocked: []
    // Leads to where access is granted: the model's openAccessSettings().
    signal openPrivacySettings()

    AccessView {
        id: access
        blocked: root.blocked
    }

    visible: access.anyBlocked
    implicitHeight: visible ? row.implicitHeight + 24 : 0
    implicitWidth: row.implicitWidth + 32

    Accessible.role: Accessible.Grouping
    Accessible.name: access.noticeSummary

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: root.p.well
    }
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 12

        SymbolIcon {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 2
            name: "lock.fill"
            size: 12
            color: root.p.amber
            Accessible.ignored: true
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Text {
                objectName: "accessTitle"
                Layout.fillWidth: true
                text: access.noticeTitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Fonts.of(13, Font.Medium)
                color: root.p.label
            }
            Text {
                Layout.fillWidth: true
                text: access.noticeBody
                wrapMode: Text.Wrap
                font: Fonts.of(12.5)
                color: root.p.label2
            }
        }
        LinkButton {
            objectName: "accessOpenSettings"
            Layout.alignment: Qt.AlignTop
            title: PlatformText.accessButton
            color: root.p.accent
            font: Fonts.of(13, Font.Medium)
            onClicked: root.openPrivacySettings()
        }
    }
}
