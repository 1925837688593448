// The annotated result pictures of a camera slot.

#include "camera/cammerwidget.h"

#include "app/wizardpara.h"
#include "inspection/failimage.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "platform/kolv_shapes.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace {

QRect ToQRect(const ImageRect& r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
}

int ToImage(int show, float scale)
{
    return int(std::lround(show / (scale > 0 ? scale : 1.0f)));
}

} // namespace

void CammerWidget::SaveFailImage(int d, int ok)
{
    if (!viewBuilt || d < 0 || d >= kDetections || !engine.workStore || engine.corrected.empty()
        || !engine.corrected.isContinuous())
        return;
    const CammerSingleton& store = *engine.workStore;
    const DetectResult& result = engine.result;
    const int w = engine.width;
    const int h = engine.height;

    // The picture takes colour pixels as R, G, B, A bytes.
    cv::Mat rgba;
    if (engine.colour)
        cv::cvtColor(engine.corrected, rgba, cv::COLOR_BGRA2RGBA);

    FailImageInput input;
    input.image = engine.colour ? rgba.data : engine.corrected.data;
    input.color = engine.colour;
    input.width = w;
    input.height = h;
    input.ok = ok != 0;
    input.doorRedetect = win && win->doorRedetect;
    input.showW = gShowW;
    input.showAW = gShowAW;
    input.showAH = gShowAH;
    if (gpWPara) {
        input.enableDisplayDetail = gpWPara->enable_display_detail;
        input.minimumArea = gpWPara->minimum_area;
    }
    const int count = qBound(0, int(store.count[d]), kMaxRois);
    for (int i = 0; i < count; ++i) {
        FailImageRoi roi;
        roi.roiType = store.roi_type[d][i];
        roi.algorithm = store.algorithm[d][i];
        roi.sensibility = store.sensibility[d][i];
        roi.maxArea = store.max_area[d][i];
        roi.ok = result.roiOk[d][i] != 0;
        roi.value = result.roiValue[d][i];
        switch (roi.roiType) {
        case RoiRect:
            roi.imageRect = ToQRect(store.rect[d][i].imageRect);
            break;
        case RoiCircle: {
            const Circle ring = store.circle[d][i];
            roi.imageRect = ToQRect(ring.imageRect);
            roi.drawRing = [ring](QPainter& painter) { ring.Draw(painter); };
            break;
        }
        case RoiPolygon: {
            const RePolygon& polygon = store.polygon[d][i];
            roi.imageRect = ToQRect(polygon.imageRect);
            for (const QPoint& p : polygon.points)
                roi.imagePoints << QPoint(ToImage(p.x(), gShowAW), ToImage(p.y(), gShowAH));
            break;
        }
        default:
            break;
        }
        // A distance ROI's record holds edge points, not boxes.
        if (!roi.ok && roi.algorithm != AlgDistance) {
            const RoiMark& mark = result.roiMarks[d][i];
            const int n = qBound(0, mark.boxCount(), RoiMark::kMaxBoxes);
            for (int k = 1; k <= n; ++k) {
                FailImageBox box;
                box.x1 = qBound(0, int(mark.v[k][0]), w);
                box.y1 = qBound(0, int(mark.v[k][1]), h);
                box.x2 = qBound(0, int(mark.v[k][2]), w);
                box.y2 = qBound(0, int(mark.v[k][3]), h);
                if (box.x2 > box.x1 && box.y2 > box.y1)
                    roi.marks << box;
            }
        }
        input.rois << roi;
    }
    StoreFailImage(slot, d, ok ? 1 : 0, DrawFailImage(input));
}
