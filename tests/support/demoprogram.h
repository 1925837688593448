#pragma once
// The demonstration as the tests of the whole monitor use it: the tool that
// puts it into a program directory, its two simulated cameras, the build's
// camera pictures and waiting for the monitor's next frames.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

#include <opencv2/core.hpp>

class ZuZeWizard;

// The serial numbers of the demonstration's cameras: the first keeps seeing
// the empty mould, the tests change the pictures of the second.
inline constexpr char kSteadyCamera[] = "MV0012345";
inline constexpr char kWatchedCamera[] = "MV0012346";

// Runs the demonstration tool on the program directory dir for this screen.
bool RunMakeDemo(const QString& dir);
// Lays out a fresh installation in the program directory dir, as the start
// command makes it from the build's program directory: pictures, parameter
// groups, the default databases, the two demonstration cameras and the
// demonstration's ROIs.
bool LayOutDemoInstallation(const QString& dir);
// The environment the monitor program runs in as the start command sets it
// up: the off-screen platform, the board simulator's serial folder, the video
// keys of the program directory and no USB drive.
QProcessEnvironment MonitorEnvironment(const QString& serialDir, const QString& programDir);
// Copies the empty mould picture into the current program directory and runs
// the demonstration tool on it.
bool PrepareDemo();
// After PrepareDemo: gives the product detection (detection 0) of both
// cameras the mould detection's ROIs and template, so that it finds a part
// left in a cavity as the mould detection does. The product detection is
// switched on separately ("system1", value 1).
bool AddDemoProductDetection();
// Sets value index of the space-separated row name of PARAM.db in the
// current program directory, before the start-up reads it; missing values
// before it become 0.
bool SetStoredParam(const QString& name, int index, int value);
// The two demonstration cameras (SimCameras::load), both showing the empty
// mould.
QByteArray DemoCameras();
// A picture of the build's simulated cameras, RGB.
cv::Mat Picture(const QString& name);
// Waits until the monitor has taken n more frames of camera c.
bool NewFrames(ZuZeWizard* win, int c, int n);
// Waits until the monitor has taken a frame of camera c that the camera took
// after this call: after a change of pictures, the first frame that shows
// them.
bool FrameTakenFromNow(ZuZeWizard* win, int c);
