// The engine's detection run and the live ROI test.

#include "detection/cammerrecongnize.h"

#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "detection/detectioncalls.h"
#include "detection/edgepoint.h"
#include "detection/roimeasure.h"
#include "platform/kolv_blob.h"

#include <QDebug>
#include <algorithm>

#include <opencv2/imgproc.hpp>

namespace {

// Opens the candidate image into the alarm view and sums the blobs' areas;
// the first 99 boxes go into mark when it is given. Returns the area sum and
// the number of blobs.
int BlobStage(
    const cv::Mat& candidate, int k, cv::Mat alarmView, const cv::Rect& r, RoiMark* mark, int* blobs)
{
    OpenEllipse(candidate, alarmView, k);
    const CBlobResult result(alarmView, cv::Mat(), 0);
    int value = 0;
    const int n = result.GetNumBlobs();
    for (int b = 0; b < n; ++b)
        value = int(value + result.GetBlob(b).Area());
    if (mark) {
        const int boxes = std::min(n, RoiMark::kMaxBoxes);
        for (int b = 0; b < boxes; ++b) {
            const CvRect box = result.GetBlob(b).GetBoundingBox();
            mark->setBox(b + 1, r.x + box.x, r.y + box.y, r.x + box.x + box.width, r.y + box.y + box.height);
        }
        mark->setBoxCount(boxes);
    }
    *blobs = n;
    return value;
}

// The pixels of the ROI image inside the grey band that are inspected and
// inside the ROI's shape, written into candidate.
void BandCandidate(const cv::Mat& roiImage, GrayBand band, const cv::Mat& detectView, const cv::Mat& roiMask,
    cv::Mat& candidate)
{
    cv::inRange(roiImage, cv::Scalar(band.lower), cv::Scalar(band.upper), candidate);
    cv::bitwise_and(candidate, detectView, candidate);
    cv::bitwise_and(candidate, roiMask, candidate);
}

// Error of a ROI that cannot be measured, 0 when it can.
int GeometryError(const cv::Mat& roiMask, const cv::Mat& detectMask, const cv::Rect& r, const cv::Mat& image)
{
    if (roiMask.rows == 0 || roiMask.cols == 0)
        return -1;
    if (detectMask.rows == 0 || detectMask.cols == 0)
        return -2;
    if (r.width <= 0 || r.height <= 0)
        return -3;
    if (!InsideImage(r, image) || roiMask.size() != r.size() || roiMask.type() != CV_8UC1
        || detectMask.size() != image.size() || detectMask.type() != CV_8UC1)
        return -1;
    return 0;
}

} // namespace

cv::Mat CammerRecong::workingGray()
{
    const cv::Mat& corrected = view->corrected;
    if (view->colour) {
        if (corrected.type() != CV_8UC4)
            return cv::Mat();
        ConvertRgba(corrected, view->grayBuffer, gisGrayHue != 0);
        return view->grayBuffer;
    }
    return corrected.type() == CV_8UC1 ? corrected : cv::Mat();
}

void CammerRecong::unusableRoi(int d, int i, int error, const cv::Rect& r)
{
    DetectResult& res = view->result;
    res.detectOk = 0;
    res.roiOk[d][i] = 0;
    RoiMark& mark = res.roiMarks[d][i];
    if (store->algorithm[d][i] == AlgDistance) {
        mark.v[1][1] = 0; // no current points; the reference stays
    } else {
        mark.setBox(1, r.x, r.y, r.x + std::max(r.width, 0), r.y + std::max(r.height, 0));
        mark.setBoxCount(1);
    }
    if (runError_ == 0)
        runError_ = error == 0 ? -1 : error;
}

void CammerRecong::Run(int d)
{
    if (d < 0 || d >= kDetections || !store)
        return;
    DetectResult& res = view->result;
    res.detectOk = 1;
    for (int i = 0; i < std::clamp(store->count[d], 0, kMaxRois); ++i)
        res.roiOk[d][i] = 1;
    cv::Mat image;
    try {
        image = workingGray();
        if (res.alarmImage.rows != view->height || res.alarmImage.cols != view->width
            || res.alarmImage.type() != CV_8UC1)
            res.alarmImage = cv::Mat::zeros(view->height, view->width, CV_8UC1);
        else
            res.alarmImage.setTo(0);
    } catch (const cv::Exception& e) {
        qWarning().noquote() << "Detection picture of" << view->slot << d << e.what();
        image.release();
    }
    const WizardPara& para = EnginePara();
    const bool report = para.cnt_net_enable != 0 && DetectionLink().detectMethod() != 0;
    runError_ = 0;

    for (int i = 0; i < std::clamp(store->count[d], 0, kMaxRois); ++i) {
        const int code = store->algorithm[d][i];
        if (code == AlgIgnoreArea || code == AlgPosition) {
            res.roiValue[d][i] = 0;
            res.roiMarks[d][i].setBoxCount(0);
            continue;
        }
        const cv::Rect r = RoiBox(*store, d, i);
        // A code the engine does not know cannot be measured either.
        int error = (image.empty() || code < AlgDefect || code > AlgDistance)
            ? -1
            : GeometryError(view->roiMasks[d][i], detectMask[d], r, image);
        if (error == 0) {
            try {
                measureRoi(d, i, image, report);
                continue;
            } catch (const cv::Exception& e) {
                qWarning().noquote() << "Detection of ROI" << view->slot << d << i << e.what();
                error = -1;
            }
        }
        unusableRoi(d, i, error, r);
    }
    // An unusable detection is logged when it becomes unusable (or fails in
    // another way), not again on every cycle it stays so.
    if (runError_ != res.runError[d]) {
        res.runError[d] = runError_;
        if (runError_ != 0) {
            const QString text
                = QStringLiteral("REG RUN ERROR = %1, %2, %3").arg(view->slot).arg(d).arg(runError_);
            if (DetectionReports* reports = DeferDetectionReports::current())
                reports->records.append(text);
            else
                DetectionLink().insertRecord(text);
        }
    }
}

