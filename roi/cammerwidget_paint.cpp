// Drawing of a camera view: the picture of the source shown, the pixel
// overlays (alarm, ignore and retest pixels), the ROIs with their labels, the
// verdict, the title, the counters, the cavities and the shape being drawn.

#include "camera/cammerwidget.h"

#include "app/counters.h"
#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "camera/cameraprobe.h"
#include "inspection/cycletimer.h"
#include "inspection/mojuwizard.h"
#include "netlink/network.h"
#include "platform/kolv.h"
#include "platform/kolv_shapes.h"
#include "roi/drawroiwidget.h"
#include "roi/editcavitywidget.h"
#include "roi/editorstate.h"
#include "roi/roilabel.h"
#include "roi/roislot.h"
#include "widgets/checkbox.h"
#include "widgets/layoutscale.h"
#include "widgets/toolkitstyle.h"

#include <QPainter>
#include <QTimer>
#include <QtMath>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr QRgb kOverlayRed = 0xFFFF0000u;
constexpr QRgb kOverlayCyan = 0xFF00FFFFu;
const QColor kAreaColour(QStringLiteral("#E9967A"));

bool Large()
{
    return gShowW > 1024;
}

int Px(int small, int large)
{
    return Large() ? large : small;
}

QFont Font(int small, int large)
{
    QFont f = UiFont(Px(small, large));
    f.setWeight(QFont::Normal);
    return f;
}

// A rectangle kept inside a w x h image (inclusive bounds); empty when
// nothing of it lies inside.
ImageRect Inside(ImageRect r, int w, int h)
{
    r.left = qMax(r.left, 0);
    r.top = qMax(r.top, 0);
    r.right = qMin(r.right, w - 1);
    r.bottom = qMin(r.bottom, h - 1);
    return r;
}

// The state text of the title and its colour by run state.
QString StateText(const ZuZeWizard& win, bool bySubState, QColor* colour)
{
    if (win.runState == 2) {
        *colour = Qt::cyan;
        return LanStr(310);
    }
    if (win.runState == 3) {
        *colour = Qt::red;
        return LanStr(311);
    }
    *colour = Qt::green;
    if (!bySubState)
        return LanStr(312);
    switch (win.countdownState) {
    case 1:
        return LanStr(312);
    case 2:
        return LanStr(528);
    case 3:
        return LanStr(529);
    default:
        return QString();
    }
}

// The counters' line of a live view: where it starts, in show coordinates,
// and its text.
int CountersX()
{
    return Px(320, 750);
}

QString CountersText(int slot, int fps)
{
    return LanStr(316).arg(gFailNum[slot].load()).arg(gAllNum[slot].load()).arg(fps);
}

// The image pixel under each of n view pixels along a side of `image`
// pixels: the 16.16 fixed-point steps of the painter's unsmoothed scaled
// draw, so that the view shows the pixels that draw gives.
std::vector<int> Nearest(int image, int n)
{
    const double step = double(image) / double(n);
    const quint32 delta = quint32(0x00010000 * step);
    quint32 at = quint32(qCeil(0.5 * step * 65536) - 1);
    std::vector<int> index(static_cast<size_t>(n));
    for (int& i : index) {
        i = qMin(int(at >> 16), image - 1);
        at += delta;
    }
    return index;
}

// The display buffer of view v scaled into out (its size is the view's) as
// 32-bit pixels: what the painter's unsmoothed scaled draw of the converted
// frame gives, without expanding the whole frame to 32 bits first.
void ScaleFrame(const CammerWidget& v, QImage& out)
{
    const EngineView& e = v.engine;
    const int dw = out.width();
    const std::vector<int> column = Nearest(e.width, dw);
    const std::vector<int> row = Nearest(e.height, out.height());
    for (int y = 0; y < out.height(); ++y) {
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        const size_t first = size_t(row[size_t(y)]) * size_t(e.width);
        if (y > 0 && row[size_t(y)] == row[size_t(y - 1)]) {
            std::memcpy(o, out.constScanLine(y - 1), size_t(dw) * 4);
        } else if (e.colour) {
            const QRgb* in = reinterpret_cast<const QRgb*>(v.frameShow) + first;
            for (int x = 0; x < dw; ++x)
                o[x] = 0xFF000000u | in[column[size_t(x)]];
        } else {
            const uchar* in = v.frameShow + first;
            for (int x = 0; x < dw; ++x)
                o[x] = 0xFF000000u | (uint32_t(in[column[size_t(x)]]) * 0x010101u);
        }
    }
}

