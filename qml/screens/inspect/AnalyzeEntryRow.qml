import QtQuick
import QtQuick.Layouts
import Tovik

// One folder or file of the analysed place; a folder opens when clicked. The keyboard
// reaches it through its list (Space or Return on the current row), not by Tab.
PointerButtonStyle {
    id: root

    focusPolicy: Qt.NoFocus
    readonly property Palette p: EnvironmentValues.palette
    required property string name
    required property string path
    required property bool isDir
    required property real barWidth
    required property string shareText
    required property string sizeText
    signal open(string path)

    // The name and the size come first. Below a comfortable room for the name the bar
    // narrows (its fill in proportion) and, once too short to read, goes; then the
    // share goes. The same for every row of the list, so that the columns line up.
    readonly property real nameRoom: 160
    readonly property real gap: 16
    // The room the name has beside the symbol, the size and the chevron alone.
    readonly property real baseRoom: width - leftPadding - rightPadding - 16 - 82 - 14 - 3 * gap
    readonly property bool roomForShare: baseRoom - 46 - gap >= nameRoom
    readonly property real trackWidth: {
        const room = baseRoom - (roomForShare ? 46 + gap : 0) - nameRoom - gap
        return Math.max(0, Math.min(120, Math.floor(room)))
    }
    readonly property bool roomForBar: trackWidth >= 48

    objectName: "entry:" + name
    height: 52
    leftPadding: 18
    rightPadding: 18
    onClicked: if (isDir) root.open(path)

    background: Item {
        HoverFill {
            base: "transparent"
            hover: root.p.cardHover
            radius: 0
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: root.p.sep2
        }
    }
    contentItem: RowLayout {
        spacing: root.gap
        SymbolIcon {
            Layout.preferredWidth: 16
            name: root.isDir ? "folder.fill" : "doc.fill"
            size: 12
            color: root.isDir ? root.p.accent : root.p.label3
        }
        Text {
            objectName: "entryName"
            Layout.fillWidth: true
            text: root.name
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font: Fonts.of(13.5, Font.Medium)
            color: root.p.label
        }
        Item {
            visible: root.roomForBar
            Layout.preferredWidth: root.trackWidth
            Layout.preferredHeight: 5
            Rectangle {
                objectName: "barTrack"
                width: root.trackWidth
                height: 5
                radius: 2.5
                color: root.p.sep
            }
            Rectangle {
                objectName: "barFill"
                // The figure is for a track of 120.
                width: root.barWidth * root.trackWidth / 120
                height: 5
                radius: 2.5
                color: root.p.accent
            }
        }
        Text {
            objectName: "shareText"
            visible: root.roomForShare
            Layout.preferredWidth: 46
            horizontalAlignment: Text.AlignRight
            text: root.shareText
            font: Fonts.digits(12.5)
            color: root.p.label3
        }
        Text {
            objectName: "sizeText"
            Layout.preferredWidth: 82
            horizontalAlignment: Text.AlignRight
            text: root.sizeText
            font: Fonts.digits(13.5, Font.DemiBold)
            color: root.p.label
        }
        Chevron {
            open: false
            size: 14
            color: root.p.label3
            opacity: root.isDir ? 1 : 0
        }
    }
}
