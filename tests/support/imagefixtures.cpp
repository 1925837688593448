#include "support/imagefixtures.h"

#include "platform/kolv.h"

#include <opencv2/imgproc.hpp>

void SetImageGeometry(int imageW, int imageH, int showW, int showH)
{
    gImageW = imageW;
    gImageH = imageH;
    gShowW = showW;
    gShowH = showH;
    gShowAW = float(showW) / float(imageW);
    gShowAH = float(showH) / float(imageH);
}

cv::Mat Texture(int width, int height, unsigned seed, double sigma)
{
    cv::RNG rng(seed);
    cv::Mat noise(height, width, CV_32FC1);
    rng.fill(noise, cv::RNG::UNIFORM, 0.0, 1.0);
    cv::GaussianBlur(noise, noise, cv::Size(0, 0), sigma, sigma, cv::BORDER_REFLECT);
    cv::Mat out;
    cv::normalize(noise, noise, 0.0, 255.0, cv::NORM_MINMAX);
    noise.convertTo(out, CV_8UC1);
    return out;
}

cv::Mat NoisyGray(int width, int height, int level, int amplitude, unsigned seed)
{
    cv::Mat out(height, width, CV_8UC1, cv::Scalar(level));
    if (amplitude <= 0)
        return out;
    cv::RNG rng(seed);
    cv::Mat noise(height, width, CV_16SC1);
    rng.fill(noise, cv::RNG::UNIFORM, -amplitude, amplitude + 1);
    cv::Mat sum;
    out.convertTo(sum, CV_16SC1);
    sum += noise;
    sum.convertTo(out, CV_8UC1);
    return out;
}
