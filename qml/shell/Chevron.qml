import QtQuick
import Tovik

// "chevron.right", turned to point down when open.
SymbolIcon {
    property bool open: false

    name: "chevron.right"
    size: 12
    rotation: open ? 90 : 0
    Accessible.ignored: true
}
