import QtQuick
import QtTest
import Tovik
import TovikTest

// The Reclaim screens in the light palette. The dark palette is in tst_ReclaimRoutingDark.qml.
ReclaimRoutingCase {
    name: "ReclaimRoutingLight"
    themes: ["light"]
}
