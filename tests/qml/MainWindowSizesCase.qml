import QtQuick
import QtTest
import Tovik
import TovikTest
import "patience.js" as Patience

// What the window-size tests share: the real window at its smallest size and at its first
// size, and the check that a text stays whole (not elided, not cut by its box) and inside
// the window. Each tst_MainWindowSizes*.qml file is one of these with its own screens, so
// that the suite can run them side by side.
TestCase {
    id: scene
    visible: true
    width: 200
    height: 200

    // The Inspect screens' fixture, for the files that show them.
    readonly property InspectFixture fx: InspectFixture {}
    Component {
        id: windowComponent
        MainWindow {
            visible: true
        }
    }

    when: windowShown

    function init() {
        failOnWarning(/.*/)
    }
    function cleanup() {
        ModelFixture.reset()
    }

    function sizes() {
        return [
            {tag: "smallest window", width: 980, height: 660},
            {tag: "first size", width: 1220, height: 812},
        ]
    }

    function openWindow(model, data) {
        const window = createTemporaryObject(windowComponent, scene, {model: model, width: data.width, height: data.height})
        verify(window)
        compare(window.width, data.width)
        compare(window.height, data.height)
        return window
    }

    function screenOf(window, id) {
        window.model.go(id)
        const router = findChild(window.contentItem, "screenRouter")
        tryVerify(() => router.item && router.item.objectName === id + "Screen" && !router.fading, Patience.guard)
        waitForRendering(router.item)
        return router.item
    }

    function find(parent, name) {
        tryVerify(() => findChild(parent, name) !== null, Patience.guard, "no item named " + name)
        return findChild(parent, name)
    }

    // A text is whole when it is neither elided nor wider than its box, and lies in
    // the window and inside every ancestor that clips.
    function checkWhole(window, text, what) {
        for (let i = text; i; i = i.parent)
            waitForItemPolished(i)
        verify(text.visible, what + " is hidden")
        verify(!text.truncated, what + " is cut: \"" + text.text + "\" in " + text.width)
        if (text.wrapMode === Text.NoWrap)
            verify(text.width + 0.5 >= text.implicitWidth,
                   what + " needs " + text.implicitWidth + " and has " + text.width)
        const inWindow = text.mapToItem(window.contentItem, 0, 0)
        verify(inWindow.x >= -0.5 && inWindow.x + text.width <= window.width + 0.5
               && inWindow.y >= -0.5 && inWindow.y + text.height <= window.height + 0.5,
               what + " lies outside the window, at " + inWindow.x + "," + inWindow.y)
        for (let clipper = text.parent; clipper; clipper = clipper.parent) {
            if (!clipper.clip)
                continue
            const inClipper = text.mapToItem(clipper, 0, 0)
            verify(inClipper.x >= -0.5 && inClipper.x + text.width <= clipper.width + 0.5
                   && inClipper.y >= -0.5 && inClipper.y + text.height <= clipper.height + 0.5,
                   what + " is clipped by " + clipper)
        }
    }

    function checkAllWhole(window, screen, names) {
        for (const name of names) {
            const parts = name.split("/")
            let item = screen
            for (const part of parts)
                item = find(item, part)
            checkWhole(window, item, name)
        }
    }

    function reclaimModel() {
        const model = ModelFixture.create()
        ModelFixture.setCategories(model, [
            {name: "Application caches", desc: "App caches your apps rebuild on demand",
             paths: [{p: "~/.cache/google-chrome", b: 71500000}]},
            {name: "npm cache", desc: "Downloaded npm packages", paths: [{p: "~/.npm/_cacache", b: 10500000}]},
            {name: "Go build cache", desc: "Compiled Go objects", paths: [{p: "~/.cache/go-build", b: 2700000}]},
        ])
        const projects = []
        for (let i = 0; i < 7; ++i)
            projects.push({p: "~/Projects/app-" + i, artifact: "node_modules", b: 4800000 + i * 1000000, age: 40})
        ModelFixture.setProjects(model, projects)
        const installers = []
        for (let i = 0; i < 6; ++i)
            installers.push({name: "installer-" + i + ".deb", b: 3200000 + i * 1000000, age: 30})
        ModelFixture.setInstallers(model, installers)
        ModelFixture.setAppCount(model, 4)
        model.scanAll()
        return model
    }
}