// Whether view v draws its display buffer scaled by ScaleFrame rather than
// converted into the display image and scaled by the painter: no pixel
// overlay, no video sharing (the network client reads and stamps the display
// image of a shared view), the painter maps the view onto the device one to
// one (not zoomed) and the view has fewer pixels than the image, so that
// scaling first writes fewer pixels than converting the whole frame.
bool ScalesFrame(const CammerWidget& v, const QPainter& painter, bool overlays)
{
    return !overlays && v.frameShow && !(gpWPara && CammerWidget::SharesVideo(*gpWPara, v.IsOpen(), gpNet))
        && painter.worldTransform().type() == QTransform::TxNone
        && painter.device()->devicePixelRatio() == 1.0 && v.width() > 0 && v.height() > 0
        && qint64(v.width()) * v.height() < qint64(v.engine.width) * v.engine.height;
}

// Draws the display buffer of view v over the whole view, scaled once into
// the view's scaled frame and drawn pixel for pixel.
void DrawScaledFrame(CammerWidget& v, QPainter& painter)
{
    if (v.scaledFrame.size() != v.size())
        v.scaledFrame = QImage(v.size(), QImage::Format_RGB32);
    ScaleFrame(v, v.scaledFrame);
    painter.drawImage(QPoint(0, 0), v.scaledFrame);
}

} // namespace

void CammerWidget::ConvertDisplay()
{
    if (!frameShow || displayPixels.size() < size_t(gImageLen))
        return;
    if (engine.colour)
        std::memcpy(displayPixels.data(), frameShow, size_t(gImageLen) * 4);
    else
        Gray2RGBA(frameShow, reinterpret_cast<int*>(displayPixels.data()), engine.width, engine.height);
}

void CammerWidget::PaintPixels(const ImageRect& area, const cv::Mat& flags, uint32_t colour)
{
    const int w = engine.width;
    const int h = engine.height;
    if (flags.empty() || flags.type() != CV_8UC1 || flags.cols != w || flags.rows != h
        || displayPixels.size() < size_t(w) * size_t(h))
        return;
    const ImageRect r = Inside(area, w, h);
    if (r.isEmpty())
        return;
    for (int y = r.top; y <= r.bottom; ++y) {
        const uchar* in = flags.ptr(y);
        QRgb* out = displayPixels.data() + size_t(y) * size_t(w);
        for (int x = r.left; x <= r.right; ++x) {
            if (in[x])
                out[x] = colour;
        }
    }
}

void CammerWidget::paintEvent(QPaintEvent*)
{
    if (!viewBuilt || !gpWin || !gpWPara || slot >= numCamera || gImageW <= 0 || gImageH <= 0 || gShowW <= 0
        || gShowH <= 0)
        return;
    QPainter painter(this);
    switch (gSource) {
    case SourceOkRecord:
    case SourceNgRecord:
        PaintRecord(painter);
        break;
    case SourceRecentNg:
        PaintRecentNg(painter);
        break;
    default:
        PaintLive(painter);
        break;
    }
}

void CammerWidget::ApplyZoom(QPainter& painter) const
{
    painter.translate(gpWin->zoomOffsetX, gpWin->zoomOffsetY);
    painter.scale(gpWin->zoomScale, gpWin->zoomScale);
}

void CammerWidget::PaintRecord(QPainter& painter)
{
    const ZuZeWizard& win = *gpWin;
    const QString kind = LanStr(gSource == SourceOkRecord ? 216 : 217);
    painter.setFont(Font(20, 45));
    painter.setPen(Qt::green);
    const int y = Px(20, 40);
    const DrawROIWidget* editor = win.drawROIWidget;
    if (editor && editor->recordCount >= 1 && !editor->recordPicture.isNull()) {
        painter.save();
        ApplyZoom(painter);
        painter.drawImage(rect(), editor->recordPicture);
        painter.restore();
    }
    const int camera = editor ? editor->recordCamera : slot;
    const int count = editor ? editor->recordCount : 0;
    const int index = editor ? editor->recordIndex : 0;
    const QString name = editor ? editor->recordName : QString();
    painter.drawText(5, y,
        LanStr(218).arg(QString::number(camera + 1), DetectionName(win.editDetect), kind,
            QString::number(count), QString::number(index + 1), name));
}

