// The beginner wizard on the running start-up: the buttons and column parts
// of each step, the camera choice and the pictures it paints, the delays
// taken when the wait for the trigger ends, the enlarged instruction
// pictures, and Exit, whose confirmed delays survive a restart.

#include "support/operationlog.h"
#include "support/programdir.h"
#include "support/simcameras.h"
#include "support/startupfixture.h"
#include "support/testmain.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "camera/cameraprobe.h"
#include "camera/cammerwidget.h"
#include "inspection/indexbutton.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "roi/drawroiwidget.h"
#include "roi/imagewidget.h"
#include "roi/newuserwidget.h"
#include "widgets/colorbutton.h"
#include "widgets/editbox.h"
#include "widgets/label.h"
#include "widgets/modalscript.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <cstring>
#include <memory>

namespace {

QByteArray Cameras(int count)
{
    QByteArray list;
    for (int i = 0; i < count; ++i) {
        list += QByteArray(i ? "," : "") + R"({"family": "mindvision", "serial": "MV000000)"
            + QByteArray::number(i) + R"(", "width": 160, "height": 120})";
    }
    return "{\"cameras\": [" + list + "]}";
}

// The delays as PARAM.db holds them.
QString StoredDelays()
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("dbIn"), false));
    q.exec(QStringLiteral("select value from sysparam where name='trigInDelay'"));
    return q.next() ? q.value(0).toString().section(QLatin1Char(' '), 0, 1) : QString();
}

// The names of the wizard's buttons that are shown, in a fixed order.
QStringList ShownButtons(NewUserWidget* w)
{
    const struct {
        const char* name;
        ColorButton* button;
    } buttons[] = { { "template", w->tempButton }, { "delay", w->delayButton }, { "previous", w->lastButton },
        { "next", w->nextButton }, { "area", w->areaButton }, { "snapshot", w->snapButton },
        { "exit", w->exitButton }, { "camera 1", w->cameraButton[0] }, { "camera 2", w->cameraButton[1] },
        { "camera 3", w->cameraButton[2] }, { "camera 4", w->cameraButton[3] },
        { "all", w->cameraButton[4] } };
    QStringList shown;
    for (const auto& b : buttons) {
        if (b.button && b.button->isVisibleTo(w))
            shown << QLatin1String(b.name);
    }
    return shown;
}

QStringList ShownColumn(ImageWidget* column)
{
    QStringList shown;
    if (column->productDelay->isVisibleTo(column) && column->mouldDelay->isVisibleTo(column))
        shown << QStringLiteral("delays");
    for (int i = 0; i < ImageWidget::kPictures; ++i) {
        if (column->picture[i]->isVisibleTo(column))
            shown << QStringLiteral("picture %1").arg(i);
    }
    return shown;
}

int Grey(const QImage& picture, int x, int y)
{
    return qGreen(picture.pixel(x, y));
}

} // namespace

class TestBeginnerWizard : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void stepsShowTheirParts_data();
    void stepsShowTheirParts();
    void stepsStayWithinTheThree();
    void cameraButtonsChooseTheCamera_data();
    void cameraButtonsChooseTheCamera();
    void picturesOfTheChosenCameras();
    void endOfWaitTakesTheDelays_data();
    void endOfWaitTakesTheDelays();
    void instructionPicturesEnlarge();
    void areaSettingsOpenTheEditor();
    void exitDelaysSurviveRestart_data();
    void exitDelaysSurviveRestart();

private:
    NewUserWidget* start(int cameras = 2);

    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<SimCameras> cameras_;
    std::unique_ptr<StartupFixture> startup_;
    NewUserWidget* wizard_ = nullptr;
};

void TestBeginnerWizard::init()
{
    dir_ = std::make_unique<ProgramDir>();
    QVERIFY(dir_->isValid());
    QCOMPARE(dir_->createDatabases(), QString());
    // The instruction pictures as the build draws them.
    QVERIFY(QDir().mkpath(QStringLiteral("newuser")));
    for (const char* name : { "h0.png", "h1.png", "h2.png", "out.png" }) {
        const QString built = QStringLiteral(MONITOR_PROGRAM_DIR "/newuser/") + QLatin1String(name);
        QVERIFY2(QFile::copy(built, QStringLiteral("newuser/") + QLatin1String(name)), name);
    }
}

void TestBeginnerWizard::cleanup()
{
    delete wizard_;
    wizard_ = nullptr;
    startup_.reset();
    cameras_.reset();
    dir_.reset();
}

