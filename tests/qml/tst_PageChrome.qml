import QtQuick
import QtTest
import Tovik
import "patience.js" as Patience

Item {
    id: scene
    width: 800
    height: 600

    Component {
        id: pageComponent
        CollapsingPage {
            width: 800
            height: 400
            title: "Clean"
            Rectangle { width: 800; height: 2000; color: "transparent" }
        }
    }
    Component {
        id: welcomeComponent
        ScanWelcome { width: 600; height: 400; title: "Scan your Mac"; message: "Finds caches."; icon: "sparkles" }
    }
    Component {
        id: backdropComponent
        PageBackdrop { width: 600; height: 400 }
    }
    Component {
        id: headerComponent
        PageHeader { width: 600; title: "Purge" }
    }

    TestCase {
        name: "PageChrome"
        when: windowShown

        function init() {
            failOnWarning(/.*/)
        }

        function test_collapsingThresholds_data() {
            return [
                { tag: "subtitle, 29", subtitle: "Caches and logs", offset: 29, progress: 0.5, barClicks: false },
                { tag: "no subtitle, 29", subtitle: "", offset: 29, progress: 0.725, barClicks: true },
                { tag: "pulled down", subtitle: "Caches and logs", offset: -30, progress: 0, barClicks: false },
                { tag: "past the header", subtitle: "", offset: 300, progress: 1, barClicks: true },
            ]
        }
        function test_collapsingThresholds(data) {
            let page = createTemporaryObject(pageComponent, scene, { subtitle: data.subtitle })
            page.flickable.contentY = page.flickable.originY + data.offset
            fuzzyCompare(page.progress, data.progress, 1e-9)
            fuzzyCompare(findChild(page, "largeHeader").opacity, 1 - data.progress, 1e-9)
            let bar = findChild(page, "compactBar")
            fuzzyCompare(bar.opacity, data.progress, 1e-9)
            compare(bar.enabled, data.barClicks)
        }

        function test_rescanButtonOnlyWithAnAction() {
            let page = createTemporaryObject(pageComponent, scene)
            verify(!findChild(page, "headerRescan").visible)
            page.flickable.contentY = page.flickable.originY + 100
            verify(!findChild(page, "barRescan").visible)
            page.flickable.contentY = page.flickable.originY
            let calls = 0
            page.rescan.connect(function() { calls += 1 })
            page.rescannable = true
            let button = findChild(page, "headerRescan")
            verify(button.visible)
            mouseClick(button)
            compare(calls, 1)
            page.flickable.contentY = page.flickable.originY + 100
            let barButton = findChild(page, "barRescan")
            verify(barButton.visible)
            mouseClick(barButton)
            compare(calls, 2)
        }

        function test_rescanButtonHover() {
            let header = createTemporaryObject(headerComponent, scene, { rescannable: true })
            let button = findChild(header, "headerRescan")
            mouseMove(button, 13, 13)
            compare(findChild(button, "rescanCircle").color, Palettes.dark.btnHover)
            compare(findChild(button, "rescanArrow").color, Palettes.dark.label)
            mouseMove(scene, 799, 599)
            compare(findChild(button, "rescanCircle").color, Palettes.dark.btn)
            compare(findChild(button, "rescanArrow").color, Palettes.dark.label2)
        }

        function test_scanWelcomeSwapsButtonForSpinner() {
            let welcome = createTemporaryObject(welcomeComponent, scene)
            let actions = 0
            welcome.action.connect(function() { actions += 1 })
            verify(findChild(welcome, "scanButton").visible)
            verify(!findChild(welcome, "scanningRow").visible)
            mouseClick(findChild(welcome, "scanButton"))
            compare(actions, 1)
            welcome.scanning = true
            verify(!findChild(welcome, "scanButton").visible)
            verify(findChild(welcome, "scanningRow").visible)
        }

        function test_backdropSymbol_data() {
            return [
                { tag: "installer", screen: "installer", symbol: "opticaldisc.fill" },
                { tag: "home", screen: "home", symbol: "externaldrive.fill" },
                { tag: "empty", screen: "", symbol: "sparkles" },
                { tag: "unknown", screen: "nowhere", symbol: "sparkles" },
            ]
        }
        function test_backdropSymbol(data) {
            let backdrop = createTemporaryObject(backdropComponent, scene, { screen: data.screen })
            compare(backdrop.symbol, data.symbol)
            verify(backdrop.drift)
            tryCompare(findChild(backdrop, "backdropSymbol"), "status", Image.Ready, Patience.guard)
        }
    }
}
