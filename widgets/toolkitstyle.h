#pragma once
// Sizes and fonts of the touch toolkit. Every widget chooses between the two
// screen classes by gShowW at the moment it needs a size: up to 1,024 pixels
// wide is the small class, wider the large class.

#include <QFont>

bool IsLargeScreen();

// The interface font "wqy-microhei" at a pixel size. Debian names the family
// "WenQuanYi Micro Hei"; the name the panel uses is mapped onto it, so widgets
// that ask for "wqy-microhei" themselves get the same face.
QFont UiFont(int pixelSize);
// The font of the IP-address and date-time editors, the family "wenquanyi",
// mapped onto the same installed face.
QFont EditorFont(int pixelSize);
// Maps "wqy-microhei" and "wenquanyi" onto the installed face; UiFont does it
// on first use, start-up may do it before any widget is built.
void InstallUiFontSubstitution();

constexpr const char* kUiFontFamily = "wqy-microhei";
constexpr const char* kEditorFontFamily = "wenquanyi";
