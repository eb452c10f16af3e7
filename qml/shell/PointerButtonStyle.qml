pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T

// A button drawn in the pointer style: its label (contentItem and background) dims to
// 0.72 while pressed, switching at once, and the pointer shows a pointing hand over an
// enabled button and the arrow over a disabled one, which also ignores clicks. The
// style draws nothing of its own: the caller's label is all there is.
T.AbstractButton {
    id: root

    readonly property int cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    readonly property real labelOpacity: pressed ? 0.72 : 1
    // Hover looks follow the pointer over enabled buttons only: a disabled one keeps
    // its colours.
    readonly property bool hovering: hovered && enabled

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.NoFocus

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
}
