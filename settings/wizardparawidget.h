#pragma once
// The system-settings screen: one widget, created once by the main window and
// kept hidden, that shows one of six pages at a time. Every control edits the
// edit block gpWParaBak, which the main window copies from the live block
// just before it shows the screen; nothing reaches the live block from here
// until the settings are confirmed.
//
// Pages: 0 system, 1 camera, 2 network, 3 input-output, 4 advanced (the last
// three behind the advanced login), 5 operation record (from page 4). Each
// page builds its controls in a file of its own (wizardparawidget_*.cpp) and
// binds every parameter control to its field (bindings()); the frame here
// fills them, switches pages and applies the visibility rules.
//
// The multi-detection mode is the active machine mode 4 of the live block as
// it is when the screen is built: it can change only at a restart. It adds
// the delays of detections 3 to 8 and the output polarities 5 to 9, and
// changes some labels.

#include <QDir>
#include <QList>
#include <QSqlDatabase>
#include <QWidget>

#include "settings/parambinding.h"

class CheckBox;
class ColorButton;
class ComboBox;
class Edit;
class EditBox;
class EditIP;
class QListWidget;
class QListWidgetItem;
class QSqlTableModel;
class QTableView;
class ZuZeWizard;
struct SettingsMetrics;

class WizardParaWidget : public QWidget {
    Q_OBJECT
public:
    enum Page { PageSystem = 0, PageCamera, PageNetwork, PageIO, PageAdvanced, PageRecord };

    explicit WizardParaWidget(ZuZeWizard* parent);
    ~WizardParaWidget() override;

    // Fills every control from gpWParaBak (camera page on camera 0, complete
    // display), the language, the test-image flag and the group controls,
    // then shows the current page.
    void WizardParaInit();
    // Applies the visibility rules of the current page and repaints.
    void DoChangePage();
    // Enables every control whose action is there, except the transfer-rate
    // combo, which stays disabled. The argument is not used.
    void SetEnable(bool enable);
    // Moves re-detection count, filter size and maximum area below the last
    // of count delay boxes.
    void ResetEBoxTrigDelayPos(int count);
    // The label of the re-detection box.
    void ResetReCheck1Text(const QString& text);

    // Shows the fields of block in the parameter controls.
    void FillControls(WizardPara& block);
    // Reads every parameter control into its field of block.
    void ReadControls(WizardPara& block) const;
    const QList<ParamBinding>& bindings() const { return bindings_; }

    // Every control of a page (hidden by DoChangePage before the page shows
    // its own).
    const QList<QWidget*>& pageControls(int page) const { return pageControls_[page]; }
    bool multiDetection() const { return multiDetection_; }

    // --- Frame (this file's members, in the order of the screen) ---
    // The parameter-group list; the first control of the screen.
    ComboBox* groupCombo = nullptr;
    ColorButton* tabButtons[5] = {}; // pages 0 to 4
    ColorButton* confirmButton = nullptr;

    int currentPage = PageSystem;
    // The camera whose values the camera page shows and edits.
    int currentCamera = 0;
    // false: complete display of the camera page.
    bool simpleDisplay = false;
    // Set by a slot that hides this screen to show a sub-screen: the next
    // hide keeps the current page.
    bool keepPage = false;
    // "./paraGroup", created by the constructor.
    QDir groupDir;

    // --- Page 0: system ---
    EditBox* delayBox[8] = {}; // detections 1 to 8; 3 to 8 in the multi-detection mode
    EditBox* reDetectBox = nullptr;
    EditBox* filterSizeBox = nullptr;
    EditBox* maxAreaBox = nullptr;
    CheckBox* enableFirstBox = nullptr;
    CheckBox* semiAutoBox = nullptr;
    CheckBox* twoSameBox = nullptr;
    CheckBox* motionBox = nullptr;
    CheckBox* enablePasswordBox = nullptr;
    ColorButton* resetCountButton = nullptr;
    ComboBox* languageCombo = nullptr;
    ColorButton* shutDownButton = nullptr;

