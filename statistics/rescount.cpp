#include "statistics/rescount.h"

#include <QStringList>

namespace {

bool IsMorningHour(int hour)
{
    return hour >= 8 && hour <= 19;
}

void SumHoursInto(CountDetect& total, const CountDetect& part)
{
    for (int h = 0; h < kResHours; ++h) {
        total.okCount[h] += part.okCount.value(h);
        total.ngCount[h] += part.ngCount.value(h);
    }
}

void ZeroHours(CountDetect& count)
{
    count.okCount = QList<int32_t>(kResHours, 0);
    count.ngCount = QList<int32_t>(kResHours, 0);
}

} // namespace

void initStuCount(sCount& count)
{
    count = sCount();
}

void initStuCountDetect(CountDetect& count)
{
    ZeroHours(count);
    initStuCount(count.morning);
    initStuCount(count.night);
    initStuCount(count.day);
}

void initStuCountCamera(CountCamera& count)
{
    initStuCountDetect(count);
    CountDetect zero;
    initStuCountDetect(zero);
    count.detects = QList<CountDetect>(kResDetections, zero);
}

void initStuCountAllCamera(CountAllCamera& count)
{
    initStuCountCamera(count);
    CountCamera zero;
    initStuCountCamera(zero);
    count.cameras = QList<CountCamera>(kResCameras, zero);
}

CountDetect* CountRecord(CountAllCamera& all, int camera, int detection)
{
    if (camera < 0 || camera > kResCameras || detection < 0 || detection > kResDetections)
        return nullptr;
    CountCamera& part = camera == kResCameras ? static_cast<CountCamera&>(all) : all.cameras[camera];
    return detection == kResDetections ? static_cast<CountDetect*>(&part) : &part.detects[detection];
}

const CountDetect* CountRecord(const CountAllCamera& all, int camera, int detection)
{
    if (camera < 0 || camera > kResCameras || detection < 0 || detection > kResDetections)
        return nullptr;
    const CountCamera& part
        = camera == kResCameras ? static_cast<const CountCamera&>(all) : all.cameras.at(camera);
    return detection == kResDetections ? static_cast<const CountDetect*>(&part) : &part.detects.at(detection);
}

void clcCount(CountDetect& count)
{
    initStuCount(count.morning);
    initStuCount(count.night);
    initStuCount(count.day);
    for (int h = 0; h < count.okCount.size(); ++h) {
        const int32_t v = count.okCount.at(h);
        count.day.ok += v;
        (IsMorningHour(h) ? count.morning : count.night).ok += v;
    }
    for (int h = 0; h < count.ngCount.size(); ++h) {
        const int32_t v = count.ngCount.at(h);
        count.day.ng += v;
        (IsMorningHour(h) ? count.morning : count.night).ng += v;
    }
}

void updateCountAllDetect(CountCamera& camera)
{
    ZeroHours(camera);
    for (const CountDetect& d : camera.detects)
        SumHoursInto(camera, d);
}

void clcCount(CountCamera& camera)
{
    for (CountDetect& d : camera.detects)
        clcCount(d);
    updateCountAllDetect(camera);
    clcCount(static_cast<CountDetect&>(camera));
}

void updateCountAllCamera(CountAllCamera& all, int detection)
{
    if (detection < 0 || detection >= all.detects.size())
        return;
    CountDetect& total = all.detects[detection];
    ZeroHours(total);
    for (const CountCamera& c : all.cameras)
        SumHoursInto(total, c.detects.at(detection));
}

void clcCount(CountAllCamera& all)
{
    for (CountCamera& c : all.cameras)
        clcCount(c);
    for (int d = 0; d < all.detects.size(); ++d)
        updateCountAllCamera(all, d);
    clcCount(static_cast<CountCamera&>(all));
}

QList<int> ShiftHours(int shift)
{
    QList<int> hours;
    switch (shift) {
    case MorningShift:
        for (int h = 8; h <= 19; ++h)
            hours << h;
        break;
    case NightShift:
        for (int h = 20; h <= 23; ++h)
            hours << h;
        for (int h = 0; h <= 7; ++h)
            hours << h;
        break;
    case WholeDay:
        for (int h = 0; h < kResHours; ++h)
            hours << h;
        break;
    default:
        break;
    }
    return hours;
}

QList<int32_t> ParseHours(const QString& text)
{
    QList<int32_t> hours(kResHours, 0);
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int h = 0; h < kResHours && h < words.size(); ++h) {
        bool ok = false;
        const int v = words.at(h).toInt(&ok);
        if (!ok)
            break;
        hours[h] = v;
    }
    return hours;
}
