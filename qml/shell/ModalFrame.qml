import QtQuick
import QtQuick.Layouts
import Tovik

// The frame of a card asked over the whole window (the confirmation card, the quit
// alert): a dimming layer, then a card with its mascot, title and body, under which
// the content (a list, the buttons) follows. It comes and goes in 0.18 s: the card fades
// and grows from 0.94 about its centre while the dimming layer only fades. The dimming
// layer lets nothing under it take a click; where `scrimDismisses`, a click on it asks
// to close the card (scrimClicked) while the card is open.
Item {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property bool open: true
    // 0 (gone) to 1 (shown).
    property real presence: 0
    readonly property int duration: 180
    // Names the parts for tests: <namePrefix>Scrim, …Card, …CardLayer, …Mascot, …Title, …Body.
    property string namePrefix
    property bool scrimDismisses: false
    property alias symbol: mascot.symbol
    property alias mascotTint: mascot.tint
    property alias title: titleText.text
    property alias body: bodyText.text
    property int cardRole: Accessible.NoRole
    default property alias content: column.data

    signal scrimClicked

    Behavior on presence { NumberAnimation { duration: root.duration; easing.type: Easing.OutQuad } }
    Component.onCompleted: presence = Qt.binding(() => root.open ? 1 : 0)

    Rectangle {
        objectName: root.namePrefix + "Scrim"
        anchors.fill: parent
        color: root.p.scrim
        opacity: root.presence
        MouseArea {
            anchors.fill: parent
            enabled: root.open || !root.scrimDismisses
            acceptedButtons: root.scrimDismisses ? Qt.LeftButton : Qt.AllButtons
            hoverEnabled: !root.scrimDismisses
            onClicked: if (root.scrimDismisses) root.scrimClicked()
        }
    }

    Item {
        objectName: root.namePrefix + "CardLayer"
        anchors.fill: parent
        opacity: root.presence
        scale: 0.94 + 0.06 * root.presence
        enabled: root.open

        CardShadow { target: frameCard; cornerRadius: 16; blur: 40; dy: 20; strength: 0.5 }

        Rectangle {
            id: frameCard
            objectName: root.namePrefix + "Card"
            anchors.centerIn: parent
            width: 432
            height: column.implicitHeight + 44
            radius: 16
            color: root.p.sheet
            Accessible.role: root.cardRole
            Accessible.name: titleText.text
            // Clicks on the card stay on the card.
            MouseArea {
                anchors.fill: parent
            }

            ColumnLayout {
                id: column
                x: 26
                y: 24
                width: parent.width - 52
                spacing: 0

                Mascot {
                    id: mascot
                    objectName: root.namePrefix + "Mascot"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 88
                    Layout.preferredHeight: 88
                }
                Text {
                    id: titleText
                    objectName: root.namePrefix + "Title"
                    Layout.fillWidth: true
                    Layout.topMargin: 14
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    font: Fonts.of(15, Font.Bold)
                    color: root.p.label
                }
                Text {
                    id: bodyText
                    objectName: root.namePrefix + "Body"
                    Layout.fillWidth: true
                    Layout.topMargin: 9
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    lineHeightMode: Text.FixedHeight
                    lineHeight: 18
                    font: Fonts.of(12.5)
                    color: root.p.label2
                }
            }
        }
    }
}
