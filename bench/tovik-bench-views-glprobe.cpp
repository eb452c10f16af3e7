// tovik-bench-views-glprobe [--context]: what choosing the renderer costs at start-up.
// Prints the wall time, processor time and PSS growth of the probe the application runs
// before its first window (RendererChoice::probeOpenGLRenderer), and the renderer name
// it found; with --context, of making the OpenGL context whatever the devices
// (readOpenGLRenderer), which the probe skips on a machine without a graphics device.
// Run it on a real display (xvfb-run), one process per figure.

#include "shell/rendererchoice.h"

#include "selfusage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <ctime>

namespace {

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

template<typename Probe>
void measure(const char *label, Probe probe)
{
    const double pss = pssMegabytes();
    const double cpu = cpuMs();
    QElapsedTimer wall;
    wall.start();
    const QByteArray renderer = probe();
    std::printf("%-8s %7.1f ms wall, %7.1f ms CPU, PSS +%5.1f MB; renderer \"%s\"\n", label,
                double(wall.nsecsElapsed()) / 1e6, cpuMs() - cpu, pssMegabytes() - pss, renderer.constData());
}

} // namespace

int main(int argc, char *argv[])
{
    const bool contextOnly = argc > 1 && QByteArray(argv[1]) == "--context";
    QGuiApplication app(argc, argv);
    if (contextOnly)
        measure("context", RendererChoice::readOpenGLRenderer);
    else
        measure("probe", RendererChoice::probeOpenGLRenderer);
    std::fflush(stdout);
    return 0;
}
