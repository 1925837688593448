// The help viewer: which pictures it takes and in which order, paging with
// wrap-around for no, three and sixty pictures (never dividing by zero or
// drawing a page that does not exist), the folder per language, the page
// scaled to a large screen, and the help buttons of the running monitor that
// open it.

#include "support/programdir.h"
#include "support/simcameras.h"
#include "support/startupfixture.h"
#include "support/testmain.h"
#include "support/toolkitfixture.h"

#include "app/lanstr.h"
#include "inspection/cyclecalls.h"
#include "inspection/indexbutton.h"
#include "inspection/mojuwizard.h"
#include "roi/drawroiwidget.h"
#include "roi/editorstate.h"
#include "settings/helpwidget.h"
#include "widgets/colorbutton.h"
#include "widgets/modalscript.h"

#include <QImage>
#include <QTest>

#include <memory>

namespace {

// A picture of one colour, telling pages apart by their red value.
QImage PagePicture(int page)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(QColor(page % 256, 200, 40));
    return image;
}

bool WritePages(const QString& folder, const QStringList& names)
{
    QDir().mkpath(folder);
    for (int i = 0; i < names.size(); ++i) {
        if (!PagePicture(i).save(folder + QLatin1Char('/') + names[i], "PNG"))
            return false;
    }
    return true;
}

// "0.png", "1.png", ... "n-1.png" written in that order.
QStringList Numbered(int n)
{
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << QStringLiteral("%1.png").arg(i);
    return names;
}

} // namespace

class TestHelpWidget : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pageFiles_data();
    void pageFiles();
    void paging_data();
    void paging();
    void folderByLanguage_data();
    void folderByLanguage();
    void pageFillsTheViewer_data();
    void pageFillsTheViewer();
    void helpButtonsOpenTheViewer();
    void programDirectoryHasPages();

private:
    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<ToolkitFixture> toolkit_;
};

void TestHelpWidget::init()
{
    dir_ = std::make_unique<ProgramDir>();
    QVERIFY(dir_->isValid());
    gHelpC = 0;
}

void TestHelpWidget::cleanup()
{
    toolkit_.reset();
    dir_.reset();
    gHelpC = 0;
}

void TestHelpWidget::pageFiles_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("pages");

    QTest::newRow("none") << QStringList() << QStringList();
    QTest::newRow("by name as text")
        << QStringList { "2.png", "10.png", "1.png", "b.png", "A.png" }
        << QStringList { "1.png", "10.png", "2.png", "A.png", "b.png" };
    QTest::newRow("only png files")
        << QStringList { "a.png", "b.jpg", "c.PNG.txt", "d.png" } << QStringList { "a.png", "d.png" };
    QStringList sixty;
    for (int i = 0; i < 60; ++i)
        sixty << QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0'));
    QTest::newRow("sixty: the first fifty") << sixty << sixty.mid(0, 50);
}

void TestHelpWidget::pageFiles()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, pages);

    const QString folder = dir_->filePath(QStringLiteral("help"));
    QVERIFY(QDir().mkpath(folder));
    for (const QString& file : files)
        QVERIFY(dir_->writeFile(QStringLiteral("help/") + file, "x"));
    // A folder is no page.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/0.png")));
    QCOMPARE(HelpWidget::PageFiles(folder + QLatin1Char('/')), pages);
}

void TestHelpWidget::paging_data()
{
    QTest::addColumn<int>("pictures");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("shown"); // the picture drawn, -1 none

    QTest::newRow("none, next") << 0 << 0 << "next" << 0 << -1;
    QTest::newRow("none, pre") << 0 << 0 << "last" << 0 << -1;
    QTest::newRow("none, alarm") << 0 << 0 << "alarm" << 6 << -1;
    QTest::newRow("none, next from the alarm page") << 0 << 6 << "next" << 0 << -1;
    QTest::newRow("none, pre from the alarm page") << 0 << 6 << "last" << 0 << -1;
    QTest::newRow("three, next") << 3 << 0 << "next" << 1 << 1;
    QTest::newRow("three, next from the last") << 3 << 2 << "next" << 0 << 0;
    QTest::newRow("three, pre from the first") << 3 << 0 << "last" << 2 << 2;
    QTest::newRow("three, pre") << 3 << 2 << "last" << 1 << 1;
    QTest::newRow("three, alarm page does not exist") << 3 << 0 << "alarm" << 6 << -1;
    QTest::newRow("three, next from a page that does not exist") << 3 << 6 << "next" << 1 << 1;
    QTest::newRow("three, pre from a page that does not exist") << 3 << 6 << "last" << 2 << 2;
    QTest::newRow("sixty, next from 49") << 60 << 49 << "next" << 0 << 0;
    QTest::newRow("sixty, pre from 0") << 60 << 0 << "last" << 49 << 49;
    QTest::newRow("sixty, alarm") << 60 << 12 << "alarm" << 6 << 6;
}

