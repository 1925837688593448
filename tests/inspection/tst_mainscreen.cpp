// The main screen: the camera grid for one to eight cameras on both screen
// classes and the enlarged camera, the zoom and pan steps with their limits,
// the zoom buttons, the access-level checks, the automatic logout, screen-off
// and calibration timers, the keyboards hidden by a press, the screens the
// side menu opens; and pictures of the whole screen, probed (and saved when
// MONITOR_SCREENSHOT_DIR names a folder).

#include "support/mainscreenfixture.h"
#include "support/testmain.h"
#include "support/toolkitfixture.h"

#include "app/lanstr.h"
#include "app/processglobals.h"
#include "app/processstart.h"
#include "app/wizardpara.h"
#include "camera/cameraprobe.h"
#include "inspection/controlport.h"
#include "inspection/indexbutton.h"
#include "inspection/iostatus.h"
#include "inspection/ledlamps.h"
#include "inspection/mojuwizard.h"
#include "platform/clock.h"
#include "platform/leddevice.h"
#include "widgets/colorbutton.h"
#include "widgets/modalscript.h"
#include "widgets/numberinput.h"
#include "widgets/numcharinput.h"
#include "widgets/passwordbox.h"
#include "widgets/warnbox.h"

#include <QDir>
#include <QTest>

namespace {

QString Geometry(const QWidget* w)
{
    const QRect r = w->geometry();
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

int VisibleZoomButtons(const ZuZeWizard* win)
{
    int n = 0;
    for (ColorButton* b : win->zoomButtons)
        n += b->isHidden() ? 0 : 1;
    return n;
}

} // namespace

class TestMainScreen : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void grid_data();
    void grid();
    void enlargedCamera();
    void returnToGrid_data();
    void returnToGrid();
    void zoomSteps_data();
    void zoomSteps();
    void zoomButtons();
    void checkPassword_data();
    void checkPassword();
    void timers();
    void calibrationHold_data();
    void calibrationHold();
    void pressHidesKeyboards();
    void screensOpened_data();
    void screensOpened();
    void screenshot_data();
    void screenshot();

private:
    std::unique_ptr<MainScreenFixture> f_;
};

void TestMainScreen::cleanup()
{
    f_.reset();
    gisUseStatistics = 0;
}

void TestMainScreen::grid_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("cameras");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("zoomMode");

    QTest::newRow("small 1") << 800 << 600 << 1 << QStringList { "0,0,800,600" } << 1;
    QTest::newRow("small 2") << 800 << 600 << 2 << QStringList { "0,0,400,600", "400,0,400,600" } << 0;
    QTest::newRow("small 3") << 800 << 600 << 3
                             << QStringList { "0,0,400,300", "400,0,400,300", "0,300,400,300" } << 0;
    QTest::newRow("small 4") << 800 << 600 << 4
                             << QStringList { "0,0,400,300", "400,0,400,300", "0,300,400,300",
                                    "400,300,400,300" }
                             << 0;
    QTest::newRow("small 5") << 800 << 600 << 5
                             << QStringList { "0,0,267,300", "267,0,267,300", "534,0,267,300",
                                    "0,300,267,300", "267,300,267,300" }
                             << 0;
    QTest::newRow("1024 wide 6") << 1024 << 768 << 6
                                 << QStringList { "0,0,342,384", "342,0,342,384", "684,0,342,384",
                                        "0,384,342,384", "342,384,342,384", "684,384,342,384" }
                                 << 0;
    QTest::newRow("small 7") << 800 << 600 << 7
                             << QStringList { "0,0,200,300", "200,0,200,300", "400,0,200,300",
                                    "600,0,200,300", "0,300,200,300", "200,300,200,300", "400,300,200,300" }
                             << 0;
    QTest::newRow("small 8") << 800 << 600 << 8
                             << QStringList { "0,0,200,300", "200,0,200,300", "400,0,200,300",
                                    "600,0,200,300", "0,300,200,300", "200,300,200,300", "400,300,200,300",
                                    "600,300,200,300" }
                             << 0;
    QTest::newRow("large 1") << 1280 << 1024 << 1 << QStringList { "0,0,1280,1024" } << 1;
    QTest::newRow("large 2") << 1280 << 1024 << 2 << QStringList { "0,0,640,1024", "640,0,640,1024" } << 0;
    QTest::newRow("large 3") << 1280 << 1024 << 3
                             << QStringList { "0,0,640,512", "640,0,640,512", "0,512,640,512" } << 0;
    QTest::newRow("large 4") << 1280 << 1024 << 4
                             << QStringList { "0,0,640,512", "640,0,640,512", "0,512,640,512",
                                    "640,512,640,512" }
                             << 0;
    QTest::newRow("large 5") << 1280 << 1024 << 5
                             << QStringList { "0,0,427,512", "427,0,427,512", "854,0,427,512",
                                    "0,512,427,512", "427,512,427,512" }
                             << 0;
    QTest::newRow("large 6") << 1280 << 1024 << 6
                             << QStringList { "0,0,427,512", "427,0,427,512", "854,0,427,512",
                                    "0,512,427,512", "427,512,427,512", "854,512,427,512" }
                             << 0;
    QTest::newRow("large 7") << 1280 << 1024 << 7
                             << QStringList { "0,0,320,512", "320,0,320,512", "640,0,320,512",
                                    "960,0,320,512", "0,512,320,512", "320,512,320,512", "640,512,320,512" }
                             << 0;
    QTest::newRow("large 8") << 1280 << 1024 << 8
                             << QStringList { "0,0,320,512", "320,0,320,512", "640,0,320,512",
                                    "960,0,320,512", "0,512,320,512", "320,512,320,512", "640,512,320,512",
                                    "960,512,320,512" }
                             << 0;
}

