import QtQuick
import QtTest
import Tovik
import TovikTest
import "patience.js" as Patience

// The Reclaim screens of the real window at its smallest size and at its first size: every
// text that carries a figure or an action stays whole and inside the window. The other
// screens are in tst_MainWindowSizesInspect.qml.
MainWindowSizesCase {
    id: scene
    name: "MainWindowSizesReclaim"

    // One function a size, so that the suite can run the two side by side.
    function test_smallestWindow() {
        checkReclaimScreens(sizes()[0])
    }
    function test_firstSize() {
        checkReclaimScreens(sizes()[1])
    }

    function checkReclaimScreens(data) {
        const model = reclaimModel()
        const window = openWindow(model, data)
        const home = screenOf(window, "home")
        // The total shows once every scan has loaded.
        tryVerify(() => find(home, "heroTitle").text.startsWith("You can reclaim"), Patience.guard)
        ModelFixture.selectAll(model, "clean")
        ModelFixture.selectAll(model, "purge")
        ModelFixture.selectAll(model, "installer")
        const footer = ["actionPill/pillText", "selectAllLink/linkText"]
        let names = []
        for (const card of ["clean", "purge", "installer", "uninstall"])
            names = names.concat(["homeCard:" + card + "/cardName", "homeCard:" + card + "/cardSub",
                                  "homeCard:" + card + "/cardSize"])
        checkAllWhole(window, home, names)
        checkAllWhole(window, screenOf(window, "clean"),
                      footer.concat(["footnote", "selectedSize", "selectionCount"]))
        checkAllWhole(window, screenOf(window, "purge"), footer.concat(["footnote", "countLine"]))
        checkAllWhole(window, screenOf(window, "installer"), footer.concat(["countLine"]))
    }
}
