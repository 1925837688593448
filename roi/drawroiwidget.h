#pragma once
// The ROI editing panel: the narrow column of buttons and combo boxes at one
// edge of the main screen while the operator edits the ROIs and templates of
// a detection, browses pictures or handles a latched alarm. It steers the
// camera views through the main window's editing state (current camera,
// detection being edited, draw tool, copy-area mode, view state) and saves
// the edits (SlotSaveData).

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

class CammerWidget;
class ColorButton;
class PasswordDialog;
struct TemplateSet;
class ComboBox;
class QVBoxLayout;
class ZuZeWizard;

class DrawROIWidget : public QWidget {
    Q_OBJECT
public:
    explicit DrawROIWidget(ZuZeWizard* parent);

    // Enters editing (view state 3) or the alarm review (view state 2);
    // page true opens on the ROI page.
    void Reset(bool page);
    // Leaves editing without saving.
    void Restart();
    // Selects item source of the source combo.
    void setSource(int source);
    // Refills the detection combo with n items "1st" .. (mode 4).
    void ChangeDetectNum(int n);
    // Lays the current page out.
    void SlotChangePage();
    // Loads the record picture of the camera and detection chosen in the
    // combos at the record index (OK or NG folder by okFolder).
    void LoadPic();
    // gTempTime := the modification time of the template file, or empty.
    void GetTempTIme(int camera, int detection, int index);
    // The detection Reset edits for the cycle's detection e, by machine
    // mode (outside an alarm review).
    int EntryDetection(int e) const;
    // The controls in layout order.
    QList<QWidget*> Controls() const;

    // Where a new template of a library goes. A library with a free slot
    // fills its lowest free slot (fresh). A full one replaces the template
    // whose file in folder is the oldest, leaving template0.bmp alone; only
    // files named template<number>.bmp count. A file numbered beyond the
    // library (the template count was lowered) is deleted instead
    // (removeFile, removedNumber) and the last slot is replaced. A folder
    // with no such file but template0.bmp replaces the last slot too.
    struct TemplateSlot {
        int slot = -1;
        bool fresh = false;
        QString removeFile; // file name in folder, empty for none
        int removedNumber = -1;
    };
    static TemplateSlot ChooseTemplateSlot(const TemplateSet& set, int templates, const QString& folder);
    // The numbers of the files template<number>.bmp in folder, by name.
    static QList<int> TemplateFileNumbers(const QString& folder);

public slots:
    void SlotShowHide();
    void SlotChangeSource(int source);
    void SlotChangeCamera(int index);
    void SlotChangeDetect(int d);
    void SlotReturn();
    void SlotSaveData();
    void SlotChangeOp();
    void SlotDrawRect();
    void SlotDrawCircle();
    void SlotDrawPloygn();
    void SlotDrawHand();
    void SlotCopyArea();
    void SlotDeleteROI();
    void SlotDeleteAllROI();
    void SlotNoCheckCur();
    void SlotReCheck();
    void SlotHelp();
    void SlotAutoChange();
    void SlotTempLast();
    void SlotTempNext();
    void SlotTempDeleteCur();
    void SlotTempDeleteAll();
    void SlotShowHideAlarmPoint();
    void SlotIgnoreAlarmPoint();
    void SlotDeleteIgnorePoint();
    void SlotAddTemp();

public:
    ZuZeWizard* win = nullptr;
    QVBoxLayout* layout = nullptr;
    // The record browser (OK Record, NG Record).
    QString recordName;
    QImage recordPicture;
    int recordCamera = 0;
    int recordDetect = 0;
    int recordCount = 0;
    int okFolder = 0;
    int recordIndex = 0;
    // 0 template page, 1 ROI page (Template source only).
    int page = 0;
    bool panelAtLeft = false;
    // The next switch to the Template source copies the working stores into
    // the editing stores once more.
    bool refreshOnTemplate = false;
    // The camera's templates changed since editing started.
    bool retrain[8] = {};
    // The panel's own password questions of "Don't Detect" and "Add As
    // Temp", made on first use.
    PasswordDialog* noCheckPassword = nullptr;
    PasswordDialog* addTempPassword = nullptr;
    // The camera's last save to PARAM.db failed: the next save writes its
    // store again even when nothing else changed.
    bool unsaved[8] = {};

    ComboBox* comboSource = nullptr;
    ComboBox* comboCamera = nullptr;
    ComboBox* comboDetect = nullptr;
    ColorButton* buttonSide = nullptr;
    ColorButton* buttonEnd = nullptr;
    ColorButton* buttonPage = nullptr;
    ColorButton* buttonRect = nullptr;
    ColorButton* buttonCircle = nullptr;
    ColorButton* buttonPolygon = nullptr;
    ColorButton* buttonGesture = nullptr;
    ColorButton* buttonCopy = nullptr;
    ColorButton* buttonDeleteRoi = nullptr;
    ColorButton* buttonDeleteAll = nullptr;
    ColorButton* buttonNoCheck = nullptr;
    ColorButton* buttonReCheck = nullptr;
    ColorButton* buttonHelp = nullptr;
    ColorButton* buttonAutoChange = nullptr;
    ColorButton* buttonPrevious = nullptr;
    ColorButton* buttonNext = nullptr;
    ColorButton* buttonDeleteTemp = nullptr;
    ColorButton* buttonShowIgnore = nullptr;
    ColorButton* buttonIgnore = nullptr;
    ColorButton* buttonDeleteIgnore = nullptr;
    ColorButton* buttonAddTemp = nullptr;

private:
    void FillDetectCombo();
    bool OneCamera() const;
    CammerWidget* CurrentView() const;
    // The built views of the open cameras.
    QList<CammerWidget*> OpenViews() const;
    // Working ROI stores, masks and ignore masks into the editor's copies.
    void CopyWorkingIntoEditing();
    void SelectEditedDetection();
    bool ToolAllowed() const;
    void StartTool(int tool);
    // Template templateIndex of the detection being edited on the current
    // camera into its display buffer (and grey buffer with colour).
    void ShowTemplate();
    // Previous (-1) or next (1) picture of the source shown.
    void StepPicture(int step);
    // Records, copies, saves and marks for retraining one changed camera.
    void SaveCamera(CammerWidget* v);
    // The panel's own password question (created on first use) when the
    // action's switch asks for one while password protection is off, else
    // the login check. True when a level was granted.
    bool ActionPassword(bool ownQuestion, PasswordDialog*& dialog);
    // The current camera is one camera whose last evaluation failed; else
    // the tip to switch to the alarm camera is shown.
    CammerWidget* AlarmCamera();
    // The alarm actions need the safety door opened since the last cycle
    // when that switch is on; else the tip is shown.
    bool DoorOpenedWhenNeeded();
    // The template library's network notices go out only while the link is
    // on, ready and its client connected.
    static bool LinkTakesNotices();
};