void CammerRecong::measureRoi(int d, int i, const cv::Mat& image, bool report)
{
    const WizardPara& para = EnginePara();
    DetectResult& res = view->result;
    RoiMark& mark = res.roiMarks[d][i];
    const int code = store->algorithm[d][i];
    const int minSize = store->min_size[d][i];
    const int sens = store->sensibility[d][i];
    const int maxArea = store->max_area[d][i];
    const cv::Rect r = RoiBox(*store, d, i);
    const cv::Mat roiImage = image(r);
    cv::Mat alarmView = res.alarmImage(r);
    // The candidate image reuses one buffer of the image's size, so that a
    // large ROI does not take fresh memory on every run.
    if (scratch_.rows != view->height || scratch_.cols != view->width)
        scratch_.create(view->height, view->width, CV_8UC1);
    cv::Mat candidate = scratch_(cv::Rect(0, 0, r.width, r.height));

    int value = 0;
    int blobs = 0;
    int score = 0;
    bool fails = false;
    int lower = 0, upper = maxArea;
    switch (code) {
    case AlgDefect: {
        const int k = para.enable_display_detail ? minSize : para.minimum_size;
        candidate.setTo(0);
        if (grayModels[d][i].IsValid())
            grayModels[d][i].Match(roiImage, candidate);
        value = BlobStage(candidate, k, alarmView, r, &mark, &blobs);
        const int limit = para.enable_display_detail ? maxArea : para.minimum_area;
        fails = para.template_is_ng ? value < limit : value > limit;
        break;
    }
    case AlgSpot:
    case AlgBlackArea:
    case AlgWhiteArea:
    case AlgWhiteNumber: {
        BandCandidate(
            roiImage, BandOf(code, minSize, sens), detectMask[d](r), view->roiMasks[d][i], candidate);
        int k = para.min_spot;
        if (code == AlgWhiteNumber) {
            k = std::max(1, minSize);
            CloseEllipse(candidate, k);
        }
        value = BlobStage(candidate, k, alarmView, r, &mark, &blobs);
        if (code == AlgSpot) {
            lower = sens;
            fails = value < sens || value > maxArea;
        } else if (code == AlgWhiteNumber) {
            value = mark.boxCount();
            fails = value > maxArea;
        } else {
            fails = value > maxArea;
        }
        break;
    }
    case AlgSimilarity: {
        candidate.setTo(0);
        if (surfModels[d][i].IsValid())
            score = int(surfModels[d][i].Match(roiImage.clone(), candidate));
        BlobStage(candidate, 1, alarmView, r, &mark, &blobs);
        value = score;
        lower = sens;
        upper = -1;
        fails = score < sens;
        break;
    }
    case AlgDirection: {
        mark.setBoxCount(0);
        alarmView.setTo(0);
        int counted = 0;
        for (const DirectionContour& dc : DirectionContours(roiImage, minSize, sens, maxArea)) {
            if (!dc.counts)
                continue;
            cv::drawContours(alarmView, std::vector<std::vector<cv::Point>> { dc.contour }, 0,
                cv::Scalar(255), cv::FILLED);
            if (counted < RoiMark::kMaxBoxes)
                mark.setBox(counted + 1, r.x + dc.box.x, r.y + dc.box.y, r.x + dc.box.x + dc.box.width,
                    r.y + dc.box.y + dc.box.height);
            ++counted;
        }
        mark.setBoxCount(std::min(counted, RoiMark::kMaxBoxes));
        value = counted;
        upper = 0;
        fails = value >= 1;
        break;
    }
    case AlgDistance: {
        cv::Mat whole = image;
        const std::vector<cv::Point2d> points = DistanceEdges(whole, r, minSize, sens);
        const float limit = float(maxArea);
        if (points.empty()) {
            value = 0;
            mark.setCurrent(0, cv::Point(), cv::Point());
            fails = true;
        } else if (points.size() == 1) {
            const cv::Point p(int(points[0].x), int(points[0].y));
            value = p.x;
            mark.setCurrent(1, p, cv::Point());
            fails = mark.referenceCount() != 1 || DistP2P(p, mark.referencePoint(1)) > limit;
        } else {
            const cv::Point2d& a = points.front();
            const cv::Point2d& b = points.back();
            const float distance = DistP2P(a, b);
            value = int(distance);
            mark.setCurrent(2, cv::Point(int(a.x), int(a.y)), cv::Point(int(b.x), int(b.y)));
            fails = distance > limit || mark.referenceCount() != 2;
        }
        break;
    }
    default:
        break;
    }
    res.roiValue[d][i] = value;
    if (fails) {
        res.detectOk = 0;
        res.roiOk[d][i] = 0;
    }
    if (report)
        ReportRoi(param_roi { view->slot, d, i, code, value, lower, upper, res.detectOk });
}