    // --- Page 1: camera ---
    ColorButton* showModeButton = nullptr;
    ColorButton* switchCameraButton = nullptr;
    ColorButton* autoExposeButton = nullptr;
    ColorButton* restoreCameraButton = nullptr;
    EditBox* exposureBox = nullptr;
    EditBox* gainBox = nullptr;
    EditBox* clarityBox = nullptr;
    EditBox* truthBox = nullptr;
    EditBox* gammaBox = nullptr;
    EditBox* speedBox = nullptr;
    CheckBox* autoShadingBox = nullptr;
    CheckBox* noLensBox = nullptr;
    CheckBox* colorCameraBox = nullptr;
    CheckBox* grayChannelBox = nullptr;
    CheckBox* externalTriggerBox = nullptr;
    CheckBox* displayAllBox = nullptr;
    CheckBox* defectBox = nullptr;
    CheckBox* spotBox = nullptr;
    CheckBox* ignoreAreaBox = nullptr;
    CheckBox* manualLocateBox = nullptr;
    CheckBox* blackAreaBox = nullptr;
    CheckBox* whiteAreaBox = nullptr;
    CheckBox* similarityBox = nullptr;
    CheckBox* vMirrorBox = nullptr;
    CheckBox* hMirrorBox = nullptr;
    CheckBox* whiteNumberBox = nullptr;
    CheckBox* directionBox = nullptr; // never shown
    CheckBox* distanceBox = nullptr;
    ColorButton* renumberButton = nullptr;

    // --- Page 2: network ---
    CheckBox* dataNetworkBox = nullptr;
    ComboBox* cardCombo = nullptr;
    EditIP* addressEdit = nullptr;
    EditIP* maskEdit = nullptr;
    EditIP* gatewayEdit = nullptr;
    Edit* hostNameEdit = nullptr;
    CheckBox* useCardBox = nullptr;
    ColorButton* testButton = nullptr;
    ComboBox* videoTypeCombo = nullptr;
    ComboBox* transferRateCombo = nullptr;
    ColorButton* otherNetworkButton = nullptr;
    ComboBox* ioPortCombo = nullptr;

    // --- Page 3: input-output ---
    EditBox* inputTimeoutBox = nullptr;
    EditBox* ejectorPulseBox = nullptr;
    EditBox* clampPulseBox = nullptr;
    EditBox* preCutBox = nullptr;
    EditBox* debounceBox = nullptr;
    EditBox* notDetectedBox = nullptr;
    ComboBox* input4SyncCombo = nullptr;
    ComboBox* output4SyncCombo = nullptr;
    ComboBox* polarityCombo[9] = {}; // outputs 1 to 9; 5 to 9 in the multi-detection mode
    CheckBox* stopClampBox = nullptr;
    ComboBox* machineModeCombo = nullptr;
    CheckBox* cutEjectorClampingBox = nullptr;
    ComboBox* mouldChoiceCombo = nullptr;
    ColorButton* customIOButton = nullptr;
    CheckBox* noEjectorControlBox = nullptr;
    ColorButton* ioNameButton = nullptr;
    CheckBox* ejectorPulseNGBox = nullptr;
    CheckBox* clampPulseNGBox = nullptr;
    CheckBox* okNgPulseBox = nullptr;
    CheckBox* cutClampFixedBox = nullptr;
    CheckBox* cutEjectorFixedBox = nullptr;
    CheckBox* safetyTriggerBox = nullptr;
    CheckBox* safetyLiftBox = nullptr;
    CheckBox* cutEjectorAlarmBox = nullptr;
    CheckBox* cutClampAlarmBox = nullptr;

    // --- Multi-detection I/O screens: the I/O settings and the custom names ---
    // The I/O settings screen, shown over the input-output page.
    class IOWidget* ioWidget = nullptr;
    // "Custom IO": shows the I/O settings screen over this screen.
    void SlotShowIOWidget();
    // "IO name": takes the edits made so far into the edit block, keeps the
    // page, hides this screen and shows the main window's custom names.
    void SlotShowCustomIONameWidget();

