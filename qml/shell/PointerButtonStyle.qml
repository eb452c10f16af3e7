pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T

// A button drawn in the pointer style: its label (contentItem and background) dims to
// 0.72 while pressed, switching at once, and the pointer shows a pointing hand over an
// enabled button and the arrow over a disabled one, which also ignores clicks. The
// style draws nothing of its own but the focus ring: the caller's label is all there is.
//
// Tab and Shift+Tab reach it and a click focuses it, as on any desktop; reached by the
// keyboard it shows the ring. Space clicks it, and so do Return and Enter unless
// `returnClicks` is off: then they do nothing at all, whatever the platform's theme
// would make of them.
T.AbstractButton {
    id: root

    readonly property int cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    readonly property real labelOpacity: pressed ? 0.72 : 1
    // Hover looks follow the pointer over enabled buttons only: a disabled one keeps
    // its colours.
    readonly property bool hovering: hovered && enabled

    // Off, Return and Enter are swallowed rather than clicking.
    property bool returnClicks: true
    // The ring's distance from the edge (negative: inside) and the corner it follows.
    property real focusOutset: 4
    property real focusRadius: 6

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Keys.onReturnPressed: event => root.returnKey(event)
    Keys.onEnterPressed: event => root.returnKey(event)
    function returnKey(event) {
        event.accepted = true
        if (returnClicks)
            root.clicked()
    }
    // A hidden item keeps the keyboard in Qt Quick, and Space would still click it.
    onVisibleChanged: if (!visible && activeFocus) focus = false

    Binding {
        target: root.contentItem
        property: "opacity"
        value: root.labelOpacity
        when: root.contentItem !== null
    }
    Binding {
        target: root.background
        property: "opacity"
        value: root.labelOpacity
        when: root.background !== null
    }

    HoverHandler {
        cursorShape: root.cursorShape
    }
    FocusRing {
        shown: root.visualFocus
        outset: root.focusOutset
        cornerRadius: root.focusRadius
    }
}
