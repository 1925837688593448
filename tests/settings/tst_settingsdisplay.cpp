// The settings screen's own drawing, its simple display, the touch
// calibration and the cavity names opened from it: what the simple display
// hides and brings back, what each page paints and that its labels stand
// clear of the controls and fit on both screen classes in the three
// languages, the calibration program run with the chosen number of points
// before the reboot, and the cavity names started afresh from the saved
// names and returning to the settings.

#include "support/parascreencase.h"
#include "support/programdir.h"
#include "support/simcameras.h"
#include "support/startupfixture.h"
#include "support/testmain.h"
#include "support/toolkitfixture.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cammerwidget.h"
#include "inspection/mojuwizard.h"
#include "platform/commandrunner.h"
#include "platform/kolv.h"
#include "roi/editcavitywidget.h"
#include "settings/wizardparawidget.h"
#include "widgets/checkbox.h"
#include "widgets/choosecalinumwidget.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/edit.h"
#include "widgets/editbox.h"
#include "widgets/modalscript.h"
#include "widgets/toolkitstyle.h"

#include <QFontMetrics>
#include <QTest>

#include <memory>

namespace {

// What the simple display keeps of the camera page.
const QStringList kSimpleBasic { "showMode", "switchCamera", "restoreCamera", "autoExpose", "exposure",
    "gain" };
const QStringList kSimpleFactory { "clarity", "truth", "gamma" };

QString OneLine(QString text)
{
    return text.remove(QLatin1Char('\n')).simplified();
}

constexpr QRgb kUnpainted = qRgb(255, 0, 255);

// What the screen's own paintEvent draws, on a colour it never uses.
QImage Painted(QWidget* screen)
{
    QImage image(screen->size(), QImage::Format_RGB32);
    image.fill(kUnpainted);
    screen->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

bool HasColour(const QImage& image, const QRect& area, QRgb colour)
{
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (image.pixel(x, y) == colour)
                return true;
        }
    }
    return false;
}

} // namespace

class TestSettingsDisplay : public QObject, private ParaScreenCase {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void simpleDisplay_data();
    void simpleDisplay();
    void simplePaintsNoBackgroundAndNoTitle_data();
    void simplePaintsNoBackgroundAndNoTitle();
    void pageLabels_data();
    void pageLabels();
    void labelsStandClear_data();
    void labelsStandClear();
    void calibration_data();
    void calibration();
    void simpleDisplayShowsTheCameraBehind();
    void cavityNamesOpenAndReturn();

private:
    // The screen on the height of its screen class, at its own size.
    void Build(int width, int lan, int mode);
};

void TestSettingsDisplay::init()
{
    QVERIFY(makeDir());
}

void TestSettingsDisplay::cleanup()
{
    closeScreen();
    CommandRunner::instance().resetScript();
    CommandRunner::instance().clearRecorded();
    dir_.reset();
}

void TestSettingsDisplay::Build(int width, int lan, int mode)
{
    ParaScreenCase::Build(width, width > 1024 ? 1080 : 600, lan, mode);
    screen_->resize(screen_->size());
}

void TestSettingsDisplay::simpleDisplay_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("factory");
    QTest::newRow("small") << 800 << 0;
    QTest::newRow("small, factory parameters") << 800 << 1;
    QTest::newRow("large, factory parameters") << 1920 << 1;
}

void TestSettingsDisplay::simpleDisplay()
{
    QFETCH(int, width);
    QFETCH(int, factory);
    Build(width, 1, 0);
    bak_.factory_param = factory;
    toolkit_->win->show();
    screen_->show();
    screen_->SlotToCamera();
    QCOMPARE(OneLine(screen_->showModeButton->text()), OneLine(LanStr(300)));

    screen_->showModeButton->click();
    QVERIFY(screen_->simpleDisplay);
    QCOMPARE(OneLine(screen_->showModeButton->text()), OneLine(LanStr(299)));
    QCOMPARE(Visible(), Sorted(kSimpleBasic + (factory ? kSimpleFactory : QStringList())));
    for (ColorButton* tab : screen_->tabButtons)
        QVERIFY(tab->isHidden());
    QVERIFY(screen_->confirmButton->isHidden());
    // A page refresh keeps the simple display.
    screen_->DoChangePage();
    QVERIFY(screen_->confirmButton->isHidden());
    QCOMPARE(Visible(), Sorted(kSimpleBasic + (factory ? kSimpleFactory : QStringList())));

    screen_->showModeButton->click();
    QVERIFY(!screen_->simpleDisplay);
    QCOMPARE(OneLine(screen_->showModeButton->text()), OneLine(LanStr(300)));
    QCOMPARE(Visible(), Sorted(kCameraBasic + (factory ? kCameraFactory : QStringList())));
    QVERIFY(screen_->directionBox->isHidden());
    for (ColorButton* tab : screen_->tabButtons)
        QVERIFY(!tab->isHidden());
    QVERIFY(!screen_->confirmButton->isHidden());

    // Showing the screen anew starts in the complete display.
    screen_->showModeButton->click();
    screen_->hide();
    screen_->show();
    QVERIFY(!screen_->simpleDisplay);
    QVERIFY(!screen_->confirmButton->isHidden());
    QCOMPARE(OneLine(screen_->showModeButton->text()), OneLine(LanStr(300)));
}

