#include "support/screenfit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPaintEngine>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTextEdit>
#include <QTextItem>

#include <cmath>

namespace {

// A painted text may reach this far beyond its box before it counts as cut.
constexpr qreal kSlackX = 1.0;
constexpr qreal kSlackY = 1.0;

struct PaintedText {
    QString text;
    QRectF rect; // device (widget) coordinates
    bool clipped = false;
    QRectF clip; // device coordinates, when clipped
};

// Keeps the text items painted on it with their place; draws nothing.
class TextRecordEngine : public QPaintEngine {
public:
    TextRecordEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override { }
    Type type() const override { return QPaintEngine::User; }

    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override { }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { }
    void drawPath(const QPainterPath&) override { }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override { }
    void drawRects(const QRect*, int) override { }
    void drawRects(const QRectF*, int) override { }
    void drawLines(const QLine*, int) override { }
    void drawLines(const QLineF*, int) override { }
    void drawEllipse(const QRectF&) override { }
    void drawEllipse(const QRect&) override { }
    void drawPoints(const QPointF*, int) override { }
    void drawPoints(const QPoint*, int) override { }

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        if (item.text().trimmed().isEmpty())
            return;
        const QTransform t = state->transform();
        PaintedText painted;
        painted.text = item.text();
        // Across, the text takes its advance; up and down, what its glyphs
        // cover.
        const QRectF ink = QFontMetricsF(item.font(), paintDevice()).tightBoundingRect(item.text());
        painted.rect = t.mapRect(QRectF(p.x(), p.y() + ink.top(), item.width(), ink.height()));
        QPainter* pa = painter();
        if (pa != nullptr && pa->hasClipping()) {
            painted.clipped = true;
            painted.clip = pa->combinedTransform().mapRect(pa->clipBoundingRect());
        }
        texts.append(painted);
    }

    QList<PaintedText> texts;
};

class TextRecorder : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &engine_; }
    QList<PaintedText>& texts() { return engine_.texts; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 8000;
        case PdmWidthMM:
        case PdmHeightMM:
            return 2000;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return qRound(screen->logicalDotsPerInchX());
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return qRound(screen->logicalDotsPerInchY());
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    mutable TextRecordEngine engine_;
};

bool IsToolkitComposite(const QWidget* w)
{
    return w->inherits("EditBox") || w->inherits("EditIP") || w->inherits("EditDateTime")
        || w->inherits("EditTempBox");
}

// The on-screen keyboards open over the screen they type into; what they
// cover there is theirs to cover (the walk checks the field they type into).
bool IsKeyboard(const QWidget* w)
{
    return w->inherits("NumberInput") || w->inherits("NumCharInput");
}

// What an operator reads or touches.
bool IsControl(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().isEmpty();
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w)
        || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || (qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QScrollBar*>(w))
        || qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTextEdit*>(w)
        || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTabBar*>(w) || IsToolkitComposite(w);
}

// Widgets whose children are their own parts, laid out by Qt.
bool HasOwnParts(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
        || qobject_cast<const QTabBar*>(w) || qobject_cast<const QAbstractScrollArea*>(w)
        || qobject_cast<const QLineEdit*>(w);
}

QString WidgetText(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(w))
        return combo->currentText();
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        return edit->text();
    return QString();
}

QString Path(const QWidget* w)
{
    QStringList parts;
    for (const QWidget* p = w; p != nullptr; p = p->isWindow() ? nullptr : p->parentWidget()) {
        QString part = QString::fromLatin1(p->metaObject()->className());
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            part += QLatin1Char('#') + p->objectName();
        parts.prepend(part);
    }
    return parts.join(QLatin1Char('/'));
}

