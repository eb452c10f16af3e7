import QtQuick

// Film grain over a whole window: one shared 140 × 140 tile repeated at its natural
// size. It takes no clicks.
Image {
    source: "image://noise/tile"
    fillMode: Image.Tile
    smooth: false
    cache: true
    anchors.fill: parent
    enabled: false
}
