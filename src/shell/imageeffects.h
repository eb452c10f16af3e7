#pragma once

#include <QColor>
#include <QImage>

// Pixel work behind the image providers, done in C++ so that grain, shadows and
// blurred symbols also appear on the software renderer, which has no shader effects.
namespace ImageEffects {

// side × side opaque grey pixels, each level drawn uniformly from the system random
// source; an empty image only if the bitmap cannot be allocated.
QImage noiseTile(int side);

// The grey tile turned into pixels that, drawn with ordinary blending over `base`,
// give what a soft-light blend of the grey tile over `base` gives: the renderer has no
// soft-light blend mode of its own. Soft light barely moves a base near white or
// black and moves a middle grey most, so the overlay is made for the colour it mostly
// lies on (the window background of the scheme).
QImage softLightOverlay(const QImage &greyTile, const QColor &base);

// Gaussian-like blur (three box passes) of a premultiplied image, in place.
void blur(QImage &image, double sigma);

// A nine-patch of a black rounded rectangle's blurred shadow, the shape inset by
// shadowPadding(blur) on every side. Along an axis on which the card is at least
// shadowStretchMinimum() long (or whose length is given as 0), the borders are
// shadowEdge() pixels wide and the middle 2 pixels stretch. A card shorter than that
// has no stretchable middle on that axis: there the blur of both edges overlaps, so the
// shape is drawn at the card's own length and the image is not stretched (its borders
// on that axis are 0).
QImage shadowPatch(int cornerRadius, int blurRadius, QSize card = {});
int shadowPadding(int blurRadius);
int shadowEdge(int cornerRadius, int blurRadius);
int shadowStretchMinimum(int cornerRadius, int blurRadius);

// A monochrome SVG drawn at size × size pixels in colour, blurred, with room around
// it for the blur.
QImage blurredSymbol(const QString &svgPath, const QColor &color, int size, int blurRadius);

} // namespace ImageEffects
