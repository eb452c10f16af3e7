#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Which Qt Quick scene graph the windows draw with. Qt's default draws every frame of a
// window in full through OpenGL; without a graphics driver that OpenGL is a rasteriser
// running on the processor, and each step of the backdrop's drift then costs a whole
// window of drawing. Qt Quick's own software renderer redraws only what changed, so it is
// the better choice there; a real graphics driver keeps OpenGL.
namespace RendererChoice {

enum class SceneGraph {
    Unchanged, // Qt's own choice: the user named a backend, or a graphics driver draws
    Software,  // Qt Quick's software renderer
};

// True when the OpenGL renderer string names a rasteriser that runs on the processor
// (Mesa's llvmpipe, softpipe or swrast, also behind a layer such as zink), or is empty:
// no OpenGL at all.
bool isSoftwareRasterizer(const QByteArray &glRenderer);

// A backend the user set (QT_QUICK_BACKEND or QSG_RHI_BACKEND, given here as read from
// the environment) stands and nothing is probed; otherwise probe() gives the OpenGL
// renderer string, empty when no OpenGL context can be made.
SceneGraph choose(const QByteArray &quickBackend, const QByteArray &rhiBackend,
                  const std::function<QByteArray()> &probe);

// Whether the machine has a graphics device an OpenGL driver could draw with: a DRM
// render node under devDir/dri that this user may read and write, or the NVIDIA
// driver's own control device. Only checked, never opened: opening may wake a
// sleeping graphics card.
bool hasGraphicsDevice(const QString &devDir = QStringLiteral("/dev"));

// GL_RENDERER of a context made on a small offscreen surface and dropped again; empty
// when the platform offers no OpenGL or the context cannot be made.
QByteArray readOpenGLRenderer();

// readOpenGLRenderer() where a graphics device exists, else empty. Without a device
// OpenGL can only be a software rasteriser, and making a context merely to read its
// name would load it (well over 100 ms of processor time and some 37 MB here).
QByteArray probeOpenGLRenderer();

// Chooses for this process and applies the choice. Call once the application object
// exists and before the first Qt Quick window is made.
SceneGraph apply();

} // namespace RendererChoice
