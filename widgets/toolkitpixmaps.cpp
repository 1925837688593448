#include "widgets/toolkitpixmaps.h"

QPixmap* gpPixmapBG = nullptr;
QPixmap* gpPixmapButton[2] = { nullptr, nullptr };
QPixmap* gpPixmapEdit = nullptr;
QPixmap* gpPixmapSlideru = nullptr;
QPixmap* gpPixmapSliderd = nullptr;
QPixmap* gpPixmapSlidert = nullptr;
