import QtQuick
import QtTest
import Tovik
import TovikTest
import "patience.js" as Patience

Item {
    id: scene
    width: 1000
    height: 1400

    InspectFixture {
        id: fx
    }
    Component {
        id: screenComponent
        SettingsScreen {
            width: scene.width
            height: scene.height
        }
    }

    TestCase {
        name: "SettingsScreen"
        when: windowShown

        property var screen: null

        function init() {
            failOnWarning(/.*/)
        }

        function show(withUpdateFeed) {
            fx.reset(withUpdateFeed === true)
            screen = createTemporaryObject(screenComponent, scene, {model: fx.model})
            verify(screen)
        }

        // Layouts and positioners place their children when they are polished, just
        // before a frame: a click aimed earlier lands where the item used to be.
        function click(item, x, y, button, modifiers) {
            for (let i = item; i; i = i.parent)
                waitForItemPolished(i)
            mouseClick(item, x, y, button, modifiers)
        }

        function find(name, parent) {
            const item = findChild(parent || screen, name)
            verify(item, "no item named " + name)
            return item
        }

        function typeText(text) {
            for (const ch of text)
                keyClick(ch === " " ? Qt.Key_Space : ch)
        }

        function test_exclusionEditorValidatesAsYouType_data() {
            return [
                {tag: "empty", text: "", warning: "", blocked: true},
                {tag: "spaces", text: "   ", warning: "Enter a path.", blocked: true},
                {tag: "relative", text: "Documents/cache", warning: "Enter a full path, starting with / or ~.", blocked: true},
                {tag: "home", text: "~/", warning: "That would exclude everything, switching Tovik off.", blocked: true},
                {tag: "root", text: "/", warning: "That would exclude everything, switching Tovik off.", blocked: true},
                {tag: "covered", text: "~/Projects/app", warning: "Already covered by an existing exclusion.", blocked: true},
                {tag: "containing", text: "~/Work", warning: "", blocked: false},
            ]
        }

        function test_exclusionEditorValidatesAsYouType(data) {
            show()
            fx.model.whitelist = ["~/Projects", "~/Work/site"]
            const field = find("exclusionField")
            field.forceActiveFocus()
            typeText(data.text)
            compare(fx.model.wlDraft, data.text)
            compare(find("exclusionWarning").visible, data.warning.length > 0)
            if (data.warning.length > 0)
                compare(find("warningText").text, data.warning)
            compare(find("addButton").enabled, !data.blocked)
            compare(find("addButton").opacity, data.blocked ? 0.45 : 1)
            // Return adds only what "Add" would.
            keyClick(Qt.Key_Return)
            compare(fx.model.whitelist.length, data.blocked ? 2 : 3)
        }

        function test_addAndRemoveEntries() {
            show()
            const field = find("exclusionField")
            field.forceActiveFocus()
            typeText(" " + fx.home + "/Library/Caches/ ")
            keyClick(Qt.Key_Return)
            compare(fx.model.whitelist, ["~/Library/Caches"])
            compare(field.text, "")
            verify(!find("exclusionWarning").visible)
            verify(find("exclusion:~/Library/Caches"))
            fx.model.wlDraft = "/opt/data"
            click(find("addButton"))
            compare(fx.model.whitelist, ["~/Library/Caches", "/opt/data"])
            fx.model.whitelist = ["~/a", "~/b", "~/a"]
            click(find("removeLink", find("exclusion:~/a")))
            compare(fx.model.whitelist, ["~/b"])
        }

        function test_controlsWriteTheModel() {
            show()
            click(find("segment:Light"))
            compare(fx.model.themeMode, "light")
            const sw = find("trashSwitch")
            compare(sw.Accessible.description, "On, removals are recoverable")
            click(sw)
            compare(fx.model.keepInTrash, false)
            compare(find("trashExplanation").text,
                    "Clean, Purge, Installers and Uninstall remove things for good. Nothing goes to the Trash and nothing can be undone.")
            compare(sw.Accessible.description, "Off, removals are permanent")
        }

        // The administrator-access switch is shown only where it chooses how the prompt
        // asks. Here the system's own prompt asks whatever it says: the card is gone, the
        // polling card takes the row, and the stored setting stays as it was.
        function test_adminAccessOnlyWhereItChoosesSomething() {
            show()
            const card = find("adminCard")
            if (Qt.platform.os !== "osx") {
                verify(!card.visible)
                const polling = find("pollingCard")
                waitForItemPolished(polling.parent)
                compare(polling.width, polling.parent.width)
                compare(fx.model.touchid, true)
                return
            }
            verify(card.visible)
            verify(find("touchIDSwitch").on)
            // The words flip it too, not only the switch.
            click(find("touchIDRow"), 10, 10)
            compare(fx.model.touchid, false)
            verify(!find("touchIDSwitch").on)
            find("touchIDRow").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Return)
            compare(fx.model.touchid, true)
        }

        // Every control from the keyboard: the picker is one stop whose arrows pick,
        // Space flips the switches, the arrows step the sliders.
        function test_keyboardWritesTheModel() {
            show()
            const picker = find("themePicker")
            picker.forceActiveFocus(Qt.TabFocusReason)
            verify(find("focusRing", picker).visible)
            for (let [key, mode] of [[Qt.Key_Right, "light"], [Qt.Key_Right, "dark"], [Qt.Key_Right, "dark"],
                                     [Qt.Key_Left, "light"], [Qt.Key_Left, "system"], [Qt.Key_Left, "system"]]) {
                keyClick(key)
                compare(fx.model.themeMode, mode)
            }
            keyClick(Qt.Key_Tab)
            verify(find("trashSwitch").activeFocus, "a segment is no stop of its own")
            keyClick(Qt.Key_Space)
            compare(fx.model.keepInTrash, false)
            keyClick(Qt.Key_Tab)
            verify(find("exclusionField").activeFocus)
            keyClick(Qt.Key_Tab)
            const poll = find("slider", find("pollSlider"))
            verify(poll.activeFocus)
            verify(find("focusRing", poll).visible)
            keyClick(Qt.Key_Right)
            compare(fx.model.poll, 2)
            keyClick(Qt.Key_Tab)
            const threshold = find("slider", find("thresholdSlider"))
            verify(threshold.activeFocus)
            keyClick(Qt.Key_Left)
            compare(fx.model.threshold, 79)
        }

        function test_slidersWriteWhileDragged() {
            show()
            const pollRow = find("pollSlider")
            const slider = find("slider", pollRow)
            compare(find("valueText", pollRow).text, "1 second")
            const y = slider.height / 2
            mousePress(slider, slider.leftPadding + 2, y)
            mouseMove(slider, slider.width / 2, y)
            // Written at once, before the slider is let go.
            verify(fx.model.poll > 1 && fx.model.poll < 10)
            compare(fx.model.poll, slider.value)
            compare(find("valueText", pollRow).text, fx.model.poll + " seconds")
            mouseMove(slider, slider.width - 1, y)
            compare(fx.model.poll, 10)
            mouseRelease(slider, slider.width - 1, y)
            compare(fx.model.poll, 10)
            compare(find("valueText", find("thresholdSlider")).text, "80%")
            fx.model.threshold = 95
            compare(find("valueText", find("thresholdSlider")).text, "95%")
        }

        function test_updateCardWithoutFeed() {
            show()
            compare(find("updateStatus").text, "This build has no update feed, so it will not check for updates.")
            verify(!find("updateButton").visible)
            verify(find("versionTitle").text.startsWith("Tovik "))
        }

        function test_updateCardFollowsACheck() {
            show(true)
            const button = find("updateButton")
            // The model's first check waits on the feed.
            tryCompare(find("updateStatus"), "text", "Checking for updates…", Patience.guard)
            verify(button.visible)
            compare(button.title, "Checking…")
            verify(!button.enabled)
            compare(button.opacity, 0.45)
            fx.dropUpdateServer()
            tryCompare(button, "title", "Check now", Patience.guard)
            const failure = find("updateStatus").text
            verify(failure.length > 0 && failure !== "Checking for updates…", failure)
            verify(button.enabled)
            compare(button.opacity, 1)
            click(button)
            compare(find("updateStatus").text, "Checking for updates…")
            compare(button.title, "Checking…")
            tryCompare(button, "title", "Check now", Patience.guard)
        }

        // Here the settings live in Tovik's own file and the bundled mo reads none of them.
        function test_subtitleSaysWhereTheSettingsAre() {
            show()
            compare(screen.subtitle, "Tovik keeps these settings in its own configuration file. mo reads none of them.")
        }

        function test_toolCardAndLinks() {
            show()
            compare(find("toolLine").text, "mo 1.3.0 · Not found · GPL-3.0-or-later")
            verify(find("toolSourceNotice").text.startsWith("The complete corresponding source of mo 1.3.0 is"))
            click(find("license"))
            compare(fx.openedUrls().length, 1)
            verify(fx.openedUrls()[0].startsWith("file://"))
            verify(fx.openedUrls()[0].endsWith("/mo/LICENSE"))
            click(find("viewSource"))
            compare(fx.openedUrls().length, 2)
            compare(fx.openedUrls()[1], "https://tovik.app/mo/source/V1.3.0")
        }
    }
}
