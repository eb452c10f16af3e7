import QtQuick
import QtTest
import Tovik
import TovikTest
import "patience.js" as Patience

Item {
    id: scene
    width: 1100
    height: 720

    InspectFixture {
        id: fx
    }
    Component {
        id: screenComponent
        UninstallScreen {
            width: scene.width
            height: scene.height
        }
    }

    TestCase {
        id: test
        name: "UninstallScreen"
        when: windowShown

        property var screen: null

        function init() {
            failOnWarning(/.*/)
            scene.width = 1100
            fx.reset()
            fx.setApps([
                {name: "Editor", size: "1.5 GB", version: "2.4"},
                {name: "Browser", size: "900 MB"},
                {name: "browser tools", size: "--"},
                {name: "Mail", size: "20 MB", bytes: 2500000},
            ])
            fx.setResidue("Editor", [
                {loc: "Caches", n: 120, b: 1200000000, p: "~/Library/Caches/Editor",
                 more: ["~/Library/Caches/editor", "~/Library/Caches/EDITOR"]},
                {loc: "Preferences", n: 4, b: 2000000, p: "~/Library/Preferences/editor.plist",
                 shared: true, sharedWith: "Browser"},
                {loc: "Logs", n: 1, b: 500, p: "~/Library/Logs/Editor", shared: true},
            ])
            fx.setResidue("Browser", [
                {loc: "Preferences", n: 2, b: 3000, p: "~/Library/Preferences/browser.plist"},
            ])
            screen = createTemporaryObject(screenComponent, scene, {model: fx.model})
            verify(screen)
        }

        // Layouts and positioners place their children when they are polished, just
        // before a frame: a click aimed earlier lands where the item used to be.
        function settled(item) {
            for (let i = item; i; i = i.parent)
                waitForItemPolished(i)
            return item
        }

        function click(item, x, y, button, modifiers) {
            mouseClick(settled(item), x, y, button, modifiers)
        }

        function find(name, parent) {
            const item = findChild(parent || screen, name)
            verify(item, "no item named " + name)
            return item
        }

        function loadList() {
            click(find("scanButton"))
            tryCompare(screen.view, "state", "loaded", Patience.guard)
            // The model selects the largest application and scans its leftovers.
            tryCompare(find("summary"), "text", "125 files in 3 locations · 1.20 GB including leftovers", Patience.guard)
        }

        function findAll(item, name) {
            let found = []
            const children = item.children || []
            for (let i = 0; i < children.length; ++i) {
                const child = children[i]
                if (child.objectName === name)
                    found.push(child)
                found = found.concat(findAll(child, name))
            }
            return found
        }

        function typeText(text) {
            for (const ch of text)
                keyClick(ch === " " ? Qt.Key_Space : ch)
        }

        function rowOf(name) {
            return find("appRow:" + name)
        }

        function clickCheck(name, modifiers) {
            click(find("check", rowOf(name)), 5, 5, Qt.LeftButton, modifiers || Qt.NoModifier)
        }

        function test_welcomeThenPanesWithTheLargestSelected() {
            compare(find("uninstallWelcome").title, "Scan installed apps")
            compare(find("uninstallHeader").rescannable, false)
            loadList()
            compare(find("countText").text, "4 applications")
            compare(find("appName").text, "Editor")
            compare(find("detailLine").text, "Version 2.4 · Applications")
            compare(find("uninstallHeader").rescannable, true)
            verify(find("searchField").visible)
            // The toolbar sits at the header's trailing edge.
            const header = find("uninstallHeader")
            const menu = settled(find("sortMenu"))
            fuzzyCompare(menu.mapToItem(header, menu.width, 0).x, header.width - 40, 1)
            compare(find("sizeText", rowOf("Mail")).text, "2.5 MB")
            compare(find("sizeText", rowOf("browser tools")).text, "—")
            // Largest first by the tool's size text, whatever the row shows.
            compare(screen.view.rows.map(r => r.name), ["Editor", "Browser", "Mail", "browser tools"])
        }

        function test_rescanShowsTheScanningWelcomeAndKeepsChecks() {
            loadList()
            clickCheck("Mail")
            screen.view.reload()
            compare(screen.view.state, "loading")
            verify(find("uninstallWelcome").scanning)
            compare(find("uninstallHeader").rescannable, false)
            tryCompare(screen.view, "state", "loaded", Patience.guard)
            compare(find("selectedText").text, "· 1 selected")
            compare(find("appName").text, "Editor")
        }

        function test_searchFiltersAndCountsHiddenChecks() {
            loadList()
            clickCheck("Mail")
            clickCheck("Editor")
            compare(find("selectedText").text, "· 2 selected")
            const input = find("searchInput")
            input.forceActiveFocus()
            typeText(" BROWSER ")
            tryCompare(find("countText"), "text", "2 applications", Patience.guard)
            compare(ModelFixture.query(fx.model, "uninstall"), " BROWSER ")
            compare(find("selectedText").text, "· 2 selected")
            // The selected application is hidden: the pane shows its placeholder, and
            // the selection itself stays.
            tryVerify(() => findChild(screen, "selectPlaceholder") !== null, Patience.guard)
            verify(findChild(screen, "uninstallButton") === null)
            compare(find("selectAllLink").title, "Select all")
            click(find("selectAllLink"))
            compare(find("selectedText").text, "· 4 selected")
            compare(find("selectAllLink").title, "Deselect all")
            click(find("selectAllLink"))
            compare(find("selectedText").text, "· 2 selected")
            // A click on the link took the keyboard, as a click on any button does.
            input.forceActiveFocus()
            input.selectAll()
            typeText("zzz")
            tryCompare(find("countText"), "text", "0 applications", Patience.guard)
            verify(!find("selectAllLink").visible)
            input.selectAll()
            keyClick(Qt.Key_Backspace)
            tryCompare(find("countText"), "text", "4 applications", Patience.guard)
            tryCompare(find("appName"), "text", "Editor", Patience.guard)
        }

        function test_shiftClickChecksTheRange() {
            loadList()
            clickCheck("Browser")
            clickCheck("browser tools", Qt.ShiftModifier)
            compare(find("selectedText").text, "· 3 selected")
            compare(find("uninstallButton").title, "Uninstall 3 apps")
            clickCheck("Mail")
            compare(find("selectedText").text, "· 2 selected")
            // A range runs from the last click and never unchecks.
            clickCheck("browser tools", Qt.ShiftModifier)
            compare(find("selectedText").text, "· 3 selected")
            verify(screen.view.checkedIds.indexOf(screen.view.rows[3].id) >= 0)
            // The check box leaves the selection alone.
            compare(find("appName").text, "Editor")
        }

        function focusName() {
            const item = scene.Window.activeFocusItem
            return item ? item.objectName : "none"
        }

        // Tab goes header, search, sort, the list's link, the list (one stop), then the
        // selected application's places and its button; in the list the arrows move,
        // Space checks the current row as its check box does, and Return shows it.
        function test_keyboard() {
            loadList()
            settled(find("appList"))
            find("headerRescan").forceActiveFocus(Qt.TabFocusReason)
            const stops = ["headerRescan"]
            for (let i = 0; i < 8; ++i) {
                keyClick(Qt.Key_Tab)
                stops.push(focusName())
            }
            compare(stops, ["headerRescan", "searchInput", "sortMenu", "selectAllLink", "appKeys",
                            "leftoverButton", "leftoverButton", "leftoverButton", "headerRescan"])
            const keys = find("appKeys")
            keys.forceActiveFocus(Qt.TabFocusReason)
            verify(find("listFocusRing", keys).visible)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Space)
            compare(find("selectedText").text, "· 1 selected")
            verify(screen.view.checkedIds.indexOf(screen.view.rows[1].id) >= 0)
            compare(find("appName").text, "Editor", "Space leaves the selection alone")
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Space, Qt.ShiftModifier)
            compare(find("selectedText").text, "· 3 selected", "Shift+Space checks the range")
            keyClick(Qt.Key_Home)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryCompare(find("appName"), "text", "Browser", Patience.guard)
            tryCompare(screen.view.leftovers, "length", 1, Patience.guard)
            // The uninstall button now counts the checks and takes the keyboard.
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Tab)
            compare(focusName(), "uninstallButton")
            keyClick(Qt.Key_Space)
            compare(fx.model.sheet, "uninstall")
        }

        function test_checkBoxTellsAssistiveTechnologies() {
            loadList()
            const check = find("check", rowOf("Mail"))
            compare(check.Accessible.name, "Mail")
            compare(check.Accessible.description, "Not selected. Include this app in the next uninstall")
            clickCheck("Mail")
            compare(check.Accessible.description, "Selected for removal. Include this app in the next uninstall")
        }

        function test_nameOrderFromTheMenu() {
            loadList()
            const menu = find("sortMenu")
            compare(menu.label, "Largest first")
            click(menu)
            tryCompare(menu.menu, "opened", true, Patience.guard)
            click(menu.menu.itemAt(1))
            compare(menu.label, "Name")
            compare(screen.view.rows.map(r => r.name), ["Browser", "browser tools", "Editor", "Mail"])
        }

        function test_leftoverRowsOpenWithSharingNotes() {
            loadList()
            const prefs = find("leftoverRow:Preferences")
            compare(find("sharingTag", prefs).text, "shared with Browser")
            verify(!find("openPart", prefs).visible)
            click(find("leftoverButton", prefs))
            verify(find("openPart", prefs).visible)
            compare(find("leftoverPath", prefs).text, "~/Library/Preferences/editor.plist")
            compare(find("sharingNote", prefs).text, "Kept: Browser uses this same path.")
            const logs = find("leftoverRow:Logs")
            compare(find("sharingTag", logs).text, "shared with another app")
            click(find("leftoverButton", logs))
            verify(!find("openPart", prefs).visible)
            compare(find("sharingNote", logs).text, "Kept: another installed app uses this same path.")
            verify(!find("sharingTag", find("leftoverRow:Caches")).visible)
            // A place of several items shows every one of them.
            const caches = find("leftoverRow:Caches")
            click(find("leftoverButton", caches))
            compare(find("leftoverPath", caches).text, "~/Library/Caches/Editor")
            const more = findAll(caches, "leftoverMorePath")
            compare(more.map(t => t.text), ["~/Library/Caches/editor", "~/Library/Caches/EDITOR"])
            // The open place follows its label to another application.
            click(find("leftoverButton", prefs))
            click(find("select", rowOf("Browser")))
            tryCompare(find("summary"), "text", "2 files in 1 locations · 3 KB including leftovers", Patience.guard)
            const browserPrefs = find("leftoverRow:Preferences")
            verify(find("openPart", browserPrefs).visible)
            verify(!find("sharingNote", browserPrefs).visible)
        }

        // A long tag never pushes the count, the size or the chevron out of the row: in a
        // wide pane it elides beside the place's name, in the narrowest window it takes
        // a line of its own.
        function test_longTagKeepsTheFiguresInView_data() {
            return [{tag: "wide", width: 1100}, {tag: "narrowest window", width: 716}]
        }

        function test_longTagKeepsTheFiguresInView(data) {
            scene.width = data.width
            const longName = "Pixelmate Photo Editor, Community Edition "
                + "(/usr/share/applications/org.pixelmate.PixelmatePhotoEditor.desktop)"
            fx.setResidue("Editor", [
                {loc: "Caches", n: 120, b: 1200000000, p: "~/Library/Caches/Editor"},
                {loc: "Preferences", n: 4, b: 2000000, p: "~/Library/Preferences/editor.plist",
                 shared: true, sharedWith: longName},
            ])
            click(find("scanButton"))
            tryCompare(screen.view, "state", "loaded", Patience.guard)
            // The leftovers are scanned after the list loads; their rows come with them.
            tryVerify(() => findChild(screen, "leftoverRow:Preferences"), Patience.guard, "no leftover rows")
            const row = find("leftoverRow:Preferences")
            const tag = find("sharingTag", row)
            tryCompare(tag, "text", "shared with " + longName, Patience.guard)
            const button = settled(find("leftoverButton", row))
            verify(tag.visible)
            verify(tag.width >= 80, "the tag has " + tag.width)
            verify(tag.truncated)
            for (const name of ["leftoverCount", "leftoverSize"]) {
                const item = find(name, row)
                const right = item.mapToItem(button, item.width, 0).x
                verify(right <= button.width - button.rightPadding + 0.5, name + " ends at " + right + " of " + button.width)
                verify(item.width >= item.implicitWidth - 0.5, name + " is cut")
            }
            compare(tag.text, "shared with " + longName)
            scene.width = 1100
        }

        function test_tappingTheSelectedRowScansAgain() {
            loadList()
            fx.holdScans(true)
            click(find("select", rowOf("Editor")))
            compare(find("summary").text, "Scanning this app’s files…")
            verify(!find("emptyMessage").visible)
            compare(screen.view.leftovers.length, 0)
            fx.holdScans(false)
            tryCompare(find("summary"), "text", "125 files in 3 locations · 1.20 GB including leftovers", Patience.guard)
            click(find("select", rowOf("Mail")))
            tryCompare(find("summary"), "text", "0 files in 0 locations · 0 bytes including leftovers", Patience.guard)
            verify(find("emptyMessage").visible)
        }

        function test_footerFollowsChecksAndTrashSetting() {
            loadList()
            const button = find("uninstallButton")
            compare(button.title, "Uninstall 0 apps")
            verify(!button.enabled)
            compare(button.opacity, 0.45)
            clickCheck("Mail")
            compare(button.title, "Uninstall 1 app")
            verify(button.enabled)
            compare(button.opacity, 1)
            compare(find("footerNote").text, "Checked apps go to the Trash, along with their leftover files.")
            fx.model.keepInTrash = false
            compare(find("footerNote").text, "Checked apps are removed for good, along with their leftover files.")
            click(button)
            compare(fx.model.sheet, "uninstall")
        }

        // The screen's width in the default window (1220 less the sidebar) and in the
        // smallest one (980 less the sidebar): the note wraps rather than being cut off.
        function test_footerNoteIsNeverCut_data() {
            return [
                {tag: "default window, Trash", width: 956, keep: true},
                {tag: "default window, for good", width: 956, keep: false},
                {tag: "smallest window, for good", width: 716, keep: false},
            ]
        }
        function test_footerNoteIsNeverCut(data) {
            screen.width = data.width
            loadList()
            clickCheck("Mail")
            fx.model.keepInTrash = data.keep
            const note = settled(find("footerNote"))
            const button = find("uninstallButton")
            verify(!note.truncated, note.text)
            verify(note.contentWidth <= note.width + 0.5, note.contentWidth + " > " + note.width)
            verify(note.height >= note.contentHeight - 0.5)
            // It stays clear of the button and inside the pane.
            verify(note.mapToItem(screen, note.width, 0).x <= button.mapToItem(screen, 0, 0).x)
            verify(button.mapToItem(screen, button.width, 0).x <= screen.width)
        }

        function test_failedLoadShowsOnlyItsMessage() {
            fx.failApps("mo isn’t installed")
            click(find("scanButton"))
            tryCompare(screen.view, "state", "failed", Patience.guard)
            compare(find("failedText").text, "mo isn’t installed")
            compare(find("failedMark").color, screen.p.red)
            compare(find("uninstallHeader").rescannable, false)
            verify(findChild(screen, "scanButton") === null)
            verify(findChild(screen, "searchField") === null)
        }
    }
}
