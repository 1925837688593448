// ROI set operations of a camera view: new polygons, deletion, copies,
// mirroring between detections and the mask tables. The working and the
// editing mask tables never share pixels: each side gets its own copy.

#include "camera/cammerwidget.h"

#include "app/lanstr.h"
#include "app/processstart.h"
#include "app/wizardpara.h"
#include "inspection/mojuwizard.h"
#include "roi/roislot.h"
#include "widgets/choosebox.h"
#include "widgets/warnbox.h"

#include <algorithm>

namespace {

constexpr int kMaxCollectedPoints = kMaxPolygonPoints - 1;

// Moves slot [d][from] of a store into slot [d][to]: the shape record of its
// kind and its parameters (the NG output goes with it for detection 0).
void MoveSlot(CammerSingleton& s, int d, int from, int to)
{
    s.roi_type[d][to] = s.roi_type[d][from];
    switch (s.roi_type[d][from]) {
    case RoiRect:
        s.rect[d][to] = s.rect[d][from];
        break;
    case RoiCircle:
        s.circle[d][to] = s.circle[d][from];
        break;
    case RoiPolygon:
        s.polygon[d][to] = s.polygon[d][from];
        break;
    default:
        break;
    }
    s.min_size[d][to] = s.min_size[d][from];
    s.sensibility[d][to] = s.sensibility[d][from];
    s.max_area[d][to] = s.max_area[d][from];
    s.algorithm[d][to] = s.algorithm[d][from];
    if (d == 0)
        s.output_point[to] = s.output_point[from];
}

// Mirrors detection `from` of the working store onto detection `to`, masks
// included (copied, not shared).
void CopyDetection(CammerSingleton& s, RoiMaskTable& masks, int from, int to)
{
    const int n = std::clamp(s.count[from], 0, kMaxRois);
    s.count[to] = n;
    for (int i = 0; i < n; ++i) {
        s.roi_type[to][i] = s.roi_type[from][i];
        switch (s.roi_type[from][i]) {
        case RoiRect:
            s.rect[to][i] = s.rect[from][i];
            s.rect[to][i].SetSelected(false);
            break;
        case RoiCircle:
            s.circle[to][i] = s.circle[from][i];
            s.circle[to][i].SetSelected(false);
            break;
        case RoiPolygon:
            s.polygon[to][i] = s.polygon[from][i];
            s.polygon[to][i].SetSelected(false);
            break;
        default:
            break;
        }
        masks[to][i] = masks[from][i].clone();
        s.min_size[to][i] = s.min_size[from][i];
        s.sensibility[to][i] = s.sensibility[from][i];
        s.max_area[to][i] = s.max_area[from][i];
        s.algorithm[to][i] = s.algorithm[from][i];
    }
}

// The detections whose working masks CopyPara fills from another detection,
// so that restoring the editing masks leaves them alone.
bool MirroredDetection(int d)
{
    const WizardPara& p = *gpWPara;
    if (!p.mold_param_sync)
        return false;
    switch (p.sys_fun) {
    case 0:
    case 3:
        return p.detect_enable[0] != 0 && d % 2 == 1;
    case 1:
    case 2:
        return d >= 2;
    default:
        return false;
    }
}

} // namespace

static int EditDetection(const ZuZeWizard* win)
{
    return std::clamp(win->editDetect, 0, kDetections - 1);
}

void CammerWidget::SavePolygon()
{
    CammerSingleton* store = engine.editStore;
    if (!store || drawState != 1 || win->drawTool != RoiPolygon)
        return;
    const int d = EditDetection(win);
    const int n = std::clamp(store->count[d], 0, kMaxRois);
    if (n >= kMaxRois) {
        ShowWarning(LanStr(36));
        return;
    }
    if (pointCount < 3)
        return;
    const int used = std::min({ pointCount, kMaxCollectedPoints, int(points.size()) });

    store->polygon[d][n] = RePolygon(used, points.data());
    store->roi_type[d][n] = RoiPolygon;
    RoiSlot::Refresh(*store, d, n, engine.editRoiMasks);
    store->polygon[d][n].SetSelected(true);
    SetNewRoiParameters(d, n, true);
    if (d == 0)
        store->output_point[n] = 0;
    engine.result.roiValue[d][n] = 0;
    store->count[d] = n + 1;
    engine.selectedRoi = n;

    polyGesture = false;
    drawState = 0;
    win->drawTool = 0;
    pointCount = 0;
    ShowHideROIPara();
    update();
}

void CammerWidget::DeleteROI(int i)
{
    CammerSingleton* store = engine.editStore;
    const int d = EditDetection(win);
    if (!RoiSlot::Valid(store, d, i))
        return;
    const int n = std::clamp(store->count[d], 0, kMaxRois);

    // The ignore points inside the ROI go in the editor's copy; saving the
    // edit writes them (CommitIgnoreEdits).
    if (editIgnorePoints[d].empty() && !engine.ignorePoints[d].empty())
        editIgnorePoints[d] = engine.ignorePoints[d].clone();
    cv::Mat& ignore = editIgnorePoints[d];
    const ImageRect bounds = RoiSlot::ImageBounds(*store, d, i);
    if (!ignore.empty() && !bounds.isEmpty()) {
        const cv::Rect area = bounds.toCvRect() & cv::Rect(0, 0, ignore.cols, ignore.rows);
        if (area.area() > 0)
            ignore(area).setTo(0);
    }

    for (int j = i; j < n - 1; ++j) {
        MoveSlot(*store, d, j + 1, j);
        engine.editRoiMasks[d][j] = engine.editRoiMasks[d][j + 1];
    }
    engine.editRoiMasks[d][n - 1] = cv::Mat();
    store->count[d] = n - 1;
}

