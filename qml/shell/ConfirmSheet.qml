pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Basic
import Tovik

// The card that confirms a removal, over the whole window while the model holds a
// pending kind. Its wording is rebuilt from the model at every change while it is open.
// No key is bound to its buttons: Return and Escape neither confirm nor cancel. The
// keyboard starts on Cancel and Tab goes between the two buttons only, Space pressing
// the one that has it; closed, the card gives the keyboard back to where it was.
// Closed, it keeps what it said while it fades out (its holder unloads it once presence
// is back at 0).
ModalFrame {
    id: root

    property AppModel model
    property int rowLimit: 14

    namePrefix: "confirm"
    scrimDismisses: true
    symbol: root.card.symbol
    title: root.card.title
    body: root.card.body
    onScrimClicked: root.dismiss()

    // The kind being confirmed; it outlives the model's pending kind while the card fades.
    property var kind: null
    readonly property var pendingKind: model ? model.sheet : null
    onPendingKindChanged: if (pendingKind !== null && pendingKind !== undefined) kind = pendingKind

    readonly property var liveCard: ConfirmTexts.card({
        kind: kind,
        keepInTrash: model ? model.keepInTrash : true,
        categoryPaths: model ? model.selectedCategoryPaths : [],
        cleanBytes: model ? model.selectedCleanBytes : 0,
        categoryCount: model ? model.selectedCategoryCount : 0,
        projects: model ? model.pickedProjects : [],
        projectBytes: model ? model.pickedProjectBytes : 0,
        installers: model ? model.pickedInstallers : [],
        appPaths: model && model.selectedApps !== undefined ? Array.from(model.selectedApps, app => app.path) : [],
        trashCount: model ? model.trashCount : 0,
        trashBytes: model ? model.trashBytes : 0
    })
    property var card: liveCard

    Component.onCompleted: {
        if (pendingKind !== null && pendingKind !== undefined)
            kind = pendingKind
        if (open)
            keyboard.take(cancelButton)
    }
    onOpenChanged: {
        // Once closed, the selection may change under the card (a run starts): it keeps
        // showing what was confirmed or cancelled.
        if (open) {
            card = Qt.binding(() => root.liveCard)
            keyboard.take(cancelButton)
        } else {
            card = liveCard
            keyboard.giveBack()
        }
    }
    Component.onDestruction: keyboard.giveBack()

    FocusReturn {
        id: keyboard
    }
    readonly property var shownRows: card.rows.slice(0, Math.max(0, rowLimit))
    readonly property int leftOut: Math.max(0, card.rows.length - Math.max(0, rowLimit))

    function dismiss() {
        if (model)
            model.sheet = null
    }

    Rectangle {
        objectName: "confirmList"
        Layout.fillWidth: true
        Layout.topMargin: 16
        Layout.preferredHeight: Math.min(132, rowsColumn.implicitHeight + 18)
        visible: root.card.rows.length > 0
        radius: 9
        color: root.p.well

        Flickable {
            id: rowsView
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.topMargin: 9
            anchors.bottomMargin: 9
            contentHeight: rowsColumn.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            Basic.ScrollBar.vertical: rowsBar

            Column {
                id: rowsColumn
                width: parent.width
                Repeater {
                    objectName: "confirmRows"
                    model: root.shownRows
                    RowLayout {
                        id: line
                        required property var modelData
                        width: rowsColumn.width
                        height: implicitHeight + 7
                        spacing: 10
                        Text {
                            objectName: "rowLabel"
                            Layout.fillWidth: true
                            text: line.modelData.label
                            textFormat: Text.PlainText
                            elide: Text.ElideMiddle
                            maximumLineCount: 1
                            font: Fonts.of(11.5)
                            color: root.p.label2
                        }
                        Text {
                            objectName: "rowSize"
                            visible: line.modelData.sizeText.length > 0
                            text: line.modelData.sizeText
                            textFormat: Text.PlainText
                            font: Fonts.digits(11.5)
                            color: root.p.label3
                        }
                    }
                }
                Text {
                    objectName: "confirmMore"
                    visible: root.leftOut > 0
                    width: rowsColumn.width
                    height: implicitHeight + 7
                    verticalAlignment: Text.AlignVCenter
                    text: ShellText.moreRows(root.leftOut)
                    font: Fonts.of(11.5)
                    color: root.p.label3
                }
            }
        }
        // Shown whenever the rows are more than the list's height holds.
        Basic.ScrollBar {
            id: rowsBar
            objectName: "confirmScrollBar"
            orientation: Qt.Vertical
            anchors.right: parent.right
            anchors.rightMargin: 3
            anchors.top: parent.top
            anchors.topMargin: 6
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 6
            padding: 0
            policy: rowsView.contentHeight > rowsView.height ? Basic.ScrollBar.AlwaysOn : Basic.ScrollBar.AlwaysOff
            visible: policy === Basic.ScrollBar.AlwaysOn
            background: Item {}
            contentItem: Rectangle {
                implicitWidth: 5
                radius: 2.5
                color: root.p.label3
                opacity: rowsBar.pressed ? 0.9 : 0.6
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 20
        spacing: 10
        Item { Layout.fillWidth: true }
        PillButton {
            id: cancelButton
            objectName: "confirmCancel"
            title: "Cancel"
            role: PillRole.Neutral
            hpad: 18
            radius: 8
            font: Fonts.of(13, Font.Medium)
            Accessible.name: "Cancel"
            Accessible.description: "Closes this without removing anything"
            returnClicks: false
            KeyNavigation.tab: confirmButton
            KeyNavigation.backtab: confirmButton
            onClicked: root.dismiss()
        }
        PillButton {
            id: confirmButton
            objectName: "confirmButton"
            title: root.card.button
            role: PillRole.Destructive
            hpad: 18
            radius: 8
            font: Fonts.of(13, Font.DemiBold)
            Accessible.name: "Confirm: " + root.card.title
            Accessible.description: "This cannot be undone"
            returnClicks: false
            KeyNavigation.tab: cancelButton
            KeyNavigation.backtab: cancelButton
            onClicked: if (root.model) root.model.confirm()
        }
    }
}
