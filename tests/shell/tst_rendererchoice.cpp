/*
 * Tests RendererChoice::choose and RendererChoice::hasGraphicsDevice. choose takes the Qt Quick
 * and RHI backends the user set, plus a probe that returns the OpenGL renderer string.
 * hasGraphicsDevice looks for device files under a given folder. The choose rows require that with
 * no backend set the probe is called exactly once, and that software is chosen for a software
 * rasteriser or an unusable string. Any backend the user set leaves the choice unchanged without a
 * probe.
 */
#include "rendererchoice.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using RendererChoice::SceneGraph;
// Registers the enum so that it can be a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(SceneGraph)

// The scene graph chosen before the first window, from what the user set and the
// OpenGL renderer the probe finds.
class TestRendererChoice : public QObject
{
    Q_OBJECT

private slots:
    void choice_data();
    void choice();
    void graphicsDevice_data();
    void graphicsDevice();
};

void TestRendererChoice::choice_data()
{
    QTest::addColumn<QByteArray>("quickBackend");
    QTest::addColumn<QByteArray>("rhiBackend");
    QTest::addColumn<QByteArray>("renderer");
    QTest::addColumn<bool>("probed");
    QTest::addColumn<SceneGraph>("expected");

    const auto software = SceneGraph::Software;
    const auto unchanged = SceneGraph::Unchanged;
    // Software rasterisers are matched by name anywhere in the string and regardless of case. So
    // "Mesa SWRAST", and llvmpipe inside zink's brackets, both choose software.
    QTest::addRow("llvmpipe") << QByteArray() << QByteArray() << QByteArray("llvmpipe (LLVM 15.0.6, 256 bits)") << true
                              << software;
    QTest::addRow("softpipe") << QByteArray() << QByteArray() << QByteArray("softpipe") << true << software;
    QTest::addRow("swrast, other case") << QByteArray() << QByteArray() << QByteArray("Mesa SWRAST") << true
                                        << software;
    QTest::addRow("zink over llvmpipe") << QByteArray() << QByteArray()
                                        << QByteArray("zink (llvmpipe (LLVM 15.0.6, 256 bits))") << true << software;
    // An empty or whitespace-only string, as when there is no OpenGL, also chooses software.
    QTest::addRow("no OpenGL") << QByteArray() << QByteArray() << QByteArray() << true << software;
    QTest::addRow("blank renderer string") << QByteArray() << QByteArray() << QByteArray("  ") << true << software;
    QTest::addRow("Intel driver") << QByteArray() << QByteArray()
                                  << QByteArray("Mesa Intel(R) UHD Graphics 620 (KBL GT2)") << true << unchanged;
    // Mesa's hardware drivers name the LLVM they compile shaders with, but no rasteriser.
    QTest::addRow("AMD driver naming LLVM")
        << QByteArray() << QByteArray() << QByteArray("AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0)")
        << true << unchanged;
    QTest::addRow("NVIDIA driver") << QByteArray() << QByteArray() << QByteArray("NVIDIA GeForce GTX 1660/PCIe/SSE2")
                                   << true << unchanged;
    QTest::addRow("virtual machine's host-drawn GPU") << QByteArray() << QByteArray() << QByteArray("virgl") << true
                                                      << unchanged;
    // A backend the user set wins even when llvmpipe is the renderer, and probed false requires
    // that the probe is never called.
    QTest::addRow("user chose OpenGL through Qt Quick")
        << QByteArray("rhi") << QByteArray() << QByteArray("llvmpipe") << false << unchanged;
    QTest::addRow("user chose software") << QByteArray("software") << QByteArray() << QByteArray("llvmpipe") << false
                                         << unchanged;
    QTest::addRow("user chose the RHI's OpenGL") << QByteArray() << QByteArray("opengl") << QByteArray("llvmpipe")
                                                 << false << unchanged;
}

void TestRendererChoice::choice()
{
    QFETCH(QByteArray, quickBackend);
    QFETCH(QByteArray, rhiBackend);
    QFETCH(QByteArray, renderer);
    QFETCH(bool, probed);
    QFETCH(SceneGraph, expected);

    int probes = 0;
    // The lambda counts its calls through the captured counter and returns the row's renderer
    // string.
    const SceneGraph choice = RendererChoice::choose(quickBackend, rhiBackend, [&] {
        ++probes;
        return renderer;
    });
    QCOMPARE(choice, expected);
    // A backend the user set costs no probe at start-up.
    QCOMPARE(probes, probed ? 1 : 0);
}

void TestRendererChoice::graphicsDevice_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("expected");

    // A render node under dri, renderD128 or renderD129, or NVIDIA's device files mean a device
    // that can render. card0 alone, or unrelated files such as null and zero, do not.
    QTest::addRow("a render node") << QStringList{"dri/card0", "dri/renderD128"} << true;
    QTest::addRow("a second card's render node only") << QStringList{"dri/renderD129"} << true;
    // A display-only device (a virtual machine's framebuffer) has no render node.
    QTest::addRow("a display device only") << QStringList{"dri/card0"} << false;
    QTest::addRow("NVIDIA's own driver") << QStringList{"nvidia0", "nvidiactl"} << true;
    QTest::addRow("no graphics device") << QStringList{"null", "zero"} << false;
}

// A folder standing in for /dev, holding empty files under the device names.
void TestRendererChoice::graphicsDevice()
{
    QFETCH(QStringList, files);
    QFETCH(bool, expected);

    QTemporaryDir dev;
    QVERIFY(dev.isValid());
    for (const QString &name : files) {
        // Creates each file's parent folder first, such as dri; for a bare name the parent is the
        // temporary folder itself. Each file is opened for writing only to create it, empty.
        QVERIFY(QDir(dev.path()).mkpath(QFileInfo(name).path()));
        QFile file(dev.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(RendererChoice::hasGraphicsDevice(dev.path()), expected);
}

TOVIK_TEST_GUILESS_MAIN(TestRendererChoice)
#include "tst_rendererchoice.moc"