void CammerWidget::SlotCopyArea(QPoint p)
{
    CammerSingleton* store = engine.editStore;
    const int d = EditDetection(win);
    if (!store)
        return;
    const int n = std::clamp(store->count[d], 0, kMaxRois);
    if (n == 0)
        return;
    if (!AskYes(LanStr(38)))
        return;
    if (n >= kMaxRois) {
        ShowWarning(LanStr(36));
        return;
    }

    int source = engine.selectedRoi;
    if (!RoiSlot::Valid(store, d, source))
        source = RoiSlot::Valid(store, d, previousRoi) ? previousRoi : n - 1;
    engine.selectedRoi = source;

    const int type = store->roi_type[d][source];
    switch (type) {
    case RoiPolygon: {
        const RePolygon& from = store->polygon[d][source];
        RePolygon copy(from.count(), from.points.data());
        const QPoint offset = copy.points.empty() ? QPoint() : p - copy.points.front();
        for (QPoint& v : copy.points) {
            int x = v.x() + offset.x(), y = v.y() + offset.y();
            CheckInRange(&x, 1);
            CheckInRange(&y, 0);
            v = QPoint(x, y);
        }
        store->polygon[d][n] = copy;
        break;
    }
    case RoiRect: {
        ClustomRect copy = store->rect[d][source];
        const QPoint centre((copy.x1 + copy.x2) / 2, (copy.y1 + copy.y2) / 2);
        QRect r = copy.rect().translated(p - centre);
        CheckInRange(&r, true);
        copy.setRect(r);
        store->rect[d][n] = copy;
        break;
    }
    case RoiCircle: {
        Circle copy = store->circle[d][source];
        const QPoint centre((copy.x1 + copy.x2) / 2, (copy.y1 + copy.y2) / 2);
        QRect r = RoiSlot::RingBounds(copy).translated(p - centre);
        CheckInRange(&r, true);
        RoiSlot::SetRingBounds(copy, r);
        store->circle[d][n] = copy;
        break;
    }
    default:
        return;
    }
    store->roi_type[d][n] = type;
    RoiSlot::SetSelected(*store, d, n, true);
    RoiSlot::Refresh(*store, d, n, engine.editRoiMasks);
    RoiSlot::SetSelected(*store, d, source, false);

    store->min_size[d][n] = store->min_size[d][source];
    store->sensibility[d][n] = store->sensibility[d][source];
    store->max_area[d][n] = store->max_area[d][source];
    store->algorithm[d][n] = store->algorithm[d][source];
    if (d == 0)
        store->output_point[n] = store->output_point[source];
    engine.result.roiValue[d][n] = 0;
    store->count[d] = n + 1;
    engine.selectedRoi = n;
    ShowHideROIPara();
    update();
}

void CammerWidget::CopyPara()
{
    CammerSingleton* store = engine.workStore;
    if (!store)
        return;
    switch (gpWPara->sys_fun) {
    case 1:
    case 2:
        CopyDetection(*store, engine.roiMasks, 1, 3);
        CopyDetection(*store, engine.roiMasks, 0, 2);
        break;
    case 0:
    case 3:
        CopyDetection(*store, engine.roiMasks, 0, 1);
        break;
    default:
        break;
    }
}

void CammerWidget::BackMask()
{
    const int detections = std::clamp(gDNum, 0, kDetections);
    for (int d = 0; d < detections; ++d) {
        for (int i = 0; i < kMaxRois; ++i)
            engine.editRoiMasks[d][i] = engine.roiMasks[d][i].clone();
    }
}

void CammerWidget::RestorMask()
{
    const int detections = std::clamp(gDNum, 0, kDetections);
    for (int d = 0; d < detections; ++d) {
        if (MirroredDetection(d))
            continue;
        for (int i = 0; i < kMaxRois; ++i)
            engine.roiMasks[d][i] = engine.editRoiMasks[d][i].clone();
    }
}

void CammerWidget::BeginIgnoreEdits()
{
    for (int d = 0; d < kDetections; ++d)
        editIgnorePoints[d] = engine.ignorePoints[d].clone();
}

int CammerWidget::CommitIgnoreEdits()
{
    int changed = 0;
    QString unsaved; // the first mask that was not written
    for (int d = 0; d < kDetections; ++d) {
        const cv::Mat& edited = editIgnorePoints[d];
        cv::Mat& working = engine.ignorePoints[d];
        if (edited.empty())
            continue;
        const bool same = edited.size() == working.size() && edited.type() == working.type()
            && cv::countNonZero(edited != working) == 0;
        if (same)
            continue;
        if (edited.size() == working.size() && edited.type() == working.type())
            edited.copyTo(working); // the engine's headers over the mask stay valid
        else
            working = edited.clone();
        if (!SaveIgnorePoint(d) && unsaved.isEmpty())
            unsaved = IgnorePointPath(slot, d);
        changed |= 1 << d;
    }
    // The edit is in force but not stored: the operator hears of it.
    if (!unsaved.isEmpty())
        ShowWarning(LanStr(1130).arg(unsaved));
    return changed;
}

const cv::Mat& CammerWidget::ShownIgnorePoints(int d) const
{
    return editIgnorePoints[d].empty() ? engine.ignorePoints[d] : editIgnorePoints[d];
}
