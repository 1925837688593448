// The engine's construction, training and motion correction.

#include "detection/cammerrecongnize.h"

#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "detection/detectioncalls.h"
#include "detection/edgepoint.h"
#include "detection/roimeasure.h"

#include <QDebug>
#include <algorithm>

namespace {

// A grey header over the first width x height bytes of a frame buffer.
cv::Mat GreyHeader(const cv::Mat& frame, int width, int height)
{
    if (frame.empty() || !frame.isContinuous()
        || frame.total() * frame.elemSize() < size_t(width) * size_t(height))
        return cv::Mat();
    return cv::Mat(height, width, CV_8UC1, frame.data);
}

} // namespace

CammerRecong::CammerRecong(CammerSingleton* s, EngineView* v)
    : store(s)
    , view(v)
{
    liveImage = GreyHeader(view->frameWork, view->width, view->height);
    correctedImage = GreyHeader(view->corrected, view->width, view->height);
    for (int d = 0; d < kDetections; ++d)
        searchRect[d] = cv::Rect();
    for (int d = 0; d < kDetections; ++d) {
        shapeModels[d].Clear();
        if (gpWPara && gpWPara->detect_enable[d]) {
            CreateShape(d);
            VarTrain(d);
        }
    }
}

cv::Mat CammerRecong::templateGray(int d, int k) const
{
    const cv::Mat t = view->templates[d].at(k);
    if (t.empty() || t.rows != view->height || t.cols != view->width)
        return cv::Mat();
    if (t.type() == CV_8UC1)
        return t;
    if (t.type() != CV_8UC4)
        return cv::Mat();
    cv::Mat grey;
    ConvertRgba(t, grey, gisGrayHue != 0);
    return grey;
}

void CammerRecong::VarTrain(int d)
{
    if (d < 0 || d >= kDetections || !store)
        return;
    for (int j = 0; j < kMaxRois; ++j) {
        if (grayModels[d][j].IsValid())
            grayModels[d][j].Clear();
        if (surfModels[d][j].IsValid())
            surfModels[d][j].Clear();
    }
    try {
        // Ignore points, then the ignore areas, inverted: 255 where inspected.
        const cv::Mat& ignore = view->ignorePoints[d];
        if (ignore.rows == view->height && ignore.cols == view->width && ignore.type() == CV_8UC1)
            detectMask[d] = ignore.clone();
        else
            detectMask[d] = cv::Mat::zeros(view->height, view->width, CV_8UC1);
        for (int j = 0; j < std::clamp(store->count[d], 0, kMaxRois); ++j) {
            if (store->algorithm[d][j] != AlgIgnoreArea)
                continue;
            const cv::Rect r = RoiBox(*store, d, j);
            const cv::Mat& mask = view->roiMasks[d][j];
            // The whole box is overwritten, corners outside the shape included.
            if (InsideImage(r, detectMask[d]) && mask.size() == r.size() && mask.type() == CV_8UC1)
                mask.copyTo(detectMask[d](r));
        }
        cv::bitwise_not(detectMask[d], detectMask[d]);
    } catch (const cv::Exception& e) {
        qWarning().noquote() << "Training: detection mask of" << view->slot << d << e.what();
        detectMask[d].release();
        return;
    }

    // The templates as grey images, each converted once: the ones present, in
    // order, until the detection's template count is reached.
    std::vector<cv::Mat> greys;
    const TemplateSet& set = view->templates[d];
    const int slotCount = std::min(gTempNum, int(set.images.size()));
    for (int k = 0; k < slotCount; ++k) {
        const cv::Mat g = templateGray(d, k);
        if (g.empty())
            continue;
        greys.push_back(g);
        if (int(greys.size()) >= set.count)
            break;
    }
    const cv::Mat reference = templateGray(d, 0);
    for (int j = 0; j < std::clamp(store->count[d], 0, kMaxRois); ++j) {
        const int code = store->algorithm[d][j];
        if (code != AlgDefect && code != AlgSimilarity && code != AlgDistance)
            continue;
        try {
            trainRoi(d, j, greys, reference);
        } catch (const cv::Exception& e) {
            grayModels[d][j].Clear();
            surfModels[d][j].Clear();
            qWarning().noquote() << "Training: ROI" << view->slot << d << j << e.what();
        }
    }
}

