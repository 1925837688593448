#include "widgets/slider.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <limits>

#include "inspection/mojuwizard.h"
#include "widgets/colorbutton.h"
#include "widgets/edit.h"
#include "widgets/layoutscale.h"
#include "widgets/toolkitpixmaps.h"
#include "widgets/toolkitstyle.h"

namespace {

// Draws a picture stretched over rect; without the picture a plain colour
// keeps the part visible.
void DrawPart(QPainter& painter, const QRect& rect, const QPixmap* picture, const QColor& fallback)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    if (picture && !picture->isNull())
        painter.drawPixmap(rect, *picture);
    else
        painter.fillRect(rect, fallback);
}

} // namespace

Slider::Slider(int min, int max, int pageStep, int value, QWidget* parent, const QString& name)
    : QAbstractSlider(parent)
    , trackLength(0)
    , trackMargin(0)
    , trackRange(0)
    , handleX(0)
    , handleY(0)
    , handleW(0)
    , handleH(0)
    , pressX(-1)
    , pressY(-1)
{
    const bool large = IsLargeScreen();
    setOrientation(Qt::Horizontal);
    setObjectName(name);
    setMinimum(min);
    setMaximum(max);
    setPageStep(pageStep);
    setValue(value);

    const QSize buttonSize = large ? QSize(41, 41) : QSize(40, 28);
    plusButton = new ColorButton(tr("+ 1"), this, 3);
    plusButton->resize(buttonSize);
    connect(plusButton, &QPushButton::clicked, this, &Slider::Add);
    plusButton->SetRepeat();
    minusButton = new ColorButton(tr("- 1"), this, 3);
    minusButton->resize(buttonSize);
    connect(minusButton, &QPushButton::clicked, this, &Slider::Sub);
    minusButton->SetRepeat();

    valueEdit = new Edit(9, this, 1);
    valueEdit->setGeometry(0, 0, 0, large ? 60 : 40);
    connect(valueEdit, &QLineEdit::textChanged, this, &Slider::SetText);
}

void Slider::Reset(int min, int max, int pageStep, int value, const QString& name)
{
    setObjectName(name);
    setMinimum(min);
    setMaximum(max);
    setPageStep(pageStep);
    setValue(value);
    pressX = -1;
    pressY = -1;
    // The parts beside the title move with its width.
    PlaceParts();
    update();
}

QFont Slider::titleFont() const
{
    return UiFont(ScaledFontPx(this, IsLargeScreen() ? 30 : 14));
}

int Slider::titleExtra() const
{
    const int room = ScaledPx(this, IsLargeScreen() ? 120 : 64);
    const int own = QFontMetrics(titleFont()).horizontalAdvance(objectName()) - room;
    return std::max({ 0, own, alignedTitleExtra });
}

int Slider::valueExtra() const
{
    const bool large = IsLargeScreen();
    const QFontMetrics metrics(titleFont());
    const int widest = std::max(metrics.horizontalAdvance(QString::number(minimum())),
        metrics.horizontalAdvance(QString::number(maximum())));
    const int own = widest + ScaledPx(this, large ? 6 : 2) - ScaledPx(this, large ? 80 : 40);
    return std::max({ 0, own, alignedValueExtra });
}

void Slider::AlignParts(const QList<Slider*>& sliders)
{
    int title = 0;
    int value = 0;
    for (Slider* slider : sliders) {
        slider->alignedTitleExtra = 0;
        slider->alignedValueExtra = 0;
        title = std::max(title, slider->titleExtra());
        value = std::max(value, slider->valueExtra());
    }
    for (Slider* slider : sliders) {
        slider->alignedTitleExtra = title;
        slider->alignedValueExtra = value;
        slider->PlaceParts();
        slider->update();
    }
}

QRect Slider::valueBoxRect() const
{
    const int h = height();
    const int e = titleExtra();
    const int v = valueExtra();
    if (!IsLargeScreen())
        return QRect(69 + e, 8, 40 + v, h - 16);
    return QRect(ScaledPx(this, 135) + e, ScaledPx(this, 3), ScaledPx(this, 80) + v, h - ScaledPx(this, 6));
}

int Slider::trackStart() const
{
    return ScaledPx(this, IsLargeScreen() ? 295 : 157) + titleExtra() + valueExtra();
}

int Slider::fillWidth() const
{
    // An empty range, or a slider too narrow for its track, has no fill.
    const qint64 span = qint64(maximum()) - minimum();
    if (span <= 0 || trackRange <= 0)
        return 0;
    const float part = float(qint64(value()) - minimum()) / float(span);
    return static_cast<int>(float(trackRange) * part);
}

void Slider::Add()
{
    if (value() < maximum())
        setValue(value() + 1);
}