void TestHelpWidget::paging()
{
    QFETCH(int, pictures);
    QFETCH(int, from);
    QFETCH(QString, button);
    QFETCH(int, to);
    QFETCH(int, shown);

    // Numbered so that name order and page order agree ("00" to "59").
    QStringList names;
    for (int i = 0; i < pictures; ++i)
        names << QStringLiteral("%1.png").arg(i, 2, 10, QLatin1Char('0'));
    QVERIFY(WritePages(dir_->filePath(QStringLiteral("help-en")), names));
    toolkit_ = std::make_unique<ToolkitFixture>(800, 600, 1);
    HelpWidget help(toolkit_->win);
    QCOMPARE(help.PageCount(), qMin(pictures, 50));
    QCOMPARE(help.geometry(), QRect(0, 0, 800, 600));

    gHelpC = from;
    ColorButton* pressed = button == QLatin1String("next") ? help.nextButton
        : button == QLatin1String("last")                  ? help.lastButton
                                                           : help.alarmButton;
    pressed->click();
    QCOMPARE(gHelpC, to);

    const QImage drawn = help.grab().toImage();
    // The gray band behind the buttons, to its far corner.
    QCOMPARE(drawn.pixelColor(354, 39), QColor(160, 160, 164));
    QCOMPARE(drawn.pixelColor(350, 2), QColor(160, 160, 164));
    // Inside a picture's area, below the band.
    const QColor inside = drawn.pixelColor(380, 280);
    if (shown < 0)
        QCOMPARE(inside, QColor(Qt::black));
    else
        QCOMPARE(inside, PagePicture(shown).pixelColor(0, 0));
    // Beyond the picture.
    QCOMPARE(drawn.pixelColor(600, 400), QColor(Qt::black));

    help.show();
    help.returnButton->click();
    QVERIFY(help.isHidden());
    QCOMPARE(gHelpC, to);
}

void TestHelpWidget::folderByLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pages");

    QTest::newRow("Simplified Chinese, small screen") << 0 << 800 << 2;
    QTest::newRow("English, small screen") << 1 << 800 << 3;
    QTest::newRow("Traditional Chinese, wide screen") << 2 << 1920 << 3;
}

void TestHelpWidget::folderByLanguage()
{
    QFETCH(int, language);
    QFETCH(int, width);
    QFETCH(int, pages);

    QVERIFY(WritePages(dir_->filePath(QStringLiteral("help")), Numbered(2)));
    QVERIFY(WritePages(dir_->filePath(QStringLiteral("help-en")), Numbered(3)));
    toolkit_ = std::make_unique<ToolkitFixture>(width, width > 1024 ? 1080 : 600, language);
    HelpWidget help(toolkit_->win);
    QCOMPARE(help.PageCount(), pages);
    QCOMPARE(HelpWidget::PageFolder(language), language == 0 ? QStringLiteral("./help/") : QStringLiteral("./help-en/"));
    QCOMPARE(help.lastButton->text(), LanStr(339));
    QCOMPARE(help.nextButton->text(), LanStr(340));
    QCOMPARE(help.alarmButton->text(), LanStr(146));
    QCOMPARE(help.returnButton->text(), LanStr(58));
    const bool large = width > 1024;
    QCOMPARE(help.returnButton->geometry(), large ? QRect(475, 5, 150, 60) : QRect(265, 5, 80, 30));
    // The band reaches (629, 69) on a wide screen.
    const QImage drawn = help.grab().toImage();
    QCOMPARE(drawn.pixelColor(large ? 629 : 354, large ? 69 : 39), QColor(160, 160, 164));
    // Beside the band the page shows; on a wide screen the page, scaled to
    // the screen's height, leaves a dark margin at the left.
    QCOMPARE(drawn.pixelColor(large ? 630 : 355, 10), PagePicture(0).pixelColor(0, 0));
    QCOMPARE(
        drawn.pixelColor(10, large ? 70 : 40), large ? QColor(Qt::black) : PagePicture(0).pixelColor(0, 0));
}

void TestHelpWidget::pageFillsTheViewer_data()
{
    QTest::addColumn<QSize>("viewer");
    QTest::addColumn<QRect>("page"); // where the 1024 x 768 page is drawn

    QTest::newRow("1024x768: as it is") << QSize(1024, 768) << QRect(0, 0, 1024, 768);
    QTest::newRow("800x600: as it is, from the corner") << QSize(800, 600) << QRect(0, 0, 1024, 768);
    QTest::newRow("1920x1080: the screen's height") << QSize(1920, 1080) << QRect(240, 0, 1440, 1080);
    QTest::newRow("1280x1024: the screen's width") << QSize(1280, 1024) << QRect(0, 32, 1280, 960);
    QTest::newRow("1366x768: centred") << QSize(1366, 768) << QRect(171, 0, 1024, 768);
    QTest::newRow("1280x800: the screen's height") << QSize(1280, 800) << QRect(107, 0, 1066, 800);
}