void TestMainScreen::grid()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, cameras);
    QFETCH(QStringList, cells);
    QFETCH(int, zoomMode);

    f_ = std::make_unique<MainScreenFixture>(width, height, cameras);
    ZuZeWizard* win = f_->win;
    win->zoomScale = 4.0;
    win->zoomOffsetX = 30;
    win->ChangeCammer();

    QStringList placed;
    for (int c = 0; c < cameras; ++c) {
        QVERIFY(!f_->views[c]->isHidden());
        placed << Geometry(f_->views[c]);
    }
    QCOMPARE(placed, cells);
    QCOMPARE(win->curCamera, cameras == 1 ? 0 : cameras);
    QCOMPARE(win->zoomMode, zoomMode);
    QCOMPARE(VisibleZoomButtons(win), zoomMode);
    QCOMPARE(win->zoomScale, 1.0);
    QCOMPARE(win->zoomOffsetX, 0.0);

    // The views paint image pixels scaled to their cell; with one camera the
    // full-screen scale stays.
    const QRect cell = f_->views[0]->geometry();
    QCOMPARE(win->scaleImageW, float(cell.width()) / float(gImageW));
    QCOMPARE(win->scaleImageH, float(cell.height()) / float(gImageH));
    QCOMPARE(win->scaleShowW, cameras == 1 ? 1.0f : float(cell.width()) / float(width));
    QCOMPARE(win->scaleShowH, cameras == 1 ? 1.0f : float(cell.height()) / float(height));
}

void TestMainScreen::enlargedCamera()
{
    f_ = std::make_unique<MainScreenFixture>(800, 600, 4);
    ZuZeWizard* win = f_->win;
    win->curCamera = 2;
    win->ChangeCammer();

    QCOMPARE(Geometry(f_->views[2]), QStringLiteral("0,0,800,600"));
    for (int c : { 0, 1, 3 })
        QVERIFY(f_->views[c]->isHidden());
    QVERIFY(!f_->views[2]->isHidden());
    QCOMPARE(win->zoomMode, 1);
    QCOMPARE(VisibleZoomButtons(win), 1);
    QVERIFY(!win->zoomButtons[0]->isHidden());
    QCOMPARE(win->scaleImageW, 800.0f / float(gImageW));
    QCOMPARE(win->scaleShowW, 1.0f);
    // The column starts below the view's OK/NG caption and ends 5 pixels
    // above the I/O status panel (50 high), its buttons smaller to fit.
    QCOMPARE(Geometry(win->zoomButtons[0]), QStringLiteral("5,100,59,59"));
    QCOMPARE(Geometry(win->zoomButtons[6]), QStringLiteral("5,484,59,59"));
}

