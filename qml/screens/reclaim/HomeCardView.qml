import QtQuick
import Tovik

// One card of the Home grid: the screen's symbol, name, a short count and a size.
PointerButtonStyle {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property var card: null

    objectName: "homeCard:" + (card ? card.go : "")
    implicitHeight: 20 + implicitContentHeight + 20
    focusRadius: 12
    Accessible.name: card ? card.name : ""

    background: HoverFill {
        base: root.p.card
        hover: root.p.cardHover
        radius: 12
    }
    contentItem: HomeCardContent {
        card: root.card
        p: root.p
    }
}
