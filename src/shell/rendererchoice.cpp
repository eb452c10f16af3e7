/*
 * Decides at start-up whether Qt Quick draws with its software renderer or keeps Qt's default.
 * apply() reads the two backend environment variables and gives choose() a probe. That probe
 * creates an OpenGL context only when a usable graphics device node exists. An empty renderer
 * name, or one that runs on the processor, switches the graphics API to Software.
 */
#include "rendererchoice.h"

#include <QDir>
#include <QFile>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>

#include <unistd.h>

namespace RendererChoice {

bool isSoftwareRasterizer(const QByteArray &glRenderer)
{
    // Trimming and lowering make the match ignore case and surrounding spaces, so "LLVMPIPE "
    // still counts as a software rasteriser.
    const QByteArray name = glRenderer.trimmed().toLower();
    return name.isEmpty() || name.contains("llvmpipe") || name.contains("softpipe") || name.contains("swrast");
}

SceneGraph choose(const QByteArray &quickBackend, const QByteArray &rhiBackend,
                  const std::function<QByteArray()> &probe)
{
    // Either variable holding any non-empty value skips the probe entirely, so no OpenGL context
    // is ever created.
    if (!quickBackend.isEmpty() || !rhiBackend.isEmpty())
        return SceneGraph::Unchanged;
    return isSoftwareRasterizer(probe()) ? SceneGraph::Software : SceneGraph::Unchanged;
}

bool hasGraphicsDevice(const QString &devDir)
{
    // access() tests this process's read and write permission on the path without opening the
    // device.
    auto usable = [](const QString &path) { return ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0; };
    const QDir dri(devDir + QStringLiteral("/dri"));
    // QDir::System is needed because device nodes are not regular files, so a Files filter on its
    // own would list none of them.
    const QStringList nodes = dri.entryList({QStringLiteral("renderD*")}, QDir::System | QDir::Files);
    for (const QString &node : nodes) {
        if (usable(dri.filePath(node)))
            return true;
    }
    return usable(devDir + QStringLiteral("/nvidiactl"));
}

QByteArray probeOpenGLRenderer()
{
    return hasGraphicsDevice() ? readOpenGLRenderer() : QByteArray();
}

QByteArray readOpenGLRenderer()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    // If any of these three steps fails, the result is empty, and isSoftwareRasterizer treats an
    // empty name as "no OpenGL", which leads to Software.
    if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface))
        return {};
    const auto *renderer = reinterpret_cast<const char *>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray name(renderer ? renderer : "");
    context.doneCurrent();
    return name;
}

SceneGraph apply()
{
    const SceneGraph choice = choose(qgetenv("QT_QUICK_BACKEND"), qgetenv("QSG_RHI_BACKEND"), probeOpenGLRenderer);
    if (choice == SceneGraph::Software)
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return choice;
}

} // namespace RendererChoice
