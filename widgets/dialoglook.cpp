#include "widgets/dialoglook.h"

#include <QPainter>
#include <QWidget>

#include "platform/kolv.h"
#include "widgets/toolkitpixmaps.h"
#include "widgets/toolkitstyle.h"

QRect MessageBoxGeometry()
{
    if (IsLargeScreen())
        return QRect(gShowW / 2 - 375, gShowH / 2 - 185, 750, 370);
    return QRect(gShowW / 2 - 210, gShowH / 2 - 90, 420, 180);
}

void PaintDialogBackground(QPainter& painter, const QWidget* box)
{
    if (gpPixmapBG && !gpPixmapBG->isNull())
        painter.drawPixmap(box->rect(), *gpPixmapBG);
}

void PaintDialogFrame(QPainter& painter, const QWidget* box)
{
    painter.setPen(QPen(Qt::white, 5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, box->width() - 1, box->height() - 1);
}

int DialogTextPixelSize()
{
    return IsLargeScreen() ? 40 : 20;
}
