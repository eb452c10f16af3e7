import QtQuick
import QtTest
import Tovik

Item {
    id: scene
    width: 600
    height: 400

    Column {
        id: holder
        spacing: 10
        PillButton { id: accentPill; title: "Scan"; role: PillRole.Accent }
        PillButton { id: neutralPill; title: "Cancel"; role: PillRole.Neutral }
        PillButton { id: redPill; title: "Delete"; role: PillRole.Destructive }
        PillButton { id: disabledPill; title: "Off"; enabled: false }
        LinkButton { id: plainLink; title: "Open Settings" }
        LinkButton { id: hoverLink; title: "Stop"; hoverColor: "#ff0000" }
        CheckBox { id: box }
        Chevron { id: chevron }
        Mascot { id: mascot; symbol: "sparkles"; width: 200; height: 120 }
    }

    Item {
        id: lightScope
        x: 400
        EnvironmentValues.palette: Palettes.light
        Item {
            PillButton { id: lightNeutral; role: PillRole.Neutral; title: "Light" }
        }
    }

    SignalSpy { id: accentClicks; target: accentPill; signalName: "clicked" }
    SignalSpy { id: neutralClicks; target: neutralPill; signalName: "clicked" }

    // Apart from the column, whose places move when one of its items hides.
    PillButton { id: hiddenPill; x: 400; y: 200; title: "Hidden" }
    SignalSpy { id: hiddenClicks; target: hiddenPill; signalName: "clicked" }
    // A card's button, and a neighbour of the hidden pill for the keyboard's way back.
    PillButton { id: cardButton; x: 200; y: 100; title: "Card" }
    PillButton { id: besideHidden; x: 400; y: 260; title: "Beside" }
    FocusReturn { id: keyboardReturn }
    SignalSpy { id: disabledClicks; target: disabledPill; signalName: "clicked" }

    TestCase {
        name: "Controls"
        when: windowShown

        function init() {
            failOnWarning(/.*/)
            mouseMove(scene, scene.width - 1, scene.height - 1)
            accentClicks.clear()
            neutralClicks.clear()
            disabledClicks.clear()
            hiddenClicks.clear()
            neutralPill.returnClicks = true
            hiddenPill.visible = true
        }

        function ring(control) {
            return findChild(control, "focusRing")
        }

        // Tab and Shift+Tab go from control to control in their order, past disabled
        // ones; the one reached shows the ring in the palette's accent, which a click
        // does not.
        function test_tabShowsTheRing() {
            accentPill.forceActiveFocus(Qt.TabFocusReason)
            verify(ring(accentPill).visible)
            compare(ring(accentPill).border.color, Palettes.dark.accent)
            keyClick(Qt.Key_Tab)
            verify(neutralPill.activeFocus)
            verify(!ring(accentPill).visible)
            verify(ring(neutralPill).visible)
            keyClick(Qt.Key_Tab)
            verify(redPill.activeFocus)
            keyClick(Qt.Key_Tab)
            verify(plainLink.activeFocus, "the disabled pill is no stop")
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            verify(redPill.activeFocus)
            mouseClick(accentPill)
            verify(accentPill.activeFocus)
            verify(!ring(accentPill).visible)
            lightNeutral.forceActiveFocus(Qt.TabFocusReason)
            compare(ring(lightNeutral).border.color, Palettes.light.accent)
            verify(ring(lightNeutral).visible)
        }

        function test_keysOnTheFocusedButton_data() {
            return [
                { tag: "Space", key: Qt.Key_Space, returnClicks: true, clicks: 1 },
                { tag: "Return", key: Qt.Key_Return, returnClicks: true, clicks: 1 },
                { tag: "Enter", key: Qt.Key_Enter, returnClicks: true, clicks: 1 },
                { tag: "Space, Return off", key: Qt.Key_Space, returnClicks: false, clicks: 1 },
                { tag: "Return off", key: Qt.Key_Return, returnClicks: false, clicks: 0 },
                { tag: "Enter off", key: Qt.Key_Enter, returnClicks: false, clicks: 0 },
                { tag: "Escape", key: Qt.Key_Escape, returnClicks: true, clicks: 0 },
            ]
        }
        function test_keysOnTheFocusedButton(data) {
            neutralPill.returnClicks = data.returnClicks
            neutralPill.forceActiveFocus(Qt.TabFocusReason)
            keyClick(data.key)
            compare(neutralClicks.count, data.clicks)
            compare(accentClicks.count, 0)
        }

        // Qt Quick leaves the keyboard with a button that is hidden: Space must not
        // click what cannot be seen.
        function test_hiddenButtonTakesNoKey() {
            hiddenPill.forceActiveFocus(Qt.TabFocusReason)
            hiddenPill.visible = false
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            compare(hiddenClicks.count, 0)
            verify(!hiddenPill.activeFocus)
        }

        // A card that closes gives the keyboard back to where it was, and when that
        // control went meanwhile (a confirmed removal hides its button), to the
        // control nearest to it, with the ring it had.
        function test_keyboardComesBackNearAControlThatWent() {
            hiddenPill.forceActiveFocus(Qt.TabFocusReason)
            keyboardReturn.take(cardButton)
            verify(cardButton.activeFocus)
            keyboardReturn.giveBack()
            verify(hiddenPill.activeFocus)
            keyboardReturn.take(cardButton)
            hiddenPill.visible = false
            keyboardReturn.giveBack()
            verify(besideHidden.activeFocus)
            verify(ring(besideHidden).visible)
        }

        function test_paletteDefaultsToDarkAndInherits() {
            compare(accentPill.p, Palettes.dark)
            compare(lightNeutral.p, Palettes.light)
            lightScope.EnvironmentValues.palette = Palettes.dark
            compare(lightNeutral.p, Palettes.dark)
            lightScope.EnvironmentValues.palette = Palettes.light
            compare(lightNeutral.p, Palettes.light)
        }

        function test_neutralPillInBothSchemes() {
            let darkText = findChild(neutralPill, "pillText")
            compare(darkText.color, Qt.rgba(1, 1, 1, 1))
            compare(findChild(neutralPill, "pillFill").color, Palettes.dark.btn)
            let lightText = findChild(lightNeutral, "pillText")
            compare(lightText.color, Qt.rgba(0, 0, 0, 1))
            compare(findChild(lightNeutral, "pillFill").color, Palettes.light.btn)
            compare(findChild(redPill, "pillText").color, Qt.rgba(1, 1, 1, 1))
        }

        function test_hoverAndPressSwitchAtOnce_data() {
            return [
                { tag: "accent", pill: accentPill, base: "accent", hover: "accentHover" },
                { tag: "neutral", pill: neutralPill, base: "btn", hover: "btnHover" },
                { tag: "destructive", pill: redPill, base: "red", hover: "redHover" },
            ]
        }
        function test_hoverAndPressSwitchAtOnce(data) {
            let fill = findChild(data.pill, "pillFill")
            compare(fill.color, Palettes.dark[data.base])
            mouseMove(data.pill, data.pill.width / 2, data.pill.height / 2)
            // No waiting: the colour must have switched by the time the move returns.
            verify(data.pill.hovered)
            compare(fill.color, Palettes.dark[data.hover])
            compare(data.pill.cursorShape, Qt.PointingHandCursor)
            mousePress(data.pill, data.pill.width / 2, data.pill.height / 2)
            compare(fill.opacity, 0.72)
            compare(findChild(data.pill, "pillText").opacity, 0.72)
            mouseRelease(data.pill, data.pill.width / 2, data.pill.height / 2)
            compare(fill.opacity, 1)
            mouseMove(scene, scene.width - 1, scene.height - 1)
            compare(fill.color, Palettes.dark[data.base])
        }

        function test_enabledPillClicks() {
            mouseClick(accentPill)
            compare(accentClicks.count, 1)
        }

        function test_disabledPillShowsArrowAndIgnoresClicks() {
            compare(disabledPill.cursorShape, Qt.ArrowCursor)
            mouseMove(disabledPill, 5, 5)
            compare(disabledPill.cursorShape, Qt.ArrowCursor)
            mouseClick(disabledPill)
            compare(disabledClicks.count, 0)
            // A disabled pill keeps its colours; dimming is the caller's business.
            compare(findChild(disabledPill, "pillFill").color, Palettes.dark.accent)
            compare(disabledPill.opacity, 1)
        }

        function test_linkHoverColour() {
            let plain = findChild(plainLink, "linkText")
            mouseMove(plainLink, 3, 3)
            compare(plain.color, Palettes.dark.accent)
            let red = findChild(hoverLink, "linkText")
            compare(red.color, Palettes.dark.accent)
            mouseMove(hoverLink, 3, 3)
            compare(red.color, Qt.color("#ff0000"))
        }

        function test_checkBox() {
            box.on = false
            compare(box.color, Qt.rgba(0, 0, 0, 0))
            compare(box.border.color, Palettes.dark.label3)
            compare(box.border.width, 1.4)
            box.on = true
            compare(box.color, Palettes.dark.accent)
            compare(box.border.color, Palettes.dark.accent)
        }

        function test_chevronTurnsDownWhenOpen() {
            chevron.open = false
            compare(chevron.rotation, 0)
            chevron.open = true
            compare(chevron.rotation, 90)
        }

        function test_mascotFillsTheSmallerSide() {
            compare(mascot.side, 120)
            fuzzyCompare(mascot.symbolSize, 69.6, 0.001)
            let symbol = findChild(mascot, "mascotSymbol")
            compare(symbol.color, Palettes.dark.accent)
            let centre = symbol.mapToItem(mascot, symbol.width / 2, symbol.height / 2)
            compare(centre.x, 100)
            compare(centre.y, 60)
        }
    }
}
