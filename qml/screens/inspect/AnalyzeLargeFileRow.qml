import QtQuick
import QtQuick.Layouts
import Tovik

// One of the largest files, with its button that moves it to the Trash.
Rectangle {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    required property var modelData
    readonly property bool trashed: modelData.trashed
    signal moveToTrash()

    objectName: "largeFile:" + modelData.name
    implicitHeight: column.implicitHeight + 28
    radius: 11
    color: p.card
    clip: true

    Column {
        id: column
        x: 16
        y: 14
        width: root.width - 32
        RowLayout {
            width: parent.width
            spacing: 10
            Text {
                objectName: "fileName"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignBaseline
                text: root.modelData.name
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                font: {
                    const f = Fonts.of(13, Font.Medium)
                    f.strikeout = root.trashed
                    return f
                }
                color: root.trashed ? root.p.label3 : root.p.label
            }
            Text {
                Layout.alignment: Qt.AlignBaseline
                text: root.modelData.sizeText
                font: Fonts.digits(13, Font.DemiBold)
                color: root.trashed ? root.p.label3 : root.p.label
            }
        }
        Text {
            objectName: "filePath"
            width: parent.width
            topPadding: 7
            text: root.modelData.shownPath
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            font: Fonts.of(12)
            color: root.p.label3
        }
        Item {
            width: parent.width
            height: 12
        }
        PointerButtonStyle {
            objectName: "trashButton"
            width: parent.width
            height: 30
            focusRadius: 8
            enabled: !root.trashed
            onClicked: root.moveToTrash()
            Accessible.name: root.modelData.accessibleName
            Accessible.description: root.modelData.accessibleHint
            background: Rectangle {
                radius: 8
                color: root.trashed ? "transparent" : root.p.btn
            }
            contentItem: Text {
                objectName: "trashButtonText"
                text: root.trashed ? "In the Trash" : "Move to Trash"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font: Fonts.of(12.5, Font.Medium)
                color: root.trashed ? root.p.label3 : root.p.label
            }
        }
    }
}
