import QtQuick

// The drop shadow of a rounded card, drawn from a nine-patch made in C++ (the software
// renderer has no shader effects). Place it before the card, as its sibling.
BorderImage {
    id: root

    property Item target
    property int cornerRadius: 12
    property int blur: 22
    property real dy: 10
    property real strength: 0.28
    // Must match the provider's layout (ImageEffects::shadowPadding and shadowEdge).
    readonly property int pad: Math.ceil(1.5 * blur)
    readonly property int edge: 2 * pad + cornerRadius + 1

    source: "image://shadow/" + cornerRadius + "/" + blur
    x: target ? target.x - pad : 0
    y: target ? target.y - pad + dy : 0
    width: target ? target.width + 2 * pad : 0
    height: target ? target.height + 2 * pad : 0
    border.left: edge
    border.right: edge
    border.top: edge
    border.bottom: edge
    opacity: strength
    visible: target !== null && target.visible
    enabled: false
}
