#pragma once
// Which camera family this installation has, how many of its cameras are
// there, and the working image size every frame buffer, template and result
// image of the process uses. Probed once at start-up, before any camera
// widget exists; the process switches on the result until it ends.

#include "app/processglobals.h"
#include "platform/camsdk/mindvisionsdk.h"
#include "platform/camsdk/mvssdk.h"
#include "platform/kolv.h"

// The camera family (gCameraID).
enum CameraType {
    kCameraNone = 0,
    kCameraGalaxy = 4, // Daheng Galaxy
    kCameraUeye = 5, // IDS uEye
    kCameraMind = 6, // MindVision
    kCameraHik = 7, // Hikvision MVS
    kCameraV4l2 = 9, // V4L2 device through FFmpeg
};

extern int gCameraID;
// Cameras of the family found; 4 when no family was found.
extern int gFindCamera;
// Sensor size of the first camera (Galaxy, MindVision and Hikvision), else 0.
extern int gOW;
extern int gOH;
// 1 when the first camera has a colour sensor (MindVision and Hikvision).
extern int gSensorColor;
// A MindVision preset resolution, for the cropped 2592-pixel sensor.
extern MvImageResolution gImageResolution;
// The enumeration lists; later enumerations refill them.
extern MvDeviceInfo gCList[kMvMaxDevices];
extern MvsDeviceList gDevList;

// The main window sets gisColor (colour processing, from
// enable_color_camera) and gisCut (cropping, 1 - prohibit_optimize) from the
// parameters before the probe; both live with the process-wide settings.
// Derived right after the probe (DeriveImageLengths): pixels of a frame,
// and bytes of a frame buffer (RGBA with colour processing, else grey).
extern int gImageLen;
extern int gColorLen;

// The probe: tries Galaxy, uEye, MindVision, Hikvision and V4L2 in this
// order and takes the first that answers; with none, family 0 and
// 1920 x 1080.
void CheckCameraID();
// gImageLen and gColorLen from the working size and gisColor.
void DeriveImageLengths();
// Lines of the kernel's input-device list that name a "Camera", in any
// letter case.
int CheckUSBCameraNum();

// What the probe takes from the GigE address repair and the network-camera
// reachability, which are components of their own, and how it waits. Tests
// replace them.
struct CameraProbeHooks {
    // Moves GigE cameras into their interface's subnet; the number moved,
    // 0 or -1. The probe waits 6 s when it is greater than 0.
    int (*repairAllCameraIP)();
    // Makes Hikvision GigE cameras reachable before they are listed.
    int (*ensureDeviceReach)();
    void (*sleepUs)(unsigned microseconds);
};
extern CameraProbeHooks gCameraProbeHooks;
