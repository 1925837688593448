#pragma once
// Zeroed memory for frames and pictures that may never be written.

#include <opencv2/core.hpp>

#include <cstddef>

// Zeroed frame memory, given back with std::free. calloc takes large blocks
// as fresh pages from the system, which are zero already, so a buffer costs
// no time and no memory until frames are written into it: the buffers of a
// slot without a camera, and the pictures of detections that never alarm,
// are never touched.
unsigned char* ZeroedFrame(size_t bytes);
// A zeroed picture of rows x cols of the given type on such memory (in place
// of cv::Mat::zeros, which writes every byte); the picture frees it itself.
cv::Mat ZeroedMat(int rows, int cols, int type);
