// The simulated cameras' configuration: the JSON text, the features each
// family's devices start with, and the pictures they show.

#include "platform/camsdk/simcamhub.h"

#include <cjson/cJSON.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <QDebug>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kConfigFile = "./simcameras.json";

const char* FamilyName(SimFamily f)
{
    switch (f) {
    case SimFamily::Galaxy:
        return "galaxy";
    case SimFamily::UEye:
        return "ueye";
    case SimFamily::MindVision:
        return "mindvision";
    case SimFamily::Mvs:
        return "mvs";
    case SimFamily::V4l2:
        return "v4l2";
    }
    return "";
}

bool ParseFamily(const std::string& text, SimFamily* f)
{
    for (SimFamily c :
        { SimFamily::Galaxy, SimFamily::UEye, SimFamily::MindVision, SimFamily::Mvs, SimFamily::V4l2 }) {
        if (text == FamilyName(c)) {
            *f = c;
            return true;
        }
    }
    return false;
}

const char* SerialPrefix(SimFamily f)
{
    switch (f) {
    case SimFamily::Galaxy:
        return "GX";
    case SimFamily::UEye:
        return "UE";
    case SimFamily::MindVision:
        return "MV";
    case SimFamily::Mvs:
        return "HK";
    case SimFamily::V4l2:
        return "video";
    }
    return "";
}

// The features a device of a family has before its configuration overrides
// them. Ranges are those of common models of each family.
std::map<std::string, SimFeature> DefaultFeatures(const SimDevice& d)
{
    const double w = d.width, h = d.height;
    const double kAny = 4294967295.0;
    std::map<std::string, SimFeature> f;
    auto add = [&f](const char* name, double value, double min, double max) {
        f[name] = { value, min, max };
    };
    switch (d.family) {
    case SimFamily::Galaxy:
        add("Width", w, 8, w);
        add("Height", h, 2, h);
        add("OffsetX", 0, 0, w);
        add("OffsetY", 0, 0, h);
        add("BinningHorizontal", 1, 1, 4);
        add("BinningVertical", 1, 1, 4);
        add("DecimationHorizontal", 1, 1, 4);
        add("DecimationVertical", 1, 1, 4);
        add("AcquisitionMode", 2, 0, 2);
        add("TriggerMode", 0, 0, 1);
        add("ExposureAuto", 0, 0, 2);
        add("ExposureTime", 10000, 20, 1000020);
        add("Gain", 0, 0, 24);
        add("Sharpness", 0, 0, 3);
        add("Gamma", 1, 0.1, 4);
        add("0x10000BBB", 1, 0, 3);
        add("0x3000178A", 0, 0, 1);
        add("0x40001395", 0, 0, 1);
        add("0x300036B0", 0, 0, 1);
        break;
    case SimFamily::UEye:
        add("ColorMode", d.color ? 1 : 6, 0, 255);
        add("BitsPerPixel", 8, 8, 32);
        add("AoiWidth", w, 16, w);
        add("AoiHeight", h, 4, h);
        add("AutoGain", 0, 0, 1);
        add("AutoShutter", 0, 0, 1);
        add("HardwareGamma", 0, 0, 1);
        add("PixelClock", 24, 5, 43);
        add("Exposure", 10, 0.01, 2000);
        add("GainMaster", 0, 0, 100);
        add("GainRed", 0, 0, 100);
        add("GainGreen", 0, 0, 100);
        add("GainBlue", 0, 0, 100);
        add("Gamma", 100, 1, 1000);
        break;
    case SimFamily::MindVision:
        add("ResolutionIndex", 0, 0, 255);
        add("ResolutionOffsetX", 0, 0, w);
        add("ResolutionOffsetY", 0, 0, h);
        add("ResolutionWidth", w, 8, w);
        add("ResolutionHeight", h, 2, h);
        add("ResolutionBinning", 1, 1, 2);
        add("WbMode", 1, 0, 1);
        add("MediaType", 0, 0, d.color ? 1 : 0);
        add("IspOutFormat", d.color ? 0x02180014 : 0x01080001, 0, kAny);
        add("Monochrome", 0, 0, 1);
        add("FrameSpeed", 0, 0, 3);
        add("AeState", 1, 0, 1);
        add("AeTarget", 120, 0, 255);
        add("AeExposureMin", 100, 0, 10000000);
        add("AeExposureMax", 100000, 1, 10000000);
        add("AntiFlick", 0, 0, 1);
        add("ExposureTime", 10000, 1, 10000000);
        add("AnalogGain", 16, 16, 128);
        add("Sharpness", 0, 0, 100);
        add("Contrast", 100, 0, 200);
        add("Gamma", 100, 0, 250);
        add("MirrorH", 0, 0, 1);
        add("MirrorV", 0, 0, 1);
        add("TriggerMode", 0, 0, 2);
        add("AwdrEnable", 0, 0, 1);
        add("OnlineDetectInterval", 0, 0, 100000);
        break;
    case SimFamily::Mvs:
        add("Width", w, 8, w);
        add("Height", h, 2, h);
        add("WidthMax", w, w, w);
        add("HeightMax", h, h, h);
        add("OffsetX", 0, 0, w);
        add("OffsetY", 0, 0, h);
        add("PixelFormat", 0x01080001, 0, kAny);
        add("UserSetSelector", 0, 0, 3);
        add("SharpnessEnable", 0, 0, 1);
        add("Sharpness", 0, 0, 100);
        add("GammaEnable", 0, 0, 1);
        add("Gamma", 1, 0, 4);
        add("GevHeartbeatTimeout", 3000, 500, 600000);
        add("ExposureMode", 0, 0, 1);
        add("ExposureAuto", 0, 0, 2);
        add("ExposureTime", 10000, 15, 10000000);
        add("GainAuto", 0, 0, 2);
        add("Gain", 0, 0, 17);
        add("BalanceWhiteAuto", 0, 0, 2);
        add("TriggerMode", 0, 0, 1);
        add("TriggerSource", 0, 0, 7);
        add("AcquisitionFrameRateEnable", 0, 0, 1);
        add("AcquisitionFrameRate", 30, 0.1, 1000);
        break;
    case SimFamily::V4l2:
        break;
    }
    return f;
}

