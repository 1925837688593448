#pragma once
// One ROI slot of a ROI store seen through its shape kind (rectangle, ring or
// polygon): hit tests, selection, moves and the mask, whatever the shape.
// The camera view's editing code works on slots through these.

#include "detection/cammersingleton.h"

#include <QPoint>
#include <QRect>

namespace RoiSlot {

// d is a detection and i one of its ROIs (below its count).
bool Valid(const CammerSingleton* store, int d, int i);

// p lies inside the shape.
bool Contains(const CammerSingleton& store, int d, int i, const QPoint& p);
// p lies on a handle (rectangle and ring: 0-7, polygon: the vertex).
bool OnHandle(const CammerSingleton& store, int d, int i, const QPoint& p, int* handle);
// Inside or on a handle.
bool Hit(const CammerSingleton& store, int d, int i, const QPoint& p);

void SetSelected(CammerSingleton& store, int d, int i, bool selected);
bool IsSelected(const CammerSingleton& store, int d, int i);

// The shape's image rectangle (image pixels, inclusive).
ImageRect ImageBounds(const CammerSingleton& store, int d, int i);

// Recomputes the image rectangle and puts the new mask into masks[d][i].
void Refresh(CammerSingleton& store, int d, int i, RoiMaskTable& masks);

// Moves the shape by (dx, dy) show pixels. Rectangles and rings are kept
// inside the show area with their size. A polygon moves only when every
// vertex stays at least 3 pixels inside a view of width x height; false when
// it did not move.
bool CanMove(const CammerSingleton& store, int d, int i, int dx, int dy, int width, int height);
bool Move(CammerSingleton& store, int d, int i, int dx, int dy, int width, int height);

// The bounding rectangle of a ring in show coordinates, and setting it (the
// ring's centre and radii follow).
QRect RingBounds(const Circle& ring);
void SetRingBounds(Circle& ring, const QRect& bounds);
// Keeps the radii of a ring ordered and positive: 1 <= outer, 0 <= inner <
// outer. The bounding rectangle follows the centre and the outer radius.
void OrderRing(Circle& ring);

} // namespace RoiSlot
