import QtQuick
import QtTest
import Tovik
import TovikTest
import "patience.js" as Patience

// What the keyboard tests share: the window over a seeded model, the tray panel, and the
// walks and waits they are made of. Each tst_Keyboard*.qml file is one of these with its
// own tests, so that the suite can run them side by side.
TestCase {
    id: scene
    // A test case is hidden of its own; the windows the tests open are its children.
    visible: true
    width: 1220
    height: 812

    InspectFixture {
        id: fx
    }
    Component {
        id: rootComponent
        TovikRootView { anchors.fill: parent }
    }
    // The tray panel, for the files that open it.
    readonly property Component panelComponent: Component {
        MenuBarView {}
    }

    when: windowShown

    property AppModel model
    property var view: null

    // A test opens the window itself, once its model holds what the test needs and
    // shows the screen it starts on: a window is most of what a test costs.
    function init() {
        failOnWarning(/.*/)
        model = ModelFixture.create()
    }
    function open(screen, over) {
        const shown = over || model
        shown.go(screen)
        view = createTemporaryObject(rootComponent, scene, { model: shown })
        settle()
    }
    function cleanup() {
        ModelFixture.setTrash(model, 0, 0)
        if (view)
            view.destroy()
        view = null
        ModelFixture.reset()
    }

    function focused() {
        return scene.Window.activeFocusItem
    }
    // What has the keyboard, by the name a test looks it up by.
    function focusName() {
        const item = focused()
        if (!item)
            return "none"
        // The slider inside a titled slider goes by its title's row.
        return item.objectName === "slider" ? item.parent.objectName : item.objectName
    }
    function settle() {
        const router = findChild(view, "screenRouter")
        tryVerify(() => !router.fading && router.item !== null, Patience.guard)
    }
    function show(screen) {
        view.model.go(screen)
        settle()
    }
    // From the sidebar's last row (or, backwards, its first), Tab through the screen
    // until the keyboard is back in the sidebar; the names of the stops on the way.
    function walk(backwards) {
        findChild(view, backwards ? "nav_home" : "nav_settings").forceActiveFocus(Qt.TabFocusReason)
        let stops = []
        for (let i = 0; i < 40; ++i) {
            if (backwards)
                keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            else
                keyClick(Qt.Key_Tab)
            const name = focusName()
            if (name.startsWith("nav_"))
                return { stops: stops, landed: name }
            stops.push(name)
        }
        return { stops: stops, landed: "never" }
    }

    function seedAll() {
        ModelFixture.setCategories(model, [
            { name: "Caches", desc: "App caches", paths: [{ p: "~/Library/Caches/a", b: 3000000 }] },
            { name: "Keys", desc: "Kept", paths: [{ p: "~/Library/Keychains/k", b: 2000000, prot: true }] },
            { name: "Logs", desc: "Old logs", paths: [{ p: "~/Library/Logs/l", b: 1500000 }] }])
        ModelFixture.setProjects(model, [{ p: "~/dev/a", artifact: "node_modules", b: 4000000, age: 30 },
                                         { p: "~/dev/b", artifact: "target", b: 2000000, age: 40 }])
        ModelFixture.setInstallers(model, [{ name: "Tool.dmg", src: "Downloads", b: 1500000, age: 12 },
                                           { name: "Other.pkg", src: "Downloads", b: 1000000, age: 20 }])
        model.scanAll()
        // Each list is scanned on a worker of its own and may come in last, even after the
        // window has opened: a screen still scanning shows no controls to Tab to.
        tryVerify(() => ModelFixture.scanState(model, "clean") === "loaded" && ModelFixture.scanState(model, "purge") === "loaded"
                  && ModelFixture.installerState(model) === "loaded", Patience.guard)
    }

    // The Inspect screens read the tool and their own scanners: the window is made
    // over a model that answers what the test seeds.
    function seedInspect() {
        fx.reset()
        fx.setApps([{ name: "Editor", size: "1.5 GB", version: "2.4" }, { name: "Mail", size: "20 MB" }])
        fx.setResidue("Editor", [{ loc: "Caches", n: 3, b: 4000, p: "~/Library/Caches/Editor" },
                                 { loc: "Logs", n: 1, b: 500, p: "~/Library/Logs/Editor" }])
        const big = fx.home + "/big.mov"
        fx.makeFile(big, 5000)
        fx.setOverview([{ name: "Home", path: fx.home, size: 9000, isDir: true },
                        { name: "notes.txt", path: fx.home + "/notes.txt", size: 100, isDir: false }], 9100)
        fx.setFolder(fx.home, [{ name: "Movies", path: fx.home + "/Movies", size: 5000, isDir: true }],
                     5000, 1, [{ name: "big.mov", path: big, size: 5000 }])
    }
    function screenItem() {
        return findChild(view, "screenRouter").item
    }
    function loadUninstall() {
        const screen = screenItem()
        screen.view.startLoad()
        tryCompare(screen.view, "state", "loaded", Patience.guard)
        tryVerify(() => screen.view.leftovers.length === 2, Patience.guard)
    }
    function loadAnalyze() {
        const screen = screenItem()
        screen.view.scan()
        tryCompare(screen.view, "state", "loaded", Patience.guard)
        screen.view.open(fx.home)
        tryCompare(screen.view, "state", "loaded", Patience.guard)
        tryVerify(() => screen.view.largeFiles.length === 1, Patience.guard)
    }
    function loadStatus() {
        fx.deliverSample(20, 40)
        tryCompare(screenItem().view, "state", "loaded", Patience.guard)
    }

    // Tab forward and back through the screen a row of a walk's table describes: the stops
    // after the sidebar, in reading order and then in reverse.
    function checkTabWalk(data) {
        if (data.inspect)
            seedInspect()
        if (data.seed)
            data.seed()
        open(data.screen, data.inspect ? fx.model : null)
        if (data.load)
            data.load()
        const forward = walk(false)
        compare(forward.stops, data.stops)
        // Past the screen's last control, Tab goes round to the top of the sidebar.
        compare(forward.landed, "nav_home")
        const back = walk(true)
        compare(back.stops, data.stops.slice().reverse())
        compare(back.landed, "nav_settings")
    }
}