QRect GlobalRect(const QWidget* w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// The ancestor whose rectangle w's does not lie within, or null. Content
// scrolled in a viewport is not looked at beyond the viewport.
const QWidget* CuttingAncestor(const QWidget* w)
{
    const QRect global = GlobalRect(w);
    for (const QWidget* a = w->parentWidget(); a != nullptr; a = a->isWindow() ? nullptr : a->parentWidget()) {
        if (!GlobalRect(a).contains(global))
            return a;
        if (qobject_cast<const QAbstractScrollArea*>(a->parentWidget()) != nullptr)
            break;
    }
    return nullptr;
}

// True when w lies in content an operator can scroll to in that direction.
bool ScrollableIn(const QWidget* w, Qt::Orientation o)
{
    for (const QWidget* p = w; p != nullptr; p = p->isWindow() ? nullptr : p->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(p);
        if (area == nullptr)
            continue;
        const QScrollBar* bar = o == Qt::Horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
        const Qt::ScrollBarPolicy policy
            = o == Qt::Horizontal ? area->horizontalScrollBarPolicy() : area->verticalScrollBarPolicy();
        if (bar != nullptr && bar->maximum() > bar->minimum() && policy != Qt::ScrollBarAlwaysOff)
            return true;
    }
    return false;
}

bool Within(const QRectF& inner, const QRectF& outer, bool checkX, bool checkY)
{
    return (!checkX || (inner.left() >= outer.left() - kSlackX && inner.right() <= outer.right() + kSlackX))
        && (!checkY || (inner.top() >= outer.top() - kSlackY && inner.bottom() <= outer.bottom() + kSlackY));
}

// A real overlap: more than a shared border line.
bool Overlaps(const QRect& a, const QRect& b)
{
    const QRect i = a.intersected(b);
    return i.width() > 1 && i.height() > 1;
}

class Walker {
public:
    explicit Walker(QList<FitProblem>& out, const QList<const QWidget*>& covers = {})
        : out_(out)
        , screen_(QGuiApplication::primaryScreen()->geometry())
        , covers_(covers)
    {
    }

    void window(QWidget* top)
    {
        const QRect frame = top->frameGeometry();
        if (!screen_.contains(frame))
            add(FitProblem::OffScreen, top, WidgetText(top), QString(), frame, screen_);
        walk(top, false);
    }

private:
    void walk(QWidget* w, bool inParts)
    {
        const bool control = !inParts && !w->isWindow() && IsControl(w);
        if (control)
            placement(w);
        paintedTexts(w);
        const bool parts = inParts || HasOwnParts(w);
        QList<QWidget*> shown;
        for (QObject* o : w->children()) {
            auto* child = qobject_cast<QWidget*>(o);
            if (child == nullptr || child->isWindow() || !child->isVisible())
                continue;
            shown.append(child);
        }
        if (!parts)
            siblings(shown);
        for (QWidget* child : shown)
            walk(child, parts);
    }

    void placement(QWidget* w)
    {
        const QRect global = GlobalRect(w);
        if (!screen_.contains(global))
            add(FitProblem::OffScreen, w, WidgetText(w), QString(), global, screen_);
        else if (const QWidget* a = CuttingAncestor(w))
            add(FitProblem::CutByParent, w, WidgetText(w), Path(a), global, GlobalRect(a));
        for (QWidget* c : coverControlsAbove(w)) {
            if (Overlaps(global, GlobalRect(c)))
                add(FitProblem::Overlap, w, WidgetText(w),
                    Path(c) + QStringLiteral(" \"") + WidgetText(c) + QLatin1Char('"'), global,
                    GlobalRect(c));
        }
    }

    // The controls of the covers laid after w or after a widget that holds
    // it.
    QList<QWidget*> coverControlsAbove(const QWidget* w) const
    {
        QList<QWidget*> out;
        for (const QWidget* a = w; a != nullptr && !a->isWindow(); a = a->parentWidget()) {
            const QObjectList& siblings = a->parentWidget()->children();
            for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(a)) + 1; i < siblings.size(); ++i) {
                auto* later = qobject_cast<QWidget*>(siblings.at(i));
                if (later != nullptr && later->isVisible() && covers_.contains(later))
                    collectControls(later, out);
            }
        }
        return out;
    }

    void siblings(const QList<QWidget*>& shown)
    {
        for (int i = 0; i < shown.size(); ++i) {
            if (!IsControl(shown[i]))
                continue;
            for (int j = i + 1; j < shown.size(); ++j) {
                if (!IsControl(shown[j]) || !Overlaps(shown[i]->geometry(), shown[j]->geometry()))
                    continue;
                FitProblem p { FitProblem::Overlap, Path(shown[i]), WidgetText(shown[i]),
                    Path(shown[j]) + QStringLiteral(" \"") + WidgetText(shown[j]) + QLatin1Char('"'),
                    GlobalRect(shown[i]), GlobalRect(shown[j]) };
                push(p);
            }
        }
    }

    void paintedTexts(QWidget* w)
    {
        if (w->width() <= 0 || w->height() <= 0)
            return;
        TextRecorder recorder;
        w->render(&recorder, QPoint(), QRegion(w->rect()), QWidget::RenderFlags());
        const QString own = WidgetText(w);
        const QPoint origin = w->mapToGlobal(QPoint(0, 0));
        // The controls painted over this widget: its own, and the controls
        // placed after it or after a widget that holds it.
        QList<QWidget*> over;
        collectControls(w, over);
        for (const QWidget* a = w; a != nullptr && !a->isWindow(); a = a->parentWidget()) {
            const QObjectList& siblings = a->parentWidget()->children();
            for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(a)) + 1; i < siblings.size(); ++i) {
                auto* later = qobject_cast<QWidget*>(siblings.at(i));
                if (later != nullptr && !later->isWindow() && later->isVisible() && !IsKeyboard(later)
                    && IsControl(later))
                    over.append(later);
            }
        }
        over += coverControlsAbove(w);
        for (const PaintedText& t : recorder.texts()) {
            const QRect global = t.rect.toAlignedRect().translated(origin);
            if (t.text.contains(QChar(0x2026)) && !own.contains(QChar(0x2026))) {
                add(FitProblem::TextElided, w, t.text, QString(), global, GlobalRect(w));
                continue;
            }
            const bool checkX = !ScrollableIn(w, Qt::Horizontal);
            const bool checkY = !ScrollableIn(w, Qt::Vertical);
            QRectF box = QRectF(w->rect());
            if (t.clipped)
                box = box.intersected(t.clip);
            if (!Within(t.rect, box, checkX, checkY)) {
                add(FitProblem::TextCut, w, t.text, QString(), global, box.toAlignedRect().translated(origin));
                continue;
            }
            for (QWidget* c : over) {
                const QRect cr = GlobalRect(c);
                if (Overlaps(global.adjusted(1, 2, -1, -2), cr)) {
                    add(FitProblem::TextCovered, w, t.text, Path(c) + QStringLiteral(" \"") + WidgetText(c) + QLatin1Char('"'),
                        global, cr);
                    break;
                }
            }
        }
    }

    static void collectControls(QWidget* w, QList<QWidget*>& out)
    {
        for (QObject* o : w->children()) {
            auto* child = qobject_cast<QWidget*>(o);
            if (child == nullptr || child->isWindow() || !child->isVisible() || IsKeyboard(child))
                continue;
            if (IsControl(child))
                out.append(child);
            else
                collectControls(child, out);
        }
    }

    void add(FitProblem::Kind kind, const QWidget* w, const QString& text, const QString& other, const QRect& rect,
        const QRect& limit)
    {
        push(FitProblem { kind, Path(w), text, other, rect, limit });
    }

    void push(const FitProblem& p)
    {
        const QString key = p.toString();
        if (seen_.contains(key))
            return;
        seen_.insert(key);
        out_.append(p);
    }

    QList<FitProblem>& out_;
    const QRect screen_;
    const QList<const QWidget*> covers_;
    QSet<QString> seen_;
};

} // namespace