void CammerWidget::PaintRecentNg(QPainter& painter)
{
    const ZuZeWizard& win = *gpWin;
    painter.save();
    ApplyZoom(painter);
    if (ScalesFrame(*this, painter, false)) {
        DrawScaledFrame(*this, painter);
    } else {
        ConvertDisplay();
        painter.drawImage(rect(), displayImage);
    }
    painter.restore();

    QColor colour;
    const QString state = StateText(win, false, &colour);
    const int d = qBound(0, win.editDetect, kDetections - 1);
    painter.setFont(Font(20, 45));
    painter.setPen(colour);
    painter.drawText(5, Px(20, 40), LanStr(313).arg(slot + 1).arg(DetectionName(d), state));
    painter.setFont(Font(16, 45));
    painter.setPen(Qt::green);
    painter.drawText(Px(320, 600), Px(22, 40),
        LanStr(314).arg(DetectionName(d)).arg(ngShown + 1).arg(qMin(ngRingCount[d], 3)));
}

void CammerWidget::PaintLive(QPainter& painter)
{
    const ZuZeWizard& win = *gpWin;
    const WizardPara& p = *gpWPara;
    const bool templateView = gSource == SourceTemplate;
    const CammerSingleton* store = templateView ? engine.editStore : engine.workStore;
    if (!store)
        return;
    const int d = qBound(0, templateView ? win.editDetect : win.curDetect, kDetections - 1);
    const int viewState = win.viewState;
    const DetectResult& result = engine.result;
    const int roiCount = qBound(0, int(store->count[d]), kMaxRois);
    const int selected = engine.selectedRoi;
    const bool current = win.curCamera == slot;
    const double imageX = double(width()) / gImageW;
    const double imageY = double(height()) / gImageH;
    const double showX = double(width()) / gShowW;
    const double showY = double(height()) / gShowH;

    if (current) {
        painter.save();
        ApplyZoom(painter);
    }

    // Pixel overlays, each inside the rectangles of the ROIs concerned, are
    // painted into the display image; a view without them may scale its
    // frame itself.
    const bool alarmOverlay = viewState == 2 && gSource == SourceLive && (blinkState == 1 || blinkState == 2);
    const bool retestOverlay = result.testShown && selected >= 0 && selected < roiCount;
    const bool overlays = roiCount > 0 && (alarmOverlay || templateView || retestOverlay);
    const bool scaled = ScalesFrame(*this, painter, overlays);
    if (!scaled)
        ConvertDisplay();
    if (alarmOverlay) {
        for (int i = 0; i < roiCount; ++i) {
            if (blinkState == 1 && !result.roiOk[d][i])
                PaintPixels(RoiSlot::ImageBounds(*store, d, i), result.alarmImage, kOverlayRed);
            else if (blinkState == 2)
                PaintPixels(RoiSlot::ImageBounds(*store, d, i), ShownIgnorePoints(d), kOverlayCyan);
        }
    }
    if (templateView) {
        for (int i = 0; i < roiCount; ++i)
            PaintPixels(RoiSlot::ImageBounds(*store, d, i), ShownIgnorePoints(d), kOverlayCyan);
    }
    if (result.testShown && selected >= 0 && selected < roiCount)
        PaintPixels(RoiSlot::ImageBounds(*store, d, selected), result.alarmImage, kOverlayCyan);

    if (scaled)
        DrawScaledFrame(*this, painter);
    else
        painter.drawImage(rect(), displayImage);

    const bool drawRois = (viewState == 0 && (p.show_roi_realtime || templateView)) || viewState == 1
        || templateView || (viewState == 2 && gSource == SourceLive);
    QString keptLabel;
    if (drawRois) {
        if (viewState == 1 || gSource == SourceLive) {
            painter.setFont(Font(22, 45));
            painter.setPen(result.detectOk ? Qt::green : Qt::red);
            painter.drawText(
                Px(15, 5), Px(70, 85), result.detectOk ? QStringLiteral("OK") : QStringLiteral("NG"));
            // The grey level is placed for the enlarged view of a 1920 or
            // 1024 pixels wide screen (in a grid view it lies beyond the
            // view); an enlarged view of a narrower screen keeps it inside,
            // right of the counters' line, or under the start of that line
            // where it leaves no room beside it (the view's right edge may
            // lie under the ROI column).
            const QString grey = LanStr(367).arg(meanGray);
            int greyX = Px(620, 1450);
            int greyY = Px(22, 40);
            if (width() >= gShowW) {
                const int greyW = painter.fontMetrics().horizontalAdvance(grey);
                greyX = qMin(greyX, width() - greyW - 5);
                const QFontMetrics counters(Font(16, 40));
                const int countersStart = CountersX() + (templateView && Large() ? 100 : 0);
                const QString countersText = templateView
                    ? LanStr(315).arg(QString::number(engine.templateIndex + 1),
                        QString::number(engine.templates[d].count), QString())
                    : CountersText(slot, win.fps[slot]);
                const int countersEnd
                    = qCeil((countersStart + counters.horizontalAdvance(countersText)) * showX);
                const int gap = painter.fontMetrics().averageCharWidth();
                if (greyX < countersEnd + gap) {
                    greyX = qCeil(countersStart * showX);
                    greyY += qCeil(counters.descent() * showY) + painter.fontMetrics().ascent() + 5;
                }
            }
            painter.drawText(greyX, greyY, grey);
        }
        painter.setFont(Font(14, 30));
        if (templateView && (viewState == 2 || viewState == 3))
            PaintLegend(painter);
        for (int i = 0; i < roiCount; ++i)
            PaintRoi(painter, *store, d, i, roiCount, imageX, imageY, showX, showY, &keptLabel);
    }
    if (current)
        painter.restore();

    // Title, delay and counters in show coordinates.
    painter.save();
    painter.scale(showX, showY);
    QColor colour;
    const QString state = StateText(win, true, &colour);
    const int y = Px(20, 40);
    painter.setFont(Font(20, 45));
    painter.setPen(colour);
    if (win.skipActive) {
        painter.setPen(Qt::red);
        painter.drawText(5, y, LanStr(575).arg(slot + 1).arg(win.skipCount));
    } else {
        painter.drawText(5, y, LanStr(313).arg(slot + 1).arg(DetectionName(d), state));
    }
    float delay = 0;
    for (int k = 0; k < qMin(gDNum, kDetections); ++k) {
        if (win.timerUp[k] && win.timerUp[k]->isActive()) {
            delay = win.delayLeft[k];
            break;
        }
    }
    if (delay > 0.02f) {
        painter.setFont(Font(14, 45));
        painter.drawText(Px(270, 525), y, QString::number(double(delay), 'g', 3));
    }

    painter.setFont(Font(16, 40));
    painter.setPen(Qt::green);
    const int y2 = Px(22, 40);
    if (templateView) {
        const int shown = engine.templateIndex + 1;
        // At the layout's place and size on a shrunk large screen.
        painter.setFont(Font(16, ScaledFontPx(this, 40)));
        painter.drawText(Large() ? ScaledPx(this, CountersX() + 100) : CountersX(), y2,
            LanStr(315).arg(QString::number(shown), QString::number(engine.templates[d].count), keptLabel));
        painter.drawText(5, Px(43, 85), gTempTime);
    } else {
        painter.drawText(CountersX(), y2, CountersText(slot, win.fps[slot]));
        if (Large() && viewState != 3 && p.show_mold_no && engine.workStore)
            PaintCavities(painter);
    }
    painter.restore();

    // The shape being drawn.
    if (drawState == 1) {
        if (current) {
            painter.save();
            ApplyZoom(painter);
        }
        painter.setPen(Qt::green);
        switch (win.drawTool) {
        case 2: {
            const int n = qMin(pointCount, int(points.size()));
            painter.setPen(QPen(Qt::green, 2));
            for (int k = 1; k < n; ++k)
                painter.drawLine(points[size_t(k - 1)], points[size_t(k)]);
            if (n > 0) {
                painter.setPen(Qt::cyan);
                const QPoint c = points[0];
                painter.drawEllipse(QRect(QPoint(c.x() - 5, c.y() - 5), QPoint(c.x() + 4, c.y() + 4)));
            }
            break;
        }
        case 4:
            rubberRing.Draw(painter);
            break;
        case 1:
            rubberRect.Draw(painter);
            break;
        default:
            break;
        }
        if (current)
            painter.restore();
    }
}

