pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tovik

// Every setting the application keeps, the update feed and the notice of the shipped
// tool. Each control shows a model field and writes through the model, which saves.
CollapsingPage {
    id: root

    property AppModel model
    readonly property alias view: vm

    title: "Settings"
    subtitle: vm.subtitle

    SettingsView {
        id: vm
        model: root.model
    }

    Column {
        x: 40
        width: parent.width - 80
        topPadding: 4
        bottomPadding: 48

        FieldLabel {
            text: "Appearance"
        }
        Gap { size: 12 }
        SettingsCard {
            width: parent.width
            implicitHeight: 56
            RowLayout {
                x: 18
                width: parent.width - 36
                height: parent.height
                spacing: 14
                Text {
                    text: "Theme"
                    font: Fonts.of(13)
                    color: root.p.label2
                }
                Item {
                    Layout.fillWidth: true
                }
                SegmentedPicker {
                    objectName: "themePicker"
                    options: ["System", "Light", "Dark"]
                    values: ["system", "light", "dark"]
                    current: root.model ? root.model.themeMode : "system"
                    onPicked: (value) => root.model.setTheme(value)
                }
            }
        }

        Gap { size: 28 }
        FieldLabel {
            text: "Removing"
        }
        Gap { size: 12 }
        SettingsCard {
            width: parent.width
            implicitHeight: trashRow.implicitHeight + 32
            RowLayout {
                id: trashRow
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 14
                Column {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 4
                    Text {
                        text: "Move to the Trash instead of deleting"
                        font: Fonts.of(13, Font.Medium)
                        color: root.p.label
                    }
                    Text {
                        objectName: "trashExplanation"
                        width: parent.width
                        text: vm.trashExplanation
                        wrapMode: Text.Wrap
                        font: Fonts.of(12.5)
                        color: root.p.label2
                        lineHeightMode: Text.FixedHeight
                        lineHeight: 18
                    }
                }
                // The same switch as the administrator row's, so that the two look alike.
                PointerButtonStyle {
                    id: trashSwitch
                    objectName: "trashSwitch"
                    Layout.alignment: Qt.AlignTop
                    readonly property bool on: root.model ? root.model.keepInTrash : true
                    focusRadius: 12
                    onClicked: root.model.keepInTrash = !on
                    contentItem: PillSwitch {
                        on: trashSwitch.on
                    }
                    Accessible.role: Accessible.CheckBox
                    Accessible.checkable: true
                    Accessible.checked: on
                    Accessible.name: "Move to the Trash instead of deleting"
                    Accessible.description: vm.trashAccessibilityValue
                }
            }
        }

        Gap { size: 28 }
        FieldLabel {
            text: "Never touch these"
        }
        Gap { size: 12 }
        SettingsExclusions {
            width: parent.width
            model: root.model
            view: vm
        }

        Gap { size: 28 }
        RowLayout {
            width: parent.width
            spacing: 14
            SettingsCard {
                objectName: "pollingCard"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                implicitHeight: pollingColumn.implicitHeight + 44
                Column {
                    id: pollingColumn
                    x: 24
                    y: 22
                    width: parent.width - 48
                    Text {
                        text: "Status polling"
                        font: Fonts.of(13, Font.DemiBold)
                        color: root.p.label
                    }
                    Column {
                        width: parent.width
                        topPadding: 20
                        spacing: 20
                        SettingsSlider {
                            objectName: "pollSlider"
                            width: parent.width
                            title: "Interval"
                            valueText: root.model ? root.model.pollLabel : ""
                            from: 1
                            to: 10
                            value: root.model ? root.model.poll : 1
                            onMoved: (position) => vm.movePollSlider(position)
                        }
                        SettingsSlider {
                            objectName: "thresholdSlider"
                            width: parent.width
                            title: "Sustained CPU alert"
                            valueText: vm.thresholdText
                            from: 50
                            to: 99
                            value: root.model ? root.model.threshold : 80
                            onMoved: (position) => vm.moveThresholdSlider(position)
                        }
                    }
                }
            }
            SettingsCard {
                objectName: "adminCard"
                visible: vm.adminAccessShown
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                implicitHeight: adminColumn.implicitHeight + 44
                Column {
                    id: adminColumn
                    x: 24
                    y: 22
                    width: parent.width - 48
                    Text {
                        text: "Administrator access"
                        font: Fonts.of(13, Font.DemiBold)
                        color: root.p.label
                    }
                    Item {
                        width: 1
                        height: 20
                    }
                    PointerButtonStyle {
                        objectName: "touchIDRow"
                        width: parent.width
                        onClicked: vm.flipTouchid()
                        contentItem: RowLayout {
                            spacing: 14
                            Text {
                                Layout.fillWidth: true
                                text: PlatformText.adminPromptSwitch
                                wrapMode: Text.Wrap
                                font: Fonts.of(13)
                                color: root.p.label2
                            }
                            PillSwitch {
                                objectName: "touchIDSwitch"
                                on: root.model ? root.model.touchid : true
                            }
                        }
                    }
                    Text {
                        width: parent.width
                        topPadding: 16
                        text: "Authorisation lasts for one run and expires when Tovik quits."
                        wrapMode: Text.Wrap
                        font: Fonts.of(12.5)
                        color: root.p.label3
                        lineHeightMode: Text.FixedHeight
                        lineHeight: 18
                    }
                }
            }
        }

        Gap { size: 28 }
        FieldLabel {
            text: "Updates"
        }
        Gap { size: 12 }
        SettingsUpdatesCard {
            width: parent.width
            view: vm
        }

        Gap { size: 28 }
        FieldLabel {
            text: "Open source"
        }
        Gap { size: 12 }
        SettingsToolCard {
            width: parent.width
            view: vm
        }
    }

    component Gap: Item {
        property real size
        width: 1
        height: size
    }
}
