// Pictures a second the result-image recorder (SaveFialImageThread) writes:
// eight cameras hand over annotated 1280 x 1024 pictures (the verdict, 20
// ROI outlines and labels, the boxes of the failing ROIs) as fast as the
// hand-over queue takes them; the recorder writes them as JPEG files into
// the cameras' folders, prunes the folders, counts and numbers them. Each
// run writes a batch; p50, p90 and max of the runs' rates are printed beside
// the baseline of the same run: the JPEG encoder alone, one picture after
// the other on one thread.
//
// Run a build without sanitizers: bench_recorder [runs]   (default 8)

#include "app/counters.h"
#include "app/processglobals.h"
#include "camera/cameraprobe.h"
#include "app/wizardpara.h"
#include "inspection/failimage.h"
#include "inspection/mojuwizard.h"
#include "inspection/savefailimagethread.h"
#include "platform/kolv.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace {

constexpr int W = 1280;
constexpr int H = 1024;
constexpr int kCameras = 8;
constexpr int kBatch = 48; // pictures per run: three cycles of eight cameras, two detections

QImage Annotated(int camera, bool ok)
{
    cv::Mat grey(H, W, CV_8UC1);
    cv::randu(grey, 0, 255);
    cv::GaussianBlur(grey, grey, cv::Size(0, 0), 5.0 + camera);
    FailImageInput input;
    input.image = grey.data;
    input.width = W;
    input.height = H;
    input.ok = ok;
    input.showW = 1280;
    for (int i = 0; i < 20; ++i) {
        FailImageRoi roi;
        roi.roiType = 1;
        roi.algorithm = i % 10;
        roi.sensibility = 40;
        roi.maxArea = 500;
        roi.imageRect = QRect((i % 5) * 250 + 20, (i / 5) * 250 + 40, 200, 180);
        roi.ok = ok || i % 4 != 0;
        roi.value = 37 * i;
        if (!roi.ok)
            roi.marks << FailImageBox { roi.imageRect.x() + 10, roi.imageRect.y() + 10, roi.imageRect.x() + 60,
                roi.imageRect.y() + 50 };
        input.rois << roi;
    }
    return DrawFailImage(input);
}

double Quantile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    if (v.empty())
        return 0;
    return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 8;

    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path())) {
        std::printf("no folder to write into\n");
        return 1;
    }
    WizardPara para;
    gpWPara = &para;
    gImageW = W;
    gImageH = H;
    gImageLen = W * H;
    gColorLen = W * H;
    gDNum = 2;
    gPicNumOK = gPicNumNG = 40;
    gisUseStatistics = 0;

    ZuZeWizard win(ZuZeWizard::Bare {});
    win.MakeResultDirs(kCameras);
    AllocFailImages(kCameras);
    QImage pictures[kCameras][2];
    for (int c = 0; c < kCameras; ++c) {
        for (int k = 0; k < 2; ++k) {
            pictures[c][k] = Annotated(c, k == 1);
            StoreFailImage(c, k, k, pictures[c][k]);
        }
    }

    SaveFialImageThread recorder;
    recorder.sendAlarmPic = nullptr;
    recorder.sendStatistics = nullptr;
    recorder.start();

    std::vector<double> rates, encoder;
    int refused = 0;
    for (int run = 0; run < runs; ++run) {
        // Baseline: the encoder alone.
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 8; ++i) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            pictures[i % kCameras][i % 2].save(&buffer, "JPG");
        }
        encoder.push_back(8 * 1000.0 / double(t.elapsed()));

        int before = 0;
        for (int c = 0; c < kCameras; ++c)
            before += gAllNum[c];
        t.restart();
        int handed = 0;
        while (handed < kBatch) {
            const int c = handed % kCameras;
            const int d = (handed / kCameras) % 2;
            if (QueuedFailImagePictures() >= kMaxQueuedPictures) {
                ++refused; // the queue is full: wait for the recorder
                QThread::msleep(2);
            } else if (HandOverFailImages(c, d, d == 0, d == 1)) {
                ++handed;
            }
            QCoreApplication::processEvents();
        }
        int counted = 0;
        while (counted < kBatch) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            counted = -before;
            for (int c = 0; c < kCameras; ++c)
                counted += gAllNum[c];
        }
        rates.push_back(kBatch * 1000.0 / double(t.elapsed()));
    }
    recorder.stop();

    std::printf("recorder: annotated %d x %d JPEG pictures from %d cameras, %d runs of %d pictures\n", W, H,
        kCameras, runs, kBatch);
    std::printf("  recorder thread   p50 %6.1f  p90(low) %6.1f  min %6.1f  max %6.1f pictures/s\n",
        Quantile(rates, 0.5), Quantile(rates, 0.1), Quantile(rates, 0.0), Quantile(rates, 1.0));
    std::printf("  encoder alone     p50 %6.1f  p90(low) %6.1f  min %6.1f  max %6.1f pictures/s\n",
        Quantile(encoder, 0.5), Quantile(encoder, 0.1), Quantile(encoder, 0.0), Quantile(encoder, 1.0));
    std::printf("  ratio recorder / encoder (p50): %.2f; waits of 2 ms for room in the queue: %d\n",
        Quantile(rates, 0.5) / Quantile(encoder, 0.5), refused);
    return 0;
}
