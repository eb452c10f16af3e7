import QtQuick

// A rounded background for its parent: `base`, or `hover` while the pointer is over it.
// Put it first among the parent's children so that it lies behind the content.
Rectangle {
    id: root

    property color base: "transparent"
    property color hover: "transparent"
    readonly property bool hovering: hoverHandler.hovered

    anchors.fill: parent
    color: hovering ? hover : base

    HoverHandler {
        id: hoverHandler
    }
}