NewUserWidget* TestBeginnerWizard::start(int cameras)
{
    cameras_ = std::make_unique<SimCameras>();
    if (!cameras_->load(Cameras(cameras)))
        return nullptr;
    startup_ = std::make_unique<StartupFixture>();
    if (!startup_->boardIsValid() || !startup_->start())
        return nullptr;
    if (numCamera != cameras)
        return nullptr;
    wizard_ = new NewUserWidget(startup_->win);
    wizard_->show();
    return wizard_;
}

void TestBeginnerWizard::stepsShowTheirParts_data()
{
    QTest::addColumn<int>("cameras");
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("column");

    const QStringList step0Pictures { "picture 0", "picture 1", "picture 2" };
    const QStringList step1Column { "delays", "picture 3", "picture 4" };
    QTest::newRow("step 0, one camera")
        << 1 << 0 << QStringList { "previous", "next", "exit", "camera 1" } << step0Pictures;
    QTest::newRow("step 0, two cameras")
        << 2 << 0 << QStringList { "previous", "next", "exit", "camera 1", "camera 2", "all" }
        << step0Pictures;
    QTest::newRow("step 1, two cameras")
        << 2 << 1
        << QStringList { "template", "delay", "previous", "next", "exit", "camera 1", "camera 2", "all" }
        << step1Column;
    QTest::newRow("step 2, two cameras")
        << 2 << 2 << QStringList { "area", "snapshot", "exit", "camera 1", "camera 2", "all" }
        << QStringList {};
    QTest::newRow("step 0, five cameras")
        << 5 << 0
        << QStringList { "previous", "next", "exit", "camera 1", "camera 2", "camera 3", "camera 4", "all" }
        << step0Pictures;
}

void TestBeginnerWizard::stepsShowTheirParts()
{
    QFETCH(int, cameras);
    QFETCH(int, step);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, column);
    NewUserWidget* w = start(cameras);
    QVERIFY(w);
    QCOMPARE(w->geometry(), QRect(0, 0, gShowW, gShowH));
    for (int k = 0; k < step; ++k)
        w->nextButton->click();
    QCOMPARE(w->step, step);
    QCOMPARE(ShownButtons(w), buttons);
    QCOMPARE(ShownColumn(w->imageWidget), column);
    if (step == 1) {
        QVERIFY(w->waiting);
        QCOMPARE(w->delayButton->text(), LanStr(344));
    }
}

void TestBeginnerWizard::stepsStayWithinTheThree()
{
    NewUserWidget* w = start();
    QVERIFY(w);
    w->lastButton->click();
    QCOMPARE(w->step, 0);
    w->SlotNext();
    w->SlotNext();
    w->SlotNext();
    QCOMPARE(w->step, 2);
    w->SlotLast();
    QCOMPARE(w->step, 1);
}

void TestBeginnerWizard::cameraButtonsChooseTheCamera_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("camera");
    QTest::newRow("camera one") << 0 << 0;
    QTest::newRow("camera two") << 1 << 1;
    QTest::newRow("all cameras") << 4 << 2;
}

void TestBeginnerWizard::cameraButtonsChooseTheCamera()
{
    QFETCH(int, button);
    QFETCH(int, camera);
    NewUserWidget* w = start();
    QVERIFY(w);
    ZuZeWizard* win = startup_->win;
    w->cameraButton[button]->click();
    QCOMPARE(w->selectedCamera, camera);
    QCOMPARE(win->curCamera, camera);
    // The main screen behind the wizard is laid out for that camera.
    if (camera < numCamera) {
        QCOMPARE(win->View(camera)->size(), QSize(gShowW, gShowH));
        QVERIFY(win->View(1 - camera)->isHidden());
    } else {
        QCOMPARE(win->View(0)->size(), QSize(gShowW / 2, gShowH));
    }
}

