import QtQuick
import QtTest
import Tovik
import TovikTest
import "patience.js" as Patience

Item {
    id: scene
    width: 1000
    height: 800

    Component {
        id: screenComponent
        HomeScreen {
            width: scene.width
            height: scene.height
        }
    }

    TestCase {
        name: "HomeScreen"
        when: windowShown

        property AppModel model
        property var screen: null

        function init() {
            failOnWarning(/.*/)
            model = ModelFixture.create()
            screen = createTemporaryObject(screenComponent, scene, { model: model })
        }
        function cleanup() {
            screen.destroy()
            screen = null
            ModelFixture.reset()
        }

        function card(go) {
            return findChild(screen, "homeCard:" + go)
        }
        function cardText(go, part) {
            return findChild(card(go), part).text
        }

        function test_welcomeThenCountingThenTotal() {
            let welcome = findChild(screen, "scanWelcome")
            compare(welcome.title, "Scan your computer")
            ModelFixture.setCategories(model, [{ name: "Caches", paths: [{ p: "~/Library/Caches/a", b: 2000000000 }] }])
            ModelFixture.setProjects(model, [{ p: "~/dev/a", artifact: "node_modules", b: 500000000, age: 9 }])
            ModelFixture.setAppCount(model, 2)
            ModelFixture.holdScans(model, true)
            mouseClick(findChild(welcome, "scanButton"))
            tryVerify(() => findChild(screen, "pageBranch") !== null, Patience.guard)
            compare(findChild(screen, "heroTitle").text, "Counting what you\ncan reclaim…")
            compare(cardText("clean", "cardSub"), "Rebuildable caches and logs")
            compare(cardText("clean", "cardSize"), "Scanning…")
            compare(String(findChild(card("clean"), "cardSize").color), String(screen.p.label3))
            compare(cardText("purge", "cardSize"), "Scanning…")
            compare(cardText("installer", "cardSub"), "0 disk image or packages")
            compare(cardText("installer", "cardSize"), "0 bytes")
            compare(String(findChild(card("installer"), "cardSize").color), String(screen.p.label))

            ModelFixture.holdScans(model, false)
            tryCompare(findChild(screen, "heroTitle"), "text", "You can reclaim\n2.50 GB today", Patience.guard)
            compare(cardText("clean", "cardSub"), "1 category of rebuildable files")
            compare(cardText("purge", "cardSub"), "1 project build folder")
            // Each change of the model makes the cards anew: look the card up at every try.
            tryVerify(() => cardText("uninstall", "cardSub") === "2 apps installed", Patience.guard)
            compare(cardText("uninstall", "cardSize"), "—")
        }

        function test_cardsNavigate_data() {
            return [
                { tag: "clean", go: "clean" },
                { tag: "purge", go: "purge" },
                { tag: "installers", go: "installer" },
                { tag: "uninstall", go: "uninstall" },
            ]
        }
        function test_cardsNavigate(data) {
            model.rescanClean(false)
            tryVerify(() => card(data.go) !== null, Patience.guard)
            // The grid places its cards side by side once it has laid them out.
            tryVerify(() => card("purge").x >= card("clean").x + card("clean").width, Patience.guard)
            mouseClick(card(data.go))
            compare(model.screen, data.go)
        }

        function test_reviewClean() {
            model.rescanClean(false)
            tryVerify(() => findChild(screen, "reviewCleanPill") !== null, Patience.guard)
            mouseClick(findChild(screen, "reviewCleanPill"))
            compare(model.screen, "clean")
        }

        function test_accessNoticeMovesTheGrid() {
            model.rescanClean(false)
            tryVerify(() => findChild(screen, "cardGrid") !== null, Patience.guard)
            let grid = findChild(screen, "cardGrid")
            compare(grid.topPadding, 48)
            ModelFixture.setBlocked(model, ["Desktop"])
            mouseClick(findChild(screen, "rescanPill"))
            tryCompare(grid, "topPadding", 26, Patience.guard)
            let notice = findChild(screen, "accessNotice")
            verify(notice.visible)
            compare(findChild(notice, "accessTitle").text, "Desktop not searched")
            notice.openPrivacySettings()
            compare(ModelFixture.revealed(model), ["/tmp/Desktop"])
            compare(ModelFixture.openedUrls(model), [])
        }
    }
}
