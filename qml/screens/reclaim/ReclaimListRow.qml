import QtQuick
import Tovik

// One row of a reclaim list (installers, build artifacts): check box, title over a
// detail line, the size at the end. A screen's row shape differs only by what it turns
// on here: the reveal button and its menu (installers), the protected tag (artifacts).
Item {
    id: rowItem

    required property var row
    required property int index
    readonly property Palette p: EnvironmentValues.palette

    property string title
    property string accessibleName: title
    property bool checkEnabled: true
    property real checkOpacity: 1
    // A detail that may run long wraps; a path-like one is elided in the middle.
    property bool detailWraps: false
    property string detailRole: "label3"
    property string sizeRole: "label"
    property bool isProtected: false
    // The reveal button and the context menu (show in the file manager, remove).
    property bool offersReveal: false

    signal toggled(bool shift)
    signal revealRequested
    signal removeRequested

    width: ListView.view ? ListView.view.width : 0
    height: 60

    Row {
        x: 18
        width: parent.width - 36
        height: parent.height
        spacing: 14

        CheckButton {
            objectName: "check"
            anchors.verticalCenter: parent.verticalCenter
            on: rowItem.row.checkOn
            enabled: rowItem.checkEnabled
            opacity: rowItem.checkOpacity
            Accessible.name: rowItem.accessibleName
            Accessible.description: rowItem.row.description
            onToggled: shift => rowItem.toggled(shift)
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 19 - 82 - 2 * 14 - (reveal.visible ? reveal.width + 14 : 0)
                   - (protectedText.visible ? protectedText.width + 14 : 0)
            spacing: 6
            Text {
                objectName: "name"
                width: parent.width
                text: rowItem.title
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                font: Fonts.of(13.5, Font.Medium)
                color: rowItem.p.label
            }
            Text {
                objectName: "detail"
                width: parent.width
                text: rowItem.row.detail
                textFormat: Text.PlainText
                elide: rowItem.detailWraps ? Text.ElideNone : Text.ElideMiddle
                wrapMode: rowItem.detailWraps ? Text.Wrap : Text.NoWrap
                font: Fonts.of(12.5)
                color: rowItem.p[rowItem.detailRole]
            }
        }
        RevealButton {
            id: reveal
            objectName: "reveal"
            anchors.verticalCenter: parent.verticalCenter
            visible: rowItem.offersReveal
            onClicked: rowItem.revealRequested()
        }
        Text {
            id: protectedText
            objectName: "protected"
            anchors.verticalCenter: parent.verticalCenter
            visible: rowItem.isProtected
            text: "Protected"
            font: Fonts.of(12)
            color: rowItem.p.green
        }
        Text {
            objectName: "size"
            anchors.verticalCenter: parent.verticalCenter
            width: 82
            horizontalAlignment: Text.AlignRight
            text: rowItem.row.size
            textFormat: Text.PlainText
            font: Fonts.digits(14, Font.DemiBold)
            color: rowItem.p[rowItem.sizeRole]
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: rowItem.row.isLast ? "transparent" : rowItem.p.sep2
    }
    TapHandler {
        enabled: rowItem.offersReveal
        acceptedButtons: Qt.RightButton
        onTapped: contextMenu.popup()
    }
    // From the keyboard: beside the row's check box.
    function openMenu() {
        if (offersReveal)
            contextMenu.popup(40, height / 2)
    }
    ContextMenu {
        id: contextMenu
        objectName: "contextMenu"
        HeaderMenuItem {
            objectName: "showInFinder"
            text: PlatformText.showInFileManager
            symbol: "folder"
            onTriggered: rowItem.revealRequested()
        }
        ContextMenuSeparator {}
        HeaderMenuItem {
            objectName: "removeItem"
            text: "Remove"
            symbol: "trash"
            destructive: true
            onTriggered: rowItem.removeRequested()
        }
    }
}
