import QtQuick
import QtTest
import Tovik
import TovikTest
import "patience.js" as Patience

Item {
    id: scene
    width: 1100
    height: 760

    InspectFixture {
        id: fx
    }
    Component {
        id: screenComponent
        StatusScreen {
            width: scene.width
            height: scene.height
        }
    }

    TestCase {
        name: "StatusScreen"
        when: windowShown

        function init() {
            failOnWarning(/.*/)
            fx.reset()
        }

        function showScreen() {
            const screen = createTemporaryObject(screenComponent, scene, {model: fx.model})
            verify(screen)
            return screen
        }

        // Layouts and positioners place their children when they are polished, just
        // before a frame: a click aimed earlier lands where the item used to be.
        function click(item, x, y, button, modifiers) {
            for (let i = item; i; i = i.parent)
                waitForItemPolished(i)
            mouseClick(item, x, y, button, modifiers)
        }

        function find(screen, name) {
            const item = findChild(screen, name)
            verify(item, "no item named " + name)
            return item
        }

        function tileTexts(screen, label) {
            const tile = find(screen, "tile:" + label)
            return [find(tile, "tileValue").text, find(tile, "tileUnit").text, find(tile, "tileSub").text]
        }

        function test_holdsTheStreamOnlyWhileShown() {
            compare(fx.statusRefs, 0)
            const screen = showScreen()
            compare(fx.statusRefs, 1)
            compare(fx.streamsStarted, 1)
            screen.visible = false
            compare(fx.statusRefs, 0)
            compare(fx.streamRunning, false)
            screen.visible = true
            compare(fx.statusRefs, 1)
            compare(fx.streamsStarted, 2)
            screen.destroy()
            tryCompare(fx, "statusRefs", 0, Patience.guard)
            compare(fx.streamRunning, false)
        }

        function test_tilesFromARecordedSample() {
            const screen = showScreen()
            verify(find(screen, "waitingCard").visible)
            verify(!find(screen, "loaded").visible)
            fx.setFreeSpace(123400000000, 500000000000)
            fx.deliverSample(37.6, 48)
            tryCompare(screen.view, "state", "loaded", Patience.guard)
            verify(!find(screen, "waitingCard").visible)
            compare(screen.view.tiles.map(t => t.label), ["Health", "CPU", "Memory", "Free space"])
            compare(tileTexts(screen, "Health"), ["87", "/ 100", "Good"])
            compare(tileTexts(screen, "CPU"), ["38", "%", "Load 1.50 · 1.25 · 1.00"])
            compare(tileTexts(screen, "Memory"), ["8.0", "of 16 GB", "Pressure normal"])
            compare(tileTexts(screen, "Free space"), ["123", "GB", "25% of 500 GB"])
            compare(find(screen, "footnote").text,
                    "Polled live from mo. Mac14,3 · Apple M2 · uptime 3d 4h. Tovik reads status only.")
            fx.deliverSample(37.6, 85.01)
            compare(tileTexts(screen, "Memory")[2], "Pressure high")
        }

        function test_anErrorHidesTheSampleUntilARestart() {
            const screen = showScreen()
            fx.deliverSample(10, 20)
            tryCompare(screen.view, "state", "loaded", Patience.guard)
            fx.failStream("mo exited with an error")
            tryCompare(screen.view, "state", "failed", Patience.guard)
            compare(find(screen, "errorText").text, "mo exited with an error")
            verify(find(screen, "errorCard").visible)
            verify(!find(screen, "loaded").visible)
            click(find(screen, "headerRescan"))
            compare(fx.streamsStarted, 2)
            // The last sample shows again until the new stream sends one.
            tryCompare(screen.view, "state", "loaded", Patience.guard)
            verify(!find(screen, "errorCard").visible)
            compare(fx.statusRefs, 1)
        }

        function near(a, b) {
            return Math.abs(a.r - b.r) < 0.3 && Math.abs(a.g - b.g) < 0.3 && Math.abs(a.b - b.b) < 0.3
        }

        function test_chartDrawsBothSeries() {
            const screen = showScreen()
            fx.deliverSample(100, 50)
            fx.deliverSample(100, 50)
            tryCompare(screen.view, "state", "loaded", Patience.guard)
            const chart = find(screen, "chart")
            compare(chart.cpu, [100, 100])
            // The picture of the whole screen, read where the chart lies in it.
            const pixel = (image, y) => {
                const at = chart.mapToItem(screen, chart.width / 2, y)
                return image.pixel(Math.floor(at.x), Math.floor(at.y))
            }
            // 100 % lies at 40/44 of the height, 50 % at half of that. The page settles
            // over a frame or two, so the picture is taken until it shows the lines.
            tryVerify(() => near(pixel(grabImage(screen), 13.6), screen.p.accent), Patience.guard, "no CPU line at 100 %")
            const image = grabImage(screen)
            verify(near(pixel(image, 81.8), screen.p.green), "no memory line at 50 %")
            verify(!near(pixel(image, 40), screen.p.accent))
            verify(!near(pixel(image, 40), screen.p.green))
        }

        function test_alertAfterSustainedHighLoad() {
            showScreen()
            for (let i = 0; i < 4; ++i)
                fx.deliverSample(100, 50)
            compare(fx.noticeTexts(), [])
            fx.deliverSample(100, 50)
            compare(fx.noticeTexts(), ["CPU has been above 80% for a minute."])
            compare(fx.noticeActions(), ["Adjust threshold"])
            // Still high: no second notice.
            fx.deliverSample(100, 50)
            compare(fx.noticeTexts().length, 1)
            verify(fx.runNoticeAction("Adjust threshold"))
            compare(fx.model.screen, "settings")
        }

        function test_alreadyHighOnArrivalIsNotNews() {
            const first = showScreen()
            for (let i = 0; i < 5; ++i)
                fx.deliverSample(100, 50)
            compare(fx.noticeTexts().length, 1)
            first.destroy()
            tryCompare(fx, "statusRefs", 0, Patience.guard)
            const second = showScreen()
            fx.deliverSample(100, 50)
            compare(fx.noticeTexts().length, 1)
            // It has to fall and rise again.
            for (let i = 0; i < 20; ++i)
                fx.deliverSample(0, 50)
            for (let i = 0; i < 20; ++i)
                fx.deliverSample(100, 50)
            compare(fx.noticeTexts().length, 2)
        }
    }
}
