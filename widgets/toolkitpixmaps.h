#pragma once
// The interface pictures the toolkit paints with. Start-up loads them from
// "./images/"; until then (and in tests that do not set them) they are null
// and the widgets paint without them.

class QPixmap;

// "./images/background.png": background of the message, choice and password
// dialogs and of the settings screens.
extern QPixmap* gpPixmapBG;
// "./images/buttonu.png" [0] and "./images/buttond.png" [1]: the colour
// button released and pressed.
extern QPixmap* gpPixmapButton[2];
// "./images/edit.png": the slider's value box.
extern QPixmap* gpPixmapEdit;
// "./images/slideru.png": the filled part of the slider's track.
extern QPixmap* gpPixmapSlideru;
// "./images/sliderd.png": the slider's track.
extern QPixmap* gpPixmapSliderd;
// "./images/slidert.png": the slider's handle.
extern QPixmap* gpPixmapSlidert;
