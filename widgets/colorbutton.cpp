#include "widgets/colorbutton.h"

#include <QPainter>

#include "app/lanstr.h"
#include "widgets/layoutscale.h"
#include "widgets/toolkitpixmaps.h"
#include "widgets/toolkitstyle.h"

ColorButton::ColorButton(const QString& text, QWidget* parent, int textStyle)
    : QPushButton(text, parent)
    , textStyle(textStyle)
    , usePixmap(false)
{
}

ColorButton::ColorButton(QPixmap pixmap, QWidget* parent)
    : QPushButton(parent)
    , textStyle(3)
    , usePixmap(true)
    , pixmap(pixmap)
{
}

void ColorButton::SetRepeat()
{
    setAutoRepeat(true);
    setAutoRepeatDelay(300);
    setAutoRepeatInterval(50);
}

void ColorButton::setPixmap(QPixmap newPixmap)
{
    pixmap = newPixmap;
}

int ColorButton::CaptionPixelSize(int style)
{
    const bool chinese = gLan == LanZhCN;
    if (!IsLargeScreen())
        return chinese ? 16 : 13;
    if (style == 4)
        return chinese ? 33 : 30;
    return chinese ? 27 : 22;
}

QFont ColorButton::CaptionFont() const
{
    return UiFont(ScaledFontPx(this, CaptionPixelSize(textStyle)));
}

void ColorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect whole = rect();
    if (usePixmap) {
        painter.drawPixmap(whole, pixmap);
        return;
    }
    const QPixmap* picture = gpPixmapButton[isDown() ? 1 : 0];
    if (picture && !picture->isNull())
        painter.drawPixmap(whole, *picture);
    // A button that cannot be pressed shows a grey caption.
    painter.setPen(isEnabled() ? QColor(Qt::white) : QColor(Qt::gray));
    painter.setFont(CaptionFont());
    // A caption wider than the button goes on to a second line rather than
    // past the edges.
    const bool wide = painter.fontMetrics().horizontalAdvance(text()) > whole.width() - 4;
    painter.drawText(whole, Qt::AlignCenter | (wide ? Qt::TextWordWrap : 0), text());
}
