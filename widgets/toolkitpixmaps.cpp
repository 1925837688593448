#include "widgets/toolkitpixmaps.h"

QPixmap* gpPixmapBG = nullptr;
QPixmap* gpPixmapButton[2] = { nullptr, nullptr };
