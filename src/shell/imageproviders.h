#pragma once

class QQmlEngine;

// Registers the image providers the views draw with:
//   image://noise/<dark|light>               the shared 140 × 140 grain tile, as an
//                                            overlay for that scheme's window colour
//   image://shadow/<corner>/<blur>/<w>/<h>   a nine-patch drop shadow (CardShadow); w and h
//                                            are the card's length on an axis too short
//                                            to stretch, else 0
//   image://symblur/<symbol>/<aarrggbb>/<size>/<blur>   a blurred, tinted symbol
// Every engine that loads the Tovik views calls this once; an id the engine already
// serves keeps its provider.
void installImageProviders(QQmlEngine &engine);

// For programs that show the screens over and over in one run (the screenshot harness,
// the view tests): image://symblur keeps every picture it makes rather than blurring it
// anew each time a screen comes back, where the application keeps only what is shown.
// Call it after installImageProviders().
void keepBlurredSymbols(QQmlEngine &engine);
