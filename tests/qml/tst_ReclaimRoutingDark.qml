import QtQuick
import QtTest
import Tovik
import TovikTest
import "patience.js" as Patience

// The Reclaim screens in the dark palette, and an unknown screen's name. The light palette
// is in tst_ReclaimRoutingLight.qml.
ReclaimRoutingCase {
    id: scene
    name: "ReclaimRoutingDark"
    themes: ["dark"]

    function test_unknownScreenShowsHome() {
        model.go("nowhere")
        window = createTemporaryObject(windowComponent, scene, { model: model })
        window.show()
        tryVerify(() => screenItem("homeScreen") !== null, Patience.guard)
    }
}
