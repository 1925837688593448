#pragma once
// Sizes and fonts of the touch toolkit. Every widget chooses between the two
// screen classes by the show size at the moment it needs a size. The large
// layout is made for 1920 x 1080: its settings screens are 1800 x 950. A
// screen that holds them takes it; every other screen, a panel of 1,024
// pixels or less and a smaller wide one (1280 x 1024, 1366 x 768,
// 1280 x 800) alike, takes the small layout, whose screens fit them whole.

#include <QFont>

constexpr int kLargeLayoutW = 1800;
constexpr int kLargeLayoutH = 950;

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