void CammerRecong::trainRoi(int d, int j, const std::vector<cv::Mat>& greys, const cv::Mat& reference)
{
    const cv::Rect r = RoiBox(*store, d, j);
    if (r.width < 1 || r.height < 1)
        return;
    const int code = store->algorithm[d][j];
    if (code == AlgDistance) {
        RoiMark& mark = view->result.roiMarks[d][j];
        int32_t& value = view->result.roiValue[d][j];
        std::vector<cv::Point2d> points;
        if (!reference.empty()) {
            cv::Mat image = reference;
            points = DistanceEdges(image, r, store->min_size[d][j], store->sensibility[d][j]);
        }
        value = 0;
        cv::Point a;
        cv::Point b;
        const int ends = DistanceMark(points, &a, &b, &value);
        mark.setReference(ends, a, b);
        return;
    }
    const cv::Mat& roiMask = view->roiMasks[d][j];
    if (!InsideImage(r, detectMask[d]) || roiMask.size() != r.size() || roiMask.type() != CV_8UC1)
        return;
    cv::Mat trainMask;
    cv::bitwise_and(detectMask[d](r), roiMask, trainMask);
    if (code == AlgDefect) {
        GrayMatch& model = grayModels[d][j];
        model.Create(r.width, r.height, trainMask, 0);
        for (const cv::Mat& g : greys)
            model.AddTemp(g(r));
        model.Train(store->sensibility[d][j], EnginePara().difference_multiplier, 100, 150);
    } else {
        SURF& model = surfModels[d][j];
        model.Create(r.width, r.height, trainMask.clone());
        for (const cv::Mat& g : greys)
            model.AddTemp(g(r).clone(), 1, 50, store->sensibility[d][j]);
        model.Train(0, 0, 0, 0);
    }
}

void CammerRecong::CreateShape(int d)
{
    if (d < 0 || d >= kDetections || !store)
        return;
    const WizardPara& para = EnginePara();
    if (para.enable_correct == -1 || view->colour)
        return;
    const int W = view->width, H = view->height;
    cv::Rect box;
    cv::Mat mask;
    int least = 5;
    int position = -1;
    for (int j = 0; j < std::clamp(store->count[d], 0, kMaxRois); ++j) {
        if (store->algorithm[d][j] == AlgPosition) {
            position = j;
            break;
        }
    }
    if (position >= 0)
        box = RoiBox(*store, d, position);
    if (position < 0 || box.width < 1 || box.height < 1) {
        box = cv::Rect(W / 4, H / 4, 3 * W / 4, 3 * H / 4);
        mask = cv::Mat(box.size(), CV_8UC1, cv::Scalar(255));
    } else {
        mask = view->roiMasks[d][position];
        least = store->min_size[d][position];
    }
    shapeCentre[d] = cv::Point(box.x + box.width / 2, box.y + box.height / 2);
    shapeOrigin_[d] = box.tl();

    const int m = para.location_adge;
    const int left = std::max(0, box.x - m), top = std::max(0, box.y - m);
    const int right = std::min(W, box.x + box.width + m), bottom = std::min(H, box.y + box.height + m);
    searchRect[d] = (right - left < 1 || bottom - top < 1) ? cv::Rect()
                                                           : cv::Rect(left, top, right - left, bottom - top);

    shapeModels[d].Clear();
    const cv::Mat templ = templateGray(d, 0);
    if (templ.empty() || !InsideImage(box, templ) || mask.size() != box.size() || mask.type() != CV_8UC1)
        return; // no model: the frame passes uncorrected
    const int range = (para.rotate_angle >= 1 && para.rotate_angle <= 180) ? para.rotate_angle : 0;
    try {
        shapeModels[d].CreateShape(
            templ(box), 0.0, 0, range, shapeCentre[d].x, shapeCentre[d].y, false, 255, mask, least, 0);
    } catch (const cv::Exception& e) {
        shapeModels[d].Clear();
        qWarning().noquote() << "Motion correction: model of" << view->slot << d << e.what();
    }
}

void CammerRecong::ShapeMatch()
{
    ShapeMatch(DetectionLink().currentDetection());
}

void CammerRecong::ShapeMatch(int d)
{
    if (view->corrected.empty())
        return;
    const WizardPara& para = EnginePara();
    if (d >= 0 && d < kDetections && para.enable_correct != -1 && !view->colour && shapeModels[d].IsValid()
        && !liveImage.empty() && !correctedImage.empty() && InsideImage(searchRect[d], liveImage)) {
        try {
            // A window inside the frame is copied: the search widens its
            // border by repeating the window's own edge, not by the pixels
            // beyond it. The whole frame (the usual, widest window) has none
            // beyond and is searched where it lies.
            const cv::Mat search = searchRect[d].size() == liveImage.size() ? liveImage
                                                                             : liveImage(searchRect[d]).clone();
            int x = 0, y = 0;
            double score = 0.0, angle = 0.0;
            if (shapeModels[d].Find(search, 0, &x, &y, &score, &angle)) {
                // The model was cut at the box's corner, the search image at
                // the window's: the part moved by window + position - box.
                const int dx = searchRect[d].x + x - shapeOrigin_[d].x;
                const int dy = searchRect[d].y + y - shapeOrigin_[d].y;
                if (para.rotate_angle >= 1 && para.rotate_angle <= 180)
                    TransformImage(liveImage, correctedImage, cv::Point2d(dx, dy),
                        cv::Point2d(shapeCentre[d].x, shapeCentre[d].y), angle);
                else
                    MoveImage(liveImage, correctedImage, dx, dy);
                return;
            }
        } catch (const cv::Exception& e) {
            qWarning().noquote() << "Motion correction of" << view->slot << d << e.what();
        }
    }
    if (view->frameWork.size() == view->corrected.size() && view->frameWork.type() == view->corrected.type())
        view->frameWork.copyTo(view->corrected);
}