std::string JsonText(const cJSON* obj, const char* key, const std::string& fallback)
{
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(obj, key);
    return cJSON_IsString(item) ? std::string(item->valuestring) : fallback;
}

double JsonNumber(const cJSON* obj, const char* key, double fallback)
{
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(obj, key);
    return cJSON_IsNumber(item) ? item->valuedouble : fallback;
}

bool JsonBool(const cJSON* obj, const char* key, bool fallback)
{
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(obj, key);
    return cJSON_IsBool(item) ? cJSON_IsTrue(item) : fallback;
}

// Image files of a folder in name order, as RGB pictures of the sensor size.
bool LoadImages(const QString& folder, int width, int height, std::vector<cv::Mat>* out, QString* error)
{
    QDir dir(folder);
    const QStringList names
        = dir.entryList({ "*.png", "*.jpg", "*.jpeg", "*.bmp", "*.pgm", "*.ppm" }, QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        *error = QStringLiteral("no image files in %1").arg(folder);
        return false;
    }
    for (const QString& name : names) {
        cv::Mat bgr = cv::imread(dir.filePath(name).toStdString(), cv::IMREAD_COLOR);
        if (bgr.empty()) {
            *error = QStringLiteral("cannot read %1").arg(dir.filePath(name));
            return false;
        }
        if (bgr.cols != width || bgr.rows != height)
            cv::resize(bgr, bgr, cv::Size(width, height), 0, 0, cv::INTER_AREA);
        cv::Mat rgb;
        cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
        out->push_back(rgb);
    }
    return true;
}

} // namespace

bool SimCameraHub::LoadFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open %1").arg(path);
        return false;
    }
    return LoadJson(file.readAll(), QDir::currentPath(), error);
}