void TestSettingsDisplay::simplePaintsNoBackgroundAndNoTitle_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("small") << 800;
    QTest::newRow("large") << 1920;
}

void TestSettingsDisplay::simplePaintsNoBackgroundAndNoTitle()
{
    QFETCH(int, width);
    Build(width, 1, 0);
    screen_->WizardParaInit();
    screen_->currentPage = WizardParaWidget::PageCamera;
    screen_->DoChangePage();
    const bool large = width > 1024;
    const QRect titleBar(0, 0, screen_->width(), large ? 50 : 30);
    // Bottom right: no label, no control.
    const QPoint empty(screen_->width() - 3, screen_->height() - 3);
    // The camera label with its unit note and separator stand above the
    // first number box.
    const QRect cameraLabel(
        0, titleBar.bottom() + 1, screen_->width() / 2, screen_->exposureBox->y() - titleBar.height());

    QImage complete = Painted(screen_.get());
    QCOMPARE(complete.pixel(empty), kFixtureBackground);
    QVERIFY(!HasColour(complete, titleBar, kUnpainted));
    QVERIFY(HasColour(complete, cameraLabel, qRgb(0, 255, 255)));
    QVERIFY(HasColour(complete, cameraLabel, qRgb(0, 255, 0)));

    screen_->SlotChangeShowMode();
    const QImage simple = Painted(screen_.get());
    QCOMPARE(simple.pixel(empty), kUnpainted);
    QVERIFY(!HasColour(simple, titleBar, qRgb(255, 255, 0))); // no version
    QVERIFY(HasColour(simple, titleBar.adjusted(0, 0, 0, -2), kUnpainted));
    // Only the camera label with its unit note and separator.
    QVERIFY(HasColour(simple, cameraLabel, qRgb(0, 255, 255)));
    QVERIFY(HasColour(simple, cameraLabel, qRgb(0, 255, 0)));
    QImage rest = simple.copy(0, cameraLabel.bottom() + 1, simple.width(), simple.height());
    QVERIFY(!HasColour(rest, rest.rect(), qRgb(0, 255, 255)));
}

void TestSettingsDisplay::pageLabels_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("mode"); // live machine mode
    QTest::addColumn<int>("count"); // detections of the multi-detection mode
    QTest::addColumn<int>("factory");
    QTest::addColumn<int>("displayAll");
    QTest::addColumn<int>("network");
    // Text rows, "row:n" with n filled in, "MAC" the MAC line.
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("system") << 0 << 0 << 2 << 0 << 0 << 0
                            << QStringList { "219", "220", "222", "333", "228" };
    QTest::newRow("system, all parameters displayed")
        << 0 << 0 << 2 << 0 << 1 << 0 << QStringList { "219", "220", "222", "228" };
    QTest::newRow("system, six detections")
        << 0 << 4 << 6 << 0 << 0 << 0 << QStringList { "219", "220", "222", "333", "228" };
    QTest::newRow("camera") << 1 << 0 << 2 << 0 << 0 << 0 << QStringList { "221:1", "214" };
    QTest::newRow("network off") << 2 << 0 << 2 << 0 << 0 << 0 << QStringList { "MAC" };
    QTest::newRow("network on") << 2 << 0 << 2 << 0 << 0 << 1 << QStringList { "MAC", "363", "416", "417" };
    QTest::newRow("input-output") << 3 << 0 << 2 << 0 << 0 << 0 << QStringList { "203", "334" };
    QTest::newRow("input-output, factory parameters")
        << 3 << 0 << 2 << 1 << 0 << 0 << QStringList { "203", "334", "273", "274", "275", "281" };
    // Each initial state shown has its label, and no label stands alone.
    QTest::newRow("five detections") << 3 << 4 << 5 << 1 << 0 << 0
                                     << QStringList { "203", "334", "273", "274", "275", "281", "496:5" };
    QTest::newRow("three detections")
        << 3 << 4 << 3 << 1 << 0 << 0 << QStringList { "203", "334", "273", "274", "275" };
    QTest::newRow("eight detections")
        << 3 << 4 << 8 << 1 << 0 << 0
        << QStringList { "203", "334", "273", "274", "275", "281", "496:5", "496:6", "496:7", "496:8" };
    QTest::newRow("five detections, no factory parameters")
        << 3 << 4 << 5 << 0 << 0 << 0 << QStringList { "203", "334" };
    QTest::newRow("advanced") << 4 << 0 << 2 << 0 << 0 << 0 << QStringList { "225", "226", "227", "261" };
    QTest::newRow("operation record") << 5 << 0 << 2 << 0 << 0 << 0 << QStringList();
}