QString RectText(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString FitProblem::KindName(Kind kind)
{
    switch (kind) {
    case OffScreen:
        return QStringLiteral("off screen");
    case CutByParent:
        return QStringLiteral("cut by parent");
    case Overlap:
        return QStringLiteral("overlap");
    case TextCut:
        return QStringLiteral("text cut");
    case TextElided:
        return QStringLiteral("text elided");
    case TextCovered:
        return QStringLiteral("text covered");
    }
    return QString();
}

QString FitProblem::toString() const
{
    QString line = KindName(kind) + QStringLiteral(" | ") + path + QStringLiteral(" \"")
        + QString(text).replace(QLatin1Char('\n'), QLatin1String("\\n")) + QStringLiteral("\" at ") + RectText(rect);
    line += kind == Overlap || kind == TextCovered ? QStringLiteral(" | with ") : QStringLiteral(" | within ");
    if (!other.isEmpty())
        line += other + QLatin1Char(' ');
    line += RectText(limit);
    return line;
}

QList<FitProblem> CheckVisibleWindows()
{
    return CheckVisibleWindows({});
}

QList<FitProblem> CheckVisibleWindows(const QList<const QWidget*>& covers)
{
    QList<FitProblem> problems;
    Walker walker(problems, covers);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        const Qt::WindowType type = top->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop)
            continue;
        walker.window(top);
    }
    return problems;
}

QStringList UnreadableEntries(QAbstractItemView* view)
{
    // A text stands out when some of its pixels differ in grey level from
    // the colour most of its entry is painted in by at least this much.
    constexpr int kContrast = 96;
    QStringList unreadable;
    QAbstractItemModel* model = view != nullptr ? view->model() : nullptr;
    if (model == nullptr || !view->isVisible())
        return unreadable;
    const auto* list = qobject_cast<const QListView*>(view);
    const int column = list != nullptr ? list->modelColumn() : 0;
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, column, view->rootIndex());
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect rect = view->visualRect(index).intersected(view->viewport()->rect());
        if (text.trimmed().isEmpty() || rect.isEmpty())
            continue;
        const QImage image = view->viewport()->grab(rect).toImage();
        QHash<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                ++counts[image.pixel(x, y)];
        }
        QRgb background = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                background = it.key();
            }
        }
        int contrast = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            contrast = qMax(contrast, qAbs(qGray(it.key()) - qGray(background)));
        if (contrast < kContrast)
            unreadable << text;
    }
    return unreadable;
}

QList<QPair<QString, QRect>> PaintedTextRects(QWidget* widget)
{
    TextRecorder recorder;
    widget->render(&recorder, QPoint(), QRegion(widget->rect()), QWidget::RenderFlags());
    QList<QPair<QString, QRect>> texts;
    for (const PaintedText& t : recorder.texts())
        texts.append({ t.text, t.rect.toAlignedRect() });
    return texts;
}
