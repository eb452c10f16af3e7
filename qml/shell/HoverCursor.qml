import QtQuick

// Shows `cursor` while the pointer is over the item it is placed in. Qt restores the
// cursor underneath on leave and when the item goes away, so pushes and pops stay
// balanced by construction.
HoverHandler {
    property int cursor: Qt.ArrowCursor

    cursorShape: cursor
}