void TestMainScreen::returnToGrid_data()
{
    QTest::addColumn<int>("cameras");
    QTest::addColumn<int>("screen"); // covering screen, -1 none
    QTest::addColumn<int>("curAfter");
    QTest::addColumn<QString>("view0");

    QTest::newRow("four cameras") << 4 << -1 << 4 << "0,0,400,300";
    QTest::newRow("one camera stays enlarged") << 1 << -1 << 0 << "0,0,800,600";
    QTest::newRow("settings open") << 4 << 0 << 0 << "0,0,800,600";
    QTest::newRow("ROI editor open") << 4 << 1 << 0 << "0,0,800,600";
}

void TestMainScreen::returnToGrid()
{
    QFETCH(int, cameras);
    QFETCH(int, screen);
    QFETCH(int, curAfter);
    QFETCH(QString, view0);

    f_ = std::make_unique<MainScreenFixture>(800, 600, cameras);
    ZuZeWizard* win = f_->win;
    win->curCamera = 0;
    win->ChangeCammer();
    win->zoomScale = 2.0;
    win->zoomOffsetX = 40;
    if (screen >= 0)
        f_->screens[screen].show();

    win->SlotReturn();

    QCOMPARE(win->curCamera, curAfter);
    QCOMPARE(Geometry(f_->views[0]), view0);
    QCOMPARE(win->zoomScale, screen >= 0 ? 2.0 : 1.0);
    QCOMPARE(win->zoomOffsetX, screen >= 0 ? 40.0 : 0.0);
}

void TestMainScreen::zoomSteps_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("offsetX");
    QTest::addColumn<QString>("presses"); // + in, - out, 0 reset, U D L R pan
    QTest::addColumn<double>("scaleAfter");
    QTest::addColumn<double>("offsetXAfter");
    QTest::addColumn<double>("offsetYAfter");

    // Centre (100, 50): the point under it stays in place.
    QTest::newRow("in from 1") << 1.0 << 0.0 << "+" << 1.2 << -20.0 << -10.0;
    QTest::newRow("in twice") << 1.0 << 0.0 << "++" << 1.44 << -44.0 << -22.0;
    QTest::newRow("out from 1.2 to exactly 1") << 1.2 << -20.0 << "-" << 1.0 << 0.0 << 0.0;
    QTest::newRow("out at 1 stays 1") << 1.0 << 0.0 << "-" << 1.0 << 0.0 << 0.0;
    QTest::newRow("in at 32 stays 32") << 32.0 << 0.0 << "+" << 32.0 << 0.0 << 0.0;
    QTest::newRow("twentieth step is capped")
        << 1.0 << 0.0 << "++++++++++++++++++++" << 32.0 << -3100.0 << -1550.0;
    QTest::newRow("reset") << 3.0 << 17.0 << "0" << 1.0 << 0.0 << 0.0;
    QTest::newRow("no pan at 1") << 1.0 << 0.0 << "UDLRR" << 1.0 << 0.0 << 0.0;
    QTest::newRow("pan right and up at 2") << 2.0 << 0.0 << "RRU" << 2.0 << 4.0 << -2.0;
}