void TestBeginnerWizard::picturesOfTheChosenCameras()
{
    NewUserWidget* w = start();
    QVERIFY(w);
    CammerWidget* views[2] = { startup_->win->View(0), startup_->win->View(1) };
    std::memset(views[0]->frameShow, 200, size_t(gImageLen));
    std::memset(views[1]->frameShow, 40, size_t(gImageLen));
    for (int c = 0; c < 2; ++c) {
        views[c]->engine.templates[0].set(0, cv::Mat(gImageH, gImageW, CV_8UC1, cv::Scalar(90 + c)));
        views[c]->engine.templates[1].set(0, cv::Mat(gImageH, gImageW, CV_8UC1, cv::Scalar(150 + c)));
    }
    // A spot no button and no column covers, and one in the right half
    // where the column stands until step 2.
    const QPoint left(gShowW / 4, gShowH / 2);
    const QPoint right(gShowW * 3 / 4, gShowH / 2);
    auto grey = [w](const QPoint& p) { return Grey(w->grab().toImage(), p.x(), p.y()); };

    // All cameras: the two side by side.
    w->SlotNext();
    w->SlotNext();
    QCOMPARE(grey(left), 200);
    QCOMPARE(grey(right), 40);
    w->cameraButton[1]->click();
    QCOMPARE(grey(left), 40);
    w->cameraButton[0]->click();
    QCOMPARE(grey(left), 200);

    // The wait ends: the product templates; the template button then
    // turns to the mould templates and back.
    w->SlotLast();
    QVERIFY(w->waiting);
    w->delayButton->click();
    QVERIFY(!w->waiting);
    QCOMPARE(grey(left), 90);
    w->tempButton->click();
    QCOMPARE(w->tempButton->text(), LanStr(346));
    QCOMPARE(grey(left), 90);
    w->tempButton->click();
    QCOMPARE(w->tempButton->text(), LanStr(347));
    QCOMPARE(grey(left), 150);
    w->cameraButton[1]->click();
    QCOMPARE(grey(left), 90 + 1);

    // Waiting again: live pictures, and the template button does nothing.
    w->delayButton->click();
    QVERIFY(w->waiting);
    QCOMPARE(grey(left), 40);
    w->tempButton->click();
    QCOMPARE(grey(left), 40);
}

void TestBeginnerWizard::endOfWaitTakesTheDelays_data()
{
    QTest::addColumn<int>("product");
    QTest::addColumn<int>("mould");
    QTest::addColumn<int>("productTaken");
    QTest::newRow("product before mould") << 5 << 30 << 5;
    QTest::newRow("equal") << 12 << 12 << 12;
    QTest::newRow("mould shorter: the product waits as long") << 40 << 15 << 15;
    QTest::newRow("both off") << 0 << 0 << 0;
}

void TestBeginnerWizard::endOfWaitTakesTheDelays()
{
    QFETCH(int, product);
    QFETCH(int, mould);
    QFETCH(int, productTaken);
    NewUserWidget* w = start();
    QVERIFY(w);
    ZuZeWizard* win = startup_->win;
    const QString stored = StoredDelays();
    const int edited[2] = { gpWParaBak->trigInDelay[0], gpWParaBak->trigInDelay[1] };
    gpWPara->detect_enable[0] = gpWPara->detect_enable[1] = 1;
    w->SlotNext();
    // The boxes start from the live delays.
    QCOMPARE(w->imageWidget->productDelay->value(), gpWPara->trigInDelay[0]);
    w->imageWidget->productDelay->setValue(product);
    w->imageWidget->mouldDelay->setValue(mould);
    const int recordsBefore = OperationLogRemarks().size();
    w->delayButton->click();

    QCOMPARE(gpWPara->trigInDelay[0], productTaken);
    QCOMPARE(gpWPara->trigInDelay[1], mould);
    QCOMPARE(w->delayButton->text(), LanStr(345));
    // Resampling: the old templates go, new ones are taken at the next
    // cycle, the record is written and the cameras' binding stored.
    QCOMPARE(win->runState, 2);
    QVERIFY(win->View(0)->owesTemplate[0]);
    QVERIFY(win->View(1)->owesTemplate[1]);
    QStringList expected { LanStr(71), LanStr(139) };
    for (int s = 0; s < numCamera; ++s)
        expected << QStringLiteral("Save SN %1: %2").arg(s + 1).arg(QString::fromLatin1(gSerialNB[s]));
    QCOMPARE(OperationLogRemarks().mid(recordsBefore), expected);
    // Not yet confirmed: the edit block and PARAM.db keep their delays.
    QCOMPARE(gpWParaBak->trigInDelay[0], edited[0]);
    QCOMPARE(gpWParaBak->trigInDelay[1], edited[1]);
    QCOMPARE(StoredDelays(), stored);
}

