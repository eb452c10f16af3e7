#pragma once

class QQmlEngine;

// Registers the image providers the views draw with:
//   image://noise/tile                       the shared 140 × 140 grain tile
//   image://shadow/<corner>/<blur>           a nine-patch drop shadow (CardShadow)
//   image://symblur/<symbol>/<aarrggbb>/<size>/<blur>   a blurred, tinted symbol
// Every engine that loads the Tovik views calls this once.
void installImageProviders(QQmlEngine &engine);
