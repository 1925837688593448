#pragma once
// The help viewer: a full-screen widget that shows one help page at a time.
// Each page is one PNG picture made for a screen of 1024 x 768, drawn
// unscaled at the top-left corner on screens up to 1,024 pixels wide; on a
// wider screen it is scaled to fill the viewer as far as its shape allows,
// centred. Four buttons on a gray band page through them. The pages
// come from "./help/" in Simplified Chinese and from "./help-en/" in the
// other languages, chosen and loaded once when the viewer is built.
//
// The page shown is the process-wide gHelpC, which keeps its value while the
// viewer is hidden, so that it reopens on the page last shown. Page 6 is the
// help on alarms.

#include <QList>
#include <QPixmap>
#include <QWidget>

class ColorButton;

class HelpWidget : public QWidget {
    Q_OBJECT
public:
    // The page that "Alarm" shows.
    static constexpr int kAlarmPage = 6;
    // Pages beyond this many are not loaded.
    static constexpr int kMaxPages = 50;

    explicit HelpWidget(QWidget* parent);

    // The folder of the pages for a language: "./help-en/" unless it is
    // Simplified Chinese (0).
    static QString PageFolder(int language);
    // The picture files of folder, in the order they are shown: readable
    // "*.png" files sorted by name as text, at most kMaxPages.
    static QStringList PageFiles(const QString& folder);

    int PageCount() const { return int(files_.size()); }

    // Where a page of this size is drawn in a viewer of this size: at the
    // top-left corner, unscaled, or, when scaled, as large as fits with its
    // shape kept, centred.
    static QRect PagePlace(const QSize& page, const QSize& viewer, bool scale);

    // "pre step", "next step", "Alarm", "Return", left to right.
    ColorButton* lastButton = nullptr;
    ColorButton* nextButton = nullptr;
    ColorButton* alarmButton = nullptr;
    ColorButton* returnButton = nullptr;

public slots:
    // The page before, from the first page to the last. From a page that
    // does not exist it goes to the last one.
    void SlotLast();
    // The next page, from the last page to the first.
    void SlotNext();
    void SlotAlarm();
    void SlotReturn();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The page at index, read from its file the first time it is shown: the
    // viewer is made at every start and seldom opened.
    const QPixmap& Page(int index);

    QStringList files_; // the pages' files, folder included
    QList<QPixmap> pages_; // a page not read yet is null
    QList<bool> read_;
};