void TestMainScreen::zoomSteps()
{
    QFETCH(double, scale);
    QFETCH(double, offsetX);
    QFETCH(QString, presses);
    QFETCH(double, scaleAfter);
    QFETCH(double, offsetXAfter);
    QFETCH(double, offsetYAfter);

    f_ = std::make_unique<MainScreenFixture>(800, 600, 1);
    ZuZeWizard* win = f_->win;
    win->MShowHide(2);
    win->zoomScale = scale;
    win->zoomOffsetX = offsetX;
    win->zoomOffsetY = offsetX / 2;
    win->zoomCentreX = 100;
    win->zoomCentreY = 50;
    // Buttons in the order EnlargeScale, Origin, ReductionScale, up, down,
    // left, right.
    const QString keys = QStringLiteral("+0-UDLR");
    for (QChar press : presses)
        win->zoomButtons[keys.indexOf(press)]->click();

    QVERIFY(qAbs(win->zoomScale - scaleAfter) < 1e-9);
    QVERIFY2(qAbs(win->zoomOffsetX - offsetXAfter) < 0.1, qPrintable(QString::number(win->zoomOffsetX)));
    QVERIFY2(qAbs(win->zoomOffsetY - offsetYAfter) < 0.1, qPrintable(QString::number(win->zoomOffsetY)));
    QVERIFY(win->timerZoomHide->isActive());
    QCOMPARE(win->timerZoomHide->interval(), 30000);
}

void TestMainScreen::zoomButtons()
{
    f_ = std::make_unique<MainScreenFixture>(800, 600, 2);
    ZuZeWizard* win = f_->win;
    QCOMPARE(VisibleZoomButtons(win), 0);
    // The grid shows no zoom button; a pressed zoom-in does nothing there.
    win->MEnlargeScale();
    QCOMPARE(win->zoomMode, 0);

    win->curCamera = 1;
    win->ChangeCammer();
    QCOMPARE(VisibleZoomButtons(win), 1);
    win->zoomButtons[0]->click();
    QCOMPARE(win->zoomMode, 2);
    QCOMPARE(VisibleZoomButtons(win), 7);
    QCOMPARE(win->zoomScale, 1.0);
    win->zoomButtons[0]->click();
    QVERIFY(qAbs(win->zoomScale - 1.2) < 1e-9);

    // Thirty seconds without a zoom button collapse them again.
    win->MTimerScale();
    QCOMPARE(win->zoomMode, 1);
    QCOMPARE(VisibleZoomButtons(win), 1);
    QVERIFY(!win->timerZoomHide->isActive());

    win->SlotReturn();
    QCOMPARE(win->zoomMode, 0);
    QCOMPARE(VisibleZoomButtons(win), 0);
    QCOMPARE(win->zoomScale, 1.0);
}

void TestMainScreen::checkPassword_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<int>("psw");
    QTest::addColumn<int>("levelBefore");
    QTest::addColumn<QStringList>("entries"); // "cancel" cancels
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("levelAfter");
    QTest::addColumn<int>("boxes");

    QTest::newRow("password: protection off") << "password" << 0 << 0 << QStringList() << 2 << 0 << 0;
    QTest::newRow("password: logged in") << "password" << 1 << 1 << QStringList() << 1 << 1 << 0;
    QTest::newRow("password: user password") << "password" << 1 << 0 << QStringList { "1234" } << 1 << 1 << 1;
    QTest::newRow("password: wrong then cancelled")
        << "password" << 1 << 0 << QStringList { "4321", "cancel" } << 0 << 0 << 1;
    QTest::newRow("password: master")
        << "password" << 1 << 0 << QStringList { "7391<suffix>" } << 2 << 2 << 1;
    QTest::newRow("root: master already") << "root" << 1 << 2 << QStringList() << 1 << 2 << 0;
    QTest::newRow("root: asked even without protection")
        << "root" << 0 << 0 << QStringList { "7391" } << 1 << 2 << 1;
    QTest::newRow("root: user password is not enough")
        << "root" << 1 << 1 << QStringList { "1234" } << 0 << 1 << 1;
    QTest::newRow("root: cancelled") << "root" << 1 << 0 << QStringList { "cancel" } << 0 << 0 << 1;
}