void CammerRecong::RunTest(int d, int roi)
{
    if (d < 0 || d >= kDetections || roi < 0 || roi >= kMaxRois)
        return;
    DetectResult& res = view->result;
    if (res.alarmImage.rows != view->height || res.alarmImage.cols != view->width
        || res.alarmImage.type() != CV_8UC1)
        res.alarmImage = cv::Mat::zeros(view->height, view->width, CV_8UC1);
    else
        res.alarmImage.setTo(0);
    res.roiValue[d][roi] = 0;
    res.roiMarks[d][roi].setBoxCount(0);

    const CammerSingleton* edit = view->editStore;
    if (!edit || roi >= std::clamp(edit->count[d], 0, kMaxRois))
        return;
    auto repaint = [this] {
        if (view->repaint)
            view->repaint();
    };
    const int code = edit->algorithm[d][roi];
    if (code == AlgDefect || code == AlgIgnoreArea || code == AlgPosition || code == AlgSimilarity) {
        repaint();
        return;
    }

    // The picture the editor shows.
    cv::Mat image;
    if (view->colour)
        image = view->grayBuffer;
    else
        image = view->templates[d].at(view->templateIndex);
    const cv::Rect r = RoiBox(*edit, d, roi);
    const cv::Mat& roiMask = view->editRoiMasks[d][roi];
    if (image.empty() || image.type() != CV_8UC1 || image.size() != res.alarmImage.size()
        || GeometryError(roiMask, detectMask[d], r, image) != 0)
        return;

    const int minSize = edit->min_size[d][roi];
    const int sens = edit->sensibility[d][roi];
    const int maxArea = edit->max_area[d][roi];
    int32_t& value = res.roiValue[d][roi];
    try {
        const cv::Mat roiImage = image(r);
        cv::Mat alarmView = res.alarmImage(r);
        switch (code) {
        case AlgSpot:
        case AlgBlackArea:
        case AlgWhiteArea:
        case AlgWhiteNumber: {
            cv::Mat candidate;
            BandCandidate(roiImage, BandOf(code, minSize, sens), detectMask[d](r), roiMask, candidate);
            int k = EnginePara().min_spot;
            if (code == AlgWhiteNumber) {
                k = std::max(1, minSize);
                CloseEllipse(candidate, k);
            }
            int blobs = 0;
            const int area = BlobStage(candidate, k, alarmView, r, nullptr, &blobs);
            value = code == AlgWhiteNumber ? blobs : area;
            break;
        }
        case AlgDirection: {
            cv::Mat painted = cv::Mat::zeros(r.size(), CV_8UC1);
            for (const DirectionContour& dc : DirectionContours(roiImage, minSize, sens, maxArea)) {
                cv::drawContours(painted, std::vector<std::vector<cv::Point>> { dc.contour }, 0,
                    cv::Scalar(255), cv::FILLED);
                if (dc.counts) {
                    cv::rectangle(painted, dc.box, cv::Scalar(255), 1, cv::LINE_8);
                    ++value;
                }
            }
            painted.copyTo(alarmView);
            break;
        }
        case AlgDistance: {
            cv::Mat whole = image;
            const std::vector<cv::Point2d> points = DistanceEdges(whole, r, minSize, sens);
            RoiMark& mark = res.roiMarks[d][roi];
            cv::Point a;
            cv::Point b;
            const int ends = DistanceMark(points, &a, &b, &value);
            mark.setCurrent(ends, a, b);
            break;
        }
        default:
            return;
        }
    } catch (const cv::Exception& e) {
        qWarning().noquote() << "Live test of ROI" << view->slot << d << roi << e.what();
        return;
    }
    res.testShown = 1;
    repaint();
}
