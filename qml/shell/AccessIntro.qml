pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tovik

// The access introduction over the main window. Both buttons close it for
// good through the model. The keyboard starts on "Not now" and Tab goes between the
// two buttons only; closed, the card gives the keyboard back.
Item {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property AppModel model

    AccessView {
        id: access
        blocked: root.model ? root.model.blockedLocations : []
    }

    function continueWithout() { if (model) model.dismissAccessIntro(false) }
    function openSystemSettings() { if (model) model.dismissAccessIntro(true) }

    Component.onCompleted: keyboard.take(notNow)
    Component.onDestruction: keyboard.giveBack()
    FocusReturn {
        id: keyboard
    }

    // The dimming layer, as under the confirmation card; clicks on it reach nothing
    // beneath and leave the card open (only its buttons close it).
    Rectangle {
        objectName: "accessScrim"
        anchors.fill: parent
        color: root.p.scrim
        MouseArea {
            anchors.fill: parent
        }
    }

    CardShadow { target: card; cornerRadius: 16; blur: 30; dy: 12; strength: 0.35 }

    Rectangle {
        id: card
        objectName: "accessCard"
        anchors.centerIn: parent
        width: 432
        height: column.implicitHeight + 44
        radius: 16
        color: root.p.sheet
        Accessible.role: Accessible.Grouping
        Accessible.name: access.introSummary

        ColumnLayout {
            id: column
            x: 26
            y: 24
            width: parent.width - 52
            spacing: 0

            Item {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 44
                implicitHeight: 44
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "lock.open.fill"
                    size: 30
                    color: root.p.accent
                    Accessible.ignored: true
                }
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 6
                text: "Tovik can't see everything yet"
                font: Fonts.of(15, Font.DemiBold)
                color: root.p.label
            }
            Text {
                objectName: "accessBody"
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                text: access.introBody
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeightMode: Text.FixedHeight
                lineHeight: 19
                font: Fonts.of(13)
                color: root.p.label2
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 16
                implicitHeight: steps.implicitHeight + 28
                radius: 10
                color: root.p.well
                Column {
                    id: steps
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 7
                    Repeater {
                        model: access.introSteps
                        Row {
                            id: step
                            required property var modelData
                            spacing: 9
                            Rectangle {
                                width: 16
                                height: 16
                                radius: 8
                                color: Qt.rgba(root.p.accent.r, root.p.accent.g, root.p.accent.b, 0.15)
                                Accessible.ignored: true
                                Text {
                                    anchors.centerIn: parent
                                    text: step.modelData.number
                                    font: Fonts.digits(11, Font.Bold)
                                    color: root.p.accent
                                }
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: step.modelData.text
                                textFormat: Text.PlainText
                                font: Fonts.of(12.5)
                                color: root.p.label2
                            }
                        }
                    }
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 20
                spacing: 10
                PillButton {
                    id: notNow
                    objectName: "notNow"
                    title: "Not now"
                    role: PillRole.Neutral
                    font: Fonts.of(13, Font.Medium)
                    Accessible.name: "Continue without full access"
                    Accessible.description: "Tovik will report only what it can see"
                    KeyNavigation.tab: openSettings
                    KeyNavigation.backtab: openSettings
                    onClicked: root.continueWithout()
                }
                PillButton {
                    id: openSettings
                    objectName: "openSettings"
                    title: PlatformText.accessButton
                    role: PillRole.Accent
                    font: Fonts.of(13, Font.DemiBold)
                    Accessible.name: PlatformText.accessButtonName
                    Accessible.description: PlatformText.accessButtonHint
                    KeyNavigation.tab: notNow
                    KeyNavigation.backtab: notNow
                    onClicked: root.openSystemSettings()
                }
            }
        }
    }
}
