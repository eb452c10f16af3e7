.pragma library
.import "patience.js" as Patience

// Opens a list screen's sort menu and picks the item of that key, as the user does.
// `test` is the calling TestCase, whose mouse and waits this uses.
function chooseSort(test, screen, key) {
    let menu = test.findChild(screen, "sortMenu")
    test.mouseClick(menu)
    test.tryVerify(() => menu.menu.opened, Patience.guard)
    let item = null
    for (let i = 0; i < menu.menu.count; ++i) {
        if (menu.menu.itemAt(i).objectName === "sortItem:" + key)
            item = menu.menu.itemAt(i)
    }
    test.verify(item, "no menu item " + key)
    test.mouseClick(item)
    test.tryCompare(menu, "label", key, Patience.guard)
}
