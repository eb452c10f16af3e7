import QtQuick
import QtTest
import Tovik
import TovikTest
import "patience.js" as Patience

// The Reclaim screens as the application shows them: in the main window, built by the
// router, before and after their scans, without a single warning. Each
// tst_ReclaimRouting*.qml file is one of these for its palettes, so that the suite can run
// them side by side.
TestCase {
    id: scene
    visible: true

    // The palettes this file shows the screens in.
    property var themes: []

    readonly property Component windowComponent: Component {
        MainWindow {}
    }

    when: windowShown

    property AppModel model
    property var window: null

    function init() {
        failOnWarning(/.*/)
        model = ModelFixture.create()
    }
    function cleanup() {
        if (window)
            window.destroy()
        window = null
        ModelFixture.reset()
    }

    function seed() {
        ModelFixture.setCategories(model, [{ name: "Caches", desc: "App caches",
                                             paths: [{ p: "~/Library/Caches/a", b: 3000000 },
                                                     { p: "~/Library/Caches/b", b: 2000000, prot: true }] }])
        ModelFixture.setProjects(model, [{ p: "~/dev/a", artifact: "node_modules", b: 4000000, age: 30 }])
        ModelFixture.setInstallers(model, [{ name: "Tool.dmg", src: "Downloads", b: 1500000, age: 12 }])
        ModelFixture.setAppCount(model, 3)
        ModelFixture.setBlocked(model, ["Desktop"])
    }
    function screenItem(objectName) {
        return findChild(window.contentItem, objectName)
    }

    function test_screens_data() {
        let rows = []
        for (let theme of themes) {
            for (let scanned of [false, true]) {
                for (let s of [["home", "homeScreen"], ["clean", "cleanScreen"],
                               ["purge", "purgeScreen"], ["installer", "installerScreen"]]) {
                    rows.push({ tag: s[0] + (scanned ? " scanned " : " fresh ") + theme,
                                screen: s[0], objectName: s[1], scanned: scanned, theme: theme })
                }
            }
        }
        return rows
    }
    function test_screens(data) {
        model.setTheme(data.theme)
        if (data.scanned) {
            seed()
            model.scanAll()
        }
        model.go(data.screen)
        window = createTemporaryObject(windowComponent, scene, { model: model })
        verify(window)
        window.show()
        tryVerify(() => screenItem(data.objectName) !== null, Patience.guard)
        let screen = screenItem(data.objectName)
        compare(screen.p, data.theme === "light" ? Palettes.light : Palettes.dark)
        if (data.scanned)
            tryVerify(() => findChild(screen, "pageBranch") !== null, Patience.guard)
        else
            verify(findChild(screen, "welcomeBranch") !== null)
        // A frame drawn with every binding settled.
        waitForRendering(window.contentItem)
    }
}
