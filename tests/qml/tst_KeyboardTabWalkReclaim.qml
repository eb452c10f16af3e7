import QtQuick
import QtTest
import Tovik
import TovikTest

// Tab and Shift+Tab through the Reclaim screens (Home, Clean, Purge, Installers), before
// and after a scan. The Inspect screens and Settings are in tst_KeyboardTabWalkInspect.qml.
KeyboardCase {
    name: "KeyboardTabWalkReclaim"

    // Every screen in its usual states, from the keyboard: the stops after the
    // sidebar in reading order (header, its menu, rows, footer, cards). Disabled
    // controls are no stops: the action pill waits for a selection.
    function test_tabWalk_data() {
        return [
            { tag: "home before a scan", screen: "home", stops: ["scanButton"] },
            { tag: "home", screen: "home", seed: seedAll,
              stops: ["headerRescan", "rescanPill", "reviewCleanPill", "homeCard:clean", "homeCard:purge",
                      "homeCard:installer", "homeCard:uninstall"] },
            { tag: "clean before a scan", screen: "clean", stops: ["scanButton"] },
            { tag: "clean", screen: "clean", seed: seedAll,
              stops: ["headerRescan", "sortMenu", "rowKeys", "selectAllLink"] },
            { tag: "purge", screen: "purge", seed: seedAll,
              stops: ["headerRescan", "sortMenu", "rowKeys", "selectAllLink"] },
            { tag: "installers", screen: "installer", seed: seedAll,
              stops: ["headerRescan", "sortMenu", "rowKeys", "selectAllLink"] },
        ]
    }
    function test_tabWalk(data) {
        checkTabWalk(data)
    }
}
