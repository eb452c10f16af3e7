import QtQuick
import QtQuick.Layouts
import Tovik

// The large page title, with an optional subtitle, an optional rescan button and the
// caller's trailing view beside it.
Item {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property string title
    property string subtitle
    // With rescannable set, a rescan button beside the title emits rescan().
    property bool rescannable: false
    signal rescan()
    property Component trailing: null

    implicitWidth: row.implicitWidth + 80
    implicitHeight: row.implicitHeight + 50

    RowLayout {
        id: row
        x: 40
        y: 30
        width: root.width - 80
        spacing: 16

        ColumnLayout {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            spacing: 7

            RowLayout {
                // Without a subtitle this row, and the space at its end, are what let
                // the column take the free width, so that the trailing view sits at the
                // trailing edge.
                Layout.fillWidth: true
                spacing: 10
                Text {
                    objectName: "pageTitle"
                    text: root.title
                    textFormat: Text.PlainText
                    font: Fonts.of(28, Font.Bold, -0.6)
                    color: root.p.label
                }
                RescanButton {
                    objectName: "headerRescan"
                    visible: root.rescannable
                    onClicked: root.rescan()
                }
                Item {
                    Layout.fillWidth: true
                }
            }
            Text {
                objectName: "pageSubtitle"
                Layout.fillWidth: true
                visible: root.subtitle.length > 0
                text: root.subtitle
                textFormat: Text.PlainText
                font: Fonts.of(13.5)
                color: root.p.label2
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: 18
            }
        }
        Loader {
            Layout.alignment: Qt.AlignTop
            sourceComponent: root.trailing
        }
    }
}
