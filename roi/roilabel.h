#pragma once
// The label a camera view writes beside a ROI: its number, its limit and the
// value the last detection measured.

#include <QString>

struct RoiLabelInput {
    int number = 1; // ROI number, from 1
    int roiCount = 1; // ROIs of the detection
    int algorithm = 0; // AlgorithmType
    int value = 0; // roiValue
    int edgePoints = 0; // distance: edge points found
    int sensibility = 0;
    int maxArea = 0;
    bool displayAll = false; // enable_display_detail: a defect ROI shows its own area
    int globalArea = 0; // minimum_area: the alarm area defect ROIs use otherwise
};

// "%1" of the value, or "%1, %2" of the edge points and the value (distance).
QString RoiValueText(const RoiLabelInput& in);
// The limit the value is judged against.
QString RoiLimitText(const RoiLabelInput& in);
// "n: limit / value " with up to 10 ROIs in the detection, else "n: value".
QString RoiLabelText(const RoiLabelInput& in);
