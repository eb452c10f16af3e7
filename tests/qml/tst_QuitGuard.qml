import QtQuick
import QtTest
import Tovik
import TovikTest
import "patience.js" as Patience

Item {
    id: scene

    Component {
        id: guardComponent
        QuitGuard {}
    }
    Component {
        id: rootComponent
        TovikRootView { width: 1220; height: 812 }
    }

    TestCase {
        name: "QuitGuard"
        when: windowShown

        property AppModel model
        property var guard: null
        property int asks: 0
        property int quits: 0

        function init() {
            failOnWarning(/.*/)
            model = ModelFixture.create()
            guard = createTemporaryObject(guardComponent, scene, { model: model })
            asks = 0
            quits = 0
            guard.askRequested.connect(() => asks += 1)
            guard.quitNow.connect(() => quits += 1)
        }

        function test_withoutARunQuitsAtOnce_data() {
            return [
                { tag: "no run", model: true },
                { tag: "no model yet", model: false },
            ]
        }
        function test_withoutARunQuitsAtOnce(data) {
            if (!data.model)
                guard.model = null
            guard.requestQuit()
            compare(asks, 0)
            compare(quits, 1)
            compare(guard.state, QuitGuard.Quitting)
        }

        function test_keepGoingLeavesTheRun() {
            ModelFixture.setBulk(model, "Cleaning", 5, 1)
            guard.requestQuit()
            compare(asks, 1)
            compare(guard.state, QuitGuard.Asking)
            guard.keepGoing()
            compare(guard.state, QuitGuard.Idle)
            verify(!ModelFixture.cancelRequested(model))
            compare(model.bulk.title, "Cleaning")
            wait(50)
            compare(quits, 0)
            // Asked again later, it asks again.
            guard.requestQuit()
            compare(asks, 2)
        }

        function test_stopAndQuitStopsTheRunThenWaitsForIt() {
            ModelFixture.setBulk(model, "Cleaning", 5, 1)
            guard.requestQuit()
            guard.requestQuit() // a second request while asking asks nothing more
            compare(asks, 1)
            guard.stopAndQuit()
            compare(guard.state, QuitGuard.Waiting)
            // The model's own stop: the flag and the "Stopping…" the progress shows.
            verify(ModelFixture.cancelRequested(model))
            compare(model.bulk.title, "Stopping…")
            guard.requestQuit() // nor while waiting
            compare(asks, 1)
            wait(50)
            compare(quits, 0)
            compare(guard.state, QuitGuard.Waiting)
            ModelFixture.clearBulk(model)
            tryCompare(guard, "state", QuitGuard.Quitting, Patience.guard)
            compare(quits, 1)
        }

        // The question is a card of the main window, up exactly while the guard asks,
        // with the texts and buttons of the question; only its buttons (or Return, for
        // the default "Keep Going") answer it.
        function test_questionIsACardOfTheWindow() {
            let view = createTemporaryObject(rootComponent, scene, { model: model, quitGuard: guard })
            verify(findChild(view, "quitAlert") === null)
            ModelFixture.setBulk(model, "Cleaning", 5, 1)
            guard.requestQuit()
            let alert = findChild(view, "quitAlert")
            verify(alert !== null)
            compare(findChild(alert, "quitTitle").text, "Tovik is still removing files")
            let body = findChild(alert, "quitBody")
            compare(body.text, "Quitting now would stop partway through, leaving some items removed and others not. "
                    + "Stop the run first, or wait for it to finish.")
            let keep = findChild(alert, "quitKeepGoing")
            let stop = findChild(alert, "quitStop")
            compare(keep.title, "Keep Going")
            compare(stop.title, "Stop and Quit")
            tryCompare(alert, "presence", 1, Patience.guard)
            waitForItemPolished(keep.parent)
            // The default button on the trailing side, as on the confirmation card.
            verify(keep.mapToItem(view, 0, 0).x > stop.mapToItem(view, 0, 0).x)
            // The text has the card's width to itself rather than being squeezed.
            verify(body.lineCount <= 4, body.lineCount)
            verify(!body.truncated)

            mouseClick(view, 5, 5)
            compare(guard.state, QuitGuard.Asking)
            keyClick(Qt.Key_Return)
            compare(guard.state, QuitGuard.Idle)
            verify(!ModelFixture.cancelRequested(model))
            tryVerify(() => findChild(view, "quitAlert") === null, Patience.guard)

            guard.requestQuit()
            alert = findChild(view, "quitAlert")
            tryCompare(alert, "presence", 1, Patience.guard)
            mouseClick(findChild(alert, "quitStop"))
            compare(guard.state, QuitGuard.Waiting)
            verify(ModelFixture.cancelRequested(model))
            ModelFixture.clearBulk(model)
            tryCompare(guard, "state", QuitGuard.Quitting, Patience.guard)
            compare(quits, 1)
        }

        // The keyboard starts on the default "Keep Going" and Tab stays between the two
        // buttons; Return keeps going wherever the keyboard is, Space answers with the
        // button that has it.
        function test_questionFromTheKeyboard() {
            let view = createTemporaryObject(rootComponent, scene, { model: model, quitGuard: guard })
            ModelFixture.setBulk(model, "Cleaning", 5, 1)
            findChild(view, "nav_clean").forceActiveFocus(Qt.TabFocusReason)
            guard.requestQuit()
            let alert = findChild(view, "quitAlert")
            let keep = findChild(alert, "quitKeepGoing")
            let stop = findChild(alert, "quitStop")
            compare(scene.Window.activeFocusItem, keep)
            keyClick(Qt.Key_Tab)
            compare(scene.Window.activeFocusItem, stop)
            keyClick(Qt.Key_Tab)
            compare(scene.Window.activeFocusItem, keep)
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            compare(scene.Window.activeFocusItem, stop)
            keyClick(Qt.Key_Return)
            compare(guard.state, QuitGuard.Idle)
            verify(!ModelFixture.cancelRequested(model))
            compare(scene.Window.activeFocusItem, findChild(view, "nav_clean"), "the keyboard is back")
            tryVerify(() => findChild(view, "quitAlert") === null, Patience.guard)

            guard.requestQuit()
            alert = findChild(view, "quitAlert")
            keyClick(Qt.Key_Tab)
            compare(scene.Window.activeFocusItem, findChild(alert, "quitStop"))
            keyClick(Qt.Key_Space)
            compare(guard.state, QuitGuard.Waiting)
            verify(ModelFixture.cancelRequested(model))
            ModelFixture.clearBulk(model)
            tryCompare(guard, "state", QuitGuard.Quitting, Patience.guard)
        }

        function test_answersOutsideTheQuestionDoNothing() {
            guard.stopAndQuit()
            guard.keepGoing()
            compare(guard.state, QuitGuard.Idle)
            compare(quits, 0)
            verify(!ModelFixture.cancelRequested(model))
        }
    }
}
