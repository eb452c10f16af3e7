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
        id: sheetComponent
        ConfirmSheet { anchors.fill: parent; rowLimit: 14 }
    }

    TestCase {
        name: "ConfirmSheet"
        when: windowShown

        property AppModel model

        function init() {
            failOnWarning(/.*/)
            model = ModelFixture.create()
        }
        function cleanup() {
            ModelFixture.setTrash(model, 0, 0)
        }

        // Gives the model a selection of the kind, as the screens would leave it.
        function select(kind, count) {
            switch (kind) {
            case "erase": {
                let paths = []
                for (let i = 0; i < count; ++i)
                    paths.push({ p: "~/Library/Caches/c" + i, b: i === 0 ? 1000000000 : 200000000 })
                ModelFixture.setCategories(model, [{ name: "Caches", paths: paths }])
                model.rescanClean(true)
                tryVerify(() => ModelFixture.scanState(model, "clean") === "loaded", Patience.guard)
                ModelFixture.selectAll(model, "clean")
                break
            }
            case "purge": {
                let projects = []
                for (let i = 0; i < count; ++i)
                    projects.push({ p: "~/code/app" + i, artifact: "node_modules", b: 5000000, age: 2 })
                ModelFixture.setProjects(model, projects)
                model.rescanPurge(true)
                tryVerify(() => ModelFixture.scanState(model, "purge") === "loaded", Patience.guard)
                ModelFixture.selectAll(model, "purge")
                break
            }
            case "installer": {
                let rows = []
                for (let i = 0; i < count; ++i)
                    rows.push({ name: "Setup" + i + ".dmg", b: 2000 })
                ModelFixture.setInstallers(model, rows)
                ModelFixture.selectAll(model, "installer")
                break
            }
            case "uninstall":
                ModelFixture.setAppCount(model, count)
                ModelFixture.checkAllApps(model)
                tryVerify(() => model.selectedApps.length === count, Patience.guard)
                break
            case "emptytrash":
                ModelFixture.setTrash(model, count, 1500)
                tryCompare(model, "trashBytes", count * 1500, Patience.guard)
                break
            }
        }

        function open(kind, keep) {
            model.keepInTrash = keep
            model.sheet = kind
            return createTemporaryObject(sheetComponent, scene, { model: model })
        }

        function rowTexts(sheet) {
            let repeater = findChild(sheet, "confirmRows")
            let out = []
            for (let i = 0; i < repeater.count; ++i) {
                let size = findChild(repeater.itemAt(i), "rowSize")
                let label = findChild(repeater.itemAt(i), "rowLabel").text
                out.push(size.visible ? label + " | " + size.text : label)
            }
            return out
        }

        // The card reads the right fields of the model for each kind and each setting.
        function test_kinds_data() {
            const keep = "They go to the Trash, so you can put them back."
            const gone = "This cannot be undone."
            const caches = " Your computer rebuilds these caches on its own. Anything already in your Trash is left alone."
            const builds = " Your next build recreates them. Anything already in your Trash is left alone."
            const shared = " Leftovers shared with another installed app are left alone."
            return [
                { tag: "erase, Trash on", kind: "erase", count: 2, keep: true,
                  title: "Move 1.20 GB to the Trash?",
                  body: "Removing 2 paths across 1 category. " + keep + caches,
                  button: "Clean", symbol: "sparkles",
                  rows: ["~/Library/Caches/c0 | 1.00 GB", "~/Library/Caches/c1 | 200.0 MB"] },
                { tag: "erase, Trash off", kind: "erase", count: 1, keep: false,
                  title: "Delete 1.00 GB permanently?",
                  body: "Removing 1 path across 1 category. " + gone + caches,
                  button: "Clean", symbol: "sparkles", rows: ["~/Library/Caches/c0 | 1.00 GB"] },
                { tag: "purge, Trash on", kind: "purge", count: 2, keep: true,
                  title: "Move 10.0 MB of build artifacts to the Trash?",
                  body: "Removing 2 build folders. " + keep + builds,
                  button: "Purge", symbol: "folder.badge.minus",
                  rows: ["~/code/app0/node_modules | 5.0 MB", "~/code/app1/node_modules | 5.0 MB"] },
                { tag: "purge, Trash off", kind: "purge", count: 1, keep: false,
                  title: "Delete 5.0 MB of build artifacts permanently?",
                  body: "Removing 1 build folder. " + gone + builds,
                  button: "Purge", symbol: "folder.badge.minus", rows: ["~/code/app0/node_modules | 5.0 MB"] },
                { tag: "installer, Trash on", kind: "installer", count: 1, keep: true,
                  title: "Move 1 installer to the Trash?",
                  body: keep + " The space comes back when you empty it. You can download them again from their source.",
                  button: "Move to Trash", symbol: "shippingbox.fill", rows: ["~/Downloads/Setup0.dmg | 2 KB"] },
                { tag: "installer, Trash off", kind: "installer", count: 2, keep: false,
                  title: "Delete 2 installers permanently?",
                  body: gone + " The space comes back straight away. You can download them again from their source.",
                  button: "Delete", symbol: "shippingbox.fill",
                  rows: ["~/Downloads/Setup0.dmg | 2 KB", "~/Downloads/Setup1.dmg | 2 KB"] },
                { tag: "uninstall one, Trash on", kind: "uninstall", count: 1, keep: true,
                  title: "Uninstall this app?",
                  body: "Each app and its leftover files are removed. " + keep + shared,
                  button: "Uninstall", symbol: "trash.fill", rows: ["/Applications/App 0.app"] },
                { tag: "uninstall three, Trash off", kind: "uninstall", count: 3, keep: false,
                  title: "Uninstall 3 apps?",
                  body: "Each app and its leftover files are removed. " + gone
                        + " You would need to install the app again." + shared,
                  button: "Uninstall 3", symbol: "trash.fill",
                  rows: ["/Applications/App 0.app", "/Applications/App 1.app", "/Applications/App 2.app"] },
                { tag: "empty Trash, one item", kind: "emptytrash", count: 1, keep: true,
                  title: "Empty the Trash?", body: "1 item (2 KB) will be permanently deleted. " + gone,
                  button: "Empty Trash", symbol: "trash.fill", rows: [] },
                { tag: "empty Trash, two items, Trash off", kind: "emptytrash", count: 2, keep: false,
                  title: "Empty the Trash?", body: "2 items (3 KB) will be permanently deleted. " + gone,
                  button: "Empty Trash", symbol: "trash.fill", rows: [] },
                { tag: "unknown kind", kind: "bogus", count: 0, keep: true,
                  title: "", body: "", button: "", symbol: "sparkles", rows: [] },
            ]
        }
        function test_kinds(data) {
            select(data.kind, data.count)
            let sheet = open(data.kind, data.keep)
            compare(findChild(sheet, "confirmTitle").text, data.title)
            compare(findChild(sheet, "confirmBody").text, data.body)
            let button = findChild(sheet, "confirmButton")
            compare(button.title, data.button)
            compare(button.Accessible.name, "Confirm: " + data.title)
            compare(button.Accessible.description, "This cannot be undone")
            compare(findChild(sheet, "confirmMascot").symbol, data.symbol)
            compare(findChild(sheet, "confirmList").visible, data.rows.length > 0)
            compare(rowTexts(sheet), data.rows)
        }

        function test_wordsFollowTheModelWhileOpen() {
            select("installer", 1)
            let sheet = open("installer", true)
            let title = findChild(sheet, "confirmTitle")
            compare(title.text, "Move 1 installer to the Trash?")
            model.keepInTrash = false
            compare(title.text, "Delete 1 installer permanently?")
            compare(findChild(sheet, "confirmButton").title, "Delete")
            select("installer", 3)
            compare(title.text, "Delete 3 installers permanently?")
            compare(rowTexts(sheet).length, 3)
        }

        function test_rowLimit_data() {
            return [
                { tag: "fifteen", count: 15, rows: 14, more: "and 1 more" },
                { tag: "fourteen", count: 14, rows: 14, more: "" },
                { tag: "thirty", count: 30, rows: 14, more: "and 16 more" },
            ]
        }
        function test_rowLimit(data) {
            select("installer", data.count)
            let sheet = open("installer", true)
            compare(findChild(sheet, "confirmRows").count, data.rows)
            let more = findChild(sheet, "confirmMore")
            compare(more.visible, data.more.length > 0)
            if (data.more.length > 0)
                compare(more.text, data.more)
        }

        // A list longer than the card shows a scroll bar at rest; a short one none.
        function test_scrollIndicator_data() {
            return [
                { tag: "three rows", count: 3, shown: false },
                { tag: "fourteen rows", count: 14, shown: true },
                { tag: "thirty rows", count: 30, shown: true },
            ]
        }
        function test_scrollIndicator(data) {
            select("installer", data.count)
            let sheet = open("installer", true)
            let bar = findChild(sheet, "confirmScrollBar")
            waitForRendering(sheet)
            compare(bar.visible, data.shown)
            if (data.shown) {
                verify(bar.size < 1)
                verify(bar.contentItem.opacity > 0)
                verify(bar.contentItem.height > 10 && bar.contentItem.width >= 4)
            }
        }

        function test_longPathIsShortenedInTheMiddle() {
            let name = "A Very Long Installer Name For Testing The Middle Cut Of Rows.dmg"
            ModelFixture.setInstallers(model, [{ name: name, b: 1 }])
            ModelFixture.selectAll(model, "installer")
            let sheet = open("installer", true)
            let path = "~/Downloads/" + name
            verify(path.length > 58)
            compare(rowTexts(sheet), [path.slice(0, 24) + "…" + path.slice(-31) + " | 1 bytes"])
        }

        // The card lists what the user confirms as it is: an override in a name is shown,
        // and a right-to-left name starts where the other rows start.
        function test_rowsShowWhatNamesAre_data() {
            return [
                { tag: "override", name: "holiday\u202Egpj.deb", shown: "~/Downloads/holiday⟪U+202E⟫gpj.deb" },
                { tag: "Hebrew", name: "\u05D7\u05D2.deb", shown: "\u2068~/Downloads/\u05D7\u05D2.deb\u2069" },
            ]
        }
        function test_rowsShowWhatNamesAre(data) {
            ModelFixture.setInstallers(model, [{ name: "plain.dmg", b: 2 }, { name: data.name, b: 1 }])
            ModelFixture.selectAll(model, "installer")
            let sheet = open("installer", true)
            compare(rowTexts(sheet), ["~/Downloads/plain.dmg | 2 bytes", data.shown + " | 1 bytes"])
            let repeater = findChild(sheet, "confirmRows")
            compare(findChild(repeater.itemAt(1), "rowLabel").effectiveHorizontalAlignment, Text.AlignLeft)
        }

        function test_scrimClosesTheCardDoesNot() {
            select("installer", 2)
            let sheet = open("installer", true)
            mouseClick(findChild(sheet, "confirmCard"), 10, 10)
            compare(model.sheet, "installer")
            mouseClick(findChild(sheet, "confirmCancel"))
            verify(model.sheet == null, "no card pending")
            model.sheet = "installer"
            mouseClick(sheet, 5, 5)
            verify(model.sheet == null, "no card pending")
            verify(model.bulk == null, "no run")
        }

        function test_keysDoNothing() {
            select("installer", 1)
            let sheet = open("installer", true)
            sheet.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Enter)
            keyClick(Qt.Key_Space)
            compare(model.sheet, "installer")
        }

        function test_confirmHandsOverToTheModel() {
            select("emptytrash", 2)
            let sheet = open("emptytrash", true)
            mouseClick(findChild(sheet, "confirmButton"))
            verify(model.sheet == null, "no card pending")
            tryCompare(model, "trashCount", 0, Patience.guard)
        }
    }
}
