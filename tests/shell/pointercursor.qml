import QtQuick
import Tovik

Rectangle {
    width: 400
    height: 300
    color: "black"
    Column {
        spacing: 20
        PillButton { objectName: "enabledPill"; title: "Scan" }
        PillButton { objectName: "disabledPill"; title: "Scan"; enabled: false }
    }
}
