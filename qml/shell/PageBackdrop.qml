import QtQuick
import Tovik

// The large blurred symbol drifting slowly behind each screen. The blur is done in C++
// (image://symblur) because the software renderer has no blur effect.
Item {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property string screen
    property bool drift: false
    readonly property string symbol: symbolFor(screen)

    function symbolFor(screenId) {
        switch (screenId) {
        case "home": return "externaldrive.fill"
        case "clean": return "wand.and.sparkles"
        case "purge": return "hammer.fill"
        case "installer": return "opticaldisc.fill"
        case "uninstall": return "square.grid.2x2.fill"
        case "analyze": return "chart.pie.fill"
        case "status": return "waveform.path.ecg"
        case "settings": return "gearshape.fill"
        default: return "sparkles"
        }
    }

    clip: true
    enabled: false
    Component.onCompleted: drift = true

    // Position along the swing: 0 is the resting pose, 1 the drifted one. It moves in
    // small steps, a few a second, and only while the window can be seen.
    readonly property real phase: clock.phase
    WindowExposure {
        id: exposure
        window: root.Window.window
    }
    DriftClock {
        id: clock
        running: root.drift && root.visible && exposure.exposed
    }

    Image {
        id: glyph
        objectName: "backdropSymbol"
        readonly property int glyphSize: 460
        readonly property int blurRadius: 48
        // Blurring the glyph takes a while: it starts once the window has shown its first
        // frame, so that it neither delays nor competes with that frame.
        source: exposure.drawn ? "image://symblur/" + root.symbol + "/" + root.p.accent.toString().substring(1)
                                 + "/" + glyphSize + "/" + blurRadius
                               : ""
        asynchronous: true
        cache: true
        // Nearest-pixel sampling: the image is blurred, so a smooth filter shows nothing
        // more, and turning it smoothly at every step of the drift is most of what the
        // window costs at rest on the software renderer.
        smooth: false
        // The image carries padding for the blur around the 460-point glyph; the glyph
        // itself sits in the top trailing corner, moved and turned along the swing.
        x: root.width - width + (80 + 70 * root.phase) + (width - glyphSize) / 2
        y: -(width - glyphSize) / 2 + (-80 + 90 * root.phase)
        rotation: -14 + 12 * root.phase
    }
}
