import QtQuick
import Tovik

// Film grain over a whole window: one shared 140 × 140 tile repeated at its natural
// size, made for the scheme's window colour. It takes no clicks.
Image {
    readonly property Palette p: EnvironmentValues.palette
    source: "image://noise/" + (p && !p.isDark ? "light" : "dark")
    fillMode: Image.Tile
    smooth: false
    cache: true
    anchors.fill: parent
    enabled: false
}
