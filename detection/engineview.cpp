#include "detection/engineview.h"

cv::Mat TemplateSet::at(int k) const
{
    if (k < 0 || size_t(k) >= images.size() || size_t(k) >= present.size() || !present[size_t(k)])
        return cv::Mat();
    return images[size_t(k)];
}

void TemplateSet::set(int k, const cv::Mat& image)
{
    if (k < 0)
        return;
    if (size_t(k) >= images.size())
        images.resize(size_t(k) + 1);
    if (size_t(k) >= present.size())
        present.resize(size_t(k) + 1, 0);
    image.copyTo(images[size_t(k)]);
    if (!present[size_t(k)])
        ++count;
    present[size_t(k)] = 1;
}

void TemplateSet::remove(int k)
{
    if (k < 0 || size_t(k) >= present.size() || !present[size_t(k)])
        return;
    present[size_t(k)] = 0;
    --count;
}

void EngineView::Allocate(int cameraSlot, int imageWidth, int imageHeight, bool withColour, int templateCount)
{
    slot = cameraSlot;
    width = imageWidth;
    height = imageHeight;
    colour = withColour;
    frameWork = cv::Mat::zeros(height, width, frameType());
    corrected = cv::Mat::zeros(height, width, frameType());
    grayBuffer = colour ? cv::Mat::zeros(height, width, CV_8UC1) : cv::Mat();
    for (int d = 0; d < kDetections; ++d) {
        templates[d].images.assign(size_t(std::max(templateCount, 0)), cv::Mat());
        templates[d].present.assign(size_t(std::max(templateCount, 0)), 0);
        templates[d].count = 0;
        ignorePoints[d] = cv::Mat::zeros(height, width, CV_8UC1);
    }
    result.alarmImage = cv::Mat::zeros(height, width, CV_8UC1);
    result.detectOk = 1;
}
