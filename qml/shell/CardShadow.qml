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
    // Must match the provider's layout (ImageEffects::shadowPadding, shadowEdge and
    // shadowStretchMinimum).
    readonly property int pad: Math.ceil(1.5 * blur)
    readonly property int edge: 2 * pad + cornerRadius + 1
    readonly property int stretchMinimum: 2 * edge - 2 * pad
    // On an axis where the card is too short for the borders to fit, the shadow is
    // made for the card's own length and drawn unstretched.
    readonly property int exactWidth: target && target.width < stretchMinimum ? Math.max(1, Math.ceil(target.width)) : 0
    readonly property int exactHeight: target && target.height < stretchMinimum ? Math.max(1, Math.ceil(target.height)) : 0

    source: "image://shadow/" + cornerRadius + "/" + blur + "/" + exactWidth + "/" + exactHeight
    x: target ? target.x - pad : 0
    y: target ? target.y - pad + dy : 0
    width: target ? target.width + 2 * pad : 0
    height: target ? target.height + 2 * pad : 0
    border.left: exactWidth > 0 ? 0 : edge
    border.right: exactWidth > 0 ? 0 : edge
    border.top: exactHeight > 0 ? 0 : edge
    border.bottom: exactHeight > 0 ? 0 : edge
    opacity: strength
    visible: target !== null && target.visible
    enabled: false
}
