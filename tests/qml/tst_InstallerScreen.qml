import QtQuick
import QtTest
import Tovik
import TovikTest
import "reclaimlists.js" as ReclaimLists
import "patience.js" as Patience

Item {
    id: scene
    width: 900
    height: 700

    Component {
        id: screenComponent
        InstallerScreen {
            width: scene.width
            height: scene.height
        }
    }

    TestCase {
        name: "InstallerScreen"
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

        function seed() {
            ModelFixture.setInstallers(model, [
                { name: "Zoom.pkg", b: 3000000, age: 2 },
                { name: "apple.dmg", b: 2000000, age: 40 },
                { name: "Banana.dmg", b: 2000000, age: 9 },
                { name: "cherry.pkg", b: 1000, age: 1 },
            ])
        }
        function rowWindow() {
            return findChild(screen, "rowWindow")
        }
        function names() {
            let list = rowWindow()
            let out = []
            for (let i = 0; i < list.count; ++i) {
                // Rows appear once the window has laid them out.
                let item = list.itemAtIndex(i)
                out.push(item ? item.row.name : null)
            }
            return out
        }
        function rowNamed(name) {
            return findChild(screen, "installerRow:" + name)
        }
        function text(objectName) {
            return findChild(screen, objectName).text
        }

        function test_branches() {
            verify(findChild(screen, "welcomeBranch"))
            let welcome = findChild(screen, "scanWelcome")
            compare(welcome.title, "Scan for installers")
            verify(!welcome.scanning)
            ModelFixture.setInstallerState(model, "loading")
            tryVerify(() => findChild(screen, "scanWelcome").scanning, Patience.guard)
            ModelFixture.setInstallerState(model, "failed")
            tryVerify(() => !findChild(screen, "scanWelcome").scanning, Patience.guard)
            seed()
            tryVerify(() => findChild(screen, "pageBranch") !== null, Patience.guard)
            compare(findChild(screen, "sortMenu").label, "Largest first")
        }

        function test_scanButtonScans() {
            ModelFixture.setInstallers(model, [])
            ModelFixture.setInstallerState(model, "idle")
            mouseClick(findChild(findChild(screen, "scanWelcome"), "scanButton"))
            // The model's scan answers the seeded (empty) list.
            tryVerify(() => findChild(screen, "pageBranch") !== null, Patience.guard)
        }

        function test_sorting_data() {
            return [
                { tag: "largest first", key: "", order: ["Zoom.pkg", "apple.dmg", "Banana.dmg", "cherry.pkg"] },
                { tag: "name, case ignored", key: "Name", order: ["apple.dmg", "Banana.dmg", "cherry.pkg", "Zoom.pkg"] },
                { tag: "oldest first", key: "Oldest first", order: ["apple.dmg", "Banana.dmg", "Zoom.pkg", "cherry.pkg"] },
            ]
        }
        function test_sorting(data) {
            seed()
            tryVerify(() => rowWindow() !== null && rowWindow().count === 4, Patience.guard)
            if (data.key.length > 0) {
                ReclaimLists.chooseSort(this, screen, data.key)
            }
            tryVerify(() => names().join(",") === data.order.join(","), Patience.guard)
            compare(names(), data.order)
        }

        function test_shiftClickRange() {
            ModelFixture.setInstallers(model, [
                { name: "a.dmg", b: 5000 }, { name: "b.dmg", b: 4000 }, { name: "c.dmg", b: 3000 },
                { name: "d.dmg", b: 2000 }, { name: "e.dmg", b: 1000 },
            ])
            tryVerify(() => rowNamed("e.dmg") !== null, Patience.guard)
            mouseClick(findChild(rowNamed("b.dmg"), "check"))
            tryCompare(findChild(rowNamed("b.dmg"), "check"), "on", true, Patience.guard)
            mouseClick(findChild(rowNamed("d.dmg"), "check"), 5, 5, Qt.LeftButton, Qt.ShiftModifier)
            tryCompare(findChild(rowNamed("c.dmg"), "check"), "on", true, Patience.guard)
            compare(findChild(rowNamed("d.dmg"), "check").on, true)
            compare(findChild(rowNamed("a.dmg"), "check").on, false)
            compare(findChild(rowNamed("e.dmg"), "check").on, false)
            compare(text("countLine"), "3 files selected · 9 KB")
            compare(findChild(screen, "actionPill").title, "Remove 9 KB")
            // A plain click after the range only flips its own row.
            mouseClick(findChild(rowNamed("c.dmg"), "check"))
            tryCompare(findChild(rowNamed("c.dmg"), "check"), "on", false, Patience.guard)
            compare(findChild(rowNamed("b.dmg"), "check").on, true)
        }

        function test_footer() {
            ModelFixture.setInstallers(model, [])
            tryVerify(() => findChild(screen, "actionPill") !== null, Patience.guard)
            let pill = findChild(screen, "actionPill")
            compare(pill.title, "Remove 0 bytes")
            verify(!pill.enabled)
            compare(pill.opacity, 0.45)
            compare(text("countLine"), "0 files selected · 0 bytes")
            let link = findChild(screen, "selectAllLink")
            compare(link.title, "Select all")

            seed()
            tryVerify(() => rowNamed("Zoom.pkg") !== null, Patience.guard)
            mouseClick(link)
            tryCompare(link, "title", "Deselect all", Patience.guard)
            compare(pill.title, "Remove 7.0 MB")
            verify(pill.enabled)
            compare(pill.opacity, 1)
            compare(text("countLine"), "4 files selected · 7.0 MB")
            mouseClick(pill)
            tryCompare(model, "sheet", "installer", Patience.guard)
            mouseClick(link)
            tryCompare(link, "title", "Select all", Patience.guard)
            compare(pill.title, "Remove 0 bytes")
        }

        function test_literalNames() {
            ModelFixture.setInstallers(model, [{ name: "<b>x</b>.dmg", src: "<i>Downloads</i>", b: 1500000, age: 1 }])
            tryVerify(() => rowNamed("<b>x</b>.dmg") !== null, Patience.guard)
            let row = rowNamed("<b>x</b>.dmg")
            let name = findChild(row, "name")
            compare(name.text, "<b>x</b>.dmg")
            compare(name.textFormat, Text.PlainText)
            let detail = findChild(row, "detail")
            compare(detail.text, "<i>Downloads</i> · 1 days old")
            compare(detail.textFormat, Text.PlainText)
            compare(findChild(row, "size").text, "1.5 MB")
        }

        // A name shows what it is: an override is shown, not obeyed, so the row never
        // reads as a photo; a right-to-left name keeps its letters and starts where
        // every other row's name starts.
        function test_namesShowWhatTheyAre_data() {
            return [
                { tag: "override", name: "holiday\u202Egpj.deb", shown: "holiday⟪U+202E⟫gpj.deb" },
                { tag: "Hebrew", name: "\u05D7\u05D2.deb", shown: "\u2068\u05D7\u05D2.deb\u2069" },
            ]
        }
        function test_namesShowWhatTheyAre(data) {
            ModelFixture.setInstallers(model, [{ name: data.name, b: 1500000, age: 1 }])
            tryVerify(() => rowNamed(data.shown) !== null, Patience.guard)
            let name = findChild(rowNamed(data.shown), "name")
            compare(name.text, data.shown)
            compare(name.effectiveHorizontalAlignment, Text.AlignLeft)
        }

        function test_reveal() {
            seed()
            let file = ModelFixture.touch("~/Downloads/apple.dmg")
            tryVerify(() => rowNamed("apple.dmg") !== null, Patience.guard)
            mouseClick(findChild(rowNamed("apple.dmg"), "reveal"))
            compare(ModelFixture.revealed(model), [file])
        }

        // The row's context menu: the palette's colours with a shadow, each item's symbol, and
        // "Remove" marked destructive (drawn in red); it removes that one installer.
        function test_contextMenu() {
            seed()
            tryVerify(() => rowNamed("apple.dmg") !== null, Patience.guard)
            let row = rowNamed("apple.dmg")
            waitForRendering(row)
            mouseClick(row, row.width / 2, row.height / 2, Qt.RightButton)
            let menu = findChild(row, "contextMenu")
            tryVerify(() => menu.opened, Patience.guard)
            compare(findChild(menu.background, "contextMenuCard").color, Palettes.dark.sheet)
            verify(findChild(menu.background, "contextMenuShadow").visible)
            compare(menu.count, 3)
            let reveal = menu.itemAt(0)
            let remove = menu.itemAt(2)
            compare(reveal.symbol, "folder")
            verify(!reveal.destructive)
            compare(reveal.tone, Palettes.dark.label)
            compare(remove.text, "Remove")
            compare(remove.symbol, "trash")
            verify(remove.destructive)
            compare(remove.tone, Palettes.dark.red)
            compare(findChild(remove, "itemSymbol").color, Palettes.dark.red)
            mouseClick(remove)
            tryVerify(() => !menu.visible, Patience.guard)
            tryVerify(() => rowNamed("apple.dmg") === null, Patience.guard)
            verify(rowNamed("Zoom.pkg") !== null)
        }

        function test_lastRowHasNoRule() {
            seed()
            tryVerify(() => rowWindow() !== null && rowWindow().itemAtIndex(3) !== null, Patience.guard)
            compare(rowWindow().itemAtIndex(3).row.isLast, true)
            compare(rowWindow().itemAtIndex(0).row.isLast, false)
        }

        function test_runDimsThePage() {
            seed()
            tryVerify(() => findChild(screen, "collapsingPage") !== null, Patience.guard)
            let page = findChild(screen, "collapsingPage")
            compare(page.opacity, 1)
            verify(page.enabled)
            ModelFixture.setBulk(model, "Removing installers", 4, 1)
            tryCompare(page, "opacity", 0.5, Patience.guard)
            verify(!page.enabled)
            let progress = findChild(screen, "bulkProgress")
            verify(progress.visible)
            verify(!findChild(screen, "actionPill").visible)
            ModelFixture.clearBulk(model)
            tryCompare(page, "opacity", 1, Patience.guard)
            verify(findChild(screen, "actionPill").visible)
        }
    }
}
