#pragma once
// The main window: builds every component at start-up and runs the detection
// cycle. Its members are spread over the subsystems that own them; each
// subsystem keeps its part of the implementation in a .cpp of its own folder
// (app/ for the operation log and counters, inspection/ for the cycle, ...).

#include <QDateTime>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QWidget>

#include "widgets/accesslevel.h"

#include <atomic>

class CammerWidget;
class QLineEdit;
class QTimer;

class ZuZeWizard;

// The main window, set by its constructor before anything nested runs.
extern ZuZeWizard* gpWin;

class ZuZeWizard : public QWidget {
    Q_OBJECT
public:
    explicit ZuZeWizard(QWidget* parent = nullptr);

    // Builds the bare object without the start-up, so that tests can drive
    // single members on a window whose parts they set up themselves.
    struct Bare {};
    explicit ZuZeWizard(Bare, QWidget* parent = nullptr);

    // --- Operation log, daily archive and counters (app/) ---
public slots:
    // Appends one row (time of day, access-level text, remark) to table
    // RECORD of RECORD.db and mirrors it to the network link. Any thread may
    // call it; the row is written on the thread that owns "dbRecord", with
    // the time of the call.
    void InsertRecord(QString s);
    // Deletes today's rows; the archived days stay.
    void ClearRecord();
    // Closes the SN.db, PARAM.db and RECORD.db connections before a reboot.
    void FLushAll();
    // Starts a new day's RECORD.db when the date has changed, archiving the
    // old one under its day in "./RECORD".
    void SlotCheckDate();
    // Loads the counters of the eight camera slots from count.txt.
    void CountRead();
    // Rewrites count.txt from the counters. Any thread may call it; the file
    // is written on the main window's thread.
    void CountWrite();
    // Rewrites saveImageCount.txt.
    void SaveCountWrite();

public:
    // The log's part of the start-up: makes "./RECORD", reads the record
    // date and the image counter, checks the date once and creates
    // timerCheckDate (60,000 ms, started by the caller).
    void InitRecord();

    QString recordDate;           // the day RECORD.db belongs to, "yyyy-MM-dd"
    QDir recordDir;               // "./RECORD", the archived days
    qint64 saveImageCount = 0;    // running number of saved result images
    QTimer* timerCheckDate = nullptr;
    // Two-station modes: 1 while the left mould's detections are current.
    // Set by the parameter loading.
    int leftStation = 1;

private:
    void insertRecordAt(const QDateTime& time, const QString& remark);
    void writeCountFile();
    bool startNewRecordDay(const QString& oldDay);

public:


    // --- Touch toolkit: text entry, access level, backlight (widgets/) ---
    // The line edit that has the focus, or null; the on-screen keyboards type
    // only into it.
    QLineEdit* focusEdit = nullptr;
    // The login level of the panel, granted by the shared password box.
    AccessLevel accessLevel = AccessUnlogged;
    // 1 while the backlight is off.
    int isLCDOff = 0;
    // Switches the backlight off after the screen-off time; made by start-up.
    QTimer* timerLCD = nullptr;


    // --- Digital I/O (inspection/) ---


    // --- Camera acquisition (camera/) ---
public:
    // The start-up step for the cameras: numCamera = 0, then for each slot 0
    // to 7 clears its noFrameSeconds and creates its CammerWidget, which
    // opens the camera bound to the slot and counts it in numCamera.
    void CreateCameraSlots();
    // Confirms and handles a loss noticed on a slot: counts it, records it,
    // blocks clamping, tells the operator and closes every camera. Nothing
    // while a loss is being handled already.
    void CameraCheck(int slot);
    // Tries to bring every camera back (the detection loop calls it every
    // 3 s while gisLost is set); announces the reconnection only once every
    // slot below numCamera really reopened.
    void CameraRestart();
    // Rewrites the stored binding of cameras to slots in SN.db: 1 clears all
    // eight, 0 stores the serial number of each open camera i in slot
    // gCamNO[i]. A family without serial numbers keeps the stored binding.
    void SaveSN(int flag);

    CammerWidget* cammerWidget[8] = {};
    bool cameraOpen[8] = {};
    // Set by the cameras' connection callbacks on the SDKs' threads; cleared
    // by CameraRestart after a complete reconnection.
    std::atomic<bool> cameraLost { false };
    // Per slot, consecutive one-second checks without a new frame.
    int noFrameSeconds[8] = {};


    // --- Detection engine (detection/) ---


    // --- Data-network link (netlink/) ---


    // --- Result-image recorder (inspection/) ---
public:
    // The folders of the result pictures [camera][detection][0 NG, 1 OK]:
    // "./alarmimage//camera%1//detect%2//NG" and "...//OK" with the camera and
    // detection numbers counted from 1. Set by MakeResultDirs for the open
    // cameras; the recorder thread only reads them.
    QDir resultDir[8][8][2];
    // The start-up step for the folders: sets resultDir of the cameras 0 to
    // cameras - 1 and creates the folders that are missing.
    void MakeResultDirs(int cameras);
};
