#include "roi/roichangerecords.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "detection/cammersingleton.h"
#include "roi/editorstate.h"

#include <algorithm>

namespace {

// The grey bounds of a spot ROI share min_size: the minimum grey in bits
// 0-7, the maximum grey in bits 8-15.
int MinGray(int minSize)
{
    return minSize & 0xFF;
}

int MaxGray(int minSize)
{
    return (minSize >> 8) & 0xFF;
}

// ", Changing the ... from %1 to %2", or nothing when the value stayed.
QString ChangePhrase(int row, int from, int to)
{
    if (from == to)
        return QString();
    return LanStr(row).arg(QString::number(from), QString::number(to));
}

bool SameGeometry(const CammerSingleton& a, const CammerSingleton& b, int d, int i, int kind)
{
    switch (kind) {
    case RoiRect:
        return SameShape(a.rect[d][i], b.rect[d][i]);
    case RoiCircle:
        return SameShape(a.circle[d][i], b.circle[d][i]);
    default:
        return SameShape(a.polygon[d][i], b.polygon[d][i]);
    }
}

// The parameter phrase of a compared ROI by its new function code; empty
// when no compared parameter changed (changed tells which).
QString ParameterPhrase(const CammerSingleton& old, const CammerSingleton& now, int d, int i, bool* changed)
{
    const int code = now.algorithm[d][i];
    const int oldMin = old.min_size[d][i], newMin = now.min_size[d][i];
    const int oldSens = old.sensibility[d][i], newSens = now.sensibility[d][i];
    const int oldArea = old.max_area[d][i], newArea = now.max_area[d][i];
    switch (code) {
    case AlgIgnoreArea:
        *changed = false;
        return LanStr(17);
    case AlgPosition:
        *changed = oldSens != newSens || oldArea != newArea || oldMin != newMin;
        return LanStr(93).arg(ChangePhrase(90, oldSens, newSens), ChangePhrase(91, oldArea, newArea),
            ChangePhrase(92, oldMin, newMin));
    case AlgSpot:
        *changed = MinGray(oldMin) != MinGray(newMin) || MaxGray(oldMin) != MaxGray(newMin)
            || oldSens != newSens || oldArea != newArea;
        return LanStr(89).arg(ChangePhrase(85, MinGray(oldMin), MinGray(newMin)),
            ChangePhrase(86, MaxGray(oldMin), MaxGray(newMin)), ChangePhrase(87, oldSens, newSens),
            ChangePhrase(88, oldArea, newArea));
    default:
        *changed = oldSens != newSens || oldArea != newArea || oldMin != newMin;
        return LanStr(97).arg(ChangePhrase(94, oldSens, newSens), ChangePhrase(95, oldArea, newArea),
            ChangePhrase(96, oldMin, newMin));
    }
}

QString ComparedRecord(const CammerSingleton& old, const CammerSingleton& now, int d, int i)
{
    const int kind = now.roi_type[d][i];
    const bool moved = !SameGeometry(old, now, d, i, kind);
    bool parameterChanged = false;
    const QString parameters = ParameterPhrase(old, now, d, i, &parameterChanged);
    if (!moved && !parameterChanged)
        return QString();
    const int oldCode = old.algorithm[d][i];
    const QString function
        = oldCode == now.algorithm[d][i] ? LanStr(84) : LanStr(82) + RoiFunctionName(oldCode) + LanStr(83);
    const QString position = moved ? LanStr(98) : QString();
    return LanStr(99).arg(RoiShapeName(kind), QString::number(i + 1), function, parameters, position);
}

} // namespace

QString RoiShapeName(int roiType)
{
    switch (roiType) {
    case RoiRect:
        return LanStr(74);
    case RoiCircle:
        return LanStr(75);
    default:
        return LanStr(76);
    }
}

QString RoiFunctionName(int code)
{
    switch (code) {
    case AlgIgnoreArea:
        return LanStr(17);
    case AlgPosition:
        return LanStr(21);
    case AlgSpot:
        return LanStr(15);
    default:
        return LanStr(25);
    }
}

QString RoiAddedDescription(const CammerSingleton& store, int d, int i)
{
    const int minSize = store.min_size[d][i];
    const QString sens = QString::number(store.sensibility[d][i]);
    const QString area = QString::number(store.max_area[d][i]);
    switch (store.algorithm[d][i]) {
    case AlgIgnoreArea:
        return LanStr(17);
    case AlgPosition:
        return LanStr(79).arg(QString::number(minSize), sens, area);
    case AlgSpot:
        return LanStr(77).arg(
            QString::number(MinGray(minSize)), QString::number(MaxGray(minSize)), sens, area);
    default:
        return LanStr(78).arg(sens, QString::number(minSize), area);
    }
}

QStringList RoiChangeRecords(const CammerSingleton& old, const CammerSingleton& now, int camera)
{
    QStringList records;
    const int detections = std::clamp(gDNum, 0, kDetections);
    for (int d = 0; d < detections; ++d) {
        const QString header = LanStr(73).arg(QString::number(camera + 1), DetectionName(d));
        const int nOld = std::clamp(old.count[d], 0, kMaxRois);
        const int nNew = std::clamp(now.count[d], 0, kMaxRois);
        for (int i = 0; i < std::max(nOld, nNew); ++i) {
            const QString number = QString::number(i + 1);
            QString text;
            if (i < nOld && i < nNew) {
                text = ComparedRecord(old, now, d, i);
            } else if (i < nOld) {
                text = LanStr(81).arg(
                    RoiShapeName(old.roi_type[d][i]), number, RoiFunctionName(old.algorithm[d][i]));
            } else {
                text = LanStr(80).arg(
                    RoiShapeName(now.roi_type[d][i]), number, RoiAddedDescription(now, d, i));
            }
            if (!text.isEmpty())
                records << header + text;
        }
    }
    return records;
}
