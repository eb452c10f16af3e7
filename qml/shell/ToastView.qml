import QtQuick
import QtQuick.Layouts
import Tovik

// One notice card of the stack in the window's corner. It never changes the model: the
// caller removes the notice on dismiss() and runs its action on runAction().
Item {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    // "info", "warning" or "success"
    property string kind: "info"
    property string text
    property string actionTitle
    property bool hasAction: false

    signal runAction()
    signal dismiss()

    readonly property string symbol: kind === "warning" ? "exclamationmark.triangle.fill"
                                   : kind === "success" ? "checkmark.circle.fill" : "info.circle.fill"
    readonly property color tone: kind === "warning" ? p.amber : kind === "success" ? p.green : p.accent

    implicitWidth: Math.max(340, Math.min(460, row.implicitWidth + 26))
    implicitHeight: row.implicitHeight + 24

    CardShadow { target: card; cornerRadius: 12; blur: 22; dy: 10; strength: 0.28 }

    Rectangle {
        id: card
        anchors.fill: parent
        radius: 12
        color: root.p.sheet
        border.width: 1
        border.color: root.p.sep

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 10
            anchors.topMargin: 12
            anchors.bottomMargin: 12
            spacing: 12

            SymbolIcon {
                objectName: "toastSymbol"
                name: root.symbol
                size: 14
                color: root.tone
            }
            Text {
                objectName: "toastText"
                Layout.fillWidth: true
                Layout.maximumWidth: 460 - 26 - 12 * 3 - 16 - 20 - (actionButton.visible ? actionButton.implicitWidth + 12 : 0)
                Layout.rightMargin: 4
                text: root.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Fonts.of(13, Font.Medium)
                color: root.p.label
            }
            LinkButton {
                id: actionButton
                objectName: "toastAction"
                visible: root.hasAction && root.actionTitle.length > 0
                title: root.actionTitle
                color: root.tone
                font: Fonts.of(12.5, Font.DemiBold)
                onClicked: {
                    root.runAction()
                    root.dismiss()
                }
            }
            PointerButtonStyle {
                objectName: "toastClose"
                implicitWidth: 20
                implicitHeight: 20
                Accessible.name: "Dismiss notification"
                contentItem: Item {
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: 10
                        color: root.p.label3
                    }
                }
                onClicked: root.dismiss()
            }
        }
    }
}