void TestSettingsDisplay::pageLabels()
{
    QFETCH(int, page);
    QFETCH(int, mode);
    QFETCH(int, count);
    QFETCH(int, factory);
    QFETCH(int, displayAll);
    QFETCH(int, network);
    QFETCH(QStringList, texts);
    Build(800, 1, mode);
    ShowPage(page, count, factory, displayAll, network);

    QStringList expected;
    for (const QString& text : texts) {
        const QStringList parts = text.split(QLatin1Char(':'));
        if (text == QLatin1String("MAC"))
            expected << QStringLiteral("MAC:         ");
        else if (parts.size() == 2)
            expected << LanStr(parts[0].toInt()).arg(parts[1].toInt());
        else
            expected << LanStr(text.toInt());
    }
    QStringList painted;
    for (const WizardParaWidget::PaintItem& item : screen_->PageItems(page)) {
        if (item.kind == WizardParaWidget::PaintItem::Text)
            painted << item.text;
    }
    QCOMPARE(Sorted(painted), Sorted(expected));
}

void TestSettingsDisplay::labelsStandClear_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("lan");
    QTest::addColumn<int>("page");
    for (int width : { 800, 1920 }) {
        for (int lan = 0; lan < 3; ++lan) {
            for (int page = 0; page < 5; ++page)
                QTest::addRow("%d wide, language %d, page %d", width, lan, page) << width << lan << page;
        }
    }
}

void TestSettingsDisplay::labelsStandClear()
{
    QFETCH(int, width);
    QFETCH(int, lan);
    QFETCH(int, page);
    // Everything a page can show: eight detections, factory parameters,
    // the data network.
    Build(width, lan, 4);
    bak_.multi_det_count = 8;
    bak_.factory_param = 1;
    bak_.cnt_net_enable = 1;
    screen_->WizardParaInit();
    screen_->currentPage = page;
    screen_->DoChangePage();
    const int titleHeight = width > 1024 ? 50 : 30;

    QList<QWidget*> shown;
    for (QWidget* control : screen_->pageControls(page)) {
        if (!control->isHidden())
            shown << control;
    }
    for (const WizardParaWidget::PaintItem& item : screen_->PageItems(page)) {
        const QString what
            = item.kind == WizardParaWidget::PaintItem::Text ? item.text : QStringLiteral("line");
        QVERIFY2(item.rect.top() >= titleHeight && screen_->rect().contains(item.rect), qPrintable(what));
        for (QWidget* control : shown)
            QVERIFY2(!item.rect.intersects(control->geometry()),
                qPrintable(what + QStringLiteral(" under ") + control->objectName()));
        if (item.kind != WizardParaWidget::PaintItem::Text)
            continue;
        const QSize need = QFontMetrics(UiFont(item.pixelSize)).size(0, item.text);
        QVERIFY2(need.width() <= item.rect.width() && need.height() <= item.rect.height() + 4,
            qPrintable(QStringLiteral("%1 needs %2x%3 in %4x%5")
                           .arg(what)
                           .arg(need.width())
                           .arg(need.height())
                           .arg(item.rect.width())
                           .arg(item.rect.height())));
    }
}

void TestSettingsDisplay::calibration_data()
{
    QTest::addColumn<int>("choice"); // combo index chosen in the dialog
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("commands");

    QTest::newRow("4 points") << 0 << 1 << QStringList { "./tsc 4", "reboot" };
    QTest::newRow("9 points") << 1 << 1 << QStringList { "./tsc 9", "reboot" };
    QTest::newRow("25 points") << 2 << 1 << QStringList { "./tsc 25", "reboot" };
    QTest::newRow("declined") << 2 << 0 << QStringList();
}

