#include "support/textfit.h"

#include <QFontMetrics>
#include <QTest>
#include <QWidget>

#include "widgets/colorbutton.h"
#include "widgets/toolkitstyle.h"

QString TextOverflow(const QString& text, const QFont& font, const QRect& rect, int margin)
{
    const QSize need = QFontMetrics(font).size(0, text);
    if (need.width() + 2 * margin <= rect.width() && need.height() <= rect.height())
        return QString();
    return QStringLiteral("'%1' at %2 px needs %3 x %4 in %5 x %6")
        .arg(text)
        .arg(font.pixelSize())
        .arg(need.width() + 2 * margin)
        .arg(need.height())
        .arg(rect.width())
        .arg(rect.height());
}

QString CaptionOverflow(const ColorButton* button)
{
    // The caption is drawn centred over the whole button, on more lines
    // where one is too wide.
    const QFont font = button->CaptionFont();
    const QRect inner = button->rect().adjusted(2, 0, -2, 0);
    const QRect need = QFontMetrics(font).boundingRect(inner, Qt::AlignCenter | Qt::TextWordWrap, button->text());
    if (inner.contains(need))
        return QString();
    return QStringLiteral("'%1' at %2 px needs %3 x %4 in %5 x %6")
        .arg(button->text())
        .arg(font.pixelSize())
        .arg(need.width())
        .arg(need.height())
        .arg(inner.width())
        .arg(inner.height());
}

QString HintOverflow(const QWidget* widget)
{
    const QSize hint = widget->sizeHint();
    if (hint.width() <= widget->width())
        return QString();
    return QStringLiteral("%1 wants %2 px, has %3").arg(widget->objectName()).arg(hint.width()).arg(widget->width());
}

QString OutsideParent(const QWidget* child)
{
    const QWidget* parent = child->parentWidget();
    if (parent == nullptr || parent->rect().contains(child->geometry()))
        return QString();
    const QRect g = child->geometry();
    return QStringLiteral("%1 at (%2, %3) %4 x %5 outside %6 x %7")
        .arg(child->objectName())
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height())
        .arg(parent->width())
        .arg(parent->height());
}

void AddScreenLanguageRows()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("language");
    for (int language : { 0, 1, 2 }) {
        QTest::addRow("1024x768, language %d", language) << 1024 << 768 << language;
        QTest::addRow("1920x1080, language %d", language) << 1920 << 1080 << language;
    }
}
