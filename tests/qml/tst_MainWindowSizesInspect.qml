import QtQuick
import QtTest
import Tovik
import TovikTest
import "patience.js" as Patience

// Uninstall, Analyze and Status in the real window at its smallest size and at its first
// size: every text that carries a figure or an action stays whole and inside the window.
// The Reclaim screens are in tst_MainWindowSizesReclaim.qml.
MainWindowSizesCase {
    id: scene
    name: "MainWindowSizesInspect"

    // One function a size, so that the suite can run the two side by side.
    function test_smallestWindow() {
        checkInspectScreens(sizes()[0])
    }
    function test_firstSize() {
        checkInspectScreens(sizes()[1])
    }

    function checkInspectScreens(data) {
        fx.reset()
        fx.setApps([{name: "Editor", size: "1.5 GB"}, {name: "Mail", size: "20 MB"}, {name: "Browser", size: "300 MB"}])
        const documents = fx.home + "/Documents"
        fx.setFolder(documents, [
            {name: "Old Downloads (90d+)", path: documents + "/old", size: 29400000, isDir: true},
            {name: "Taxes 2025.pdf", path: documents + "/Taxes 2025.pdf", size: 102000, isDir: false},
        ], 29502000, 12345, [])
        const window = openWindow(fx.model, data)

        const uninstall = screenOf(window, "uninstall")
        uninstall.view.startLoad()
        tryCompare(uninstall.view, "state", "loaded", Patience.guard)
        uninstall.view.toggleAll()
        checkAllWhole(window, uninstall, ["countText", "selectedText", "uninstallButton/pillText"])

        const analyze = screenOf(window, "analyze")
        analyze.view.open(documents)
        tryCompare(analyze.view, "state", "loaded", Patience.guard)
        checkAllWhole(window, analyze, ["crumb:Computer/linkText", "crumb:~/linkText", "crumb:Documents/linkText",
                                        "statsText", "entry:Old Downloads (90d+)/entryName",
                                        "entry:Taxes 2025.pdf/entryName"])

        const status = screenOf(window, "status")
        fx.deliverSample(100, 48)
        tryCompare(status.view, "state", "loaded", Patience.guard)
        let names = []
        for (const tile of ["Health", "CPU", "Memory", "Free space"])
            names = names.concat(["tile:" + tile + "/tileLabel", "tile:" + tile + "/tileValue",
                                  "tile:" + tile + "/tileUnit", "tile:" + tile + "/tileSub"])
        checkAllWhole(window, status, names)
    }
}
