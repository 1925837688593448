// Draws the pictures of the simulated cameras: a mould half seen from the
// front, empty or with a moulded part left in each cavity.
//   makesimcamimages OUTPUT_FOLDER
// Writes OUTPUT_FOLDER/empty/mould.png, OUTPUT_FOLDER/parts/mould.png and
// OUTPUT_FOLDER/cycle/frame01.png ... frame12.png (ten empty, then two with a
// part left in the lower right cavity: shown at two frames a second, the part
// is there one second in six).

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

const cv::Point kCavities[4] = { { 460, 330 }, { 820, 330 }, { 460, 690 }, { 820, 690 } };

// BGR, as OpenCV writes files.
cv::Mat Mould(bool parts[4])
{
    cv::Mat img(kHeight, kWidth, CV_8UC3, cv::Scalar(70, 72, 75));
    // Brushed steel: a faint gradient across the plate.
    for (int y = 0; y < kHeight; ++y)
        img.row(y) += cv::Scalar::all(y * 30 / kHeight);
    cv::rectangle(img, { 240, 130 }, { 1040, 890 }, cv::Scalar(105, 108, 112), cv::FILLED);
    cv::rectangle(img, { 240, 130 }, { 1040, 890 }, cv::Scalar(40, 40, 42), 6);
    // Guide pillars in the corners, the sprue in the middle.
    for (cv::Point p :
        { cv::Point(300, 190), cv::Point(980, 190), cv::Point(300, 830), cv::Point(980, 830) }) {
        cv::circle(img, p, 38, cv::Scalar(160, 165, 170), cv::FILLED);
        cv::circle(img, p, 38, cv::Scalar(30, 30, 30), 4);
    }
    cv::circle(img, { 640, 510 }, 22, cv::Scalar(25, 25, 25), cv::FILLED);
    for (int i = 0; i < 4; ++i) {
        const cv::Point c = kCavities[i];
        cv::line(img, { 640, 510 }, c, cv::Scalar(50, 50, 52), 10);
        cv::rectangle(
            img, c - cv::Point(120, 110), c + cv::Point(120, 110), cv::Scalar(35, 35, 38), cv::FILLED);
        cv::circle(img, c, 30, cv::Scalar(55, 55, 58), cv::FILLED); // ejector pin
        if (parts[i]) {
            // A white moulded cup with its rim.
            cv::rectangle(
                img, c - cv::Point(100, 90), c + cv::Point(100, 90), cv::Scalar(225, 228, 230), cv::FILLED);
            cv::circle(img, c, 60, cv::Scalar(200, 205, 210), 8);
        }
    }
    return img;
}

bool Write(const std::string& folder, const std::string& name, const cv::Mat& img)
{
    mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/" + name;
    if (!cv::imwrite(path, img)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    mkdir(out.c_str(), 0755);
    bool none[4] = { false, false, false, false };
    bool all[4] = { true, true, true, true };
    bool one[4] = { false, false, false, true };
    bool ok
        = Write(out + "/empty", "mould.png", Mould(none)) && Write(out + "/parts", "mould.png", Mould(all));
    std::error_code ignored;
    std::filesystem::remove_all(out + "/cycle", ignored); // no frames of an older drawing stay behind
    for (int i = 1; i <= 12 && ok; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame%02d.png", i);
        ok = Write(out + "/cycle", name, Mould(i <= 10 ? none : one));
    }
    return ok ? 0 : 1;
}
