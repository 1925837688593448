#pragma once
// The scale of the whole interface on the screen it runs on. The screens of
// the large class are laid out for a screen of 1920 x 1080 pixels; a panel of
// that class with fewer pixels (1280 x 1024, 1366 x 768, 1280 x 800) shows
// the same layout whole, shrunk evenly by Qt's device-independent scale
// factor. Screens of the small class (up to 1,024 pixels wide) and screens of
// at least 1920 x 1080 are drawn pixel for pixel.
//
// The show size (gShowW x gShowH) is the screen's size in these scaled
// pixels, and the ROIs are kept in it; on a screen of 1920 x 1080 or the
// small class it is the screen size itself.

#include <QByteArray>
#include <QSize>

// The factor by which the interface is shrunk on a screen of this size in
// pixels: 1 when it is drawn pixel for pixel, else below 1.
double ScreenScaleFactor(const QSize& screen);

// The factor as the text QT_SCALE_FACTOR is given; empty for 1.
QByteArray ScreenScaleText(const QSize& screen);

// The show size on a screen of this size in pixels: the size Qt reports for
// it once ScreenScaleText is its scale factor.
QSize ShowSizeForScreen(const QSize& screen);

// Chooses the scale for the primary screen before the application object
// exists (Qt reads the factor when the application starts): asks the
// platform for the screen's size with a short-lived application object on a
// copy of the arguments, and sets QT_SCALE_FACTOR. A factor given in the
// environment is kept. Returns the screen size found (empty when none).
QSize ChooseScreenScale(int argc, char** argv);
