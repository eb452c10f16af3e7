import QtQuick
import QtQuick.Layouts
import Tovik

// The progress block of a running removal, with its "Stop" control when the caller
// allows stopping.
ColumnLayout {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property string title
    property int total: 0
    property int done: 0
    property string current
    property string countText
    property bool cancellable: false
    readonly property real percent: total === 0 ? 100 : done / total * 100

    signal cancel()

    spacing: 9

    // The spinner, texts and bar are one element; Stop stays its own.
    Accessible.role: Accessible.ProgressBar
    Accessible.name: title
    Accessible.description: ShellText.progressValue(done, total, current)

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        Spinner {}
        Text {
            objectName: "progressTitle"
            text: root.title
            textFormat: Text.PlainText
            font: Fonts.of(13, Font.Medium)
            color: root.p.label
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "progressCount"
            text: root.countText
            textFormat: Text.PlainText
            font: Fonts.digits(12.5)
            color: root.p.label2
        }
        LinkButton {
            objectName: "progressStop"
            visible: root.cancellable
            title: "Stop"
            color: root.p.amber
            font: Fonts.of(12.5, Font.DemiBold)
            Accessible.name: "Stop removing"
            Accessible.description: "Items already removed are not restored"
            onClicked: root.cancel()
        }
    }
    Item {
        id: track
        Layout.fillWidth: true
        implicitHeight: 5
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: root.p.well
        }
        Rectangle {
            objectName: "progressFill"
            height: parent.height
            radius: height / 2
            width: Math.max(0, track.width * root.percent / 100)
            color: root.p.accent
            Behavior on width {
                NumberAnimation { duration: 200; easing.type: Easing.OutQuad }
            }
        }
    }
    Text {
        objectName: "progressCurrent"
        Layout.fillWidth: true
        text: root.current.length > 0 ? root.current : " "
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        maximumLineCount: 1
        font: Fonts.of(12)
        color: root.p.label3
    }
}
