import QtQuick
import QtTest
import Tovik
import TovikTest
import "patience.js" as Patience

Item {
    id: scene
    width: 1000
    height: 800

    Component {
        id: introComponent
        AccessIntro { anchors.fill: parent }
    }
    Component {
        id: noticeComponent
        AccessNotice { width: 600 }
    }
    Component {
        id: toastComponent
        ToastView { x: 20; y: 20 }
    }
    Component {
        id: shadowComponent
        Rectangle {
            width: 500
            height: 300
            color: "white"
            CardShadow { target: card; cornerRadius: 12; blur: 22; dy: 10; strength: 1 }
            Rectangle { id: card; x: 80; y: 100; width: 340; height: 44; radius: 12; color: "transparent" }
        }
    }
    Component {
        id: progressComponent
        BulkProgressView { width: 500 }
    }

    TestCase {
        name: "Notices"
        when: windowShown

        property AppModel model

        function init() {
            failOnWarning(/.*/)
            model = ModelFixture.create()
        }

        // The folders as the access probe reports them.
        function withhold(labels) {
            ModelFixture.setBlocked(model, labels)
            ModelFixture.recheckAccess(model)
            tryVerify(() => model.blockedLocations.length === labels.length, Patience.guard)
        }

        function test_introNamesTheWithheldFolders_data() {
            return [
                { tag: "none", labels: [], names: "some locations", pronoun: "them" },
                { tag: "one", labels: ["Desktop"], names: "Desktop", pronoun: "it" },
                { tag: "two", labels: ["Desktop", "Documents"], names: "Desktop and Documents", pronoun: "them" },
                { tag: "four", labels: ["Desktop", "Documents", "Downloads", "Mail"],
                  names: "Desktop, Documents, Downloads and Mail", pronoun: "them" },
            ]
        }
        function test_introNamesTheWithheldFolders(data) {
            withhold(data.labels)
            let intro = createTemporaryObject(introComponent, scene, { model: model })
            compare(findChild(intro, "accessBody").text, "Folder permissions are withholding " + data.names
                    + ". Tovik will still work, but anything in " + data.pronoun + " is missing from every total it shows you.")
            compare(findChild(intro, "accessCard").Accessible.name,
                    "Tovik cannot see everything yet. Folder permissions are withholding " + data.names + ".")
        }

        function test_introFollowsTheList() {
            withhold(["Desktop"])
            let intro = createTemporaryObject(introComponent, scene, { model: model })
            withhold(["Desktop", "Trash"])
            compare(findChild(intro, "accessBody").text, "Folder permissions are withholding Desktop and Trash. "
                    + "Tovik will still work, but anything in them is missing from every total it shows you.")
        }

        // By the mouse, or from the keyboard, which starts on "Not now" and goes between
        // the two buttons only.
        function test_introButtons_data() {
            return [
                { tag: "Not now", button: "notNow", revealed: [] },
                { tag: "Show Folder", button: "openSettings", revealed: ["/tmp/Desktop"] },
                { tag: "Space", keys: [Qt.Key_Space], revealed: [] },
                { tag: "Tab, Return", keys: [Qt.Key_Tab, Qt.Key_Return], revealed: ["/tmp/Desktop"] },
                { tag: "Tab round, Space", keys: [Qt.Key_Tab, Qt.Key_Tab, Qt.Key_Space], revealed: [] },
                { tag: "Shift+Tab, Space", keys: [Qt.Key_Backtab, Qt.Key_Space], revealed: ["/tmp/Desktop"] },
            ]
        }
        function test_introButtons(data) {
            ModelFixture.offerAccessIntro(model, ["Desktop"])
            tryVerify(() => model.showAccessIntro, Patience.guard)
            let intro = createTemporaryObject(introComponent, scene, { model: model })
            verify(findChild(intro, "notNow").activeFocus)
            if (data.keys) {
                for (let key of data.keys)
                    keyClick(key)
            } else {
                mouseClick(findChild(intro, data.button))
            }
            verify(!model.showAccessIntro)
            compare(ModelFixture.revealed(model), data.revealed)
            compare(ModelFixture.openedUrls(model), [])
        }

        function test_accessNotice_data() {
            return [
                { tag: "none", labels: [], title: "" },
                { tag: "one", labels: ["Downloads"], title: "Downloads not searched" },
                { tag: "three", labels: ["Desktop", "Documents", "Trash"], title: "Desktop, Documents and Trash not searched" },
            ]
        }
        function test_accessNotice(data) {
            withhold(data.labels)
            let notice = createTemporaryObject(noticeComponent, scene, { blocked: model.blockedLocations })
            compare(notice.visible, data.labels.length > 0)
            if (data.labels.length === 0) {
                compare(notice.implicitHeight, 0)
                return
            }
            compare(findChild(notice, "accessTitle").text, data.title)
            let opens = 0
            notice.openPrivacySettings.connect(() => opens += 1)
            mouseClick(findChild(notice, "accessOpenSettings"))
            compare(opens, 1)
        }

        function test_toastAction_data() {
            return [
                { tag: "action", kind: "warning", actionTitle: "Authenticate…", hasAction: true, shown: true,
                  symbol: "exclamationmark.triangle.fill", tone: "amber" },
                { tag: "title without an action", kind: "success", actionTitle: "Open Trash", hasAction: false,
                  shown: false, symbol: "checkmark.circle.fill", tone: "green" },
                { tag: "plain", kind: "info", actionTitle: "", hasAction: false, shown: false,
                  symbol: "info.circle.fill", tone: "accent" },
            ]
        }
        function test_toastAction(data) {
            let toast = createTemporaryObject(toastComponent, scene, {
                kind: data.kind, text: "Done", actionTitle: data.actionTitle, hasAction: data.hasAction })
            compare(findChild(toast, "toastSymbol").name, data.symbol)
            compare(findChild(toast, "toastSymbol").color, Palettes.dark[data.tone])
            let action = findChild(toast, "toastAction")
            compare(action.visible, data.shown)
            let calls = []
            toast.runAction.connect(() => calls.push("action"))
            toast.dismiss.connect(() => calls.push("dismiss"))
            if (data.shown) {
                mouseClick(action)
                compare(calls, ["action", "dismiss"])
            }
            calls = []
            mouseClick(findChild(toast, "toastClose"))
            compare(calls, ["dismiss"])
        }

        function test_toastWrapsLongText() {
            let text = "Couldn't move 14 items to the Trash because they are in use by another application. "
                       + "Quit it and try again, or remove them yourself."
            let toast = createTemporaryObject(toastComponent, scene, { kind: "warning", text: text })
            verify(toast.width <= 460)
            let shown = findChild(toast, "toastText")
            // Wrapping settles over a few layout passes; the card must end up holding every line.
            tryVerify(() => shown.lineCount > 1 && toast.height >= shown.implicitHeight + 24, Patience.guard)
            verify(!shown.truncated)
        }

        // The shadow of a one-line notice, as drawn: down a column through its middle it
        // darkens smoothly towards the card and lightens smoothly below it, with no
        // flat band ending in a hard edge (the nine-patch squeezed below its borders).
        function test_shortCardShadowFadesBothWays() {
            let picture = createTemporaryObject(shadowComponent, scene)
            waitForRendering(picture)
            let image = grabImage(picture)
            let x = 80 + 170
            let darkness = []
            for (let y = 100 - 40; y < 100 + 44 + 60; ++y)
                darkness.push(255 - image.red(x, y))
            verify(darkness[0] <= 3, "starts light: " + darkness[0])
            verify(darkness[darkness.length - 1] <= 3, "ends light: " + darkness[darkness.length - 1])
            let peak = darkness.indexOf(Math.max(...darkness))
            for (let i = 1; i < darkness.length; ++i) {
                verify(Math.abs(darkness[i] - darkness[i - 1]) <= 16, "a jump at row " + i + ": " + darkness)
                if (i <= peak)
                    verify(darkness[i] >= darkness[i - 1] - 1, "lighter towards the card at row " + i)
                else
                    verify(darkness[i] <= darkness[i - 1] + 1, "darker away from the card at row " + i)
            }
        }

        function test_progress_data() {
            return [
                { tag: "total 0", done: 0, total: 0, current: "", fraction: 1, count: "", value: "In progress" },
                { tag: "3 of 12", done: 3, total: 12, current: "~/Library/Caches/pip", fraction: 0.25,
                  count: "3 of 12", value: "3 of 12, currently ~/Library/Caches/pip" },
                { tag: "no current item", done: 3, total: 12, current: "", fraction: 0.25,
                  count: "3 of 12", value: "3 of 12" },
            ]
        }
        function test_progress(data) {
            let view = createTemporaryObject(progressComponent, scene, {
                title: "Removing caches", done: data.done, total: data.total, current: data.current,
                countText: data.count })
            let fill = findChild(view, "progressFill")
            tryVerify(() => Math.abs(fill.width - fill.parent.width * data.fraction) < 0.5, Patience.guard)
            compare(findChild(view, "progressCount").text, data.count)
            compare(findChild(view, "progressCurrent").text, data.current.length > 0 ? data.current : " ")
            compare(view.Accessible.name, "Removing caches")
            compare(view.Accessible.description, data.value)
        }

        function test_stopOnlyWhenCancellable() {
            let view = createTemporaryObject(progressComponent, scene, { title: "Removing", total: 2, done: 1 })
            verify(!findChild(view, "progressStop").visible)
            view.cancellable = true
            let stop = findChild(view, "progressStop")
            verify(stop.visible)
            compare(stop.Accessible.name, "Stop removing")
            compare(stop.Accessible.description, "Items already removed are not restored")
            let cancels = 0
            view.cancel.connect(() => cancels += 1)
            mouseClick(stop)
            compare(cancels, 1)
        }
    }
}
