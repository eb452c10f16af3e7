import QtQuick
import QtTest
import Tovik
import TovikTest

// Tab and Shift+Tab through the Inspect screens (Uninstall, Analyze, Status) and Settings.
// The Reclaim screens are in tst_KeyboardTabWalkReclaim.qml.
KeyboardCase {
    name: "KeyboardTabWalkInspect"

    // Every screen in its usual states, from the keyboard: the stops after the
    // sidebar in reading order (header, its menu, rows, footer, cards). Disabled
    // controls are no stops: Uninstall's button waits for a checked application.
    function test_tabWalk_data() {
        return [
            { tag: "uninstall before a scan", screen: "uninstall", inspect: true, stops: ["scanButton"] },
            { tag: "uninstall", screen: "uninstall", inspect: true, load: loadUninstall,
              stops: ["headerRescan", "searchInput", "sortMenu", "selectAllLink", "appKeys",
                      "leftoverButton", "leftoverButton"] },
            { tag: "analyze before a scan", screen: "analyze", inspect: true, stops: ["scanButton"] },
            { tag: "analyze", screen: "analyze", inspect: true, load: loadAnalyze,
              stops: ["headerRescan", "sortMenu", "crumb:Computer", "crumb:~", "entryKeys", "trashButton"] },
            { tag: "status", screen: "status", stops: ["headerRescan"] },
            { tag: "status with figures", screen: "status", inspect: true, load: loadStatus,
              stops: ["headerRescan"] },
            // The administrator-access switch is shown only where it chooses something.
            { tag: "settings", screen: "settings",
              stops: ["themePicker", "trashSwitch", "exclusionField", "pollSlider", "thresholdSlider"]
                     .concat(Qt.platform.os === "osx" ? ["touchIDRow"] : []).concat(["viewSource", "license"]) },
        ]
    }
    function test_tabWalk(data) {
        checkTabWalk(data)
    }
}
