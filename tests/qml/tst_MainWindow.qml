import QtQuick
import QtTest
import Tovik
import TovikTest
import "patience.js" as Patience

Item {
    id: scene
    width: 1220
    height: 812

    Component {
        id: rootComponent
        TovikRootView { anchors.fill: parent }
    }

    TestCase {
        name: "MainWindow"
        when: windowShown

        property AppModel model
        property var view: null

        function init() {
            failOnWarning(/.*/)
            model = ModelFixture.create()
            view = createTemporaryObject(rootComponent, scene, { model: model })
        }
        function cleanup() {
            ModelFixture.setTrash(model, 0, 0)
        }

        function chip(screenId) {
            return findChild(findChild(view, "nav_" + screenId), "navChip")
        }

        function test_router_data() {
            return [
                { tag: "home", screen: "home", shown: "homeScreen", active: "home" },
                { tag: "clean", screen: "clean", shown: "cleanScreen", active: "clean" },
                { tag: "purge", screen: "purge", shown: "purgeScreen", active: "purge" },
                { tag: "installer", screen: "installer", shown: "installerScreen", active: "installer" },
                { tag: "uninstall", screen: "uninstall", shown: "uninstallScreen", active: "uninstall" },
                { tag: "analyze", screen: "analyze", shown: "analyzeScreen", active: "analyze" },
                { tag: "status", screen: "status", shown: "statusScreen", active: "status" },
                { tag: "settings", screen: "settings", shown: "settingsScreen", active: "settings" },
                { tag: "unknown id", screen: "nowhere", shown: "homeScreen", active: "" },
                { tag: "empty id", screen: "", shown: "homeScreen", active: "" },
                { tag: "ids match exactly", screen: "Clean", shown: "homeScreen", active: "" },
            ]
        }
        function test_router(data) {
            model.go(data.screen)
            let router = findChild(view, "screenRouter")
            tryVerify(() => router.item !== null && router.item.objectName === data.shown, Patience.guard)
            for (let item of NavItem.all)
                compare(findChild(view, "nav_" + item.id).active, item.id === data.active, item.id)
        }

        // A change of screen cross-fades over 0.2 s with an ease-in-out: for a moment
        // both screens are there, then only the new one.
        function test_screenChangeCrossFades() {
            let router = findChild(view, "screenRouter")
            compare(router.fadeIn.duration, 200)
            compare(router.fadeIn.easing.type, Easing.InOutQuad)
            tryVerify(() => !router.fading, Patience.guard)
            compare(router.item.objectName, "homeScreen")
            model.go("settings")
            verify(router.fading)
            compare(router.item.objectName, "settingsScreen")
            verify(router.item.parent.opacity < 1)
            let leaving = findChild(view, "homeScreen")
            verify(leaving !== null && leaving.parent.opacity > 0, "the old screen fades out")
            tryVerify(() => !router.fading, Patience.guard)
            compare(router.item.parent.opacity, 1)
            verify(findChild(view, "homeScreen") === null, "the old screen is unloaded")
            // Going back while a fade runs brings the same screen back.
            model.go("clean")
            model.go("settings")
            tryVerify(() => !router.fading, Patience.guard)
            compare(router.item.objectName, "settingsScreen")
            verify(findChild(view, "cleanScreen") === null)
        }

        function test_navRowGoesToItsScreen() {
            mouseClick(findChild(view, "nav_settings"))
            compare(model.screen, "settings")
            verify(findChild(view, "nav_settings").active)
            verify(!findChild(view, "nav_home").active)
        }

        function test_cleanAndPurgeChipsOnceLoaded() {
            ModelFixture.holdScans(model, true)
            // Loaded with nothing removable, the Clean chip says so rather than vanishing.
            ModelFixture.setCategories(model, [{ name: "Logs", paths: [{ p: "~/Library/Logs/x", b: 5000, prot: true }] }])
            ModelFixture.setProjects(model, [{ p: "~/code/app", artifact: "target", b: 2500000, age: 1 }])
            model.rescanClean(true)
            model.rescanPurge(true)
            tryVerify(() => ModelFixture.scanState(model, "clean") === "loading" && ModelFixture.scanState(model, "purge") === "loading", Patience.guard)
            verify(!chip("clean").visible)
            verify(!chip("purge").visible)
            ModelFixture.holdScans(model, false)
            tryVerify(() => chip("clean").visible && chip("purge").visible, Patience.guard)
            compare(chip("clean").text, "0 bytes")
            compare(chip("purge").text, "2.5 MB")
            verify(!chip("home").visible)
            verify(!chip("analyze").visible)
        }

        function test_installerChipOnlyAboveZero() {
            verify(!chip("installer").visible)
            ModelFixture.setInstallers(model, [{ name: "empty.dmg", b: 0 }])
            verify(!chip("installer").visible)
            ModelFixture.setInstallers(model, [{ name: "a.dmg", b: 2000 }, { name: "b.pkg", b: 1000 }])
            verify(chip("installer").visible)
            compare(chip("installer").text, "3 KB")
        }

        function test_emptyTrashRowFollowsTheTrash() {
            let row = findChild(view, "emptyTrashRow")
            verify(!row.visible)
            ModelFixture.setTrash(model, 1, 1500)
            tryCompare(model, "trashBytes", 1500, Patience.guard)
            verify(row.visible)
            compare(findChild(row, "emptyTrashBytes").text, "2 KB")
            mouseClick(row)
            compare(model.sheet, "emptytrash")
            let sheet = findChild(view, "confirmSheet")
            verify(sheet !== null)
            compare(findChild(sheet, "confirmTitle").text, "Empty the Trash?")
            compare(findChild(sheet, "confirmBody").text,
                    "1 item (2 KB) will be permanently deleted. This cannot be undone.")
            verify(!findChild(sheet, "confirmList").visible)
            ModelFixture.setTrash(model, 0, 0)
            tryVerify(() => !row.visible, Patience.guard)
        }

        // The card grows and fades in and out over 0.18 s; its dimming layer only fades,
        // covering the whole window throughout. Closed, the card keeps its words until
        // it has gone.
        function test_confirmationCardComesAndGoes() {
            model.sheet = "emptytrash"
            let sheet = findChild(view, "confirmSheet")
            verify(sheet !== null)
            compare(sheet.duration, 180)
            let scrim = findChild(sheet, "confirmScrim")
            let layer = findChild(sheet, "confirmCardLayer")
            verify(scrim.opacity < 1)
            compare(scrim.scale, 1)
            compare(scrim.width, view.width)
            compare(scrim.height, view.height)
            verify(layer.scale < 1 && layer.opacity < 1)
            tryCompare(sheet, "presence", 1, Patience.guard)
            compare(layer.scale, 1)
            let title = findChild(sheet, "confirmTitle").text
            compare(title, "Empty the Trash?")
            model.sheet = null
            verify(findChild(view, "confirmSheet") === sheet, "still there while it fades out")
            verify(!sheet.open)
            compare(findChild(sheet, "confirmTitle").text, title)
            tryVerify(() => findChild(view, "confirmSheet") === null, Patience.guard)
        }

        function test_versionLinesWithoutTheTool() {
            let lines = findChild(view, "versionLines").text.split("\n")
            compare(lines.length, 2)
            verify(/^Tovik \S+/.test(lines[0]), lines[0])
            compare(lines[1], "mo — · Not found")
        }

        function test_introLiesAboveTheCard() {
            model.sheet = "emptytrash"
            ModelFixture.offerAccessIntro(model, ["Desktop"])
            tryVerify(() => findChild(view, "accessIntro") !== null, Patience.guard)
            let sheet = findChild(view, "confirmSheet")
            let intro = findChild(view, "accessIntro")
            verify(sheet !== null)
            // Sibling layers: the later one is drawn (and takes clicks) on top.
            verify(intro.parent.z > sheet.parent.z
                   || (intro.parent.z === sheet.parent.z && indexOf(intro.parent) > indexOf(sheet.parent)))
        }
        function indexOf(layer) {
            return Array.prototype.indexOf.call(layer.parent.children, layer)
        }

        function test_paletteFollowsTheColourScheme() {
            let sidebar = findChild(view, "sidebar")
            model.setTheme("light")
            compare(sidebar.p, Palettes.light)
            compare(view.color, Palettes.light.win)
            model.setTheme("dark")
            compare(sidebar.p, Palettes.dark)
        }

        // The window manager draws the title bar above the content: the sidebar keeps no
        // empty band for one, its first heading and row sit at the top.
        function test_sidebarStartsAtTheTop() {
            let home = findChild(view, "nav_home")
            waitForItemPolished(home.parent)
            let top = home.mapToItem(view, 0, 0).y
            verify(top > 0 && top < 54, "the first row starts at " + top)
        }

        function test_navSymbol() {
            compare(NavItem.navSymbol("analyze"), "chart.pie")
            compare(NavItem.navSymbol("installer"), "square.and.arrow.down")
            compare(NavItem.navSymbol("nowhere"), "circle")
            compare(NavItem.navSymbol("Analyze"), "circle")
        }
    }
}
