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
// The serif font "times" of the camera renumbering screen, mapped onto the
// installed Times-metric face.
QFont TimesFont(int pixelSize);
// Maps every family the screens name onto its installed face (kPinnedFonts);
// the font functions above do it on first use, start-up may do it before any
// widget is built.
void InstallUiFontSubstitution();

constexpr const char* kUiFontFamily = "wqy-microhei";
constexpr const char* kEditorFontFamily = "wenquanyi";
constexpr const char* kTimesFontFamily = "times";

// A family the screens name, the face it is pinned to and the Debian package
// that installs that face (scripts/install-deps.sh). Without the pin the
// family would be whatever fontconfig finds on the machine, and a wider face
// cuts the texts measured for this one.
struct PinnedFont {
    const char* family;
    const char* face;
    const char* package;
};
constexpr PinnedFont kPinnedFonts[] = {
    { kUiFontFamily, "WenQuanYi Micro Hei", "fonts-wqy-microhei" },
    { kEditorFontFamily, "WenQuanYi Micro Hei", "fonts-wqy-microhei" },
    { kTimesFontFamily, "Liberation Serif", "fonts-liberation2" },
};
