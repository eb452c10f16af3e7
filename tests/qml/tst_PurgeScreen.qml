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
        PurgeScreen {
            width: scene.width
            height: scene.height
        }
    }

    TestCase {
        name: "PurgeScreen"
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

        function seedAndScan(projects) {
            ModelFixture.setProjects(model, projects)
            mouseClick(findChild(findChild(screen, "scanWelcome"), "scanButton"))
            tryVerify(() => findChild(screen, "pageBranch") !== null, Patience.guard)
        }
        function rowWindow() {
            return findChild(screen, "rowWindow")
        }
        function keys() {
            let list = rowWindow()
            let out = []
            for (let i = 0; i < list.count; ++i) {
                // Rows appear once the window has laid them out.
                let item = list.itemAtIndex(i)
                out.push(item ? item.row.key : null)
            }
            return out
        }
        function row(key) {
            return findChild(screen, "purgeRow:" + key)
        }

        function test_welcomeScanningLoaded() {
            let welcome = findChild(screen, "scanWelcome")
            compare(welcome.title, "Scan for build artifacts")
            verify(!welcome.scanning)
            ModelFixture.setProjects(model, [{ p: "~/dev/a", artifact: "build", b: 2000000, age: 1 }])
            ModelFixture.holdScans(model, true)
            mouseClick(findChild(welcome, "scanButton"))
            tryVerify(() => findChild(screen, "scanWelcome").scanning, Patience.guard)
            ModelFixture.holdScans(model, false)
            tryVerify(() => findChild(screen, "pageBranch") !== null, Patience.guard)
            compare(findChild(screen, "sortMenu").label, "Largest first")
        }

        function test_emptyList() {
            seedAndScan([])
            let empty = findChild(screen, "emptyText")
            verify(empty.visible)
            compare(empty.text, "No build artifacts found in your project folders.")
            let pill = findChild(screen, "actionPill")
            compare(pill.title, "Purge 0 bytes")
            verify(!pill.enabled)
            compare(pill.opacity, 0.45)
            verify(!findChild(screen, "countLine").visible)
            compare(findChild(screen, "selectAllLink").title, "Select all")
        }

        function test_sorting_data() {
            return [
                { tag: "largest", key: "", order: ["~/x/b/node_modules", "~/x/c/build", "~/x/a/DerivedData"] },
                { tag: "name by artifact", key: "Name", order: ["~/x/c/build", "~/x/a/DerivedData", "~/x/b/node_modules"] },
                { tag: "oldest", key: "Oldest first", order: ["~/x/a/DerivedData", "~/x/c/build", "~/x/b/node_modules"] },
            ]
        }
        function test_sorting(data) {
            seedAndScan([
                { p: "~/x/b", artifact: "node_modules", b: 3000000, age: 3 },
                { p: "~/x/c", artifact: "build", b: 2000000, age: 10 },
                { p: "~/x/a", artifact: "DerivedData", b: 1000000, age: 90 },
            ])
            if (data.key.length > 0) {
                ReclaimLists.chooseSort(this, screen, data.key)
            }
            tryVerify(() => keys().join(",") === data.order.join(","), Patience.guard)
            compare(keys(), data.order)
        }

        function test_rowsAndShiftRange() {
            model.whitelist = ["~/keep"]
            seedAndScan([
                { p: "~/x/a", artifact: "node_modules", b: 4000000, age: 3 },
                { p: "~/keep/b", artifact: "build", b: 3000000, age: 30 },
                { p: "~/x/c", artifact: "target", b: 2000000, age: 7 },
                { p: "~/x/d", artifact: "dist", b: 1000000, age: 8 },
            ])
            tryVerify(() => row("~/x/d/dist") !== null, Patience.guard)
            let recent = row("~/x/a/node_modules")
            compare(findChild(recent, "detail").text, "node_modules · modified 3 days ago")
            compare(String(findChild(recent, "detail").color), String(screen.p.amber))
            compare(findChild(row("~/x/c/target"), "detail").text, "target · 7 days old")
            let guarded = row("~/keep/b/build")
            verify(findChild(guarded, "protected").visible)
            compare(String(findChild(guarded, "size").color), String(screen.p.label3))
            let guardedCheck = findChild(guarded, "check")
            verify(!guardedCheck.enabled)
            compare(guardedCheck.opacity, 0.35)

            mouseClick(findChild(recent, "check"))
            mouseClick(findChild(row("~/x/c/target"), "check"), 5, 5, Qt.LeftButton, Qt.ShiftModifier)
            tryCompare(findChild(screen, "countLine"), "text", "2 projects selected", Patience.guard)
            verify(findChild(screen, "countLine").visible)
            compare(findChild(guarded, "check").on, false)
            compare(findChild(screen, "actionPill").title, "Purge 6.0 MB")
            compare(findChild(row("~/x/d/dist"), "check").on, false)

            let link = findChild(screen, "selectAllLink")
            mouseClick(link)
            tryCompare(link, "title", "Deselect all", Patience.guard)
            compare(findChild(screen, "countLine").text, "3 projects selected")
        }

        function test_footnoteFollowsTrashSetting() {
            seedAndScan([])
            let note = findChild(screen, "footnote")
            compare(note.text, "Moved to the Trash, your next build will recreate them.")
            model.keepInTrash = false
            tryCompare(note, "text", "Removed for good, your next build will recreate them.", Patience.guard)
        }

        function test_runDimsAndStops() {
            seedAndScan([{ p: "~/x/a", artifact: "build", b: 2000000, age: 9 }])
            ModelFixture.setBulk(model, "Removing build artifacts", 2, 0)
            let page = findChild(screen, "collapsingPage")
            tryCompare(page, "opacity", 0.5, Patience.guard)
            verify(!page.enabled)
            // The bar of a run that has done nothing yet starts empty, not full.
            tryVerify(() => findChild(screen, "bulkProgress") !== null, Patience.guard)
            compare(findChild(screen, "progressFill").width, 0)
            let stop = findChild(screen, "progressStop")
            verify(stop.visible)
            mouseClick(stop)
            tryVerify(() => ModelFixture.cancelRequested(model), Patience.guard)
            compare(model.bulk.title, "Stopping…")
        }
    }
}
