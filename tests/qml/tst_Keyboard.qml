import QtQuick
import QtTest
import Tovik
import TovikTest
import "patience.js" as Patience

// The main window from the keyboard alone: the sidebar, Space and Return on what has the
// keyboard, the sort menu, the tray panel and the confirmation card, which binds no key to
// its buttons. Tab through every screen is in tst_KeyboardTabWalk*.qml.
KeyboardCase {
    id: scene
    name: "Keyboard"

    // The sidebar's rows are a column of stops: Up and Down go from row to row and
    // stop at the ends; Space or Return shows the row's screen.
    function test_sidebarFromTheKeyboard() {
        open("home")
        findChild(view, "nav_home").forceActiveFocus(Qt.TabFocusReason)
        verify(findChild(findChild(view, "nav_home"), "focusRing").visible)
        keyClick(Qt.Key_Up)
        compare(focusName(), "nav_home")
        const names = []
        for (let i = 0; i < 8; ++i) {
            keyClick(Qt.Key_Down)
            names.push(focusName())
        }
        compare(names, ["nav_clean", "nav_purge", "nav_installer", "nav_uninstall", "nav_analyze",
                        "nav_status", "nav_settings", "nav_settings"])
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Space)
        compare(model.screen, "status")
        keyClick(Qt.Key_Up)
        keyClick(Qt.Key_Return)
        compare(model.screen, "analyze")
        compare(focusName(), "nav_analyze")
    }

    // Tabs from the sidebar's last row to the stop of that name.
    function tabTo(name) {
        findChild(view, "nav_settings").forceActiveFocus(Qt.TabFocusReason)
        for (let i = 0; i < 40 && focusName() !== name; ++i)
            keyClick(Qt.Key_Tab)
        compare(focusName(), name)
        return focused()
    }
    function page() {
        return findChild(view, "screenRouter").item.page
    }

    // What has the keyboard is a control on screen, with its ring: never nothing, nor
    // an item no Tab reaches (a loader, the window's own content). It gets there once
    // the change that took the last one away is over.
    function checkOnAControl(what, within) {
        const onAControl = () => focused() !== null && focused().activeFocusOnTab && focused().visible
            && focused().enabled
        tryVerify(onAControl, Patience.guard, what + ": the keyboard is on " + focused() + ", which is no control")
        const item = focused()
        // A list shows its own ring around its current row.
        const listRing = findChild(item, "listFocusRing")
        verify(item.visualFocus === true || (listRing !== null && listRing.visible),
               what + ": " + item.objectName + " shows no ring")
        let inside = false
        for (let it = item; it !== null; it = it.parent)
            inside = inside || it === within
        verify(inside, what + ": " + item.objectName + " is elsewhere")
        return item
    }

    // When the control that had the keyboard goes away, the keyboard goes to a control
    // near where it was, in what took its place.
    function test_keyboardOutlivesItsControl() {
        ModelFixture.setCategories(model, [{ name: "Caches", paths: [{ p: "~/Library/Caches/a", b: 3000000 }] }])
        ModelFixture.holdScans(model, true)
        open("clean")
        tabTo("scanButton")
        keyClick(Qt.Key_Space)
        // While the scan runs, the spinner in the button's place holds it.
        compare(focusName(), "scanningRow")
        ModelFixture.holdScans(model, false)
        tryVerify(() => findChild(view, "pageBranch") !== null, Patience.guard)
        checkOnAControl("after the scan", findChild(view, "pageBranch"))

        // A home card's screen takes the keyboard on its first control.
        show("home")
        tabTo("homeCard:purge")
        keyClick(Qt.Key_Return)
        compare(model.screen, "purge")
        settle()
        compare(checkOnAControl("on the card's screen", screenItem()).objectName, "scanButton")
        keyClick(Qt.Key_Tab, Qt.ShiftModifier)
        compare(focusName(), "nav_settings")
    }

    // A confirmed removal takes the button that asked for it away (the run's progress
    // stands in the footer), and the run's Stop goes when the run ends; each notice's
    // close button goes with its notice.
    function test_keyboardOutlivesARemoval() {
        seedAll()
        open("installer")
        tabTo("rowKeys")
        keyClick(Qt.Key_Space)
        tabTo("actionPill")
        keyClick(Qt.Key_Space)
        const sheet = findChild(view, "confirmSheet")
        tryCompare(sheet, "presence", 1, Patience.guard)
        keyClick(Qt.Key_Tab)
        compare(focusName(), "confirmButton")
        keyClick(Qt.Key_Space)
        // In the bar at the foot, where the button was: the run's Stop, or the footer
        // again once the run is over.
        const bar = findChild(view, "bottomBar")
        checkOnAControl("when the card closes", bar)
        tryCompare(page().rows, "count", 1, Patience.guard)
        tryVerify(() => model.bulk == null, Patience.guard)
        tryVerify(() => findChild(view, "bulkProgress") === null, Patience.guard)
        checkOnAControl("after the run", bar)

        // The run's notice: its close button, then nothing of the notice is left.
        const toasts = findChild(view, "toastStack")
        tryVerify(() => toasts.count > 0, Patience.guard)
        const close = findChild(toasts, "toastClose")
        close.forceActiveFocus(Qt.TabFocusReason)
        keyClick(Qt.Key_Space)
        tryVerify(() => toasts.count === 0, Patience.guard)
        tryVerify(() => findChild(toasts, "toastClose") === null, Patience.guard)
        checkOnAControl("when the notice goes", view)
    }

    // The list is one stop whose current row the arrows move; Space does what a
    // click on that row's check box does, and nothing where the box takes no click.
    function test_spaceTogglesTheCurrentRow_data() {
        return [
            { tag: "clean", screen: "clean", state: "isSelected", protectedAt: 1 },
            { tag: "purge", screen: "purge", state: "checkOn", protectedAt: -1 },
            { tag: "installers", screen: "installer", state: "checkOn", protectedAt: -1 },
        ]
    }
    function test_spaceTogglesTheCurrentRow(data) {
        seedAll()
        open(data.screen)
        const keys = tabTo("rowKeys")
        const ring = findChild(keys, "listFocusRing")
        verify(ring.visible)
        const rows = page().rows
        const stateAt = i => rows.rowAt(i)[data.state]
        for (let i = 0; i < rows.count; ++i) {
            compare(keys.currentIndex, i)
            const before = stateAt(i)
            keyClick(Qt.Key_Space)
            compare(stateAt(i), i === data.protectedAt ? before : !before, "row " + i)
            keyClick(Qt.Key_Down)
        }
        compare(keys.currentIndex, rows.count - 1, "Down stops at the last row")
        keyClick(Qt.Key_Home)
        compare(keys.currentIndex, 0)
        keyClick(Qt.Key_Up)
        compare(keys.currentIndex, 0, "Up stops at the first row")
        keyClick(Qt.Key_End)
        compare(keys.currentIndex, rows.count - 1)
        // The ring follows the current row.
        fuzzyCompare(ring.parent.y, keys.currentRect.y, 0.5)
        keyClick(Qt.Key_Tab)
        compare(focusName(), "selectAllLink")
        verify(!ring.visible)
    }

    // Return does what the row's own button does: Clean opens the category,
    // Installers shows the file in the file manager.
    function test_returnActivatesTheRow() {
        seedAll()
        open("clean")
        tabTo("rowKeys")
        verify(!page().rows.rowAt(0).isOpen)
        keyClick(Qt.Key_Return)
        tryVerify(() => page().rows.rowAt(0).isOpen, Patience.guard)
        keyClick(Qt.Key_Enter)
        tryVerify(() => !page().rows.rowAt(0).isOpen, Patience.guard)

        show("installer")
        const file = ModelFixture.touch("~/Downloads/Other.pkg")
        const keys = tabTo("rowKeys")
        keyClick(Qt.Key_Down)
        compare(page().rows.rowAt(1).name, "Other.pkg")
        keyClick(Qt.Key_Return)
        compare(ModelFixture.revealed(model), [file])
        // The menu key opens the row's menu; Escape closes it and the list has the
        // keyboard again.
        keyClick(Qt.Key_Menu)
        const menu = findChild(findChild(view, "installerRow:Other.pkg"), "contextMenu")
        verify(menu, "the row has its menu")
        tryVerify(() => menu.opened, Patience.guard)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !menu.visible, Patience.guard)
        compare(focused(), keys)
    }

    // The sort menu opens from the keyboard, picks with the arrows and Return, and
    // gives the keyboard back to its pill when it closes.
    function test_sortMenuFromTheKeyboard() {
        seedAll()
        open("purge")
        const pill = tabTo("sortMenu")
        keyClick(Qt.Key_Space)
        tryVerify(() => pill.menu.opened, Patience.guard)
        keyClick(Qt.Key_Escape)
        tryVerify(() => !pill.menu.visible, Patience.guard)
        compare(focused(), pill)
        verify(pill.visualFocus)
        keyClick(Qt.Key_Return)
        tryVerify(() => pill.menu.opened, Patience.guard)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Return)
        tryCompare(pill, "label", "Name", Patience.guard)
        tryVerify(() => !pill.menu.visible, Patience.guard)
        compare(focused(), pill)
    }

    // Nothing is removed by a key that was not pressed on a focused button: the card
    // takes the keyboard on Cancel, keeps Tab between its two buttons, and Return and
    // Escape do nothing on either.
    function test_confirmationCardFromTheKeyboard() {
        seedAll()
        open("installer")
        tabTo("rowKeys")
        keyClick(Qt.Key_Space)
        const pill = tabTo("actionPill")
        keyClick(Qt.Key_Space)
        compare(model.sheet, "installer")
        const sheet = findChild(view, "confirmSheet")
        const cancel = findChild(sheet, "confirmCancel")
        const confirm = findChild(sheet, "confirmButton")
        tryCompare(sheet, "presence", 1, Patience.guard)
        compare(focused(), cancel)
        verify(cancel.visualFocus, "the ring shows where the keyboard is")
        for (let target of [cancel, confirm]) {
            compare(focused(), target)
            for (let key of [Qt.Key_Return, Qt.Key_Enter, Qt.Key_Escape])
                keyClick(key)
            compare(model.sheet, "installer")
            keyClick(Qt.Key_Tab)
        }
        compare(focused(), cancel, "Tab stays on the card")
        keyClick(Qt.Key_Tab, Qt.ShiftModifier)
        compare(focused(), confirm)
        keyClick(Qt.Key_Tab, Qt.ShiftModifier)
        compare(focused(), cancel)
        verify(model.bulk == null, "no run")
        compare(ModelFixture.revealed(model), [])
        // Space on Cancel closes the card; the keyboard is back on the pill.
        keyClick(Qt.Key_Space)
        verify(model.sheet == null)
        compare(focused(), pill)
        verify(pill.visualFocus)
        verify(model.bulk == null, "no run")
        compare(page().rows.count, 2)
        // Only Space on the focused confirm button removes.
        keyClick(Qt.Key_Return)
        tryCompare(sheet, "presence", 1, Patience.guard)
        compare(focused(), cancel)
        keyClick(Qt.Key_Tab)
        keyClick(Qt.Key_Space)
        verify(model.sheet == null)
        tryCompare(page().rows, "count", 1, Patience.guard)
        compare(page().rows.rowAt(0).name, "Other.pkg")
    }

    // The tray panel is its window's whole content: Tab and Shift+Tab go round its
    // rows in their order, past the ones that are off; Space on the Trash row asks
    // before anything is emptied.
    function test_trayPanelFromTheKeyboard() {
        ModelFixture.setTrash(model, 2, 1500)
        tryCompare(model, "trashBytes", 3000, Patience.guard)
        const panel = createTemporaryObject(panelComponent, scene, { model: model })
        panel.forceActiveFocus()
        const rows = ["panelRescan", "reclaim_clean", "reclaim_purge", "reclaim_installer", "reclaim_trash",
                      "menu_Open Tovik", "menu_Status", "menu_Settings", "menu_Quit Tovik"]
        const forward = []
        for (let i = 0; i <= rows.length; ++i) {
            keyClick(Qt.Key_Tab)
            forward.push(focusName())
        }
        compare(forward, rows.concat([rows[0]]))
        verify(findChild(focused(), "focusRing").visible)
        const back = []
        for (let i = 0; i <= rows.length; ++i) {
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            back.push(focusName())
        }
        compare(back, rows.slice().reverse().concat([rows[rows.length - 1]]))
        for (let i = 0; i < 4; ++i)
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
        compare(focusName(), "reclaim_trash")
        keyClick(Qt.Key_Space)
        compare(model.sheet, "emptytrash")
        compare(model.trashCount, 2)
    }
}
