#include "widgets/layoutscale.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLayout>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QWidget>

#include "platform/kolv.h"
#include "widgets/combobox.h"
#include "widgets/toolkitstyle.h"

namespace {

constexpr const char* kScaleProperty = "layoutScale";

int Scaled(int px, double s)
{
    return int(px * s + 0.5);
}

// A font of px pixels shrunk to shrunkPx, but not below 12 pixels (or px,
// if that is smaller).
int LegibleFont(int px, int shrunkPx)
{
    constexpr int kSmallestFontPx = 12;
    return qMax(qMin(px, kSmallestFontPx), shrunkPx);
}

int ScaledFont(int px, double s)
{
    return LegibleFont(px, Scaled(px, s));
}

// Both edges scale, so controls that meet in the layout still meet.
QRect ScaledRect(const QRect& r, double s)
{
    const int left = qRound(r.left() * s);
    const int top = qRound(r.top() * s);
    const int right = qRound((r.left() + r.width()) * s);
    const int bottom = qRound((r.top() + r.height()) * s);
    return QRect(left, top, right - left, bottom - top);
}

QSize ScaledLimit(const QSize& size, double s)
{
    auto one = [s](int v) { return v >= QWIDGETSIZE_MAX ? v : Scaled(v, s); };
    return QSize(one(size.width()), one(size.height()));
}

// "height:50px" becomes "height:33px".
QString ScaledStyleSheet(const QString& sheet, double s)
{
    static const QRegularExpression pixels(QStringLiteral("(\\d+)px"));
    QString out;
    int last = 0;
    QRegularExpressionMatchIterator it = pixels.globalMatch(sheet);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += sheet.mid(last, match.capturedStart() - last);
        out += QString::number(Scaled(match.captured(1).toInt(), s)) + QStringLiteral("px");
        last = match.capturedEnd();
    }
    return out + sheet.mid(last);
}

// The width a combo box has for its text at the given size: the arrow and
// the frame take the same pixels whatever the box's size.
int ComboTextRoom(const QComboBox* combo, const QSize& size)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.rect = QRect(QPoint(0, 0), size);
    option.editable = combo->isEditable();
    return combo->style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
        .width();
}

bool ManagedByLayout(const QWidget* w)
{
    const QWidget* parent = w->parentWidget();
    return parent != nullptr && parent->layout() != nullptr && parent->layout()->indexOf(w) >= 0;
}

void ScaleOne(QWidget* w, double s, bool root)
{
    w->setProperty(kScaleProperty, s);
    if (w->testAttribute(Qt::WA_SetFont) && w->font().pixelSize() > 0) {
        QFont font = w->font();
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // The room for the text shrinks by more than the box, so the
            // font shrinks with the room: what fitted still fits.
            const QSize size = w->size();
            const int before = ComboTextRoom(combo, size);
            const int after = ComboTextRoom(combo, ScaledRect(QRect(QPoint(0, 0), size), s).size());
            const double f = before > 0 ? qMin(s, double(after) / before) : s;
            font.setPixelSize(LegibleFont(font.pixelSize(), int(font.pixelSize() * f)));
        } else {
            font.setPixelSize(ScaledFont(font.pixelSize(), s));
        }
        w->setFont(font);
    }
    if (!w->styleSheet().isEmpty())
        w->setStyleSheet(ScaledStyleSheet(w->styleSheet(), s));
    if (auto* box = qobject_cast<ComboBox*>(w); box != nullptr && box->itemHeight() > 0)
        box->setItemHeight(Scaled(box->itemHeight(), s));
    if (QLayout* layout = w->layout()) {
        const QMargins m = layout->contentsMargins();
        layout->setContentsMargins(
            Scaled(m.left(), s), Scaled(m.top(), s), Scaled(m.right(), s), Scaled(m.bottom(), s));
        if (layout->spacing() > 0)
            layout->setSpacing(Scaled(layout->spacing(), s));
    }
    if (auto* table = qobject_cast<QTableView*>(w)) {
        for (QHeaderView* header : { table->horizontalHeader(), table->verticalHeader() }) {
            const int count = header->count();
            QList<int> sizes;
            for (int i = 0; i < count; ++i)
                sizes << header->sectionSize(i);
            header->setMinimumSectionSize(Scaled(header->minimumSectionSize(), s));
            header->setDefaultSectionSize(Scaled(header->defaultSectionSize(), s));
            for (int i = 0; i < count; ++i)
                header->resizeSection(i, Scaled(sizes[i], s));
        }
    }
    const QRect design = w->geometry();
    const QSize minimum = w->minimumSize();
    const QSize maximum = w->maximumSize();
    w->setMinimumSize(0, 0);
    w->setMaximumSize(ScaledLimit(maximum, s));
    w->setMinimumSize(ScaledLimit(minimum, s));
    if (root) {
        const QSize size = ScaledRect(QRect(QPoint(0, 0), design.size()), s).size();
        QRect placed(QPoint(0, 0), size);
        placed.moveCenter(design.center());
        w->setGeometry(placed);
    } else if (!ManagedByLayout(w)) {
        w->setGeometry(ScaledRect(design, s));
    }
}

void ScaleTree(QWidget* w, double s, bool root)
{
    // Children first: a child's rectangle is in its parent's coordinates,
    // which do not change, and a parent that lays out its children again on
    // a resize then finds them at their new sizes.
    const QList<QWidget*> children = w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // A screen inside the screen that shrank itself already is left as
        // it is.
        if (!child->isWindow() && !child->property(kScaleProperty).isValid())
            ScaleTree(child, s, false);
    }
    ScaleOne(w, s, root);
}

} // namespace

double LayoutScale()
{
    if (!IsLargeScreen() || gShowW <= 0 || gShowH <= 0)
        return 1.0;
    return qMin(1.0, qMin(gShowW / 1920.0, gShowH / 1080.0));
}

void ScaleLayout(QWidget* screen)
{
    const double s = LayoutScale();
    if (s >= 1.0)
        return;
    ScaleTree(screen, s, true);
}

void ScaleLayoutBy(QWidget* screen, double factor)
{
    if (factor >= 1.0 || factor <= 0.0)
        return;
    ScaleTree(screen, factor, true);
}

void ScaleControls(QWidget* holder)
{
    const double s = LayoutScale();
    if (s >= 1.0)
        return;
    const QList<QWidget*> children = holder->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (!child->isWindow() && !child->property(kScaleProperty).isValid())
            ScaleTree(child, s, false);
    }
    holder->setProperty(kScaleProperty, s);
}

double LayoutScaleOf(const QWidget* widget)
{
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant s = w->property(kScaleProperty);
        if (s.isValid())
            return s.toDouble();
        if (w->isWindow())
            break;
    }
    return 1.0;
}

QRect DesignRect(const QWidget* widget)
{
    const double s = LayoutScaleOf(widget);
    if (s == 1.0)
        return widget->geometry();
    return ScaledRect(widget->geometry(), 1.0 / s);
}

int ScaledPx(const QWidget* widget, int px)
{
    return Scaled(px, LayoutScaleOf(widget));
}

int ScaledFontPx(const QWidget* widget, int px)
{
    return ScaledFont(px, LayoutScaleOf(widget));
}
