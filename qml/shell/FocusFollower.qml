import QtQuick

// Keeps what has the keyboard in sight inside a scrolling area: when focus moves to an
// item in `flickable`'s content, the area scrolls just enough to show it whole (under
// a bar of `topInset` lying over its top). An item taller than the area is left to show
// its own part: reveal() shows a band of an item, such as the current row of a list
// that is one Tab stop.
QtObject {
    id: root

    property Flickable flickable: null
    property real topInset: 0
    property real margin: 12

    function contains(item) {
        for (let it = item; it !== null; it = it.parent) {
            if (it === flickable.contentItem)
                return true
        }
        return false
    }

    // Shows the band from y to y + height of `item` (in the item's coordinates).
    function reveal(item, y, height) {
        if (!flickable || !item)
            return
        const top = item.mapToItem(flickable.contentItem, 0, y).y
        const shownTop = flickable.contentY + topInset + margin
        const shownBottom = flickable.contentY + flickable.height - margin
        let to = flickable.contentY
        if (top < shownTop)
            to = top - topInset - margin
        else if (top + height > shownBottom)
            to = Math.min(top - topInset - margin, top + height + margin - flickable.height)
        const lowest = flickable.originY
        const highest = Math.max(lowest, flickable.originY + flickable.contentHeight - flickable.height)
        flickable.contentY = Math.max(lowest, Math.min(highest, to))
    }

    readonly property Connections watcher: Connections {
        target: root.flickable ? root.flickable.Window.window : null
        function onActiveFocusItemChanged() {
            const item = root.flickable.Window.activeFocusItem
            if (item && root.contains(item)
                    && item.height <= root.flickable.height - root.topInset - 2 * root.margin)
                root.reveal(item, 0, item.height)
        }
    }
}