void SimCameraHub::EnsureLoaded()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (loaded_)
            return;
        loaded_ = true;
    }
    if (QFile::exists(QLatin1String(kConfigFile))) {
        QString error;
        if (!LoadFile(QLatin1String(kConfigFile), &error))
            qWarning("simulated cameras: %s", qPrintable(error));
    }
}

bool SimCameraHub::LoadJson(const QByteArray& text, const QString& baseDir, QString* error)
{
    QString reason;
    std::vector<SimDevice> added;
    cJSON* root = cJSON_ParseWithLength(text.constData(), size_t(text.size()));
    const cJSON* cameras = root ? cJSON_GetObjectItemCaseSensitive(root, "cameras") : nullptr;
    if (!root)
        reason = QStringLiteral("not valid JSON");
    else if (!cJSON_IsArray(cameras))
        reason = QStringLiteral("no \"cameras\" list");

    std::map<SimFamily, int> perFamily;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const SimDevice& d : devices_)
            perFamily[d.family]++;
    }
    const cJSON* cam = nullptr;
    int index = 0;
    const cJSON* list = reason.isEmpty() ? cameras : nullptr;
    cJSON_ArrayForEach(cam, list)
    {
        const QString where = QStringLiteral("camera %1: ").arg(index++);
        SimDevice d;
        if (!cJSON_IsObject(cam) || !ParseFamily(JsonText(cam, "family", ""), &d.family)) {
            reason = where + QStringLiteral("missing or unknown \"family\"");
            break;
        }
        const int number = perFamily[d.family]++;
        char serial[32];
        std::snprintf(serial, sizeof serial, d.family == SimFamily::V4l2 ? "%s%d" : "%s%07d",
            SerialPrefix(d.family), d.family == SimFamily::V4l2 ? number : number + 1);
        d.serial = JsonText(cam, "serial", serial);
        d.model = JsonText(cam, "model", std::string("Simulated ") + FamilyName(d.family));
        d.width = int(JsonNumber(cam, "width", 1280));
        d.height = int(JsonNumber(cam, "height", 1024));
        if (d.width < 16 || d.height < 16 || d.width > 16384 || d.height > 16384) {
            reason = where + QStringLiteral("sensor size out of range");
            break;
        }
        d.color = JsonBool(cam, "color", true);
        d.frameRate = std::max(0.0, JsonNumber(cam, "frameRate", 10));
        // The read-out of the whole sensor at 80 megapixels per second.
        d.readoutMs = JsonNumber(cam, "readoutMs", double(d.width) * double(d.height) / 80000.0);
        if (!(d.readoutMs >= 0 && d.readoutMs <= 10000)) {
            reason = where + QStringLiteral("\"readoutMs\" out of range");
            break;
        }
        d.busy = JsonBool(cam, "busy", false);
        d.exposureResponse = JsonBool(cam, "exposureResponse", false);
        const std::string transport = JsonText(cam, "transport", "usb");
        if (transport != "usb" && transport != "gige") {
            reason = where + QStringLiteral("\"transport\" is \"usb\" or \"gige\"");
            break;
        }
        d.gige = transport == "gige";
        if (d.gige) {
            bool ok = ParseIp(JsonText(cam, "ip", "192.168.1.64"), &d.ip)
                && ParseIp(JsonText(cam, "mask", "255.255.255.0"), &d.mask)
                && ParseIp(JsonText(cam, "gateway", "0.0.0.0"), &d.gateway)
                && ParseIp(JsonText(cam, "interfaceIp", "192.168.1.10"), &d.interfaceIp);
            unsigned m[6] = { 0, 0x11, 0x1c, 0, 0, unsigned(number + 1) };
            const std::string mac = JsonText(cam, "mac", "");
            if (!mac.empty()
                && std::sscanf(mac.c_str(), "%x:%x:%x:%x:%x:%x", &m[0], &m[1], &m[2], &m[3], &m[4], &m[5])
                    != 6)
                ok = false;
            if (!ok) {
                reason = where + QStringLiteral("bad GigE address");
                break;
            }
            for (int i = 0; i < 6; ++i)
                d.mac[i] = uint8_t(m[i]);
        }
        if (d.family == SimFamily::V4l2) {
            d.videoNumber = int(JsonNumber(cam, "video", number));
            d.format = JsonText(cam, "format", "");
            d.url = JsonText(cam, "url", "");
        }
        SimScene scene;
        const std::string images = JsonText(cam, "images", "");
        if (!images.empty()) {
            QString folder = QString::fromStdString(images);
            if (QDir::isRelativePath(folder))
                folder = QDir(baseDir).filePath(folder);
            QString imageError;
            if (!LoadImages(folder, d.width, d.height, &scene.images, &imageError)) {
                reason = where + imageError;
                break;
            }
            for (cv::Mat& image : scene.images)
                image = SeenBySensor(d.color, image);
            scene.greys = Greys(scene.images);
        }
        const std::string pattern = JsonText(cam, "pattern", "bars");
        if (pattern == "solid") {
            scene.solid = true;
            const cJSON* rgb = cJSON_GetObjectItemCaseSensitive(cam, "rgb");
            for (int i = 0; i < 3 && cJSON_GetArraySize(rgb) == 3; ++i)
                scene.drawColor[i] = uchar(std::clamp(cJSON_GetArrayItem(rgb, i)->valueint, 0, 255));
        } else if (pattern != "bars") {
            reason = where + QStringLiteral("\"pattern\" is \"bars\" or \"solid\"");
            break;
        }
        d.scene = std::make_shared<const SimScene>(std::move(scene));
        const cJSON* presets = cJSON_GetObjectItemCaseSensitive(cam, "presets");
        const cJSON* preset = nullptr;
        cJSON_ArrayForEach(preset, presets)
        {
            const int w = cJSON_GetArraySize(preset) == 2 ? cJSON_GetArrayItem(preset, 0)->valueint : 0;
            const int h = cJSON_GetArraySize(preset) == 2 ? cJSON_GetArrayItem(preset, 1)->valueint : 0;
            if (w < 8 || h < 2 || w > d.width || h > d.height || d.presets.size() >= 8) {
                reason = where + QStringLiteral("bad \"presets\"");
                break;
            }
            d.presets.emplace_back(w, h);
        }
        if (!reason.isEmpty())
            break;
        d.configured = DefaultFeatures(d);
        const cJSON* features = cJSON_GetObjectItemCaseSensitive(cam, "features");
        const cJSON* feature = nullptr;
        cJSON_ArrayForEach(feature, features)
        {
            auto it = d.configured.find(feature->string ? feature->string : "");
            if (it == d.configured.end()) {
                reason = where
                    + QStringLiteral("unknown feature \"%1\"").arg(QString::fromUtf8(feature->string));
                break;
            }
            SimFeature& f = it->second;
            f.min = JsonNumber(feature, "min", f.min);
            f.max = JsonNumber(feature, "max", f.max);
            f.value = JsonNumber(feature, "value", f.value);
            if (!(f.min <= f.value && f.value <= f.max)) {
                reason = where
                    + QStringLiteral("feature \"%1\" outside its range")
                          .arg(QString::fromUtf8(feature->string));
                break;
            }
        }
        if (!reason.isEmpty())
            break;
        bool taken = false;
        for (const SimDevice& other : added)
            taken = taken || other.serial == d.serial;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            taken = taken || FindSerial(d.serial) >= 0;
        }
        if (taken) {
            reason = where + QStringLiteral("serial \"%1\" used twice").arg(QString::fromStdString(d.serial));
            break;
        }
        d.features = d.configured;
        added.push_back(std::move(d));
    }
    cJSON_Delete(root);
    if (!reason.isEmpty()) {
        if (error)
            *error = reason;
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    loaded_ = true;
    v4l2Simulated_ = true;
    for (SimDevice& d : added)
        devices_.push_back(std::move(d));
    return true;
}
