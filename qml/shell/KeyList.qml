import QtQuick
import Tovik

// The keyboard side of a list whose rows are not Tab stops of their own: the whole list
// is one stop. Up and Down (Home, End) move the current row, Space asks to toggle its
// check box (with Shift, as a Shift-click), Return and Enter to activate it, the menu key
// or Shift+F10 to open its menu. The list binds the current row's rectangle, in this
// item's coordinates, to `currentRect`; the ring is drawn there while the list has the
// keyboard, and `follower` scrolls the row into sight.
Item {
    id: root

    property int count: 0
    property int currentIndex: 0
    property rect currentRect
    property real ringRadius: 8
    property FocusFollower follower: null

    signal toggled(int index, bool shift)
    signal activated(int index)
    signal menuRequested(int index)

    // An empty list is no stop; one that empties while it has the keyboard keeps it.
    activeFocusOnTab: count > 0 || activeFocus
    // Hidden (a reload under way), it keeps the keyboard but takes no key.
    Keys.enabled: visible
    onCountChanged: currentIndex = Math.max(0, Math.min(currentIndex, count - 1))

    function moveTo(index) {
        currentIndex = Math.max(0, Math.min(index, count - 1))
    }
    function reveal() {
        if (follower && activeFocus && count > 0)
            follower.reveal(root, currentRect.y, currentRect.height)
    }
    onActiveFocusChanged: reveal()
    onCurrentRectChanged: reveal()

    Keys.onUpPressed: moveTo(currentIndex - 1)
    Keys.onDownPressed: moveTo(currentIndex + 1)
    Keys.onSpacePressed: event => {
        if (count > 0)
            toggled(currentIndex, (event.modifiers & Qt.ShiftModifier) !== 0)
    }
    Keys.onReturnPressed: if (count > 0) activated(currentIndex)
    Keys.onEnterPressed: if (count > 0) activated(currentIndex)
    Keys.onMenuPressed: if (count > 0) menuRequested(currentIndex)
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Home)
            moveTo(0)
        else if (event.key === Qt.Key_End)
            moveTo(count - 1)
        else if (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier) && count > 0)
            menuRequested(currentIndex)
        else
            return
        event.accepted = true
    }

    Item {
        x: root.currentRect.x
        y: root.currentRect.y
        width: root.currentRect.width
        height: root.currentRect.height
        FocusRing {
            objectName: "listFocusRing"
            shown: root.activeFocus && root.count > 0
            outset: 0
            cornerRadius: root.ringRadius
        }
    }
}
