#pragma once
// The result pictures: the annotated OK and NG image of every camera and
// detection, drawn on the GUI thread (or the detection pool) after a
// detection was judged, once its outputs have gone out, and the hand-over of finished pictures to the recorder thread
// (SaveFialImageThread), which writes them as JPEG files.
//
// Result-image slots: gpFailImage[camera][detection][kind] (kind 0 NG
// picture, 1 OK picture) points at the last picture of each kind, gImageW x
// gImageH pixels of 32 bits (0xffRRGGBB), 4 x gImageW x gImageH bytes, to be
// read only. The verdict logic draws a picture for a slot (the camera view's
// SaveFailImage, through DrawFailImage and StoreFailImage), may mark it
// (MarkFailImage) and then hands it over (HandOverFailImages). A stored
// picture is never written again: storing or marking puts a new picture in
// the slot (the pointer changes). So the slot and the recorder's queue share
// the pixels of a picture without copying them, and a later judgement of
// the same slot cannot change a picture that has not been written yet.
//
// The camera view's two members are thin calls of these functions:
//   CammerWidget::SaveFailImage(d, ok): fill a FailImageInput from the
//     corrected image, the working ROI store of detection d and the detection
//     results, then StoreFailImage(slot, d, ok, DrawFailImage(input));
//   CammerWidget::UpdateFailImage(d, k):
//     MarkFailImage(slot, d, k, imageState[slot][d], gShowW).
//
// pMutexSaveFail guards the slots and the queue. It is held only to put a
// picture into a slot, take one out or for one queue access, never while
// drawing, writing a file or sleeping, and no other lock is taken while it
// is held. The pictures of different slots may be drawn and stored on
// different threads at once.

#include <QImage>
#include <QList>
#include <QMutex>
#include <QPolygon>
#include <QRect>
#include <QString>

#include <functional>

class QPainter;

constexpr int kFailCameras = 8;
constexpr int kFailDetections = 8;

extern unsigned char* gpFailImage[kFailCameras][kFailDetections][2];
extern QMutex* pMutexSaveFail;

// Creates pMutexSaveFail once; any later call returns the same mutex. main
// calls it at process start (in place of creating the mutex itself); every
// user in this file calls it too, so the order does not matter.
QMutex* CreateSaveFailMutex();

// The main window's start-up step for the slots: gives the cameras 0 to
// cameras - 1 an NG and an OK slot of every detection, gImageW x gImageH
// pixels each, black. Slots that exist are kept. A slot's memory is taken
// when its first picture is stored (gpFailImage stays null until then).
void AllocFailImages(int cameras);

// ---- Drawing --------------------------------------------------------------

// A box around a defect, in image pixels.
struct FailImageBox {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

// One ROI of the judged detection, as the picture needs it.
struct FailImageRoi {
    int roiType = 0; // RoiType: 1 rectangle, 2 polygon, 4 ring; others have no outline
    int algorithm = 0; // AlgorithmType: 0 defect, 1 spot, 6 similarity, ...
    int sensibility = 0;
    int maxArea = 0;
    QRect imageRect; // the shape's rectangle in image pixels
    QPolygon imagePoints; // a polygon's vertices in image pixels
    // A ring draws itself in display coordinates (Circle::Draw); the painter
    // it gets is scaled from display to image pixels.
    std::function<void(QPainter&)> drawRing;
    bool ok = true; // roiOk
    int value = 0; // roiValue
    QList<FailImageBox> marks; // roiMarks of a failing ROI, at most 99
};

struct FailImageInput {
    // The corrected image the detection judged: 8-bit grey, or 4 bytes per
    // pixel in the order R, G, B, A when color is set.
    const unsigned char* image = nullptr;
    bool color = false;
    int width = 0; // gImageW
    int height = 0; // gImageH
    bool ok = false; // verdict: true OK picture, false NG picture
    bool doorRedetect = false; // the picture comes from the safety-door re-detection
    int showW = 0; // gShowW: up to 1,024 the small screen class
    double showAW = 1.0; // gShowAW: display x per image pixel
    double showAH = 1.0; // gShowAH
    int enableDisplayDetail = 0;
    int minimumArea = 0;
    QList<FailImageRoi> rois; // ROI 1 first
};

// The top line of the verdict text: 70 on the small screen class, else 80.
int FailImageTop(int showW);

// The limit text of a ROI's label.
QString FailImageLimit(const FailImageRoi& roi, int enableDisplayDetail, int minimumArea);
// The label of ROI number (1-based) of a detection with roiCount ROIs.
QString FailImageLabel(
    int number, int roiCount, const FailImageRoi& roi, int enableDisplayDetail, int minimumArea);

// Draws the result picture: the verdict, the safety-door caption, every
// ROI's outline, the boxes of the failing ROIs and the labels. Returns a
// 32-bit RGB image of width x height; a null image when the input is empty.
QImage DrawFailImage(const FailImageInput& input);

// Puts a drawn picture into slot [camera][detection][kind] under
// pMutexSaveFail (its pixels are shared, not copied: the caller does not
// paint on it afterwards without a copy of its own, which QImage makes by
// itself). False when the slot does not exist or the picture is not the
// slots' size.
bool StoreFailImage(int camera, int detection, int kind, const QImage& picture);

// Writes the way an alarm was cleared onto the picture in slot
// [camera][detection][kind], chosen by imageState (4 "Don't Detect", 5 "Add
// As Temp", 7 "Re-detected", 8 "OK Image Re-detect"), and advances
// imageState (4, 5 to 9; 7 to 8; 8 to 10; others unchanged).
void MarkFailImage(int camera, int detection, int kind, int& imageState, int showW);

// ---- Hand-over to the recorder -------------------------------------------

// One judgement of one camera and detection waiting for the recorder. With
// both pictures (an alarm cleared by a successful re-detection) it is one NG
// result whose two pictures go into the NG folder.
struct FailImageJob {
    int camera = 0;
    int detection = 0;
    bool wantNg = false; // an NG picture belongs to the judgement
    bool wantOk = false; // an OK picture belongs to the judgement
    QImage ng; // null when it could not be kept (queue full)
    QImage ok;
};

// Pictures kept waiting at most; beyond that a judgement gives way whole:
// it is logged and, never reaching the recorder, not counted.
constexpr int kMaxQueuedPictures = 16;
// Judgements waiting at most; beyond that they are refused (and logged).
constexpr int kMaxQueuedJobs = 1024;

// The verdict logic's hand-over (in place of setting save flags): queues the
// NG picture (ng), the OK picture (ok) or both of slot [camera][detection]
// for the recorder (the slot's pictures themselves, shared, not copied). Takes pMutexSaveFail itself; the caller must not hold it.
// False when nothing was queued.
bool HandOverFailImages(int camera, int detection, bool ng, bool ok);

// The recorder's side: takes the oldest judgement, waiting up to timeoutMs
// for one. False when none came.
bool TakeFailImageJob(FailImageJob& job, int timeoutMs);
// Wakes a recorder waiting in TakeFailImageJob (to let it stop).
void WakeFailImageQueue();
// Judgements and pictures waiting.
int QueuedFailImageJobs();
int QueuedFailImagePictures();
// Drops everything waiting (tests).
void ClearFailImageQueue();
