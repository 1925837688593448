// What repainting one camera view costs the GUI thread: the real paint of a
// view (paintEvent, rendered into an image of the widget's size) showing a
// new 1280 x 1024 grey frame at every paint, in the monitoring state of a
// grid cell of eight cameras and of the enlarged view on a 1920 x 1080 screen, and the same view painted again without a
// new frame. Beside them, measured in the same run, the baseline: the frame
// expanded to 32-bit pixels and drawn scaled over the view, as a view that
// converts its frame at every paint does.
//
// Built with the tests (it uses their view fixture). Run a build without
// sanitizers: bench_viewpaint [repetitions]

#include "bench/benchsupport.h"
#include "camera/cammerwidget.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "roi/editorstate.h"
#include "support/testmain.h"
#include "support/viewfixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

void Report(const char* what, const Figures& f, double baseline)
{
    std::printf("  %-44s p50 %7.3f  p90 %7.3f  max %7.3f ms  (p50 %5.2f x baseline)\n", what, f.p50, f.p90,
        f.max, f.p50 / baseline);
}

// Two different grey frames, shown in turn.
std::vector<unsigned char> Frame(unsigned seed)
{
    std::vector<unsigned char> f(size_t(kWidth) * kHeight);
    unsigned x = seed;
    for (unsigned char& p : f) {
        x = x * 1664525u + 1013904223u;
        p = static_cast<unsigned char>(x >> 24);
    }
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    PrepareTestProcess();
    QApplication app(argc, argv);
    const int reps = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;

    ViewFixture f(2, 3);
    // The panel's screen: grid cells of a quarter of its width, half its height.
    const int savedW = gShowW;
    const int savedH = gShowH;
    gShowW = 1920;
    gShowH = 1080;
    f.withoutCamera(kWidth, kHeight, false);
    CammerWidget* v = f.build(0);
    numCamera = 1;
    ZuZeWizard* w = f.win();
    w->curDetect = 0;
    w->viewState = 0;
    gSource = SourceMonitoring;
    const std::vector<unsigned char> frames[2] = { Frame(1), Frame(2) };
    std::vector<int> rgba(size_t(kWidth) * kHeight);
    int shown = 0;
    const auto newFrame = [&] {
        shown ^= 1;
        std::memcpy(v->frameShow, frames[shown].data(), frames[shown].size());
    };

    std::printf("view paint, %d x %d grey frames, %d paints each, screen %d x %d\n", kWidth, kHeight, reps,
        gShowW, gShowH);
    const QSize sizes[] = { QSize(gShowW / 4, gShowH / 2), QSize(gShowW, gShowH) };
    const char* names[] = { "grid cell (8 cameras)", "enlarged view" };
    for (int s = 0; s < 2; ++s) {
        const QSize size = sizes[s];
        w->curCamera = s == 0 ? 8 : 0; // the enlarged view is the current one
        v->resize(size);
        QImage target(size, QImage::Format_ARGB32_Premultiplied);
        std::printf("%s, %d x %d:\n", names[s], size.width(), size.height());

        const Figures base = Measure(
            reps,
            [&] {
                Gray2RGBA(v->frameShow, rgba.data(), kWidth, kHeight);
                const QImage image(reinterpret_cast<const uchar*>(rgba.data()), kWidth, kHeight, kWidth * 4,
                    QImage::Format_RGB32);
                QPainter painter(&target);
                painter.drawImage(QRect(QPoint(0, 0), size), image);
            },
            newFrame);
        Report("baseline: expand to 32 bit + scaled draw", base, base.p50);
        const Figures fresh = Measure(reps, [&] { v->render(&target); }, newFrame);
        Report("view paint, new frame", fresh, base.p50);
        const Figures again = Measure(reps, [&] { v->render(&target); });
        Report("view paint, same frame", again, base.p50);
    }
    numCamera = 0;
    gShowW = savedW;
    gShowH = savedH;
    return 0;
}