void TestMainScreen::checkPassword()
{
    QFETCH(QString, check);
    QFETCH(int, psw);
    QFETCH(int, levelBefore);
    QFETCH(QStringList, entries);
    QFETCH(int, result);
    QFETCH(int, levelAfter);
    QFETCH(int, boxes);

    f_ = std::make_unique<MainScreenFixture>(800, 600, 2);
    f_->toolkit->setUserPassword("1234");
    gpWPara->isPswUsed = psw;
    f_->win->accessLevel = levelBefore;
    for (QString entry : entries) {
        if (entry == QLatin1String("cancel")) {
            ModalScript::instance().queueAnswer(0);
            continue;
        }
        entry.replace(QLatin1String("<suffix>"), MasterPasswordSuffix(Clock::now()));
        ModalScript::instance().queueEntry(entry);
    }

    const int got = check == QLatin1String("root") ? f_->win->CheckRoot() : f_->win->CheckPassword();

    QCOMPARE(got, result);
    QCOMPARE(f_->win->accessLevel, levelAfter);
    QCOMPARE(ModalScript::instance().shown().size(), boxes);
}

void TestMainScreen::timers()
{
    f_ = std::make_unique<MainScreenFixture>(800, 600, 2);
    ZuZeWizard* win = f_->win;

    // Automatic logout: the panel and the account manager log out, an open
    // account panel is refreshed.
    win->accessLevel = AccessMaster;
    win->timerLogout->start(60000);
    win->TimerLogout();
    QCOMPARE(win->accessLevel, AccessUnlogged);
    QVERIFY(!win->timerLogout->isActive());
    QCOMPARE(f_->calls, QStringList({ "logOut", "account 1" }));

    // Screen off: the backlight goes off and the next touch only wakes it.
    LedDeviceClearRequests();
    win->timerLCD->start(60000);
    win->TimerLCD();
    QVERIFY(!win->timerLCD->isActive());
    QCOMPARE(LedDeviceRequests(), QList<unsigned long> { kLedRequestLcdOff });

    // The hint timer only repaints.
    win->timerDrawHint->start(3000);
    win->SlotDrawHint();
    QVERIFY(!win->timerDrawHint->isActive());
}

void TestMainScreen::calibrationHold_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<bool>("armed");

    QTest::newRow("without cameras") << int(kCameraNone) << true;
    QTest::newRow("with a camera family") << int(kCameraGalaxy) << false;
}

void TestMainScreen::calibrationHold()
{
    QFETCH(int, family);
    QFETCH(bool, armed);

    f_ = std::make_unique<MainScreenFixture>(800, 600, 2);
    gCameraID = family;
    f_->win->timerTouchHold->start(3000);
    f_->win->TSClibrate();

    QVERIFY(!f_->win->timerTouchHold->isActive());
    QCOMPARE(f_->win->isCalibrateArmed, armed ? 1 : 0);
    QCOMPARE(gpWarnBox->isVisible(), armed);
    if (armed)
        QCOMPARE(gpWarnBox->text(), LanStr(370));
    gpWarnBox->hide();
}

