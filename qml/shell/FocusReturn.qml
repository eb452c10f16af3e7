import QtQuick
import Tovik

// Holds where the keyboard was before a card or a menu took it, and gives it back when
// that closes: a closed popup otherwise leaves it on the window itself, and the next Tab
// would start again at the top. When that control is hidden or disabled by then (a
// confirmed removal replaces its button with the run's progress), the keyboard goes to
// the control nearest to it.
QtObject {
    id: root

    // The item that had the keyboard, and whether it showed its ring.
    property var held: null
    property bool heldVisibly: false

    // Notes where the keyboard is in the window of `inWindow`.
    function remember(inWindow) {
        const item = inWindow.Window.activeFocusItem
        held = item
        heldVisibly = item !== null && item.visualFocus === true
    }
    // Notes where the keyboard is, then hands it to `item` with its ring shown.
    function take(item) {
        remember(item)
        item.forceActiveFocus(Qt.TabFocusReason)
    }
    function giveBack() {
        const item = held
        held = null
        if (item && item.visible && item.enabled)
            item.forceActiveFocus(heldVisibly ? Qt.TabFocusReason : Qt.OtherFocusReason)
        else if (item)
            FocusChain.giveNear(item, heldVisibly)
    }
}
