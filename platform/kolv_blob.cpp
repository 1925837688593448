#include "platform/kolv_blob.h"

#include <opencv2/core/core_c.h>
#include <opencv2/imgproc.hpp>

CBlobResult::CBlobResult(IplImage* image, IplImage* mask, unsigned char background)
{
    if (!image)
        return;
    const cv::Mat img = cv::cvarrToMat(image);
    const cv::Mat msk = mask ? cv::cvarrToMat(mask) : cv::Mat();
    analyse(img, msk, background);
}

CBlobResult::CBlobResult(const cv::Mat& image, const cv::Mat& mask, unsigned char background)
{
    analyse(image, mask, background);
}

CBlob CBlobResult::GetBlob(int i) const
{
    if (i < 0 || i >= GetNumBlobs())
        return CBlob();
    return blobs_[size_t(i)];
}

void CBlobResult::analyse(const cv::Mat& image, const cv::Mat& mask, unsigned char background)
{
    if (image.empty() || image.type() != CV_8UC1)
        return;
    if (!mask.empty() && (mask.size() != image.size() || mask.type() != CV_8UC1))
        return;
    cv::Mat fg;
    cv::compare(image, cv::Scalar(background), fg, cv::CMP_NE);
    if (!mask.empty())
        fg &= (mask != 0);
    // Most pictures of a good part flag nothing, or a small area: label only
    // the box around the flagged pixels.
    if (cv::countNonZero(fg) == 0)
        return;
    const cv::Rect box = cv::boundingRect(fg);
    cv::Mat labels, stats, centroids;
    const int n =
        cv::connectedComponentsWithStats(fg(box), labels, stats, centroids, 8, CV_32S, cv::CCL_DEFAULT);
    // Label 0 is the background.
    blobs_.reserve(size_t(n > 1 ? n - 1 : 0));
    for (int i = 1; i < n; ++i) {
        const int* s = stats.ptr<int>(i);
        blobs_.emplace_back(double(s[cv::CC_STAT_AREA]),
                            cvRect(box.x + s[cv::CC_STAT_LEFT], box.y + s[cv::CC_STAT_TOP], s[cv::CC_STAT_WIDTH],
                                   s[cv::CC_STAT_HEIGHT]));
    }
}