void TestBeginnerWizard::instructionPicturesEnlarge()
{
    NewUserWidget* w = start();
    QVERIFY(w);
    ImageWidget* column = w->imageWidget;
    const QSize enlarged = QImage(QStringLiteral("newuser/out.png")).size();
    QVERIFY(!enlarged.isEmpty());
    QVERIFY(enlarged != QSize(400, 300));
    for (int i = 0; i < 3; ++i)
        QVERIFY(!column->pictures[i].isNull());
    QCOMPARE(column->x(), gShowW - 400);

    QTest::mouseClick(column->picture[1], Qt::LeftButton);
    QCOMPARE(column->picture[1]->size(), enlarged);
    QCOMPARE(column->picture[0]->size(), QSize(240, 180));
    QCOMPARE(column->picture[2]->size(), QSize(240, 180));
    QCOMPARE(column->x(), gShowW - enlarged.width());

    // Another picture takes the place of the enlarged one.
    QTest::mouseClick(column->picture[2], Qt::LeftButton);
    QCOMPARE(column->picture[2]->size(), enlarged);
    QCOMPARE(column->picture[1]->size(), QSize(240, 180));

    QTest::mouseClick(column->picture[2], Qt::LeftButton);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(column->picture[i]->size(), QSize(400, 300));
    QCOMPARE(column->x(), gShowW - 400);

    // Each step keeps its own enlarged picture.
    QTest::mouseClick(column->picture[0], Qt::LeftButton);
    w->SlotNext();
    QCOMPARE(column->picture[3]->size(), QSize(400, 300));
    QCOMPARE(column->x(), gShowW - 400);
    w->SlotLast();
    QCOMPARE(column->picture[0]->size(), enlarged);
}

void TestBeginnerWizard::areaSettingsOpenTheEditor()
{
    NewUserWidget* w = start();
    QVERIFY(w);
    ZuZeWizard* win = startup_->win;
    gpWPara->isPswUsed = 0;
    w->SlotNext();
    w->SlotNext();
    w->areaButton->click();
    QVERIFY(w->isHidden());
    QCOMPARE(win->viewState, 3);
    QVERIFY(!win->drawROIWidget->isHidden());
}

void TestBeginnerWizard::exitDelaysSurviveRestart_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("product");
    QTest::addColumn<int>("mould");
    QTest::newRow("saved") << 1 << 7 << 25;
    QTest::newRow("saved, mould shorter") << 1 << 30 << 20;
    QTest::newRow("not saved") << 0 << 7 << 25;
}

void TestBeginnerWizard::exitDelaysSurviveRestart()
{
    QFETCH(int, answer);
    QFETCH(int, product);
    QFETCH(int, mould);
    NewUserWidget* w = start();
    QVERIFY(w);
    ZuZeWizard* win = startup_->win;
    const int before[2] = { gpWPara->trigInDelay[0], gpWPara->trigInDelay[1] };
    const QString stored = StoredDelays();
    const int productTaken = qMin(product, mould);
    w->SlotNext();
    w->imageWidget->productDelay->setValue(product);
    w->imageWidget->mouldDelay->setValue(mould);
    w->delayButton->click();
    QCOMPARE(win->runState, 2);
    win->indexButton->hide();
    const int records = OperationLogRemarks().size();

    ModalScript::instance().clear();
    ModalScript::instance().queueAnswer(answer);
    w->exitButton->click();
    QCOMPARE(ModalScript::instance().shownRows(), QList<int> { 234 });
    QVERIFY(w->isHidden());
    QCOMPARE(w->step, 0);
    QVERIFY(w->waiting);
    QCOMPARE(w->delayButton->text(), LanStr(344));
    QCOMPARE(win->runState, 1);
    QVERIFY(!win->indexButton->isHidden());
    QVERIFY(win->drawROIWidget->isHidden());

    const int expected[2] = { answer ? productTaken : before[0], answer ? mould : before[1] };
    if (answer) {
        QCOMPARE(gpWParaBak->trigInDelay[0], productTaken);
        QCOMPARE(gpWParaBak->trigInDelay[1], mould);
        QString record = LanStr(235);
        if (before[0] != productTaken)
            record += LanStr(236).arg(LanStr(263), QString::number(before[0]), QString::number(productTaken));
        if (before[1] != mould)
            record += LanStr(236).arg(LanStr(264), QString::number(before[1]), QString::number(mould));
        QCOMPARE(OperationLogRemarks().mid(records), QStringList { record });
        QCOMPARE(StoredDelays(), QStringLiteral("%1 %2").arg(productTaken).arg(mould));
    } else {
        QCOMPARE(OperationLogRemarks().mid(records), QStringList {});
        QCOMPARE(StoredDelays(), stored);
    }

    delete wizard_;
    wizard_ = nullptr;
    startup_->stop();
    QVERIFY(startup_->start());
    QCOMPARE(gpWPara->trigInDelay[0], expected[0]);
    QCOMPARE(gpWPara->trigInDelay[1], expected[1]);
}

MONITOR_TEST_MAIN(TestBeginnerWizard)
#include "tst_beginnerwizard.moc"
