import QtQuick
import QtTest
import Tovik
import TovikTest
import "reclaimlists.js" as ReclaimLists
import "patience.js" as Patience

Item {
    id: scene
    width: 900
    height: 800

    Component {
        id: screenComponent
        CleanScreen {
            width: scene.width
            height: scene.height
        }
    }

    TestCase {
        name: "CleanScreen"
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

        function paths(prefix, count, bytes, prot) {
            let out = []
            for (let i = 0; i < count; ++i)
                out.push({ p: prefix + i, b: bytes, prot: prot === true })
            return out
        }
        function seedAndScan(categories) {
            ModelFixture.setCategories(model, categories)
            mouseClick(findChild(findChild(screen, "scanWelcome"), "scanButton"))
            tryVerify(() => findChild(screen, "pageBranch") !== null, Patience.guard)
            // Clicks go where the rows are drawn: let the column place them first.
            waitForItemPolished(findChild(screen, "rowColumn"))
        }
        function row(id) {
            return findChild(screen, "cleanRow:" + id)
        }
        function text(objectName) {
            return findChild(screen, objectName).text
        }
        function order() {
            let out = []
            let column = findChild(screen, "listCard")
            for (let id of ["apple", "Banana", "cherry"]) {
                let r = row(id)
                if (r)
                    out.push({ id: id, y: r.mapToItem(column, 0, 0).y })
            }
            out.sort((a, b) => a.y - b.y)
            return out.map(o => o.id)
        }

        function test_welcomeAndSubtitle() {
            let welcome = findChild(screen, "scanWelcome")
            compare(welcome.title, "Scan for cleanable files")
            compare(findChild(screen, "pageSubtitle").text,
                    "Caches and build artifacts your computer rebuilds on its own. These go to the Trash, so you can put them back.")
            model.keepInTrash = false
            tryCompare(findChild(screen, "pageSubtitle"), "text",
                       "Caches and build artifacts your computer rebuilds on its own. Cleaning deletes them for good, so the space comes back straight away.", Patience.guard)
            ModelFixture.holdScans(model, true)
            mouseClick(findChild(welcome, "scanButton"))
            tryVerify(() => findChild(screen, "scanWelcome").scanning, Patience.guard)
            ModelFixture.holdScans(model, false)
            tryVerify(() => findChild(screen, "pageBranch") !== null, Patience.guard)
        }

        function test_emptyList() {
            seedAndScan([])
            compare(text("emptyText"), "Nothing to clean right now. Your caches are already at their floor.")
            compare(text("selectedSize"), "0 bytes")
            compare(text("selectionCount"), "0 of 0 categories selected")
            let pill = findChild(screen, "actionPill")
            compare(pill.title, "Clean 0 bytes")
            verify(!pill.enabled)
            compare(pill.opacity, 0.45)
            compare(text("footnote"), "Everything selected goes to the Trash. Your computer rebuilds these on its own.")
        }

        function test_sorting() {
            seedAndScan([
                { name: "cherry", paths: paths("~/c", 1, 3000) },
                { name: "apple", paths: paths("~/a", 1, 2000) },
                { name: "Banana", paths: paths("~/b", 1, 2000) },
            ])
            // Rows take their places once the column has laid them out.
            tryVerify(() => order().join() === "cherry,apple,Banana", Patience.guard)
            ReclaimLists.chooseSort(this, screen, "Name")
            tryVerify(() => order().join() === "apple,Banana,cherry", Patience.guard)
        }

        function test_selectionAndFooter() {
            seedAndScan([
                { name: "apple", paths: paths("~/a", 1, 4000) },
                { name: "Banana", paths: paths("~/b", 2, 1000, true) },
                { name: "cherry", paths: paths("~/c", 1, 2000) },
            ])
            tryVerify(() => row("cherry") !== null, Patience.guard)
            compare(text("footnote"), "2 paths protected and skipped.")
            compare(text("selectionCount"), "0 of 3 categories selected")
            let guardedCheck = findChild(row("Banana"), "check")
            verify(!guardedCheck.enabled)
            compare(guardedCheck.opacity, 0.35)

            // Shift selects the displayed range, protected rows included.
            mouseClick(findChild(row("apple"), "check"))
            mouseClick(findChild(row("cherry"), "check"), 5, 5, Qt.LeftButton, Qt.ShiftModifier)
            tryCompare(findChild(screen, "selectionCount"), "text", "3 of 3 categories selected", Patience.guard)
            compare(text("selectedSize"), "6 KB")
            compare(findChild(screen, "actionPill").title, "Clean 6 KB")
            compare(findChild(screen, "selectAllLink").title, "Deselect all")
            mouseClick(findChild(screen, "actionPill"))
            tryCompare(model, "sheet", "erase", Patience.guard)

            // "Deselect all" leaves the protected category selected.
            model.sheet = null
            mouseClick(findChild(screen, "selectAllLink"))
            tryCompare(findChild(screen, "selectionCount"), "text", "1 of 3 categories selected", Patience.guard)
            compare(findChild(screen, "actionPill").enabled, false)
        }

        function test_openRow() {
            seedAndScan([
                { name: "apple", desc: "Fruit caches", paths: paths("~/Library/Caches/apple-", 16, 1000) },
                { name: "Banana", paths: paths("~/b", 1, 500) },
            ])
            tryVerify(() => row("Banana") !== null, Patience.guard)
            let apple = row("apple")
            verify(!findChild(apple, "pathList").visible)
            compare(String(findChild(apple, "headerRule").color), String(screen.p.sep2))
            compare(String(findChild(row("Banana"), "headerRule").color), String(Qt.rgba(0, 0, 0, 0)))
            mouseClick(findChild(apple, "summary"))
            tryVerify(() => findChild(row("apple"), "pathList").visible, Patience.guard)
            apple = row("apple")
            compare(findChild(apple, "moreLine").text, "+ 1 smaller path, also included")
            // Opening another row closes this one.
            mouseClick(findChild(row("Banana"), "summary"))
            tryVerify(() => !findChild(row("apple"), "pathList").visible, Patience.guard)
            let banana = row("Banana")
            compare(String(findChild(banana, "headerRule").color), String(screen.p.sep2))
            compare(String(findChild(banana, "listRule").color), String(Qt.rgba(0, 0, 0, 0)))
        }

        function test_runDimsAndStops() {
            seedAndScan([{ name: "apple", paths: paths("~/a", 1, 4000) }])
            ModelFixture.setBulk(model, "Emptying the Trash", 3, 1)
            let page = findChild(screen, "collapsingPage")
            tryCompare(page, "opacity", 0.5, Patience.guard)
            verify(!page.enabled)
            verify(findChild(screen, "bulkProgress").visible)
            compare(findChild(screen, "progressTitle").text, "Emptying the Trash")
            mouseClick(findChild(screen, "progressStop"))
            tryVerify(() => ModelFixture.cancelRequested(model), Patience.guard)
            ModelFixture.clearBulk(model)
            tryCompare(page, "opacity", 1, Patience.guard)
        }
    }
}
