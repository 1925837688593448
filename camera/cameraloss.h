#pragma once
// Camera loss and reconnection: the process-wide state of the main window's
// CameraCheck and CameraRestart (camera/mojuwizard_camera.cpp), and what they
// take from the detection cycle.

#include <QByteArray>

#include <functional>

class CammerWidget;

// 1 while a camera loss is being handled (all cameras closed, clamping
// blocked); set by CameraCheck, cleared when every camera is back.
extern int gisLost;
// Camera losses since the counters were last reset; one per loss episode.
extern int gLost;
// Camera renumbering: the slot the camera now open in slot i shall be bound
// to; read by SaveSN(0).
extern int gCamNO[8];

// True for the camera families whose cameras tell their serial numbers
// (uEye, MindVision, Hikvision): only their cameras can be bound to slots.
bool CameraFamilyTellsSerials();
// The serial number of the camera open in a camera widget's slot, read from
// the camera; empty when the family or the device tells none.
QByteArray ReadCameraSerial(CammerWidget* w);

// Texts of the operation log.
constexpr const char* kCameraRestartRecord = "Camera Restart";

namespace CameraLossHooks {
// The detection cycle's run state; 3 means detection is stopped. Unset:
// detection runs.
extern std::function<int()> runState;
// Clears the detection OK flag of a camera slot. Unset: nothing.
extern std::function<void(int slot)> clearDetectOk;
} // namespace CameraLossHooks
