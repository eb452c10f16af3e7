pragma ComponentBehavior: Bound
import QtQuick
import Tovik

// The rounded card of a list page. Rows of one height are made only near the part of
// the card the page shows: a list of thousands stays as quick as a list of ten. Rows of
// varying height (the Clean categories, a few dozen at most) are all made. For the
// keyboard the card is one Tab stop whose current row the arrows move; what a key does
// to that row is the screen's business (the row* signals).
Item {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property ReclaimPage page: null
    property Flickable flickable: null
    property string emptyText
    property Component rowDelegate: null
    property real rowHeight: 0
    property FocusFollower follower: null
    readonly property bool lazy: rowHeight > 0
    readonly property bool isEmpty: !page || page.rows.count === 0
    readonly property alias keys: keys

    signal rowToggled(int index, bool shift)
    signal rowActivated(int index)
    // With the row made for that index (null where none is made).
    signal rowMenuRequested(int index, var row)

    implicitHeight: card.height + 26
    height: implicitHeight

    Rectangle {
        id: card
        objectName: "listCard"
        x: 40
        width: Math.max(0, root.width - 80)
        height: emptyLabel.visible ? emptyLabel.height
              : root.lazy ? root.page.rows.count * root.rowHeight
              : column.height
        radius: 12
        color: root.p.card
        clip: true

        Text {
            id: emptyLabel
            objectName: "emptyText"
            visible: root.isEmpty && root.emptyText.length > 0
            width: parent.width
            padding: 18
            text: root.emptyText
            textFormat: Text.PlainText
            font: Fonts.of(13)
            color: root.p.label3
            wrapMode: Text.Wrap
        }

        // A window onto the card, kept over the part the page shows.
        ListView {
            id: window
            objectName: "rowWindow"
            visible: root.lazy
            width: parent.width
            interactive: false
            reuseItems: true
            model: root.lazy && root.page ? root.page.rows : null
            delegate: root.rowDelegate

            function follow() {
                if (!root.flickable)
                    return
                const top = card.mapToItem(root.flickable.contentItem, 0, 0).y
                const shown = Math.max(0, root.flickable.contentY - top)
                height = Math.min(card.height, root.flickable.height)
                y = Math.max(0, Math.min(shown, card.height - height))
                contentY = originY + y
            }
            onCountChanged: follow()
            onContentYChanged: if (contentY !== originY + y) follow()
            Component.onCompleted: follow()
            Connections {
                target: root.flickable
                function onContentYChanged() { window.follow() }
                function onHeightChanged() { window.follow() }
            }
            Connections {
                target: card
                function onHeightChanged() { window.follow() }
                function onYChanged() { window.follow() }
            }
        }

        Column {
            id: column
            objectName: "rowColumn"
            visible: !root.lazy
            width: parent.width
            Repeater {
                id: rows
                model: !root.lazy && root.page ? root.page.rows : null
                delegate: root.rowDelegate
            }
        }

        KeyList {
            id: keys
            objectName: "rowKeys"
            anchors.fill: parent
            count: root.isEmpty ? 0 : root.page.rows.count
            follower: root.follower
            // Inside the row: the card clips what stands out of it.
            currentRect: {
                if (root.lazy)
                    return Qt.rect(2, currentIndex * root.rowHeight + 2, width - 4, root.rowHeight - 4)
                const row = rows.count > currentIndex ? rows.itemAt(currentIndex) : null
                return row ? Qt.rect(2, row.y + 2, width - 4, row.height - 4) : Qt.rect(0, 0, 0, 0)
            }
            onToggled: (index, shift) => root.rowToggled(index, shift)
            onActivated: index => root.rowActivated(index)
            onMenuRequested: index => root.rowMenuRequested(index, root.lazy ? window.itemAtIndex(index) : rows.itemAt(index))
        }
    }
}