void TestSettingsDisplay::calibration()
{
    QFETCH(int, choice);
    QFETCH(int, answer);
    QFETCH(QStringList, commands);
    Build(800, 1, 0);
    ChooseCaliNumWidget* dialog = screen_->calibrationDialog;
    QVERIFY(dialog != nullptr);
    // The combo of a former run is not taken over.
    dialog->pointCombo->setCurrentIndex(2);
    int offered = -1;
    struct Operator : QObject {
        ChooseCaliNumWidget* dialog;
        int choice;
        int* offered;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Show) {
                *offered = dialog->pointCombo->currentIndex();
                dialog->pointCombo->setCurrentIndex(choice);
            }
            return false;
        }
    } op;
    op.dialog = dialog;
    op.choice = choice;
    op.offered = &offered;
    dialog->installEventFilter(&op);
    ModalScript::instance().queueAnswer(answer);
    screen_->WizardParaInit();
    screen_->currentPage = WizardParaWidget::PageAdvanced;
    screen_->DoChangePage();
    QVERIFY(screen_->calibrateButton->isEnabled());

    screen_->calibrateButton->click();

    QCOMPARE(ModalScript::instance().shownRows(), QList<int> { 459 });
    QCOMPARE(offered, 0);
    if (commands.isEmpty()) {
        QTest::qWait(700);
        QVERIFY(CommandRunner::instance().recordedLines().isEmpty());
    } else {
        QTRY_COMPARE(CommandRunner::instance().recordedLines(), commands);
    }
    dialog->removeEventFilter(&op);
}

void TestSettingsDisplay::simpleDisplayShowsTheCameraBehind()
{
    QCOMPARE(dir_->createDatabases(), QString());
    SimCameras cameras;
    QVERIFY(cameras.load(R"({"cameras": [
        {"family": "mindvision", "serial": "MV0000001", "width": 160, "height": 120},
        {"family": "mindvision", "serial": "MV0000002", "width": 160, "height": 120}]})"));
    StartupFixture startup;
    QVERIFY(startup.boardIsValid());
    ZuZeWizard* win = startup.start();
    win->show();
    QCOMPARE(win->curCamera, 2); // both cameras shown
    WizardParaWidget* settings = win->wizardParaWidget;
    win->SlotSystemPara();
    settings->SlotToCamera();
    settings->currentCamera = 1;
    settings->showModeButton->click();

    QCOMPARE(win->curCamera, 1);
    QWidget* view = win->cammerWidget[1];
    QVERIFY(view->isVisible());
    QCOMPARE(view->geometry(), QRect(0, 0, gShowW, gShowH));
    QVERIFY(!win->cammerWidget[0]->isVisible());
    QVERIFY(settings->tabButtons[0]->isHidden());

    settings->showModeButton->click();
    QVERIFY(!settings->tabButtons[0]->isHidden());
    QVERIFY(!settings->renumberButton->isHidden());
}

void TestSettingsDisplay::cavityNamesOpenAndReturn()
{
    QCOMPARE(dir_->createDatabases(), QString());
    SimCameras cameras;
    QVERIFY(cameras.load(R"({"cameras": [
        {"family": "mindvision", "serial": "MV0000001", "width": 160, "height": 120}]})"));
    StartupFixture startup;
    QVERIFY(startup.boardIsValid());
    ZuZeWizard* win = startup.start();
    win->show();
    WizardParaWidget* settings = win->wizardParaWidget;
    EditCavitywidget* editor = win->editCavitywidget;
    QVERIFY(editor != nullptr);
    win->SlotSystemPara();
    win->accessLevel = 2;
    settings->SlotToAdvance();
    QVERIFY(settings->cavityButton->isEnabled());

    settings->cavityButton->click();
    QVERIFY(settings->isHidden());
    QVERIFY(editor->isVisible());
    const QString saved = editor->nameEdit[0]->text();
    QCOMPARE(saved, editor->getResult(0, 0));

    // Edits dropped with Cancel do not come back at the next opening.
    editor->nameEdit[0]->setText(QStringLiteral("changed"));
    editor->cancelButton->click();
    QVERIFY(editor->isHidden());
    QVERIFY(settings->isVisible());
    settings->SlotToAdvance();
    settings->cavityButton->click();
    QCOMPARE(editor->nameEdit[0]->text(), saved);

    // Confirm keeps the new name and returns as well.
    editor->nameEdit[0]->setText(QStringLiteral("A1"));
    editor->confirmButton->click();
    QVERIFY(editor->isHidden());
    QVERIFY(settings->isVisible());
    QCOMPARE(editor->getResult(0, 0), QStringLiteral("A1"));
}

MONITOR_TEST_MAIN(TestSettingsDisplay)
#include "tst_settingsdisplay.moc"
