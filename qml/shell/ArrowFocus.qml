import QtQuick

// Up and Down for a column of Tab stops (the sidebar's rows, the tray panel's): step()
// moves the keyboard to the stop before or after the one that has it, as Shift+Tab and
// Tab do, but only to a stop inside `scope`.
QtObject {
    id: root

    property Item scope: null

    function step(forward) {
        const from = scope ? scope.Window.activeFocusItem : null
        const next = from ? from.nextItemInFocusChain(forward) : null
        for (let it = next; it !== null; it = it.parent) {
            if (it === scope) {
                next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                return
            }
        }
    }
}
