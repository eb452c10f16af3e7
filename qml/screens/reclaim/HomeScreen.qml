import QtQuick
import Tovik
// qmllint disable unqualified

// What can be reclaimed, with a card leading to each screen; a welcome until the first
// scan of everything.
Item {
    id: root

    readonly property Palette p: EnvironmentValues.palette
    property AppModel model

    HomePage {
        id: home
        model: root.model
    }

    Loader {
        anchors.fill: parent
        sourceComponent: home.showWelcome ? welcome : page
    }

    Component {
        id: welcome
        Column {
            objectName: "welcomeBranch"
            spacing: 0
            PageHeader {
                width: parent.width
                title: "Home"
            }
            ScanWelcome {
                objectName: "scanWelcome"
                width: parent.width
                height: Math.max(implicitHeight, parent.height - y)
                title: "Scan your " + PlatformText.machine
                message: "Tovik finds caches, build artifacts, leftover installers and unused apps you can safely reclaim, all in one pass."
                icon: "externaldrive.fill"
                scanning: false
                onAction: root.model.scanAll()
            }
        }
    }

    Component {
        id: page
        CollapsingPage {
            objectName: "pageBranch"
            title: "Home"
            rescannable: true
            onRescan: root.model.scanAll()

            Column {
                x: 40
                width: parent.width - 80
                topPadding: 8
                bottomPadding: 32
                spacing: 0

                Column {
                    objectName: "hero"
                    spacing: 0
                    Text {
                        objectName: "heroTitle"
                        text: home.heroTitle
                        textFormat: Text.PlainText
                        font: Fonts.of(40, Font.Bold, -1)
                        lineHeightMode: Text.FixedHeight
                        lineHeight: 50
                        color: root.p.label
                    }
                    Text {
                        objectName: "heroFootnote"
                        topPadding: 16
                        width: Math.min(460, implicitWidth)
                        text: "Scanned live with mo across your caches, project folders and downloads. Nothing is deleted, every command previews first."
                        wrapMode: Text.Wrap
                        lineHeightMode: Text.FixedHeight
                        lineHeight: 21
                        font: Fonts.of(15)
                        color: root.p.label2
                    }
                    Row {
                        topPadding: 26
                        spacing: 12
                        PillButton {
                            objectName: "rescanPill"
                            title: "Rescan"
                            role: PillRole.Accent
                            implicitHeight: 38
                            hpad: 22
                            radius: 9
                            font: Fonts.of(14, Font.DemiBold)
                            onClicked: root.model.scanAll()
                        }
                        PillButton {
                            objectName: "reviewCleanPill"
                            title: "Review Clean"
                            role: PillRole.Neutral
                            implicitHeight: 38
                            hpad: 18
                            radius: 9
                            font: Fonts.of(14, Font.Medium)
                            onClicked: root.model.go("clean")
                        }
                    }
                }

                Item {
                    width: parent.width
                    height: home.showAccessNotice ? notice.implicitHeight + 30 : 0
                    visible: home.showAccessNotice
                    AccessNotice {
                        id: notice
                        objectName: "accessNotice"
                        y: 30
                        width: parent.width
                        blocked: root.model ? root.model.blockedLocations : []
                        onOpenPrivacySettings: root.model.openAccessSettings()
                    }
                }

                Grid {
                    id: cardGrid
                    objectName: "cardGrid"
                    topPadding: home.gridTopPadding
                    width: parent.width
                    columns: 2
                    columnSpacing: 14
                    rowSpacing: 14
                    // The cards stand as tall as the tallest, whose count may wrap.
                    readonly property real cardHeight: {
                        let tallest = 0
                        for (let i = 0; i < cardRepeater.count; ++i) {
                            const card = cardRepeater.itemAt(i)
                            if (card)
                                tallest = Math.max(tallest, card.implicitHeight)
                        }
                        return tallest
                    }
                    Repeater {
                        id: cardRepeater
                        model: home.cards
                        HomeCardView {
                            required property var modelData
                            width: (parent.width - 14) / 2
                            height: cardGrid.cardHeight
                            card: modelData
                            onClicked: root.model.go(modelData.go)
                        }
                    }
                }
            }
        }
    }
}