    // --- Page 4: advanced ---
    ColorButton* exportButton = nullptr;
    ColorButton* updateButton = nullptr;
    Edit* groupNameEdit = nullptr;
    ColorButton* groupBackupButton = nullptr;
    ColorButton* groupRestoreButton = nullptr;
    ColorButton* groupDeleteButton = nullptr;
    EditBox* offsetBox = nullptr;
    EditBox* amplifyBox = nullptr;
    EditBox* minSpotBox = nullptr;
    EditBox* angleBox = nullptr;
    EditBox* screenOffBox = nullptr;
    EditBox* autoLogoutBox = nullptr;
    EditBox* templateCountBox = nullptr;
    EditBox* ngLimitBox = nullptr;
    EditBox* okLimitBox = nullptr;
    Edit* newPasswordEdit = nullptr;
    Edit* confirmPasswordEdit = nullptr;
    ColorButton* changePasswordButton = nullptr;
    CheckBox* factoryParamBox = nullptr;
    CheckBox* manualSnapshotBox = nullptr;
    CheckBox* autoAreaBox = nullptr;
    CheckBox* detectPassBox = nullptr;
    CheckBox* templatePassBox = nullptr;
    CheckBox* ignorePassBox = nullptr;
    CheckBox* stopPassBox = nullptr;
    CheckBox* ngImageBox = nullptr;
    CheckBox* testImagesBox = nullptr; // the main window's test-image flag
    CheckBox* realtimeRoiBox = nullptr;
    CheckBox* templateUpdateBox = nullptr;
    CheckBox* statisticsBox = nullptr;
    CheckBox* mouldNoBox = nullptr;
    CheckBox* useLogBox = nullptr;
    CheckBox* skipDetectBox = nullptr;
    CheckBox* separateSignalBox = nullptr;
    CheckBox* cameraDisconnectBox = nullptr;
    CheckBox* ioDisconnectBox = nullptr;
    ColorButton* factoryResetButton = nullptr;
    ColorButton* hardwareButton = nullptr;
    ColorButton* cavityButton = nullptr;
    ColorButton* recordButton = nullptr;
    ColorButton* exitButton = nullptr;
    ColorButton* modifyTimeButton = nullptr;
    ColorButton* calibrateButton = nullptr;

    // --- Page 5: operation record ---
    QListWidget* recordList = nullptr;
    QTableView* recordTable = nullptr;
    // The rows of the day shown; at most one exists.
    QSqlTableModel* recordModel = nullptr;
    // The connection "dbList", pointed at one archived day at a time.
    QSqlDatabase recordDb;

    // Saves the network-page settings at confirmation; the change bits:
    // 1 cards, 2 data network switched, 4 host name, 8 data-network
    // settings, 16 other network settings. 0 when nothing changed.
    int SaveNetParam();

public slots:
    // "Confirm": reads the controls back, refuses settings without any
    // detection function, asks once and then either throws the edits away
    // (the cameras return to their live values) or records them in the
    // operation log, makes them live, saves them and applies them.
    void accept();
    void SlotToCommon();
    void SlotToCamera();
    void SlotToNetwork();
    void SlotToIO();
    void SlotToAdvance();
    // The machine-mode combo: shows the mould choice for Two-color and
    // Turntable, "Custom IO" and "IO name" for multi-Det. Writes nothing.
    void SlotChangeSysFun(int index);
    // True in the multi-detection mode, otherwise for outputs 0 to 3.
    bool checkOutputNum(int index);
    // "Other network settings": runs the main window's dialog on the edit
    // block's values and takes them back when it ends with Confirm.
    void SlotNetOthers();

    // "Op-Record": lists today and the archived days, newest first, and
    // shows today's records on page 5.
    void SlotToRecord();
    // Shows the records of a day of the list, newest first: today's from the
    // live log, an earlier day's from its archive, opened read-only.
    void UpdateRecord(QListWidgetItem* item);
    // Clears today's operation log after the advanced login and a yes; the
    // archived days stay. No control of the screen calls it.
    void SlotClearRecord();
    // "read configuration": leaves this screen, keeping its page, for the
    // hardware-configuration viewer.
    void SlotShowHardwareConfigurationWidget();

