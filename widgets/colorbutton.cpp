#include "widgets/colorbutton.h"

#include <QFontMetrics>
#include <QPainter>

#include "app/lanstr.h"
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

QFont ColorButton::CaptionFont(const QString& caption, int width, int style)
{
    // A caption wider than its button steps down in size, to no less than
    // four fifths of its style's size, rather than lose its ends.
    const int full = CaptionPixelSize(style);
    int px = full;
    QFont font = UiFont(px);
    const QRect room(0, 0, 4 * width, 1000);
    while (px * 5 > full * 4 && QFontMetrics(font).boundingRect(room, Qt::AlignCenter, caption).width() > width) {
        --px;
        font = UiFont(px);
    }
    return font;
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
    painter.setFont(CaptionFont(text(), whole.width(), textStyle));
    painter.drawText(whole, Qt::AlignCenter, text());
}
