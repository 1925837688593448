#pragma once
// The multi-detection I/O settings: how many detections a moulding cycle
// runs (2 to 8), up to eight trigger rows each with the input that starts
// its detections and its cut mode, which detections belong to which row, and
// whether the detections may run out of order. The settings screen owns the
// screen and shows it over its input-output page; Confirm writes the set-up
// into the edit block, and the settings' own Confirm makes it live.
//
// The rules live in a plain model (MultiDetectSetup) that every change
// updates in one pass; the rows mirror it afterwards with their signals
// blocked, so no rule runs again half-way through another.

#include <QString>
#include <QWidget>

class CheckBox;
class ColorButton;
class ComboBox;
class IOWidget;
class QLabel;
class WizardParaWidget;
struct WizardPara;

// The set-up the screen edits.
//
// Inputs: row r offers the input choices from its first offered input (0
// for row 0, the choice of row r - 1 otherwise) to count - 1, so the choices
// never decrease from row to row; two rows may share an input.
//
// Assignments: each detection belongs to at most one row. A detection k in
// row r forbids, in every earlier row, detections k and later, and in every
// later row, detections k and earlier; so each row owns one run of
// detections and the runs follow the row order. A forbidden box cannot be
// checked.
struct MultiDetectSetup {
    MultiDetectSetup();

    int count = 2; // detections, 2 to 8
    int detRow[8]; // row of detection k, -1 none
    int rowInput[8]; // input choice of row r (index into TriginNo)
    int rowFirst[8]; // first input row r offers
    int cutMode[8]; // CutMode of row r, 0 to 5
    bool allowed[8][8]; // [row][detection]: the box may be checked
    int notSequential = 0;

    // Takes the set-up of a parameter block. Values outside their ranges
    // (a damaged PARAM.db) are replaced: count 2, input 0, cut mode 0, row
    // none; an assignment that breaks the row order is dropped (the earlier
    // detection keeps its row).
    void Load(const WizardPara& p);
    // Writes all eight rows and detections, whatever the count.
    void Store(WizardPara& p) const;

    // A new count: choices above it come down to its last input, and every
    // assignment of a detection or to a row from the count on is dropped.
    void SetCount(int n);
    // Row r's input choice; every later row follows when it was below it.
    void SetInput(int row, int choice);
    void SetCutMode(int row, int mode);
    // Checks (on) or unchecks the box of detection k in row r. False, and
    // nothing changed, when the box is outside the count or forbidden.
    bool SetAssigned(int row, int k, bool on);
    // Every detection without a row, every box allowed.
    void Clear();

    bool Checked(int row, int k) const { return k >= 0 && k < 8 && detRow[k] == row && row >= 0; }
    // The last detection has a row: the set-up may be confirmed.
    bool Complete() const { return detRow[count - 1] != -1; }

private:
    void Offer();
    void Restrict();
};

// One trigger row: the input combo, the detection boxes and the cut-mode
// combo, left to right.
class IOCheckComBO : public QWidget {
    Q_OBJECT
public:
    IOCheckComBO(IOWidget* owner, int row, const QString& label, QWidget* parent);

    // Refills the input combo with inputs first to count - 1 (signals
    // blocked), selects the row's choice and shows boxes 0 to count - 1.
    void SetIONum(int count, int first);
    // The cascade from the row above: first becomes the first offered input.
    void updateTriginCombo(int first);
    // Allowed: checkable, yellow text. Not allowed: unchecked, then not
    // checkable, gray text. Signals blocked.
    void setCheckdisable(int box, bool allowed);
    // Checks or unchecks a box, signals blocked.
    void setCheckComboStatus(int box, bool checked);
    // Selects the cut mode, signals blocked.
    void setCutMode(int mode);
    // Refreshes the input names and the box names.
    void resetName();

    QLabel* label = nullptr; // none on the I/O settings screen
    ComboBox* inputCombo = nullptr;
    ComboBox* cutCombo = nullptr;
    CheckBox* boxes[8] = {};
    IOWidget* owner;
    int row;
    int trigin = 0; // the input choice shown
    int firstInput = 0;

signals:
    void changeTrigin(int row, int input);
    void clickeCheckBox(int row, int box, int state);
    void changeCutMode(int row, int mode);

public slots:
    void SlotChangeTrigin(int entry);
    void SlotChangeCutMode(int entry);
    void Slotclick0(int state);
    void Slotclick1(int state);
    void Slotclick2(int state);
    void Slotclick3(int state);
    void Slotclick4(int state);
    void Slotclick5(int state);
    void Slotclick6(int state);
    void Slotclick7(int state);

private:
    void Click(int box, int state);
    int count_ = 2;
};

class IOWidget : public QWidget {
    Q_OBJECT
public:
    explicit IOWidget(WizardParaWidget* parent);

    // Fills the screen from a parameter block: the set-up and the names.
    void initIOWidget(const WizardPara& p);
    // Shows the model on every row.
    void ResetOutput();

    // Entry names: the standard name of an input choice (input slot) and of
    // the output that detection box k drives with the current count. A
    // stored name index outside its table shows the terminal's label.
    QString InputName(int choice) const;
    QString DetectionOutputName(int k) const;

    ComboBox* countCombo = nullptr;
    ColorButton* resetButton = nullptr;
    ColorButton* confirmButton = nullptr;
    IOCheckComBO* rows[8] = {};
    CheckBox* notSequentialBox = nullptr;
    WizardParaWidget* settings;
    MultiDetectSetup setup;
    // The standard name chosen for each input slot (index into gInName) and
    // output slot (into gOutName); the custom names screen sets them.
    int inNameIdx[8] = {};
    int outNameIdx[8] = {};

public slots:
    // Confirm: refuses (row 512) while the last detection has no row;
    // otherwise writes the set-up into the edit block, hides the screen and
    // lets the settings screen show the new count.
    void accept();
    // Reset: no detection belongs to a row.
    void reset();
    void SlotChangeDetectNum(int entry);
    void SlotChangeTrigin(int row, int input);
    void SlotClickCheckBox(int row, int box, int state);
    void SlotChangeCutMode(int row, int mode);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Each opening shows the edit block, so a set-up the settings did not
    // take is not shown again.
    void showEvent(QShowEvent* event) override;
};