    // --- Shutdown, exit, language and time; camera live adjustment, count
    // reset and password change (wizardparawidget_shutdown.cpp,
    // wizardparawidget_camera.cpp) ---
    // "Shut Down": asks, confirms the settings, saves, records, stops the
    // watchdog, closes the databases and reboots or powers off as answered.
    void SlotShutDown();
    // "Exit": asks, records, confirms the settings, saves and ends the
    // process with status 0.
    void SlotExit();
    // The language combo: asks, records in the old language, confirms the
    // settings in the new one, saves and reboots. A refusal puts the combo
    // back.
    void SlotChangeLan(int lan);
    // "Modify Time": the date-time dialog, a question, the clocks, then
    // confirm, save, record and reboot. A clock that could not be set is
    // reported and nothing restarts.
    void SlotModifyTime();
    // The camera page's values of the current camera: each writes the edit
    // block and puts the value on the camera at once.
    void SetExposeTime(int value);
    void SetAdjust(int value);
    void SetSharp(int value);
    void SetContrast(int value);
    void SetGamma(int value);
    void SetHMirror();
    void SetVMirror();
    // Automatic shading and automatic exposure, for all cameras: the
    // exposure of every camera slot is set again.
    void SetAutoWDR(int state);
    void SetAutoExp(int value);
    // "Switch C": the next camera, shown on the main screen and the page.
    void SlotChangeCamera();
    // "AutoExpos": two seconds of the camera's own automatic exposure
    // (MindVision), then its exposure and gain are taken over.
    void SlotAutoExposeTime();
    void SlotAutoExposeTimeTimeout();
    // "Restore": the camera's defaults after a yes, shown on the page.
    void SlotRestoreDefaultSettings();
    // "reordering": leaves this screen for the camera renumbering screen.
    void SlotTuneCamera();
    // "Reset Count": every camera's total and NG count and the camera-loss
    // count go to 0; recorded and written to count.txt.
    void ResetTotal();
    // "Change PWD": the typed password, confirmed, into the edit block.
    void ChangePwd();

public:
    // The date-time dialog of "Modify Time" (no parent; deleted with this
    // screen) and the two-second timer of "AutoExpos".
    class ModifyTimeWidget* modifyTimeWidget = nullptr;
    class QTimer* autoExposeTimer = nullptr;
    // Ends the process cleanly: stops the capture threads, closes the
    // databases, removes the video segments and semaphores and exits. After
    // "Exit", after a reboot or power-off that was only recorded because the
    // monitor does not run on the panel, and on a stop signal.
    // Tests replace it.
    static std::function<void(int status)> endProcess;
    // Runs "reboot" or "init 0" through the command runner. Off the panel,
    // where the command is only recorded, the process ends in its place
    // (endProcess): every way of the monitor that reboots or powers off the
    // machine ends here, after it has closed the databases.
    static void RestartMachine(const QString& command);

private:
    void ConnectSystemActions();
    void ConnectCameraAdjustment();
    void ConnectAdvancedActions();
    // The camera page's boxes from the edit block's fields of the current
    // camera (each box re-applies its value to the camera unless filling_
    // is set).
    void LoadCameraBoxes(bool withSpeed);

    // --- Network page: cards, host name, data network, reachability test
    // (wizardparawidget_network.cpp) ---
public:
    // Fills the network page from the link's edited card record: the cards
    // in name order (the first one shown) and the host name.
    void InitCntNetWidget();
    // Draws the network page's labels: the marked-card dot, the MAC of the
    // shown card and, while the data network is on, the host-name, status,
    // video-type and frame-rate labels.
    void PaintNetworkPage(QPainter& painter);
    // True while the reachability test runs.
    bool pingRunning() const { return pingRunning_; }

