import QtQuick
import Tovik

// The rounded card surface of the Settings screen.
Rectangle {
    readonly property Palette p: EnvironmentValues.palette
    radius: 12
    color: p.card
    clip: true
}