void Slider::Sub()
{
    if (value() > minimum())
        setValue(value() - 1);
}

void Slider::SetText(QString text)
{
    const QString typed = text.trimmed();
    // The keypad empties the field when it opens: nothing is typed yet.
    if (typed.isEmpty())
        return;
    bool ok = false;
    const qulonglong number = typed.toULongLong(&ok);
    if (ok) {
        setValue(static_cast<int>(std::min<qulonglong>(number, std::numeric_limits<int>::max())));
        return;
    }
    const bool allDigits = std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isDigit(); });
    setValue(allDigits ? std::numeric_limits<int>::max() : 0);
}

void Slider::PlaceHandle()
{
    handleX = trackStart() + trackMargin + fillWidth();
    handleY = 3;
    handleW = 10;
    handleH = height() - 6;
}

void Slider::mousePressEvent(QMouseEvent* event)
{
    PlaceHandle();
    const QPoint at = event->position().toPoint();
    if (at.x() >= handleX - 20 && at.x() <= handleX + handleW + 19) {
        pressX = at.x();
        pressY = at.y();
    } else {
        pressX = -1;
        pressY = -1;
    }
}

void Slider::mouseMoveEvent(QMouseEvent* event)
{
    const qint64 span = qint64(maximum()) - minimum();
    if (pressX < 0 || trackRange <= 0 || span <= 0)
        return;
    const QPoint at = event->position().toPoint();
    // Steps of less than one value wait until the drag makes a whole one.
    const float moved = float(at.x() - pressX) / float(trackRange) * float(span);
    const qint64 steps = static_cast<qint64>(moved);
    if (steps == 0)
        return;
    setValue(static_cast<int>(qBound(qint64(minimum()), qint64(value()) + steps, qint64(maximum()))));
    pressX = at.x();
    pressY = at.y();
}

void Slider::mouseReleaseEvent(QMouseEvent* event)
{
    pressX = -1;
    pressY = -1;
    const QRect box = valueBoxRect();
    const int x = event->position().toPoint().x();
    if (x >= box.left() && x <= box.right())
        OpenKeypad();
}

void Slider::OpenKeypad()
{
    // As a tap on the field itself: it becomes the keyboards' target and its
    // release shows the keypad below the slider.
    valueEdit->setFocus(Qt::MouseFocusReason);
    if (gpWin)
        gpWin->focusEdit = valueEdit;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(0, 0), valueEdit->mapToGlobal(QPointF(0, 0)),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(valueEdit, &release);
}

void Slider::resizeEvent(QResizeEvent* event)
{
    QAbstractSlider::resizeEvent(event);
    PlaceParts();
}

void Slider::PlaceParts()
{
    const bool large = IsLargeScreen();
    const auto px = [this](int v) { return ScaledPx(this, v); };
    const int w = width();
    const int h = height();
    const int e = titleExtra() + valueExtra();
    trackLength = std::max(0, w - px(large ? 370 : 202) - e);
    trackMargin = static_cast<int>(0.03 * trackLength);
    trackRange = static_cast<int>(0.95 * trackLength);
    if (large) {
        minusButton->move(px(220) + e, (h - px(28)) / 2 - px(6));
        plusButton->move(w - px(70), (h - px(28)) / 2 - px(6));
    } else {
        minusButton->move(114 + e, (h - 28) / 2);
        plusButton->move(w - 40, (h - 28) / 2);
    }
    // The keypad's target stays within the slider.
    valueEdit->setGeometry(0, 0, 0, std::min(px(large ? 60 : 40), h));
}

void Slider::paintEvent(QPaintEvent*)
{
    const bool large = IsLargeScreen();
    const int h = height();
    QPainter painter(this);
    painter.setPen(Qt::green);
    painter.setFont(titleFont());
    const int title = ScaledPx(this, large ? 120 : 64) + titleExtra();
    painter.drawText(QRect(0, 0, title, h), Qt::AlignLeft | Qt::AlignVCenter, objectName());

    const QRect box = valueBoxRect();
    DrawPart(painter, box, gpPixmapEdit, QColor(40, 40, 40));
    painter.drawText(box, Qt::AlignCenter, QString::number(value()));

    DrawPart(painter, QRect(trackStart(), box.top(), trackLength, box.height()), gpPixmapSliderd,
        QColor(90, 90, 90));
    const int fill = fillWidth();
    DrawPart(painter, QRect(trackStart() + trackMargin, box.top() + 8, fill, box.height() - 16),
        gpPixmapSlideru, QColor(0, 160, 230));
    PlaceHandle();
    DrawPart(painter, QRect(handleX, handleY, handleW, handleH), gpPixmapSlidert, QColor(230, 230, 230));
}