void TestMainScreen::pressHidesKeyboards()
{
    f_ = std::make_unique<MainScreenFixture>(800, 600, 2);
    f_->win->show();
    gpNumPad->show();
    gpNumCharPad->show();
    QTest::mousePress(f_->win, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    QVERIFY(!gpNumPad->isVisible());
    QVERIFY(!gpNumCharPad->isVisible());
    QTest::mouseRelease(f_->win, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    QCOMPARE(f_->win->focusWidget(), f_->win);
}

void TestMainScreen::screensOpened_data()
{
    QTest::addColumn<QString>("slot");
    QTest::addColumn<int>("statistics");
    QTest::addColumn<int>("covering"); // screen in front, -1 none
    QTest::addColumn<int>("viewState");
    QTest::addColumn<int>("opened"); // screen shown, -1 none
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("help") << "help" << 0 << -1 << 0 << 5 << QStringList();
    QTest::newRow("statistics") << "statistics" << 1 << -1 << 0 << 6 << QStringList();
    QTest::newRow("statistics off") << "statistics" << 0 << -1 << 0 << -1 << QStringList();
    QTest::newRow("accounts") << "account" << 0 << -1 << 0 << -1 << QStringList { "account 0" };
    QTest::newRow("accounts, ROI editor open") << "account" << 0 << 1 << 0 << -1 << QStringList();
    QTest::newRow("accounts, settings open") << "account" << 0 << 0 << 0 << -1 << QStringList();
    QTest::newRow("accounts, custom I/O names open") << "account" << 0 << 3 << 0 << -1 << QStringList();
    QTest::newRow("accounts, alarm latched") << "account" << 0 << -1 << 2 << -1 << QStringList();
}

void TestMainScreen::screensOpened()
{
    QFETCH(QString, slot);
    QFETCH(int, statistics);
    QFETCH(int, covering);
    QFETCH(int, viewState);
    QFETCH(int, opened);
    QFETCH(QStringList, calls);

    gisUseStatistics = statistics;
    f_ = std::make_unique<MainScreenFixture>(800, 600, 2);
    f_->viewState = viewState;
    f_->win->indexButton->show();
    if (covering >= 0)
        f_->screens[covering].show();

    if (slot == QLatin1String("help"))
        f_->win->SlotHelp();
    else if (slot == QLatin1String("statistics"))
        f_->win->SlotShowStatisticsWidget();
    else
        f_->win->SlotAccount();

    for (int i = 5; i < 7; ++i)
        QCOMPARE(f_->screens[i].isVisible(), i == opened);
    QCOMPARE(f_->calls, calls);
    if (slot == QLatin1String("account"))
        QCOMPARE(f_->win->indexButton->isHidden(), !calls.isEmpty());
}

void TestMainScreen::screenshot_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("cameras");

    QTest::newRow("1024x768, 1 camera") << 1024 << 768 << 1;
    QTest::newRow("1024x768, 2 cameras") << 1024 << 768 << 2;
    QTest::newRow("1024x768, 4 cameras") << 1024 << 768 << 4;
    QTest::newRow("1280x1024, 4 cameras") << 1280 << 1024 << 4;
}

void TestMainScreen::screenshot()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, cameras);

    f_ = std::make_unique<MainScreenFixture>(width, height, cameras);
    QPixmap lampOn(8, 8);
    lampOn.fill(Qt::yellow);
    QPixmap lampOff(8, 8);
    lampOff.fill(Qt::darkGray);
    gpPixmapOUT[0] = &lampOff;
    gpPixmapOUT[1] = &lampOn;
    gpWPara->snap_shot = 1;
    gpWPara->enable_prod_detect = 1;
    gpWPara->isPswUsed = 1;
    gaName[0] = QStringLiteral("Open");
    gaName[4] = QStringLiteral("Clmp");
    f_->win->indexButton->show();
    gpControlIO->inWord = 0x1;
    f_->win->show();
    QVERIFY(QTest::qWaitForWindowExposed(f_->win));

    const QImage shot = f_->win->grab().toImage();
    gpPixmapOUT[0] = gpPixmapOUT[1] = nullptr;
    const QString folder = qEnvironmentVariable("MONITOR_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        shot.save(
            QStringLiteral("%1/mainscreen-%2x%3-%4.png").arg(folder).arg(width).arg(height).arg(cameras));
    }

    // Each camera's cell shows its view, above the status panel and left of
    // the side menu.
    for (int c = 0; c < cameras; ++c) {
        const QRect cell = f_->views[c]->geometry();
        const QPoint probe(cell.left() + 10, cell.top() + 10 + (c == 0 ? 150 : 0));
        QCOMPARE(shot.pixel(probe), MainScreenFixture::viewColour(c).rgb());
    }
    // The side menu: its buttons in the top-right corner, below the logo.
    QCOMPARE(shot.pixel(width - 20, 110 + 10), kFixtureButtonUp);
    // The status panel: input 0 lit, input 1 dark, drawn over the views.
    const int panel = IOStatusWidget::PanelHeight();
    const int lampW = width > 1024 ? 70 : 30;
    const int lampH = width > 1024 ? 80 : 40;
    const int lampY = height - panel + panel - lampH - 5 + lampH / 2;
    QCOMPARE(shot.pixel(7 + lampW / 2, lampY), QColor(Qt::yellow).rgb());
    QCOMPARE(shot.pixel(lampW + 12 + lampW / 2, lampY), QColor(Qt::darkGray).rgb());
}

MONITOR_TEST_MAIN(TestMainScreen)
#include "tst_mainscreen.moc"
