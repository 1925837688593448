#pragma once
// The hardware-configuration viewer: shows, read-only, the description of
// the machine's hardware kept in "conf.txt" (first page) and "confnext.txt"
// (optional second page) of the program directory as a table of names and
// values. Both files are read once, when the viewer is built. It is opened
// from the settings screen's "read configuration" and returns there.
//
// File format: text lines in UTF-8; an empty line is skipped; any other line
// is split at tab characters into the name and, when there is a tab, the
// value (further parts are ignored). Every "_" is shown as a blank. A row
// without a value is a section heading, shown in cyan; other rows in yellow.
// The value of a row named "Count" is the number of cameras in use, not the
// file's.

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class ColorButton;
class QGridLayout;
class QLabel;
class ZuZeWizard;

class HardwareConfigurationWidget : public QWidget {
    Q_OBJECT
public:
    using Rows = QList<QPair<QString, QString>>;

    explicit HardwareConfigurationWidget(ZuZeWizard* parent);

    // The rows of a configuration file, in file order, with "_" made
    // blanks. False, with no rows, when the file cannot be opened.
    static bool ReadConfiguration(const QString& path, Rows& rows);
    // The rows of "conf.txt"; an unreadable file gives none.
    void loadConfiguration(Rows& rows);
    // The rows of "confnext.txt"; false when it cannot be opened.
    bool loadConfigurationnext(Rows& rows);

    // 1 or 2.
    int currentPage = 1;
    QWidget* page1 = nullptr;
    QWidget* page2 = nullptr; // null without "confnext.txt"
    // The value label of the first page's "Count" row, or null.
    QLabel* countLabel = nullptr;
    ColorButton* confirmButton1 = nullptr;
    ColorButton* nextButton1 = nullptr;
    ColorButton* confirmButton2 = nullptr;
    ColorButton* nextButton2 = nullptr;

public slots:
    // The other page.
    void slotNextpage();
    // Back to the settings screen.
    void slotConfirm();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Adds one label pair per row to grid; returns the "Count" value label
    // when wanted and present.
    QLabel* AddRows(QGridLayout* grid, const Rows& rows, bool wantCount);
    QWidget* MakePage(ColorButton*& confirm, ColorButton*& next);

    ZuZeWizard* win_;
    int fontPx_;
};
