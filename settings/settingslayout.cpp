#include "settings/settingslayout.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

#include "platform/kolv.h"
#include "widgets/checkbox.h"
#include "widgets/colorbutton.h"
#include "widgets/editbox.h"
#include "widgets/toolkitstyle.h"

SettingsMetrics SettingsMetrics::Current()
{
    if (IsLargeScreen())
        return SettingsMetrics { true, 1800, 950, 50, 10, 60, 25 };
    return SettingsMetrics { false, 700, 500, 30, 5, 35, 16 };
}

QString TwoLines(const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    const QString plain = text.trimmed();
    const bool hasBlank = plain.contains(QLatin1Char(' '));
    QString best = plain;
    int bestWidth = metrics.horizontalAdvance(plain);
    for (int i = 1; i < plain.size(); ++i) {
        if (hasBlank && plain.at(i) != QLatin1Char(' '))
            continue;
        if (plain.at(i).isLowSurrogate())
            continue;
        const QString first = plain.left(i).trimmed();
        const QString second = plain.mid(i).trimmed();
        if (first.isEmpty() || second.isEmpty())
            continue;
        const int width = qMax(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
        if (width < bestWidth) {
            bestWidth = width;
            best = first + QLatin1Char('\n') + second;
        }
    }
    return best;
}

void FitCheckBox(CheckBox* box, const QRect& place)
{
    const bool large = IsLargeScreen();
    const int toolkitPx = large ? 28 : 14;
    const int smallestPx = large ? 20 : 11;
    const QString text = box->text().remove(QLatin1Char('\n'));
    box->setGeometry(place);
    auto fits = [&](const QString& candidate, int px) {
        box->setFont(UiFont(px));
        box->setText(candidate);
        const QSize need = box->sizeHint();
        return need.width() <= place.width() && need.height() <= place.height();
    };
    // The largest size that fits, on one line or else on two.
    for (int px = toolkitPx; px >= smallestPx; --px) {
        if (fits(text, px) || fits(TwoLines(text, UiFont(px)), px))
            return;
    }
}

void FitButton(ColorButton* button, const QRect& place)
{
    button->setGeometry(place);
    const QFont font = UiFont(ColorButton::CaptionPixelSize(button->textStyle));
    const QString text = button->text();
    const QFontMetrics metrics(font);
    if (metrics.size(0, text).width() > place.width() - 4 && !text.contains(QLatin1Char('\n')))
        button->setText(TwoLines(text, font));
}

void PlaceNumberBox(EditBox* box, int x, int y, int titleWidth)
{
    box->rowLayout->setContentsMargins(0, 0, 0, 0);
    box->titleLabel->setFixedWidth(titleWidth);
    box->adjustSize();
    box->move(x, y);
}

int NumberTitleWidth(const QStringList& texts)
{
    const bool large = IsLargeScreen();
    const QFontMetrics metrics(UiFont(large ? 27 : 12));
    int width = large ? 160 : 65;
    for (const QString& text : texts)
        width = qMax(width, metrics.horizontalAdvance(text) + (large ? 10 : 4));
    return width;
}
