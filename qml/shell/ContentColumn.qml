import QtQuick
import Tovik

// The current screen over its drifting backdrop and the content colour.
Rectangle {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property AppModel model
    readonly property alias router: router

    color: p.content

    PageBackdrop {
        anchors.fill: parent
        screen: root.model ? root.model.screen : ""
    }
    ScreenRouter {
        id: router
        objectName: "screenRouter"
        anchors.fill: parent
        model: root.model
    }
}
