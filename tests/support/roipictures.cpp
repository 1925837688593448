#include "support/roipictures.h"

#include "camera/cammerwidget.h"

QByteArray TwoSmallRoiCameras()
{
    return R"({"cameras": [)"
           R"({"family": "mvs", "serial": "HK0000001", "width": 64, "height": 48},)"
           R"({"family": "mvs", "serial": "HK0000002", "width": 64, "height": 48}]})";
}

cv::Mat RoiViewPicture(const CammerWidget* v, int grey)
{
    return cv::Mat(v->engine.height, v->engine.width, v->engine.frameType(), cv::Scalar::all(grey));
}
