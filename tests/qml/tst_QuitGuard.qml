import QtQuick
import QtTest
import Tovik
import TovikTest

Item {
    id: scene

    Component {
        id: guardComponent
        QuitGuard { pollInterval: 10 }
    }

    TestCase {
        name: "QuitGuard"

        property var model: null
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
            verify(!model.cancelRequested)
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
            verify(model.cancelRequested)
            compare(model.bulk.title, "Stopping…")
            guard.requestQuit() // nor while waiting
            compare(asks, 1)
            wait(50)
            compare(quits, 0)
            compare(guard.state, QuitGuard.Waiting)
            ModelFixture.clearBulk(model)
            tryCompare(guard, "state", QuitGuard.Quitting, 5000)
            compare(quits, 1)
        }

        function test_answersOutsideTheQuestionDoNothing() {
            guard.stopAndQuit()
            guard.keepGoing()
            compare(guard.state, QuitGuard.Idle)
            compare(quits, 0)
            verify(!model.cancelRequested)
        }
    }
}