    // Mirror of "Connecting large data system".
    bool netUseFlag = false;
    // Set when the operator pressed "Connecting with this network card".
    bool cntNamePressed = false;
    // The MAC of the card shown, from the current record.
    QString netMac;
    // Status line of the reachability test.
    QString pingText;
    // Cards marked in "./cnt_net/u2rj45name.txt" (read once).
    QStringList markedCards;
    // The hosts file the host-name change starts from.
    QString systemHostsPath = QStringLiteral("/etc/hosts");
    // The public address the reachability test pings.
    static constexpr const char* kInternetAddress = "114.114.114.114";

public slots:
    void SlotCmbCard(int index);
    void SlotIpTimelyModify(QString text);
    void SlotMaskTimelyModify(QString text);
    void SlotWayTimelyModify(QString text);
    void SlotCBoxIsUseCntNet(int state);
    void SlotCntClick();
    void SlotCntName(int state);
    // "Test connection": gateway, internet and data server, on a worker
    // thread; the result lands in pingText.
    void SlotCheckPing();

signals:
    // The machine's cards were read again for the network page.
    void netCardsRefreshed();
    // The reachability test ended; pingText holds its result.
    void pingFinished();

private:
    // Stores an edited value (0 address, 1 netmask, 2 gateway) of the shown
    // card.
    void EditCardValue(int entry, const QString& text);
    // Reads the machine's cards and host name into the current record, off
    // the GUI thread.
    void RefreshNetCards();
    // False, after telling the operator, when the host name typed on the
    // network page cannot be used.
    bool CheckNetInput();
    void ShowNetworkGroup(bool show);
    // Set while SlotCmbCard loads the editors: what they report then is no
    // edit.
    bool loadingCard_ = false;
    bool pingRunning_ = false;
    // Set by SaveNetParam when it wrote "ls_hostname" and "ls_hosts".
    bool hostFilesWritten_ = false;
    // Counts the readings of the cards; a late one is dropped.
    int netCardsReading_ = 0;
    // --- end of the network page ---

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Shows a note in the shared box; logged instead while there is none.
    static void ShowNote(const QString& text);
    // Each page's part of the constructor and of DoChangePage.
    void BuildSystemPage(const SettingsMetrics& m);
    void BuildCameraPage(const SettingsMetrics& m);
    void BuildNetworkPage(const SettingsMetrics& m);
    void BuildIOPage(const SettingsMetrics& m);
    void BuildAdvancedPage(const SettingsMetrics& m);
    void BuildRecordPage(const SettingsMetrics& m);
    void ShowSystemPage();
    void ShowCameraPage();
    void ShowNetworkPage();
    void ShowIOPage();
    void ShowAdvancedPage();
    void ShowRecordPage();
    void FitRecordColumns();
    // The record page's part of the destructor: its model and connection.
    void CloseRecordBrowser();
    // The hardware viewer's button works.
    void ConnectHardwareButton();

    // Switches to an advanced page after the advanced login; a refused
    // login keeps the page shown.
    void ToAdvancedPage(int page);
    // Registers a control of a page; an object name for tests and logs.
    template <typename T> T* Add(int page, T* control, const char* name);
    void Bind(QWidget* control, ParamBinding::Kind kind, std::function<int32_t*(WizardPara&)> field);
    // A control that stays disabled: what it starts is not part of the
    // monitor yet.
    void Inactive(QWidget* control);
    // The camera page's field of the current camera.
    int32_t* CameraField(int32_t (&field)[8]) const;

    // The steps of accept().
    void ReadBack();
    void DeclineEdits();
    void SetUpChosenMode(bool* restartNote);
    void ApplyNetworkChange(int changes);
    void ApplyToDetection(const WizardPara& old);
    void FinishConfirmation();

