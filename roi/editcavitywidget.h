#pragma once
// The cavity names: up to 16 cavities per camera, whose names label the
// cavity check boxes of each camera view and the cavity line the view draws.
// The screen edits the names of one camera at a time. CavityDatabase.db keeps
// the committed names (CavityName_table) and a working copy
// (TempSave_table) that collects the edits of every camera until Confirm
// commits them all or Cancel drops them; opening the screen (init) starts the
// working copy afresh from the committed names.
//
// A row holds a camera's 16 names in cavity order, separated by single
// blanks. An empty name keeps its place (two blanks in a row); a blank inside
// a name is stored as a no-break space, so the name stays one word and comes
// back with its blank. Rows with fewer names leave the rest empty, further
// names are ignored.
//
// The committed names are read when the database is set up and whenever
// they change, and kept: the camera views ask for them on every repaint.

#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QWidget>

class ColorButton;
class ComboBox;
class Edit;
class QGridLayout;
class QLabel;
class ZuZeWizard;

class EditCavitywidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCavities = 16;
    static constexpr int kCameras = 8;

    // A window of its own over the main window, without frame decorations.
    explicit EditCavitywidget(ZuZeWizard* parent);
    // Closes the connection (only tests end the screen).
    ~EditCavitywidget() override;

    // Opens "CavityDatabase.db" and creates a missing table with the default
    // names of every camera; a table that is there keeps its rows, and a
    // camera row missing from it gets the defaults. Reads the committed
    // names. False when the file does not open or a statement failed.
    bool Databaseinit();
    // Resets the working copy from the committed names, relabels the cavity
    // check boxes of every open camera and loads the current camera's
    // working names into the edits.
    void init();
    // The committed name of cavity 0..15 of camera 0..numCamera-1; empty for
    // any other camera or cavity.
    QString getResult(int camera, int cavity) const;

    // A stored row from 16 names, and the 16 names of a stored row.
    static QString JoinNames(const QStringList& names);
    static QStringList SplitNames(const QString& row);
    // The default names: rows 460-467 and 596-603 in Simplified Chinese.
    static QStringList DefaultNames();

public slots:
    // The camera combo: stores the edits of the current camera in the
    // working copy and loads camera c. When the edits cannot be stored the
    // operator is told and the current camera stays.
    void SlotChangeCam(int c);
    // Confirm: stores the edits, commits the working names of every camera,
    // relabels the check boxes and returns to the return screen. When the
    // names cannot be saved the operator is told and the screen stays open
    // with the edits.
    void Accept();
    // Cancel: back to the return screen; the edits are dropped at the next
    // init.
    void Reject();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The working names of the current camera into the edits.
    void changeCamera();
    // Copies every camera's row of table from into table to (one
    // transaction) and relabels the open cameras' check boxes with them.
    bool Initialize(const QString& from, const QString& to);
    // The 16 edits into the current camera's working row.
    bool storeEdits();
    // The row of a camera in a table; false when there is none or the read
    // failed.
    bool readRow(const QString& table, int camera, QString* row);
    bool writeRow(const QString& table, int camera, const QString& row);
    void relabel(int camera, const QStringList& names);
    void showSaveFailure();
    // Hides the screen and shows the return screen.
    void leave();

public:
    ZuZeWizard* win;
    // Shown again when the screen closes: the settings screen that opens it.
    QPointer<QWidget> returnScreen;
    Edit* nameEdit[kCavities] = {};
    QLabel* nameLabel[kCavities] = {};
    ColorButton* confirmButton = nullptr;
    ColorButton* cancelButton = nullptr;
    ComboBox* cameraCombo = nullptr;
    QGridLayout* grid = nullptr;
    QSqlDatabase db;
    // The working names of the camera being edited, as last read.
    QStringList editNames;
    const QString committedTable = QStringLiteral("CavityName_table");
    const QString workingTable = QStringLiteral("TempSave_table");
    int currentCamera = 0;

private:
    // The committed names of the eight camera slots.
    QStringList committed_[kCameras];
};