void CammerWidget::PaintLegend(QPainter& painter)
{
    const int h = height() - 1;
    const int top = Px(h - 49, h - 79);
    const int line = Px(20, 25);
    const int textW = Px(100, 150);
    const int boxX = Px(110, 160);
    const int second = top + line + Px(10, 15);
    const QColor blue(Qt::blue);

    // The captions are centred on their lines and drawn whole: a Chinese
    // caption at the large size is a little taller than its line.
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip;
    painter.setPen(blue);
    painter.drawText(QRect(10, top, textW, line), flags, QStringLiteral("%1 :").arg(LanStr(22)));
    painter.fillRect(QRect(boxX, top, line, line), blue);
    painter.setPen(kAreaColour);
    painter.drawText(QRect(10, second, textW, line), flags, QStringLiteral("%1 :").arg(LanStr(24)));
    painter.fillRect(QRect(boxX, second, line, line), kAreaColour);
}

void CammerWidget::PaintRoi(QPainter& painter, const CammerSingleton& store, int d, int i, int roiCount,
    double imageX, double imageY, double showX, double showY, QString* keptLabel)
{
    const ZuZeWizard& win = *gpWin;
    const WizardPara& p = *gpWPara;
    const bool templateView = gSource == SourceTemplate;
    const int viewState = win.viewState;
    const DetectResult& result = engine.result;
    const int algorithm = store.algorithm[d][i];
    const int selected = engine.selectedRoi;
    if (algorithm == AlgPosition && !templateView)
        return;
    if (templateView && selected >= 0 && i != selected && moveMode != 2)
        return;
    const ImageRect box = RoiSlot::ImageBounds(store, d, i);
    const bool roiNg = !result.detectOk && !result.roiOk[d][i];

    // Filter size and alarm area beside a defect ROI.
    if (templateView && algorithm == AlgDefect && !box.isEmpty()) {
        const int s = p.enable_display_detail ? store.min_size[d][i] : p.minimum_size;
        const int a = p.enable_display_detail ? store.max_area[d][i] : p.minimum_area;
        const int w = box.right - box.left;
        const int cx = (box.left + box.right) / 2;
        const int cy = (box.top + box.bottom) / 2;
        const int side = int(std::floor(std::sqrt(double(qMax(a, 0)))));
        const QPointF left((cx - w / 4) * gShowAW, cy * gShowAH);
        const QPointF right((cx + w / 4) * gShowAW, cy * gShowAH);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(Qt::blue);
        painter.drawRect(QRectF(left.x() - s / 2.0, left.y() - s / 2.0, s, s));
        painter.setPen(kAreaColour);
        painter.drawRect(QRectF(right.x() - side / 2.0, right.y() - side / 2.0, side, side));
    }

    // The boxes around the alarm blobs of a failing ROI.
    if (roiNg && viewState == 2 && gSource == SourceLive && algorithm != AlgDistance) {
        const RoiMark& mark = result.roiMarks[d][i];
        const int n = qBound(0, mark.boxCount(), RoiMark::kMaxBoxes);
        painter.save();
        painter.scale(imageX, imageY);
        painter.setPen(Qt::red);
        painter.setBrush(Qt::NoBrush);
        for (int k = 1; k <= n; ++k) {
            const int l = qBound(0, int(mark.v[k][0]), gImageW);
            const int t = qBound(0, int(mark.v[k][1]), gImageH);
            const int r = qBound(0, int(mark.v[k][2]), gImageW);
            const int b = qBound(0, int(mark.v[k][3]), gImageH);
            if (r > l && b > t)
                painter.drawRect(l, t, r - l, b - t);
        }
        painter.restore();
    }

    // The outline and the label, in show coordinates.
    const QColor pen = viewState == 0 ? QColor(Qt::darkBlue) : roiNg ? QColor(Qt::red) : QColor(Qt::green);
    painter.save();
    painter.scale(showX, showY);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPoint anchor;
    bool known = true;
    switch (store.roi_type[d][i]) {
    case RoiRect:
        store.rect[d][i].Draw(painter);
        anchor = QPoint(store.rect[d][i].x1, store.rect[d][i].y1);
        break;
    case RoiCircle:
        store.circle[d][i].Draw(painter);
        anchor = QPoint(store.circle[d][i].x1, store.circle[d][i].y1);
        break;
    case RoiPolygon: {
        const RePolygon& polygon = store.polygon[d][i];
        polygon.Draw(painter);
        if (polygon.count() > 0)
            anchor = polygon.points[0];
        if (templateView && i == selected && objectIndex >= 0 && objectIndex < polygon.count()) {
            const QPoint v = polygon.points[size_t(objectIndex)];
            painter.setPen(QPen(Qt::cyan, 2));
            painter.drawEllipse(QRect(QPoint(v.x() - 5, v.y() - 5), QPoint(v.x() + 4, v.y() + 4)));
            painter.setPen(pen);
        }
        break;
    }
    default:
        known = false;
        break;
    }
    painter.restore();

    // The edge points of a distance ROI.
    const RoiMark& mark = result.roiMarks[d][i];
    if (algorithm == AlgDistance && mark.currentCount() >= 1) {
        painter.save();
        painter.scale(imageX, imageY);
        QPen marks(Qt::cyan, 4);
        marks.setCapStyle(Qt::SquareCap);
        marks.setJoinStyle(Qt::BevelJoin);
        painter.setPen(marks);
        painter.setBrush(Qt::NoBrush);
        const cv::Point a = mark.currentPoint(1);
        painter.drawEllipse(QRectF(int(a.x - 2.5), a.y, 4, 4));
        if (mark.currentCount() >= 2) {
            const cv::Point b = mark.currentPoint(2);
            painter.drawEllipse(QRectF(int(b.x - 2.5), b.y, 4, 4));
            painter.drawLine(QPointF(a.x, a.y + 2.5), QPointF(b.x, b.y + 2.5));
        }
        painter.restore();
    }

    if (!known)
        return;
    RoiLabelInput label;
    label.number = i + 1;
    label.roiCount = roiCount;
    label.algorithm = algorithm;
    label.value = result.roiValue[d][i];
    label.edgePoints = mark.currentCount();
    label.sensibility = store.sensibility[d][i];
    label.maxArea = store.max_area[d][i];
    label.displayAll = p.enable_display_detail != 0;
    label.globalArea = p.minimum_area;
    const QString text = RoiLabelText(label);
    if (templateView && selected >= 0) {
        *keptLabel = text;
        return;
    }
    painter.save();
    painter.scale(showX, showY);
    painter.setPen(pen);
    painter.drawText(QRect(QPoint(anchor.x(), anchor.y() - 26), QPoint(anchor.x() + 399, anchor.y() - 2)),
        Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.restore();
}

void CammerWidget::PaintCavities(QPainter& painter)
{
    painter.drawText(67, 85, QStringLiteral("%1").arg(LanStr(468)));
    int x = 242;
    int y = 85;
    for (int i = 0; i < kCavities; ++i) {
        if (engine.workStore->detectParam[1][i] != 2)
            continue;
        if (x > 1550) {
            x = 242;
            y += 40;
        }
        painter.drawText(x, y, LanStr(469).arg(CavityName(i)));
        x += 165;
    }
}

QString CammerWidget::CavityName(int i) const
{
    if (gpWin && gpWin->editCavitywidget)
        return gpWin->editCavitywidget->getResult(slot, i);
    // Without the cavity names the check boxes keep the default names.
    if (i >= 0 && i < kCavities && cavityBox[i])
        return cavityBox[i]->text();
    return QString();
}

void CammerWidget::TimerShowAlarm()
{
    if (engine.result.detectOk) {
        blinkState = 0;
        if (timerAlarm)
            timerAlarm->stop();
    } else if (blinkState == 1) {
        blinkState = 0;
    } else if (blinkState == 0) {
        blinkState = 1;
    }
    update();
}
