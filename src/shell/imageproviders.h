#pragma once

class QQmlEngine;

// Registers the image providers the views draw with:
//   image://noise/<dark|light>               the shared 140 × 140 grain tile, as an
//                                            overlay for that scheme's window colour
//   image://shadow/<corner>/<blur>           a nine-patch drop shadow (CardShadow)
//   image://symblur/<symbol>/<aarrggbb>/<size>/<blur>   a blurred, tinted symbol
// Every engine that loads the Tovik views calls this once.
void installImageProviders(QQmlEngine &engine);
