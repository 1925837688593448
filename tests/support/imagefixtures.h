#pragma once
// Pictures and geometry for tests of the image library and the detection
// engine: repeatable textures, flat and stepped images, and the shared image
// and view sizes.

#include <opencv2/core.hpp>

// Sets gImageW x gImageH and the view gShowW x gShowH with the scales
// gShowAW, gShowAH that go with them.
void SetImageGeometry(int imageW, int imageH, int showW, int showH);

// A smooth random texture (noise blurred with sigma, stretched to 0..255),
// the same for the same seed.
cv::Mat Texture(int width, int height, unsigned seed, double sigma = 4.0);

// Uniform grey with noise of +-amplitude levels (0: flat), repeatable by seed.
cv::Mat NoisyGray(int width, int height, int level, int amplitude, unsigned seed);
