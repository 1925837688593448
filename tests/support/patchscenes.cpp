#include "support/patchscenes.h"

#include "support/imagefixtures.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace {

constexpr int W = 640;
constexpr int H = 480;

} // namespace

cv::Mat SceneBackground(Background b)
{
    switch (b) {
    case Background::Flat:
        return cv::Mat(H, W, CV_8UC1, cv::Scalar(100));
    case Background::Noisy:
        return Lit(cv::Mat(H, W, CV_8UC1, cv::Scalar(100)), 0, 6.0, 11);
    case Background::MouldTexture: {
        cv::Mat t;
        Texture(W, H, 12, 4.0).convertTo(t, CV_8UC1, 100.0 / 255.0, 60.0);
        return Lit(t, 0, 2.0, 13);
    }
    case Background::DemoMould:
        return cv::imread(MONITOR_PROGRAM_DIR "/simcam/images/empty/mould.png", cv::IMREAD_GRAYSCALE);
    }
    return cv::Mat();
}

cv::Rect PatchBox(Background b)
{
    // On the demonstration's mould: the plate between the upper pillars.
    return b == Background::DemoMould ? cv::Rect(592, 140, 96, 72) : cv::Rect(260, 190, 96, 72);
}

void DrawPatch(cv::Mat& image, const cv::Rect& box)
{
    cv::Mat p = image(box);
    p.setTo(150);
    const int w = box.width, h = box.height;
    cv::circle(p, cv::Point(w / 4, h / 2), h / 4, cv::Scalar(70), 5);
    cv::fillConvexPoly(p,
        std::vector<cv::Point> { { w / 2, h / 5 }, { w - w / 8, h / 5 }, { w / 2 + w / 6, h - h / 4 } },
        cv::Scalar(80));
    cv::line(p, cv::Point(w / 2, h - h / 8), cv::Point(w - w / 10, h - h / 8), cv::Scalar(190), 4);
    cv::rectangle(p, cv::Rect(w / 12, h / 10, w / 10, h / 6), cv::Scalar(190), cv::FILLED);
}

void CoverWithPart(cv::Mat& image, const cv::Rect& box)
{
    const cv::Point c(box.x + box.width / 2 + 7, box.y + box.height / 2 - 5);
    cv::rectangle(image, cv::Rect(c.x - box.width / 2 - 14, c.y - box.height / 2 - 12, box.width + 28,
                      box.height + 24),
        cv::Scalar(215), cv::FILLED);
    cv::circle(image, c, box.height / 3, cv::Scalar(195), 6);
}

void CoverWithLump(cv::Mat& image, const cv::Rect& box)
{
    const cv::Point c(box.x + box.width / 2 - 4, box.y + box.height / 2 + 3);
    cv::ellipse(image, c, cv::Size(box.width / 2 + 14, box.height / 2 + 12), 15.0, 0.0, 360.0, cv::Scalar(22),
        cv::FILLED);
}

cv::Mat Moved(const cv::Mat& image, cv::Point2f centre, double angle, cv::Point shift)
{
    cv::Mat m = cv::getRotationMatrix2D(centre, angle, 1.0);
    m.at<double>(0, 2) += shift.x;
    m.at<double>(1, 2) += shift.y;
    cv::Mat out;
    cv::warpAffine(image, out, m, image.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    return out;
}

cv::Mat Lit(const cv::Mat& image, int lighting, double sigma, unsigned seed)
{
    cv::Mat f;
    image.convertTo(f, CV_32F, 1.0, lighting);
    if (sigma > 0) {
        cv::Mat noise(image.size(), CV_32F);
        cv::RNG rng(seed);
        rng.fill(noise, cv::RNG::NORMAL, 0.0, sigma);
        f += noise;
    }
    cv::Mat out;
    f.convertTo(out, CV_8UC1);
    return out;
}
