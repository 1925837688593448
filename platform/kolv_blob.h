#pragma once
// Blob analysis of the image library: connected regions of the pixels that
// differ from a background value.
//
// Choices of this library:
// - Pixels are connected through their eight neighbours (diagonal contact
//   joins two regions into one blob).
// - Only 8-bit one-channel images are analysed; any other image, or a mask of
//   another size, gives no blobs.
// - A mask, when given, limits the analysis to its non-zero pixels.
// - Blobs come in the labelling order of OpenCV's connected components
//   (single-threaded scanning from the top row down).
// - Area is the pixel count; the bounding box is axis-parallel and holds the
//   blob exactly (x, y, width, height, with x + width the first column past it).

#include <opencv2/core.hpp>
#include <opencv2/core/types_c.h>
#include <vector>

class CBlob {
public:
    CBlob() = default;
    CBlob(double area, const CvRect& box) : area_(area), box_(box) {}

    double Area() const { return area_; }
    CvRect GetBoundingBox() const { return box_; }

private:
    double area_ = 0.0;
    CvRect box_ = cvRect(0, 0, 0, 0);
};

class CBlobResult {
public:
    CBlobResult() = default;
    // image and mask are headers over 8-bit one-channel images; mask may be
    // null. Every pixel that is not `background` belongs to a blob.
    CBlobResult(IplImage* image, IplImage* mask, unsigned char background);
    CBlobResult(const cv::Mat& image, const cv::Mat& mask, unsigned char background);

    int GetNumBlobs() const { return static_cast<int>(blobs_.size()); }
    // The blob i (0-based); an index outside the result gives an empty blob.
    CBlob GetBlob(int i) const;

private:
    void analyse(const cv::Mat& image, const cv::Mat& mask, unsigned char background);
    std::vector<CBlob> blobs_;
};
