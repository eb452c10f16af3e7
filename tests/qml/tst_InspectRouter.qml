import QtQuick
import QtTest
import Tovik
import TovikTest
import "patience.js" as Patience

// The Inspect and System screens as the application shows them: in the main window,
// through the router, with data, and without a single QML warning.
Item {
    id: scene
    width: 200
    height: 200

    InspectFixture {
        id: fx
    }
    Component {
        id: windowComponent
        MainWindow {
            visible: true
        }
    }

    TestCase {
        name: "InspectRouter"
        when: windowShown

        property var window: null

        function init() {
            failOnWarning(/.*/)
            fx.reset()
            fx.setApps([{name: "Editor", size: "1.5 GB", version: "2.4"}, {name: "Mail", size: "20 MB"}])
            fx.setResidue("Editor", [{loc: "Caches", n: 3, b: 4000, p: "~/Library/Caches/Editor", shared: true}])
            fx.setOverview([{name: "Home", path: fx.home, size: 3000, isDir: true}], 3000)
            window = createTemporaryObject(windowComponent, scene, {model: fx.model})
            verify(window)
            waitForRendering(window.contentItem)
        }

        function screenOf(id) {
            fx.model.go(id)
            const screen = findChild(window.contentItem, id + "Screen")
            verify(screen, "the router shows no " + id + " screen")
            waitForRendering(screen)
            return screen
        }

        function test_eachScreenWithItsData() {
            const uninstall = screenOf("uninstall")
            uninstall.view.startLoad()
            tryCompare(uninstall.view, "state", "loaded", Patience.guard)
            tryCompare(uninstall.view, "summary", "3 files in 1 locations · 4 KB including leftovers", Patience.guard)
            uninstall.view.toggleLeftover("Caches")
            waitForRendering(uninstall)

            const analyze = screenOf("analyze")
            compare(analyze.home, fx.home)
            analyze.view.scan()
            tryCompare(analyze.view, "state", "loaded", Patience.guard)
            waitForRendering(analyze)

            const status = screenOf("status")
            compare(fx.statusRefs, 1)
            fx.deliverSample(20, 40)
            tryCompare(status.view, "state", "loaded", Patience.guard)
            waitForRendering(status)

            screenOf("settings")
            // Leaving the Status screen lets go of the stream once it has faded out.
            tryCompare(fx, "statusRefs", 0, Patience.guard)
        }

        function test_comingBackKeepsWhatWasLoaded() {
            const analyze = screenOf("analyze")
            analyze.view.scan()
            tryCompare(analyze.view, "state", "loaded", Patience.guard)
            screenOf("uninstall")
            compare(screenOf("analyze").view.state, "loaded")
        }
    }
}
