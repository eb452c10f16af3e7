import QtQuick
import Tovik

Text {
    readonly property Palette p: EnvironmentValues.palette

    textFormat: Text.PlainText
    font: Fonts.of(13, Font.DemiBold)
    color: p.label2
}
