#include "roi/roislot.h"

#include <algorithm>

namespace RoiSlot {

bool Valid(const CammerSingleton* store, int d, int i)
{
    return store && d >= 0 && d < kDetections && i >= 0 && i < std::clamp(store->count[d], 0, kMaxRois);
}

bool Contains(const CammerSingleton& s, int d, int i, const QPoint& p)
{
    switch (s.roi_type[d][i]) {
    case RoiRect:
        return s.rect[d][i].Contains(p);
    case RoiCircle:
        return s.circle[d][i].Contains(p);
    case RoiPolygon:
        return s.polygon[d][i].Contains(p);
    default:
        return false;
    }
}

bool OnHandle(const CammerSingleton& s, int d, int i, const QPoint& p, int* handle)
{
    switch (s.roi_type[d][i]) {
    case RoiRect:
        return s.rect[d][i].PtInCtrl(p, handle);
    case RoiCircle:
        return s.circle[d][i].PtInCtrl(p, handle);
    case RoiPolygon:
        return s.polygon[d][i].PtInCtrl(p, handle);
    default:
        return false;
    }
}

bool Hit(const CammerSingleton& s, int d, int i, const QPoint& p)
{
    int handle = 0;
    return Contains(s, d, i, p) || OnHandle(s, d, i, p, &handle);
}

void SetSelected(CammerSingleton& s, int d, int i, bool selected)
{
    switch (s.roi_type[d][i]) {
    case RoiRect:
        s.rect[d][i].SetSelected(selected);
        break;
    case RoiCircle:
        s.circle[d][i].SetSelected(selected);
        break;
    case RoiPolygon:
        s.polygon[d][i].SetSelected(selected);
        break;
    default:
        break;
    }
}

bool IsSelected(const CammerSingleton& s, int d, int i)
{
    switch (s.roi_type[d][i]) {
    case RoiRect:
        return s.rect[d][i].IsSelected();
    case RoiCircle:
        return s.circle[d][i].IsSelected();
    case RoiPolygon:
        return s.polygon[d][i].IsSelected();
    default:
        return false;
    }
}

ImageRect ImageBounds(const CammerSingleton& s, int d, int i)
{
    switch (s.roi_type[d][i]) {
    case RoiRect:
        return s.rect[d][i].imageRect;
    case RoiCircle:
        return s.circle[d][i].imageRect;
    case RoiPolygon:
        return s.polygon[d][i].imageRect;
    default:
        return ImageRect();
    }
}

void Refresh(CammerSingleton& s, int d, int i, RoiMaskTable& masks)
{
    switch (s.roi_type[d][i]) {
    case RoiRect:
        s.rect[d][i].setImageRect();
        masks[d][i] = s.rect[d][i].UpdateMask();
        break;
    case RoiCircle:
        s.circle[d][i].setImageRect();
        masks[d][i] = s.circle[d][i].UpdateMask();
        break;
    case RoiPolygon:
        s.polygon[d][i].setImageRect();
        masks[d][i] = s.polygon[d][i].UpdateMask();
        break;
    default:
        break;
    }
}

bool CanMove(const CammerSingleton& s, int d, int i, int dx, int dy, int width, int height)
{
    if (s.roi_type[d][i] != RoiPolygon)
        return true;
    for (const QPoint& v : s.polygon[d][i].points) {
        const int x = v.x() + dx;
        const int y = v.y() + dy;
        if (x < 3 || x > width - 4 || y < 3 || y > height - 4)
            return false;
    }
    return true;
}

bool Move(CammerSingleton& s, int d, int i, int dx, int dy, int width, int height)
{
    switch (s.roi_type[d][i]) {
    case RoiRect: {
        QRect r = s.rect[d][i].rect().translated(dx, dy);
        CheckInRange(&r, true);
        s.rect[d][i].setRect(r);
        return true;
    }
    case RoiCircle: {
        Circle& ring = s.circle[d][i];
        QRect r = RingBounds(ring).translated(dx, dy);
        CheckInRange(&r, true);
        SetRingBounds(ring, r);
        return true;
    }
    case RoiPolygon:
        if (!CanMove(s, d, i, dx, dy, width, height))
            return false;
        for (QPoint& v : s.polygon[d][i].points)
            v += QPoint(dx, dy);
        return true;
    default:
        return false;
    }
}

QRect RingBounds(const Circle& ring)
{
    return QRect(QPoint(std::min(ring.x1, ring.x2), std::min(ring.y1, ring.y2)),
        QPoint(std::max(ring.x1, ring.x2), std::max(ring.y1, ring.y2)));
}

void SetRingBounds(Circle& ring, const QRect& bounds)
{
    ring.x1 = bounds.left();
    ring.y1 = bounds.top();
    ring.x2 = bounds.right();
    ring.y2 = bounds.bottom();
    ring.UpdateAll();
    OrderRing(ring);
}

void OrderRing(Circle& ring)
{
    ring.radius = std::max(ring.radius, 1);
    ring.inner_radius = std::clamp(ring.inner_radius, 0, ring.radius - 1);
    ring.UpdateRect();
}

} // namespace RoiSlot
