import QtQuick
import QtTest
import Tovik
import TovikTest
import "patience.js" as Patience

Item {
    id: scene
    width: 1100
    height: 760

    InspectFixture {
        id: fx
    }
    Component {
        id: screenComponent
        AnalyzeScreen {
            width: scene.width
            height: scene.height
        }
    }

    TestCase {
        name: "AnalyzeScreen"
        when: windowShown

        property var screen: null

        function init() {
            failOnWarning(/.*/)
            scene.width = 1100
            fx.reset()
            fx.setFreeSpace(40000000000, 500000000000)
            fx.setOverview([
                {name: "Home", path: fx.home, size: 3000, isDir: true},
                {name: "Applications", path: "/Applications", size: 1000, isDir: true},
            ], 4000)
            fx.setFolder(fx.home, [
                {name: "apple", path: fx.home + "/apple", size: 250, isDir: true},
                {name: "Banana", path: fx.home + "/Banana", size: 500, isDir: false},
                {name: "cherry", path: fx.home + "/cherry", size: 0, isDir: false},
            ], 1000, 12345, [])
            fx.setFolder(fx.home + "/apple", [], 250, 1, [])
            screen = createTemporaryObject(screenComponent, scene, {model: fx.model, home: fx.home})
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

        // The list builds its rows when it is next laid out, not when the result lands.
        function find(name, parent) {
            tryVerify(() => findChild(parent || screen, name), Patience.guard, "no item named " + name)
            return findChild(parent || screen, name)
        }

        function crumbNames() {
            return screen.view.crumbs.map(c => c.name)
        }

        function entryNames() {
            const names = []
            for (let i = 0; i < screen.view.entries.count; ++i)
                names.push(screen.view.entries.get(i).name)
            return names
        }

        function openHome() {
            click(find("scanButton"))
            tryCompare(screen.view, "state", "loaded", Patience.guard)
            click(find("entry:Home"))
            compare(crumbNames(), ["Computer", "~"])
            tryCompare(screen.view, "state", "loaded", Patience.guard)
        }

        function test_welcomeThenOverview() {
            verify(find("analyzeWelcome").visible)
            verify(!find("crumbRow").visible)
            compare(find("analyzeHeader").rescannable, false)
            click(find("scanButton"))
            compare(crumbNames(), ["Computer"])
            tryCompare(screen.view, "state", "loaded", Patience.guard)
            verify(!find("analyzeWelcome").visible)
            compare(find("crumb:Computer").color, screen.p.label)
            compare(find("statsText").text, "40.00 GB free")
            compare(find("analyzeHeader").rescannable, true)
            const home = find("entry:Home")
            compare(find("shareText", home).text, "75.0%")
            tryCompare(find("barFill", home), "width", 120, Patience.guard)
            compare(find("barFill", find("entry:Applications")).width, 40)
        }

        // Short of room the name stays whole: the bar narrows, its fills in proportion,
        // and goes when too short to read; then the share goes.
        function test_barNarrowsBeforeTheName_data() {
            return [
                {tag: "room for all", width: 1100, track: 120, share: true},
                {tag: "a narrower bar", width: 952, track: 90, share: true},
                {tag: "no bar", width: 900, track: 0, share: true},
                {tag: "no bar, no share", width: 800, track: 0, share: false},
            ]
        }
        function test_barNarrowsBeforeTheName(data) {
            scene.width = data.width
            click(find("scanButton"))
            tryCompare(screen.view, "state", "loaded", Patience.guard)
            const home = settled(find("entry:Home"))
            const apps = settled(find("entry:Applications"))
            for (const row of [home, apps]) {
                const name = find("entryName", row)
                verify(!name.truncated, name.text + " is cut in " + name.width)
                compare(find("shareText", row).visible, data.share)
                compare(find("barTrack", row).visible, data.track > 0)
            }
            if (data.track > 0) {
                compare(find("barTrack", home).width, data.track)
                compare(find("barFill", home).width, data.track)
                compare(find("barFill", apps).width, data.track / 3)
            }
        }

        function test_loadingTextNamesThePlace() {
            fx.holdScans(true)
            click(find("scanButton"))
            compare(screen.view.state, "loading")
            compare(find("statusText").text, "Scanning your computer… this can take a moment.")
            verify(!find("statsText").visible)
            verify(!find("analyzeResult").visible)
            compare(find("analyzeHeader").rescannable, false)
            fx.holdScans(false)
            tryCompare(screen.view, "state", "loaded", Patience.guard)
            fx.holdScans(true)
            screen.view.open(fx.home + "/apple")
            compare(find("statusText").text, "Scanning ~/apple… this can take a moment.")
            compare(crumbNames(), ["Computer", "~", "apple"])
            fx.holdScans(false)
            tryCompare(screen.view, "state", "loaded", Patience.guard)
            compare(find("statsText").text, "250 bytes · 1 files")
            verify(find("emptyText").visible)
        }

        function test_folderRowsBreadcrumbAndOrder() {
            openHome()
            compare(find("statsText").text, "1 KB · 12,345 files")
            compare(entryNames(), ["Banana", "apple", "cherry"])
            compare(find("barFill", find("entry:apple")).width, 60)
            compare(find("barFill", find("entry:cherry")).width, 0)
            compare(find("shareText", find("entry:apple")).text, "25.0%")
            const menu = find("sortMenu")
            click(menu)
            tryCompare(menu.menu, "opened", true, Patience.guard)
            click(menu.menu.itemAt(2))
            compare(menu.label, "Name")
            compare(entryNames(), ["apple", "Banana", "cherry"])
            screen.view.setSort("Smallest first")
            compare(entryNames(), ["cherry", "apple", "Banana"])
            // A file row opens nothing; a folder row opens the folder.
            click(find("entry:Banana"))
            compare(crumbNames(), ["Computer", "~"])
            click(find("entry:apple"))
            compare(crumbNames(), ["Computer", "~", "apple"])
            tryCompare(screen.view, "state", "loaded", Patience.guard)
            click(find("crumb:~"))
            compare(crumbNames(), ["Computer", "~"])
            tryCompare(screen.view, "state", "loaded", Patience.guard)
            click(find("crumb:Computer"))
            tryCompare(screen.view, "overview", true, Patience.guard)
            compare(crumbNames(), ["Computer"])
            tryCompare(find("statsText"), "text", "40.00 GB free", Patience.guard)
        }

        // The entries are one Tab stop after the breadcrumb; the arrows move in them,
        // and Space or Return opens the current one when it is a folder. A large file's
        // button comes after them.
        function test_keyboard() {
            const path = fx.home + "/Movies/big.mov"
            fx.makeFile(path, 5000)
            fx.setFolder(fx.home, [
                {name: "apple", path: fx.home + "/apple", size: 250, isDir: true},
                {name: "Banana", path: fx.home + "/Banana", size: 500, isDir: false},
            ], 5750, 3, [{name: "big.mov", path: path, size: 5000}])
            openHome()
            const names = () => {
                const item = scene.Window.activeFocusItem
                return item ? item.objectName : "none"
            }
            find("headerRescan").forceActiveFocus(Qt.TabFocusReason)
            const stops = []
            for (let i = 0; i < 5; ++i) {
                keyClick(Qt.Key_Tab)
                stops.push(names())
            }
            compare(stops, ["sortMenu", "crumb:Computer", "crumb:~", "entryKeys", "trashButton"])
            const keys = find("entryKeys")
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            verify(keys.activeFocus)
            verify(find("listFocusRing", keys).visible)
            compare(entryNames(), ["Banana", "apple"])
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            compare(crumbNames(), ["Computer", "~"], "a file opens nothing")
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            compare(crumbNames(), ["Computer", "~", "apple"])
            tryCompare(screen.view, "state", "loaded", Patience.guard)
            verify(fx.exists(path), "nothing went to the Trash on the way")
        }

        // At the window's smallest size the content is 716 wide and each row about 290:
        // the name and the size stay whole, the bar and then the share give way.
        function test_narrowRowKeepsNameAndSize() {
            scene.width = 716
            openHome()
            for (const name of ["apple", "Banana"]) {
                const row = settled(find("entry:" + name))
                const size = find("sizeText", row)
                const right = size.mapToItem(row, size.width, 0).x
                verify(right <= row.width - row.rightPadding + 0.5, name + ": the size ends at " + right + " of " + row.width)
                verify(size.width >= size.implicitWidth, name + ": the size is cut")
                const label = findChild(row, "entryName")
                verify(label.width >= 40, name + ": the name has " + label.width)
            }
        }

        function test_sevenLargeFilesShowSix() {
            const files = []
            for (let i = 0; i < 7; ++i)
                files.push({name: "f" + i, path: fx.home + "/data/f" + i, size: 100 - i})
            fx.setFolder(fx.home, [], 0, 7, files)
            openHome()
            compare(screen.view.largeFiles.length, 6)
            verify(findChild(screen, "largeFile:f5") !== null)
            verify(findChild(screen, "largeFile:f6") === null)
            compare(find("filePath", find("largeFile:f0")).text, "~/data/f0")
            verify(!find("noLargeFiles").visible)
        }

        function test_moveToTrashAndUndo() {
            const path = fx.home + "/Movies/big.mov"
            fx.makeFile(path, 5000)
            fx.setFolder(fx.home, [], 5000, 1, [{name: "big.mov", path: path, size: 5000}])
            openHome()
            const button = find("trashButton", find("largeFile:big.mov"))
            compare(button.Accessible.name, "Move big.mov to the Trash, 5 KB")
            compare(button.Accessible.description, "You can put it back from the Trash")
            click(button)
            // The rows are made again for every change of the list.
            const row = () => find("largeFile:big.mov")
            tryVerify(() => row().trashed, Patience.guard)
            verify(!fx.exists(path))
            compare(fx.trashNames(), ["big.mov"])
            compare(find("trashButtonText", row()).text, "In the Trash")
            verify(!find("trashButton", row()).enabled)
            verify(find("fileName", row()).font.strikeout)
            compare(find("trashButton", row()).Accessible.name, "big.mov is in the Trash")
            compare(find("trashButton", row()).Accessible.description, "")
            compare(fx.noticeTexts(), ["Moved 5 KB to the Trash"])
            // The file keeps its look across a rescan.
            screen.view.rescan()
            tryCompare(screen.view, "state", "loaded", Patience.guard)
            verify(row().trashed)

            verify(fx.runNoticeAction("Undo"))
            tryVerify(() => fx.exists(path), Patience.guard)
            tryVerify(() => !row().trashed, Patience.guard)
            compare(fx.trashNames(), [])
            compare(find("trashButtonText", row()).text, "Move to Trash")
        }

        function test_blockedFoldersNotice() {
            fx.setBlocked(["Desktop", "Documents"])
            tryCompare(fx.model.blockedLocations, "length", 2, Patience.guard)
            // The welcome stands alone.
            const notice = find("accessNotice")
            verify(!notice.visible)
            click(find("scanButton"))
            verify(notice.visible)
            tryCompare(screen.view, "state", "loaded", Patience.guard)
            verify(notice.visible)
            compare(find("accessTitle", notice).text, "Desktop and Documents not searched")
            // Below the breadcrumb, above the result.
            const noticeTop = settled(notice).mapToItem(screen, 0, 0).y
            verify(noticeTop > find("crumbRow").mapToItem(screen, 0, 0).y)
            verify(noticeTop + notice.height <= find("analyzeResult").mapToItem(screen, 0, 0).y)
            // Its link shows the first blocked folder in the file manager, and only that.
            click(find("accessOpenSettings", notice))
            compare(fx.revealed().length, 1)
            verify(fx.revealed()[0].endsWith("/Desktop"))
            compare(fx.openedUrls(), [])
            verify(notice.visible)
        }
    }
}
