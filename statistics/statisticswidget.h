#pragma once
// The statistics screen: the hourly OK and NG counts of one production day,
// the live day or an archived one, for every camera and all cameras together
// and for every detection and all detections together, with the morning,
// night and day totals, the NG rate and two hourly bar charts; and the export
// of the statistics workbook to the USB drive.
//
// Everything here runs on the GUI thread. The screen reads counts only
// through the store's display record (getCount, getRes) and fills it with
// setFindCount. The workbook is written on a worker thread of the screen's
// own, which reports back by a queued call, so the detection loop never
// waits for it.

#include "statistics/myxls.h"

#include <QList>
#include <QTabWidget>
#include <QThreadPool>
#include <QWidget>

class ColorButton;
class Histogram;
class QLabel;
class QListWidget;
class QListWidgetItem;

// The NG rate of a day as the screen shows it: NG x 100 / (OK + NG) with 4
// significant digits and "%"; "0%" for a day without results.
QString NgRateText(int ok, int ng);

// The page of one camera (0 to 7, 8 all cameras) and detection (0 to 7, 8
// all detections).
class CameraStatisticsWidget : public QWidget {
    Q_OBJECT
public:
    CameraStatisticsWidget(int camera, int detection, QWidget* parent);

    // Re-reads every value and both charts from the store.
    void updateData();

    Histogram* morningChart;
    Histogram* nightChart;
    QLabel* morningOk;
    QLabel* morningNg;
    QLabel* nightOk;
    QLabel* nightNg;
    QLabel* dayTotal;
    QLabel* dayNg;
    QLabel* ngRate;
    const int detection;
    const int camera;

protected:
    // Switching tabs refreshes the page.
    void showEvent(QShowEvent* event) override;
};

// The tabs of one camera: tab 0 all detections, tab i detection i - 1, named
// after the detections of the machine mode.
class CamereaTabWidget : public QTabWidget {
    Q_OBJECT
public:
    CamereaTabWidget(int camera, QWidget* parent);

    // updateData() of the current tab's page.
    void updateData();

    QList<CameraStatisticsWidget*> pages; // tab i shows detection (i + 8) mod 9
    const int camera;
};

class StatisticsWidget : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsWidget(QWidget* parent = nullptr);
    ~StatisticsWidget() override;

    // Rebuilds the day list (the live day, then the archived days newest
    // first) and shows the live day. The store calls it when a production
    // day closes.
    void updateList();
    // After a count: while the live day is selected, shows the live counts
    // on the current page.
    void checkUpdate();

    // True while a workbook export is under way.
    bool isExporting() const { return exporting; }

    QTabWidget* cameraTabs;
    QList<CamereaTabWidget*> tabs; // tab i shows camera (i + 8) mod 9
    QListWidget* dayList;
    ColorButton* returnButton;
    ColorButton* exportButton;

public slots:
    // Loads the selected day into the display record and refreshes the
    // current camera tab. An archive that does not open leaves the day shown
    // before.
    void UpdateRecord(QListWidgetItem* item);
    // "Return": hides the screen.
    void SlotConfirm();
    // "Export DT": asks, finds the USB drive and exports the workbook.
    void SlotExportData();

signals:
    // An export has ended and its message was answered.
    void exportFinished(XlsExport result);

protected:
    void showEvent(QShowEvent* event) override;

private:
    CamereaTabWidget* currentTab() const;
    // Runs the export on the worker; finishExport takes its result.
    void startExport();
    void finishExport(XlsExport result);

    QThreadPool exportWorker;
    bool exporting = false;
};
