import QtQuick
import QtTest
import Tovik
import TovikTest
import "patience.js" as Patience

Item {
    id: scene
    width: 400
    height: 700

    Component {
        id: panelComponent
        MenuBarView {}
    }

    TestCase {
        name: "MenuBarView"
        when: windowShown

        property AppModel model
        property var panel: null
        property var opened: []
        property int quits: 0

        function init() {
            failOnWarning(/.*/)
            model = ModelFixture.create()
            panel = createTemporaryObject(panelComponent, scene, { model: model })
            opened = []
            quits = 0
            panel.openMainWindow.connect(screen => opened.push(screen))
            panel.quit.connect(() => quits += 1)
        }
        function cleanup() {
            ModelFixture.setTrash(model, 0, 0)
        }

        // The rows are rebuilt whenever the model's totals change; look among the
        // current ones only.
        function row(id) {
            let rows = findChild(panel, "reclaimRows")
            for (let i = 0; i < rows.count; ++i) {
                if (rows.itemAt(i).objectName === "reclaim_" + id)
                    return rows.itemAt(i)
            }
            return null
        }
        // What the panel's rows show, in order.
        function shownRows() {
            let rows = findChild(panel, "reclaimRows")
            let out = []
            for (let i = 0; i < rows.count; ++i)
                out.push(rows.itemAt(i).modelData)
            return out
        }
        // Text keeps 8-bit colours, the palette finer ones: compare the #AARRGGBB both read as.
        // The loads the panel starts when it opens have ended and the rows they rebuilt
        // are laid out.
        function settle() {
            tryVerify(() => bothAre("loaded"), Patience.guard)
            waitForItemPolished(findChild(panel, "reclaimRows").parent)
        }
        function compareColour(actual, expected, tag) {
            compare(String(actual), String(expected), tag)
        }
        function bothAre(state) {
            return ModelFixture.scanState(model, "clean") === state && ModelFixture.scanState(model, "purge") === state
        }
        // Held scans make sure that "loaded" comes from these seeds, not an earlier load.
        function loadTotals(categories, projects) {
            ModelFixture.holdScans(model, true)
            ModelFixture.setCategories(model, categories)
            ModelFixture.setProjects(model, projects)
            model.rescanReclaimable()
            tryVerify(() => bothAre("loading"), Patience.guard)
            ModelFixture.holdScans(model, false)
            tryVerify(() => bothAre("loaded"), Patience.guard)
        }

        function test_volumeFigures_data() {
            return [
                { tag: "three quarters used", free: 125000000000, total: 500000000000,
                  percent: "75% full", freeText: "125.00 GB", of: "free of 500.00 GB", fraction: 0.75 },
                { tag: "size not known yet", free: 0, total: 0,
                  percent: "0% full", freeText: "0 bytes", of: "free of 0 bytes", fraction: 0 },
                { tag: "rounded percentage", free: 1, total: 3,
                  percent: "67% full", freeText: "1 bytes", of: "free of 3 bytes", fraction: 2 / 3 },
            ]
        }
        function test_volumeFigures(data) {
            ModelFixture.setCapacity(model, data.free, data.total)
            compare(findChild(panel, "percentFull").text, data.percent)
            compare(findChild(panel, "freeText").text, data.freeText)
            compare(findChild(panel, "freeOfText").text, data.of)
            let bar = findChild(panel, "usedBar")
            fuzzyCompare(bar.width, bar.parent.width * data.fraction, 0.5)
            compare(findChild(panel, "volumeHeader").Accessible.name,
                    panel.volumeName + ", " + data.freeText + " " + data.of)
        }

        function test_totalWaitsForBothScans() {
            let total = findChild(panel, "reclaimableTotal")
            ModelFixture.holdScans(model, true)
            ModelFixture.setCategories(model, [{ name: "Caches", paths: [{ p: "~/Library/Caches/a", b: 3000000 }] }])
            model.rescanReclaimable()
            tryVerify(() => bothAre("loading"), Patience.guard)
            compare(total.text, "Scanning…")
            compareColour(total.color, Palettes.dark.label3)
            verify(!findChild(panel, "protectedLine").visible)
            ModelFixture.holdScans(model, false)
            tryCompare(total, "text", "3.0 MB", Patience.guard)
            compareColour(total.color, Palettes.dark.accent)
            // Nothing protected: no line under the total.
            verify(!findChild(panel, "protectedLine").visible)
        }

        function test_protectedLineOnlyWithProtectedBytes() {
            loadTotals([{ name: "Caches", paths: [{ p: "~/Library/Caches/a", b: 3000000 },
                                                   { p: "~/Library/Keychains", b: 4000, prot: true }] }], [])
            let line = findChild(panel, "protectedLine")
            verify(line.visible)
            compare(line.text, "4 KB protected, not included")
            compare(findChild(panel, "reclaimableTotal").text, "3.0 MB")
        }

        function test_rowCountsAndColours_data() {
            return [
                { tag: "singular", count: 1, caches: "1 category", purge: "1 project", installers: "1 file", trash: "1 item" },
                { tag: "plural", count: 3, caches: "3 categories", purge: "3 projects", installers: "3 files", trash: "3 items" },
            ]
        }
        function test_rowCountsAndColours(data) {
            let categories = []
            let projects = []
            let installers = []
            for (let i = 0; i < data.count; ++i) {
                categories.push({ name: "Cat" + i, paths: [{ p: "~/Library/Caches/c" + i, b: 1000 }] })
                projects.push({ p: "~/code/p" + i, artifact: "target", b: 1000, age: 1 })
                installers.push({ name: "i" + i + ".dmg", b: 1000 })
            }
            loadTotals(categories, projects)
            ModelFixture.setInstallers(model, installers)
            ModelFixture.setTrash(model, data.count, 10)
            tryCompare(model, "trashBytes", data.count * 10, Patience.guard)
            compare(findChild(row("clean"), "rowCount").text, data.caches)
            compare(findChild(row("purge"), "rowCount").text, data.purge)
            compare(findChild(row("installer"), "rowCount").text, data.installers)
            compare(findChild(row("trash"), "rowCount").text, data.trash)
            for (let id of ["clean", "purge", "installer", "trash"])
                compareColour(findChild(row(id), "rowBytes").color, Palettes.dark.label, id)
        }

        function test_emptyRowsAreDimmedAndTrashDisabled() {
            settle()
            const shown = shownRows()
            compare(shown.map(r => r.id), ["clean", "purge", "installer", "trash"])
            for (let r of shown) {
                compareColour(findChild(row(r.id), "rowBytes").color, Palettes.dark.label3, r.id)
                compare(findChild(row(r.id), "rowBytes").text, "0 bytes", r.id)
                // A row with a screen opens it even when empty; the Trash row needs bytes.
                compare(row(r.id).enabled, r.id !== "trash", r.id)
            }
            compare(row("trash").Accessible.description, "")
        }

        function test_rowsUpdateInPlaceUnderThePointer() {
            settle()
            let installers = row("installer")
            mouseMove(installers, installers.width / 2, installers.height / 2)
            verify(installers.hovering)
            ModelFixture.setInstallers(model, [{ name: "a.dmg", b: 1500000 }, { name: "b.dmg", b: 1000000 }])
            compare(row("installer"), installers)
            verify(installers.hovering)
            compare(findChild(installers, "rowCount").text, "2 files")
            compare(findChild(installers, "rowBytes").text, "2.5 MB")
        }

        function test_trashRowOpensTheEmptyTrashCard() {
            ModelFixture.setTrash(model, 2, 2000)
            tryCompare(model, "trashBytes", 4000, Patience.guard)
            settle()
            let trash = row("trash")
            verify(trash.enabled)
            compare(trash.Accessible.description, "Empties the Trash, after confirming")
            compare(trash.Accessible.name, "Trash, 2 items, 4 KB")
            let screen = model.screen
            mouseClick(trash)
            compare(model.sheet, "emptytrash")
            compare(model.screen, screen)
            compare(opened, [""])
        }

        function test_trashRowDisabledDuringARun() {
            ModelFixture.setTrash(model, 1, 2000)
            tryCompare(model, "trashBytes", 2000, Patience.guard)
            settle()
            verify(row("trash").enabled)
            ModelFixture.setBulk(model, "Cleaning", 3, 0)
            verify(!row("trash").enabled)
            compare(row("trash").Accessible.description, "")
            mouseClick(row("trash"))
            verify(model.sheet == null, "no card pending")
            compare(opened, [])
            ModelFixture.clearBulk(model)
            verify(row("trash").enabled)
        }

        function test_rowsWithAScreenOpenIt() {
            settle()
            for (let r of shownRows().filter(r => r.id !== "trash")) {
                compare(row(r.id).Accessible.description, "Opens " + r.label + " in Tovik")
                mouseClick(row(r.id))
            }
            compare(opened, ["clean", "purge", "installer"])
        }

        function test_quitRowDisabledDuringARun() {
            settle()
            let quit = findChild(panel, "menu_Quit Tovik")
            verify(quit.enabled)
            compare(quit.opacity, 1)
            ModelFixture.setBulk(model, "Cleaning", 3, 0)
            verify(!quit.enabled)
            compare(quit.opacity, 0.45)
            mouseClick(quit)
            compare(quits, 0)
            ModelFixture.clearBulk(model)
            verify(quit.enabled)
            mouseClick(quit)
            compare(quits, 1)
        }

        function test_menuRowsOpenScreens() {
            settle()
            mouseClick(findChild(panel, "menu_Status"))
            mouseClick(findChild(panel, "menu_Settings"))
            mouseClick(findChild(panel, "menu_Open Tovik"))
            compare(opened, ["status", "settings", ""])
            compare(quits, 0)
        }

        // The notice's link shows the first blocked folder and does nothing more: the
        // introduction, if it is up, stays for the user to answer.
        function test_accessNoticeOpensTheSettingsOnly() {
            ModelFixture.offerAccessIntro(model, ["Desktop", "Documents"])
            tryVerify(() => model.showAccessIntro, Patience.guard)
            let notice = findChild(panel, "accessOpenSettings")
            tryVerify(() => notice.visible, Patience.guard)
            waitForItemPolished(panel)
            mouseClick(notice)
            compare(ModelFixture.revealed(model), ["/tmp/Desktop"])
            compare(ModelFixture.openedUrls(model), [])
            verify(model.showAccessIntro)
        }

        // From the keyboard the panel reads as a menu: Down (or Tab) goes from row to row
        // in its order and Up back, past the rows that are off, and round at the ends;
        // Space or Return runs the row; Escape asks the panel's window to close.
        function test_keyboard() {
            settle()
            let closes = 0
            panel.closeRequested.connect(() => closes += 1)
            panel.forceActiveFocus()
            const stops = []
            for (let i = 0; i < 8; ++i) {
                keyClick(Qt.Key_Down)
                stops.push(scene.Window.activeFocusItem.objectName)
            }
            const rows = ["panelRescan", "reclaim_clean", "reclaim_purge", "reclaim_installer",
                          "menu_Open Tovik", "menu_Status", "menu_Settings", "menu_Quit Tovik"]
            compare(stops, rows)
            verify(findChild(scene.Window.activeFocusItem, "focusRing").visible)
            keyClick(Qt.Key_Down)
            compare(scene.Window.activeFocusItem.objectName, "panelRescan")
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            compare(scene.Window.activeFocusItem.objectName, "menu_Settings")
            keyClick(Qt.Key_Up)
            compare(scene.Window.activeFocusItem.objectName, "menu_Status")
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Return)
            compare(opened, ["status", "settings"])
            compare(quits, 0)
            compare(closes, 0)
            keyClick(Qt.Key_Escape)
            compare(closes, 1)
        }

        function test_onlyCtrlRIsBound() {
            tryVerify(() => bothAre("loaded"), Patience.guard) // the loads the panel starts when it opens
            panel.forceActiveFocus()
            ModelFixture.holdScans(model, true)
            keyClick(Qt.Key_O, Qt.ControlModifier)
            keyClick(Qt.Key_Comma, Qt.ControlModifier)
            keyClick(Qt.Key_Q, Qt.ControlModifier)
            wait(0)
            compare(opened, [])
            compare(quits, 0)
            verify(bothAre("loaded"))
            keyClick(Qt.Key_R, Qt.ControlModifier)
            tryVerify(() => bothAre("loading"), Patience.guard)
            ModelFixture.holdScans(model, false)
            tryVerify(() => bothAre("loaded"), Patience.guard)
        }
    }
}