void TestHelpWidget::pageFillsTheViewer()
{
    QFETCH(QSize, viewer);
    QFETCH(QRect, page);

    // A page of the build's size, its bottom-right corner marked.
    const QColor body(30, 60, 90);
    const QColor corner(250, 120, 0);
    QImage picture(1024, 768, QImage::Format_RGB32);
    picture.fill(body);
    for (int y = 768 - 64; y < 768; ++y)
        for (int x = 1024 - 64; x < 1024; ++x)
            picture.setPixelColor(x, y, corner);
    QDir().mkpath(dir_->filePath(QStringLiteral("help-en")));
    QVERIFY(picture.save(dir_->filePath(QStringLiteral("help-en/00.png")), "PNG"));
    toolkit_ = std::make_unique<ToolkitFixture>(viewer.width(), viewer.height(), 1);
    HelpWidget help(toolkit_->win);
    QCOMPARE(help.size(), viewer);

    const QImage drawn = help.grab().toImage();
    const QRect shown = page & QRect(QPoint(0, 0), viewer);
    QCOMPARE(drawn.pixelColor(shown.center()), body);
    if (shown == page)
        QCOMPARE(drawn.pixelColor(page.bottomRight() - QPoint(3, 3)), corner);
    // The screen beside and below the page stays dark.
    if (page.left() > 0) {
        QCOMPARE(drawn.pixelColor(page.left() - 2, page.center().y()), QColor(Qt::black));
        QCOMPARE(drawn.pixelColor(page.right() + 2, page.center().y()), QColor(Qt::black));
    }
    if (page.bottom() < viewer.height() - 1)
        QCOMPARE(drawn.pixelColor(page.center().x(), page.bottom() + 2), QColor(Qt::black));
}

void TestHelpWidget::helpButtonsOpenTheViewer()
{
    QCOMPARE(dir_->createDatabases(), QString());
    QVERIFY(WritePages(dir_->filePath(QStringLiteral("help")), Numbered(8)));
    SimCameras cameras;
    StartupFixture startup;
    QVERIFY(startup.boardIsValid());
    ModalScript::instance().queueAnswer(0); // no cameras: do not clear the bindings
    ZuZeWizard* win = startup.start();
    HelpWidget* help = win->helpWidget;
    QVERIFY(help != nullptr);
    QVERIFY(help->isHidden());
    QCOMPARE(help->PageCount(), 8);
    win->show();

    // The side menu's help opens it on the page last shown.
    gHelpC = 3;
    win->indexButton->show();
    win->indexButton->helpButton->click();
    QVERIFY(help->isVisible());
    QCOMPARE(gHelpC, 3);
    // Above the screens made after it.
    QWidget* top = win->childAt(win->width() - 5, win->height() / 2);
    QVERIFY(top == help || help->isAncestorOf(top));
    help->returnButton->click();
    QVERIFY(help->isHidden());

    // The ROI editing panel's help opens the alarm page.
    win->drawROIWidget->buttonHelp->click();
    QVERIFY(help->isVisible());
    QCOMPARE(gHelpC, HelpWidget::kAlarmPage);

    // A latched alarm takes it away.
    CycleLink().hideScreens();
    QVERIFY(help->isHidden());
}

void TestHelpWidget::programDirectoryHasPages()
{
    // The build draws the pages of both folders, the alarm page among them,
    // in the language of their folder.
    const QString program = QStringLiteral(MONITOR_PROGRAM_DIR);
    QImage alarm[2];
    for (int lan = 0; lan < 2; ++lan) {
        const QString folder = program + QLatin1Char('/') + HelpWidget::PageFolder(lan);
        const QStringList pages = HelpWidget::PageFiles(folder);
        QVERIFY2(pages.size() > HelpWidget::kAlarmPage, qPrintable(folder));
        for (const QString& page : pages) {
            const QImage image(folder + page);
            QVERIFY2(!image.isNull(), qPrintable(page));
            QCOMPARE(image.size(), QSize(1024, 768));
        }
        alarm[lan] = QImage(folder + pages.at(HelpWidget::kAlarmPage));
    }
    QVERIFY(alarm[0] != alarm[1]);
}

MONITOR_TEST_MAIN(TestHelpWidget)

#include "tst_helpwidget.moc"