    // --- Drawing, display mode, calibration and the screens opened from
    // here (wizardparawidget_display.cpp) ---
public slots:
    // "Simplely D" / "Completely D": the simple display keeps only the
    // camera's number boxes and buttons over the main window's view of the
    // current camera; the complete display brings the rest back.
    void SlotChangeShowMode();
    // "calibrate touch screen": asks for the number of points, runs the
    // calibration program with it and reboots.
    void SlotCalibration();
    // "Edit the cavity": leaves this screen for the cavity names, which
    // start again from the saved names and return here.
    void SlotShowEditcavityWidget();

public:
    // The dialog of SlotCalibration; no parent.
    class ChooseCaliNumWidget* calibrationDialog = nullptr;
    // One thing paintEvent draws in rect: a text or a separator line.
    struct PaintItem {
        enum Kind { Text, Line } kind;
        QRect rect;
        QString text;
        QColor color;
        int pixelSize;
    };
    // What paintEvent draws for a page below the title bar: its section
    // labels, field labels, unit notes and separators, placed at the
    // screen's 1920x1080 layout size (the painter shrinks them with the
    // screen, widgets/layoutscale.h).
    QList<PaintItem> PageItems(int page) const;

private:
    // Enables and connects the display-mode, calibration and cavity buttons
    // and creates the calibration dialog. "reordering" stays disabled for
    // camera families without serial numbers: their cameras cannot be bound
    // to slots.
    void ConnectDisplayButtons();
    // The controls the simple display hides; DoChangePage keeps them hidden
    // while it lasts and sets the display-mode button's caption.
    QList<QWidget*> SimpleDisplayHidden() const;
    void ApplyDisplayMode();
    void PaintTitleBar(class QPainter& painter);
    // Set while the calibration program runs.
    bool calibrating_ = false;
    // Set while the controls are filled from a parameter block: the camera
    // page's live slots then leave the edit block and the cameras alone.
    bool filling_ = false;
    // --- end of drawing and display mode ---

    ZuZeWizard* win_;
    bool multiDetection_;
    QList<ParamBinding> bindings_;
    QList<QWidget*> pageControls_[6];
    QList<QWidget*> inactive_;

    // --- Parameter groups, factory reset, program update and data export
    // (wizardparawidget_paragroups.cpp, wizardparawidget_transfer.cpp) ---
public:
    // Refills the group list from the folders of "./paraGroup" in name order
    // (item data: the position) and finds the selected group in it by name.
    void ParaGroupUpdateList();
    // True while a backup, restore, factory reset, update or export works on
    // its files; the buttons of these do nothing meanwhile.
    bool fileJobRunning() const { return fileJob_; }
    // Runs the update's file dialog and returns its result; unset, the
    // dialog runs modally. Tests answer the dialog here.
    static std::function<int(class QFileDialog&)> updateFileDialog;

public slots:
    // The group list's current entry: its name goes into the name edit.
    void SlotParaGroupChange(int index);
    // "Backup": confirms the settings, then saves the working set under the
    // name typed (a safe folder name), replacing a group of that name only
    // after a yes and only by a complete new one.
    void SlotParaGroupBackup();
    // "Restore": copies the current group aside and checks it, then puts it
    // in place of the working set, logs it and reboots.
    void SlotParaGroupRestore();
    // "Delete": removes the current group ("default" stays); the selected
    // group stays what it was.
    void SlotParaGroupDelete();
    // "restore factory set": places the factory package as the update
    // package and reboots.
    void SlotRestoreFactorySet();
    // "Export DT": copies the program directory to the USB drive, then
    // clears the unannotated detection images that were copied.
    void SlotExportData();
    // "Update PG": places a package chosen on the USB drive as the update
    // package and reboots.
    void SlotUpdateApp();

private:
    void ConnectParaGroups();
    void ConnectTransfer();
    // The selected group becomes name (stored by name and by position).
    void SelectParaGroup(const QString& name);
    // Finds the stored selected group's position in the list.
    void FindSelectedParaGroup();
    // Looks for the USB drive off the GUI thread; without one asks whether
    // to try again. found gets the drive; a "no" ends the file job.
    void LookForDrive(const std::function<void(const QString& drive)>& found);
    void UpdateWithDrive(const QString& drive);
    void ExportToDrive(const QString& drive);
    // Lets the disk settle ("sync", on a worker) and reboots; the file job
    // counts as running until then.
    void SyncAndReboot();

    bool fileJob_ = false;
};

template <typename T> T* WizardParaWidget::Add(int page, T* control, const char* name)
{
    control->setObjectName(QLatin1String(name));
    pageControls_[page].append(control);
    return control;
}
