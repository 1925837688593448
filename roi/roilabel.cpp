#include "roi/roilabel.h"

#include "detection/cammersingleton.h"

QString RoiValueText(const RoiLabelInput& in)
{
    if (in.algorithm == AlgDistance)
        return QStringLiteral("%1, %2").arg(in.edgePoints).arg(in.value);
    return QString::number(in.value);
}

QString RoiLimitText(const RoiLabelInput& in)
{
    switch (in.algorithm) {
    case AlgDefect:
        return QString::number(in.displayAll ? in.maxArea : in.globalArea);
    case AlgSimilarity:
        return QString::number(in.sensibility);
    case AlgSpot:
        return QStringLiteral("%1--%2").arg(in.sensibility).arg(in.maxArea);
    default:
        return QString::number(in.maxArea);
    }
}

QString RoiLabelText(const RoiLabelInput& in)
{
    if (in.roiCount <= 10)
        return QStringLiteral("%1: %2 / %3 ")
            .arg(QString::number(in.number), RoiLimitText(in), RoiValueText(in));
    return QStringLiteral("%1: %2").arg(QString::number(in.number), RoiValueText(in));
}
