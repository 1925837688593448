#pragma once
// Automatic ROI generation: proposes one defect ROI for a detection that has
// none, from the difference between template 0 of detection 0 and template 0
// of detection 1 (the finished product and the empty cavity): the region
// where they differ, as one convex polygon. The main window's
// AutogenerationRegion(d) calls this with the current camera's view after
// the operator agreed, and then switches its drawing tool off when a ROI was
// made.
//
// Choices beyond the plain steps:
// - Pixels differ when their grey levels differ by more than 50 (a binary
//   threshold), so that noise below that level proposes nothing.
// - Colour templates are compared as grey images.
// - A box without differing pixels gets sensibility 0.
// - A missing template, or a detection whose 50 ROI slots are used, proposes
//   nothing.

#include "detection/engineview.h"

// Adds the proposed ROI to the editing store of view in the next slot of
// detection d, with its mask in editRoiMasks, selected, and repaints the
// view. Returns false, changing nothing, when there is no difference.
bool GenerateAutoRoi(EngineView& view, int d);
