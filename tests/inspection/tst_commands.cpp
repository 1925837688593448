// The operator commands of the main window against the run state, the view
// state, the stopped lamp, the clamp output and the operation log, with the
// boxes answered from the modal script; the checks that repeat after a
// question; and the snapshot's demonstration pictures without cameras.

#include "support/boardfixture.h"
#include "support/mainscreenfixture.h"
#include "support/testmain.h"
#include "support/toolkitfixture.h"

#include "app/lanstr.h"
#include "app/processstart.h"
#include "app/wizardpara.h"
#include "camera/cameraprobe.h"
#include "detection/cammersingleton.h"
#include "detection/engineview.h"
#include "inspection/controlport.h"
#include "inspection/indexbutton.h"
#include "inspection/iostatus.h"
#include "inspection/mojuwizard.h"
#include "inspection/startuphooks.h"
#include "widgets/choosebox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/modalscript.h"
#include "widgets/warnbox.h"

#include <QDir>
#include <QImage>
#include <QTest>

namespace {

// The boxes shown, one letter each: M message, Q question, P password.
QString ShownKinds()
{
    QString kinds;
    for (const ModalScript::Shown& shown : ModalScript::instance().shown())
        kinds += QLatin1Char("MQP"[shown.kind]);
    return kinds;
}

// The texts of the message and yes/no boxes shown.
QStringList QuestionTexts()
{
    QStringList texts;
    for (const ModalScript::Shown& shown : ModalScript::instance().shown()) {
        if (shown.kind != ModalScript::Password)
            texts << shown.text;
    }
    return texts;
}

// The texts of rows, %1 filled with n where a row has it.
QStringList Rows(const QList<int>& rows, int n = 0)
{
    QStringList texts;
    for (int row : rows) {
        const QString text = LanStr(row);
        texts << (text.contains(QLatin1String("%1")) ? text.arg(n) : text);
    }
    return texts;
}

// Answers: a number is a yes/no (or cancel), any other text a typed entry.
void Queue(const QStringList& answers)
{
    for (const QString& answer : answers) {
        bool isNumber = false;
        const int value = answer.toInt(&isNumber);
        if (isNumber && answer.size() == 1)
            ModalScript::instance().queueAnswer(value);
        else
            ModalScript::instance().queueEntry(answer);
    }
}

int Clamp()
{
    return gpControlIO->IOState(1, kOutClamp);
}

// Runs action when the yes/no box is next shown, while it waits for its
// answer.
class OnQuestion : public QObject {
public:
    explicit OnQuestion(std::function<void()> action)
        : action_(std::move(action))
    {
        gpChooseBox->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show && action_) {
            action_();
            action_ = nullptr;
        }
        return false;
    }

private:
    std::function<void()> action_;
};

} // namespace

class TestCommands : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void startStop_data();
    void startStop();
    void overtakenDuringQuestion_data();
    void overtakenDuringQuestion();
    void reTrain_data();
    void reTrain();
    void skipToggle_data();
    void skipToggle();
    void systemPara_data();
    void systemPara();
    void adjustArea_data();
    void adjustArea();
    void manualTrig_data();
    void manualTrig();
    void demoPicturesInTurn();
    void demoPictureIsConvertedRowByRow_data();
    void demoPictureIsConvertedRowByRow();

private:
    std::unique_ptr<MainScreenFixture> f_;
};

void TestCommands::init()
{
    f_ = std::make_unique<MainScreenFixture>(800, 600, 2);
    QVERIFY(f_->isValid());
    // A start before the board's first report holds closing until it comes:
    // the commands are tried on a board that has reported.
    QVERIFY(f_->board->WaitForFirstReport(10000));
    f_->toolkit->setUserPassword("1234");
    gpWPara->enable_prod_detect = 1;
}

void TestCommands::cleanup()
{
    f_.reset();
}

void TestCommands::startStop_data()
{
    QTest::addColumn<int>("runBefore");
    QTest::addColumn<int>("viewBefore");
    // Parameters as "name=value" pairs: psw, stopProtect, cutOnTime.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("screen"); // index of a covering screen, -1 none
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<int>("runAfter");
    QTest::addColumn<int>("recordRow"); // -1 none
    QTest::addColumn<int>("lamp"); // stopped lamp: 1 lit, 0 dark, -1 untouched
    QTest::addColumn<int>("clamp");

    QTest::newRow("start asks nothing") << 3 << 0 << "" << -1 << QStringList() << "" << 1 << 142 << 0 << 0;
    QTest::newRow("start with cut on time holds the clamp")
        << 3 << 0 << "cut" << -1 << QStringList() << "" << 1 << 142 << 0 << 1;
    QTest::newRow("stop without password protection")
        << 1 << 0 << "" << -1 << QStringList { "1" } << "Q" << 3 << 141 << 1 << 0;
    QTest::newRow("stop answered no")
        << 1 << 0 << "" << -1 << QStringList { "0" } << "Q" << 1 << -1 << -1 << 0;
    QTest::newRow("stop while resampling asks the login")
        << 2 << 0 << "psw" << -1 << QStringList { "1234", "1" } << "PQ" << 3 << 141 << 1 << 0;
    QTest::newRow("stop with a wrong password")
        << 1 << 0 << "psw" << -1 << QStringList { "9999", "0" } << "P" << 1 << -1 << -1 << 0;
    QTest::newRow("stop with its own password")
        << 1 << 0 << "stopProtect" << -1 << QStringList { "1234", "1" } << "PQ" << 3 << 141 << 1 << 0;
    QTest::newRow("own password cancelled")
        << 1 << 0 << "stopProtect" << -1 << QStringList { "0" } << "P" << 1 << -1 << -1 << 0;
    QTest::newRow("settings in front") << 3 << 0 << "" << 0 << QStringList() << "" << 3 << -1 << -1 << 1;
    QTest::newRow("ROI editor in front") << 1 << 0 << "" << 1 << QStringList() << "" << 1 << -1 << -1 << 0;
    // A latched alarm has stopped detection and holds the clamp: starting
    // would free the mould with the part still in it.
    QTest::newRow("no start while an alarm is latched")
        << 3 << 2 << "" << -1 << QStringList() << "" << 3 << -1 << -1 << 1;
}

void TestCommands::startStop()
{
    QFETCH(int, runBefore);
    QFETCH(int, viewBefore);
    QFETCH(QString, setup);
    QFETCH(int, screen);
    QFETCH(QStringList, answers);
    QFETCH(QString, boxes);
    QFETCH(int, runAfter);
    QFETCH(int, recordRow);
    QFETCH(int, lamp);
    QFETCH(int, clamp);

    gpWPara->isPswUsed = setup.contains(QLatin1String("psw"));
    gpWPara->stop_pass_protect = setup.contains(QLatin1String("stopProtect"));
    gpWPara->is_cut_ontime = setup.contains(QLatin1String("cut"));
    gpWPara->mold_pulse = 30;
    f_->win->runState = runBefore;
    f_->viewState = viewBefore;
    // Stopped detection holds the clamp until detection starts.
    gpControlIO->IOSetOut(kOutClamp, runBefore == 3 ? 1 : 0);
    gpControlIO->IOFlashOut();
    if (screen >= 0)
        f_->screens[screen].show();
    Queue(answers);

    f_->win->SlotStartStop();

    QCOMPARE(ShownKinds(), boxes);
    QCOMPARE(f_->win->runState, runAfter);
    QCOMPARE(f_->records(), recordRow < 0 ? QStringList() : QStringList { LanStr(recordRow) });
    QCOMPARE(MainScreenFixture::stoppedLamp(), lamp);
    QCOMPARE(Clamp(), clamp);
    QCOMPARE(f_->viewState, viewBefore);
    // Only the panel's password box grants a login.
    QCOMPARE(f_->win->accessLevel,
        setup == QLatin1String("psw") && boxes.startsWith(QLatin1Char('P')) && runAfter == 3
            ? AccessUser
            : AccessUnlogged);
}

void TestCommands::overtakenDuringQuestion_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("meanwhile"); // "settings" opens, "alarm" latches
    QTest::addColumn<int>("runAfter");
    QTest::addColumn<int>("records");

    // The operator answered the box before the alarm was shown: the alarm
    // holds the machine, not the Stop.
    QTest::newRow("stop finds an alarm latched") << "stop"
                                                 << "alarm" << 1 << 0;
    QTest::newRow("stop finds the settings open") << "stop"
                                                  << "settings" << 1 << 0;
    QTest::newRow("resample finds an alarm latched") << "resample"
                                                     << "alarm" << 1 << 0;
    QTest::newRow("resample finds the settings open") << "resample"
                                                      << "settings" << 1 << 0;
    QTest::newRow("skip finds an alarm latched") << "skip"
                                                 << "alarm" << 1 << 0;
}

void TestCommands::overtakenDuringQuestion()
{
    QFETCH(QString, command);
    QFETCH(QString, meanwhile);
    QFETCH(int, runAfter);
    QFETCH(int, records);

    gpWPara->skip_detect = 1;
    f_->win->runState = 1;
    OnQuestion hook([&] {
        if (meanwhile == QLatin1String("alarm"))
            f_->viewState = 2;
        else
            f_->screens[0].show();
    });
    ModalScript::instance().queueAnswer(1);
    if (command == QLatin1String("stop"))
        f_->win->SlotStartStop();
    else if (command == QLatin1String("resample"))
        f_->win->SlotReTrain();
    else
        f_->win->SlotStartSkipDetect();

    QCOMPARE(ShownKinds(), QStringLiteral("Q"));
    QCOMPARE(f_->win->runState, runAfter);
    QCOMPARE(f_->records().size(), records);
    QVERIFY(!f_->skipActive);
    QVERIFY(!f_->calls.contains(QStringLiteral("deleteTemplates")));
}

void TestCommands::reTrain_data()
{
    QTest::addColumn<int>("runBefore");
    QTest::addColumn<int>("viewBefore");
    QTest::addColumn<int>("screen");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("done");
    QTest::addColumn<int>("lamp");
    QTest::addColumn<QStringList>("unwritable"); // ignore masks whose save fails
    QTest::addColumn<QString>("unsaved"); // the file the warning names

    QTest::newRow("while detecting") << 1 << 1 << -1 << QStringList { "1" } << true << -1 << QStringList()
                                     << QString();
    QTest::newRow("from stopped starts detection")
        << 3 << 0 << -1 << QStringList { "1" } << true << 0 << QStringList() << QString();
    QTest::newRow("answered no") << 1 << 0 << -1 << QStringList { "0" } << false << -1 << QStringList()
                                 << QString();
    QTest::newRow("alarm latched") << 3 << 2 << -1 << QStringList { "1" } << false << -1 << QStringList()
                                   << QString();
    QTest::newRow("cavity names in front")
        << 1 << 0 << 4 << QStringList() << false << -1 << QStringList() << QString();
    QTest::newRow("an ignore mask not written")
        << 1 << 1 << -1 << QStringList { "1" } << true << -1 << QStringList { "ignore 1 0" }
        << "./cammer21/ignorepoint.bmp";
    QTest::newRow("two ignore masks not written: one box")
        << 1 << 1 << -1 << QStringList { "1" } << true << -1 << QStringList { "ignore 0 1", "ignore 1 1" }
        << "./cammer12/ignorepoint.bmp";
}

void TestCommands::reTrain()
{
    QFETCH(int, runBefore);
    QFETCH(int, viewBefore);
    QFETCH(int, screen);
    QFETCH(QStringList, answers);
    QFETCH(bool, done);
    QFETCH(int, lamp);
    QFETCH(QStringList, unwritable);
    QFETCH(QString, unsaved);

    f_->unwritable = unwritable;
    gpWPara->detect_enable[0] = 0;
    gpWPara->detect_enable[1] = 1;
    f_->win->runState = runBefore;
    f_->viewState = viewBefore;
    for (int c = 0; c < 2; ++c) {
        f_->engines[c]->result.detectOk = 0;
        f_->engines[c]->result.roiOk[1][49] = 0;
        f_->engines[c]->ignorePoints[1].setTo(255);
    }
    if (screen >= 0)
        f_->screens[screen].show();
    Queue(answers);

    f_->win->SlotReTrain();

    QCOMPARE(MainScreenFixture::stoppedLamp(), lamp);
    if (!done) {
        QCOMPARE(f_->win->runState, runBefore);
        QCOMPARE(f_->viewState, viewBefore);
        QVERIFY(f_->records().isEmpty());
        QVERIFY(f_->calls.isEmpty());
        QCOMPARE(int(f_->engines[0]->result.detectOk), 0);
        return;
    }
    // A mask that was not written is named; resampling goes on.
    QCOMPARE(QuestionTexts(),
        Rows({ 137 }) + (unsaved.isEmpty() ? QStringList() : QStringList { LanStr(1130).arg(unsaved) }));
    QCOMPARE(f_->win->runState, 2);
    QCOMPARE(f_->viewState, 0);
    // The binding of the open cameras is stored after the record.
    QCOMPARE(f_->records(),
        QStringList({ LanStr(139), QStringLiteral("Save SN 1: %1").arg(QString::fromLatin1(gSerialNB[0])),
            QStringLiteral("Save SN 2: %1").arg(QString::fromLatin1(gSerialNB[1])) }));
    QCOMPARE(f_->calls,
        QStringList({ "deleteTemplates", "ignore 0 0", "resample 0 1", "ignore 0 1", "ignore 1 0",
            "resample 1 1", "ignore 1 1" }));
    for (int c = 0; c < 2; ++c) {
        QCOMPARE(int(f_->engines[c]->result.detectOk), 1);
        QCOMPARE(int(f_->engines[c]->result.roiOk[1][49]), 1);
        QCOMPARE(cv::countNonZero(f_->engines[c]->ignorePoints[1]), 0);
    }
}

void TestCommands::skipToggle_data()
{
    QTest::addColumn<int>("skipDetect");
    QTest::addColumn<bool>("skipBefore");
    QTest::addColumn<int>("runBefore");
    QTest::addColumn<int>("viewBefore");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("questionRow"); // -1: no box
    QTest::addColumn<bool>("skipAfter");
    QTest::addColumn<int>("runAfter");
    QTest::addColumn<int>("captionRow"); // -1: caption unchanged

    QTest::newRow("start skipping while stopped") << 1 << false << 3 << 0 << 1 << 574 << true << 1 << 576;
    QTest::newRow("stop skipping") << 1 << true << 1 << 0 << 1 << 578 << false << 1 << 573;
    QTest::newRow("answered no") << 1 << false << 3 << 0 << 0 << 574 << false << 3 << -1;
    QTest::newRow("skipping not offered") << 0 << false << 1 << 0 << 1 << -1 << false << 1 << -1;
    QTest::newRow("alarm latched") << 1 << false << 3 << 2 << 1 << -1 << false << 3 << -1;
}

void TestCommands::skipToggle()
{
    QFETCH(int, skipDetect);
    QFETCH(bool, skipBefore);
    QFETCH(int, runBefore);
    QFETCH(int, viewBefore);
    QFETCH(int, answer);
    QFETCH(int, questionRow);
    QFETCH(bool, skipAfter);
    QFETCH(int, runAfter);
    QFETCH(int, captionRow);

    gpWPara->skip_detect = skipDetect;
    gpWPara->skip_detect_times = 3;
    f_->skipActive = skipBefore;
    f_->win->runState = runBefore;
    f_->viewState = viewBefore;
    f_->skipCount = 2;
    const QString caption = QStringLiteral("caption");
    f_->win->indexButton->skipButton->setText(caption);
    ModalScript::instance().queueAnswer(answer);

    f_->win->SlotStartSkipDetect();

    QCOMPARE(QuestionTexts(), Rows(questionRow < 0 ? QList<int>() : QList<int> { questionRow }, 3));
    QCOMPARE(f_->skipActive, skipAfter);
    QCOMPARE(f_->win->runState, runAfter);
    QCOMPARE(f_->win->indexButton->skipButton->text(), captionRow < 0 ? caption : LanStr(captionRow));
    QCOMPARE(f_->skipCount, captionRow < 0 ? 2 : 0);
}

void TestCommands::systemPara_data()
{
    QTest::addColumn<int>("psw");
    QTest::addColumn<int>("levelBefore");
    QTest::addColumn<int>("viewState");
    QTest::addColumn<int>("screen");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<int>("levelAfter");

    QTest::newRow("master login drops to user") << 1 << 2 << 0 << -1 << QStringList() << true << 1;
    QTest::newRow("master login without protection") << 0 << 2 << 0 << -1 << QStringList() << true << 0;
    QTest::newRow("login asked") << 1 << 0 << 0 << -1 << QStringList { "1234" } << true << 1;
    QTest::newRow("login cancelled") << 1 << 0 << 0 << -1 << QStringList { "0" } << false << 0;
    QTest::newRow("alarm latched") << 0 << 0 << 2 << -1 << QStringList() << false << 0;
    QTest::newRow("camera renumbering in front") << 0 << 0 << 0 << 2 << QStringList() << false << 0;
}

void TestCommands::systemPara()
{
    QFETCH(int, psw);
    QFETCH(int, levelBefore);
    QFETCH(int, viewState);
    QFETCH(int, screen);
    QFETCH(QStringList, answers);
    QFETCH(bool, opened);
    QFETCH(int, levelAfter);

    gpWPara->isPswUsed = psw;
    gpWPara->mold_pulse = 17;
    f_->win->accessLevel = levelBefore;
    f_->viewState = viewState;
    f_->win->indexButton->show();
    if (screen >= 0)
        f_->screens[screen].show();
    Queue(answers);

    f_->win->SlotSystemPara();

    QCOMPARE(f_->screens[0].isVisible(), opened);
    QCOMPARE(f_->win->accessLevel, levelAfter);
    QCOMPARE(*gpWParaBak == *gpWPara, opened);
    QCOMPARE(f_->win->indexButton->isHidden(), opened);
}

void TestCommands::adjustArea_data()
{
    QTest::addColumn<int>("cameras");
    QTest::addColumn<int>("curCamera");
    QTest::addColumn<int>("rois"); // ROIs of the chosen detection in the current camera's editing store
    QTest::addColumn<int>("autoGen");
    QTest::addColumn<int>("moldNo");
    QTest::addColumn<int>("viewState");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("no ROI, generate")
        << 2 << 1 << 0 << 1 << 0 << 0 << QStringList { "1" } << QStringList { "editor", "autogen 1" };
    QTest::newRow("no ROI, opens empty")
        << 2 << 1 << 0 << 1 << 0 << 0 << QStringList { "0" } << QStringList { "editor" };
    QTest::newRow("ROIs present") << 2 << 1 << 3 << 1 << 0 << 0 << QStringList() << QStringList { "editor" };
    QTest::newRow("generation not offered")
        << 2 << 1 << 0 << 0 << 0 << 0 << QStringList() << QStringList { "editor" };
    QTest::newRow("cavity numbers shown")
        << 2 << 1 << 3 << 0 << 1 << 0 << QStringList() << QStringList { "editor", "cavities 1" };
    // While the grid is shown curCamera is one past the last camera; the
    // command works on camera 0 instead of a camera that does not exist.
    QTest::newRow("grid of eight cameras") << 8 << 8 << 0 << 1 << 1 << 0 << QStringList { "1" }
                                           << QStringList { "editor", "autogen 1", "cavities 0" };
    QTest::newRow("alarm latched") << 2 << 1 << 0 << 1 << 0 << 2 << QStringList() << QStringList();
}

void TestCommands::adjustArea()
{
    QFETCH(int, cameras);
    QFETCH(int, curCamera);
    QFETCH(int, rois);
    QFETCH(int, autoGen);
    QFETCH(int, moldNo);
    QFETCH(int, viewState);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, calls);

    numCamera = cameras;
    f_->win->curCamera = curCamera;
    gpWPara->auto_gen_area = autoGen;
    gpWPara->show_mold_no = moldNo;
    f_->viewState = viewState;
    f_->editorDetection = 1;
    const int camera = curCamera < cameras ? curCamera : 0;
    for (int c = 0; c < cameras; ++c)
        f_->editStores[c]->count[1] = c == camera ? rois : 5;
    f_->win->indexButton->show();
    f_->win->ioStatusWidget->show();
    Queue(answers);

    f_->win->SlotAdjustArea();

    QCOMPARE(f_->calls, calls);
    const bool opened = !calls.isEmpty();
    QCOMPARE(f_->viewState, opened ? 3 : viewState);
    QCOMPARE(f_->win->indexButton->isHidden(), opened);
    QCOMPARE(f_->win->ioStatusWidget->isHidden(), opened);
    QCOMPARE(QuestionTexts(), Rows(answers.isEmpty() ? QList<int>() : QList<int> { 354 }));
}

void TestCommands::manualTrig_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("prodEnabled");
    QTest::addColumn<int>("screen");
    QTest::addColumn<int>("manualReq");
    QTest::addColumn<QList<int>>("rows");

    QTest::newRow("mould snapshot") << "mould" << 1 << -1 << 1 << QList<int>();
    QTest::newRow("product snapshot") << "product" << 1 << -1 << 0 << QList<int>();
    QTest::newRow("product detection off warns") << "product" << 0 << -1 << 0 << QList<int> { 145 };
    QTest::newRow("multi-detection choice") << "multi" << 1 << -1 << 2 << QList<int>();
    QTest::newRow("settings in front") << "mould" << 1 << 0 << -1 << QList<int>();
}

void TestCommands::manualTrig()
{
    QFETCH(QString, button);
    QFETCH(int, prodEnabled);
    QFETCH(int, screen);
    QFETCH(int, manualReq);
    QFETCH(QList<int>, rows);

    gpWPara->enable_prod_detect = prodEnabled;
    gpWPara->multi_det_count = 4;
    f_->win->indexButton->ResetComboChooseManualTrig();
    f_->win->indexButton->chooseTrigCombo->setCurrentIndex(2);
    if (screen >= 0)
        f_->screens[screen].show();

    IndexButton* menu = f_->win->indexButton;
    ColorButton* pressed = button == QLatin1String("mould") ? menu->moldSnapButton
        : button == QLatin1String("product")                ? menu->prodSnapButton
                                                            : menu->snapshotButton;
    pressed->click();

    QCOMPARE(QuestionTexts(), Rows(rows));
    QCOMPARE(f_->manualReq, manualReq);
    if (manualReq >= 0)
        QCOMPARE(f_->calls, QStringList({ "handled 0 0", "handled 0 1", "handled 1 0", "handled 1 1" }));
    else
        QVERIFY(f_->calls.isEmpty());
}

void TestCommands::demoPicturesInTurn()
{
    gCameraID = kCameraNone;
    QVERIFY(QDir().mkpath(QStringLiteral("cammer11")));
    for (int i = 0; i < 3; ++i) {
        QImage picture(gImageW, gImageH, QImage::Format_Grayscale8);
        picture.fill(10 + i);
        QVERIFY(picture.save(QStringLiteral("cammer11/template%1.bmp").arg(i)));
    }
    // A picture of another size leaves the frame as it is.
    QImage wrong(gImageW / 2, gImageH, QImage::Format_Grayscale8);
    wrong.fill(99);
    QVERIFY(wrong.save(QStringLiteral("cammer11/template1.bmp")));

    QList<int> seen;
    for (int n = 0; n < 4; ++n) {
        f_->win->SlotManualTrig(1);
        seen << f_->engines[0]->frameWork.at<uchar>(gImageH - 1, gImageW - 1);
    }
    QCOMPARE(seen, QList<int>({ 10, 10, 12, 10 }));
    QCOMPARE(f_->engines[1]->frameWork.at<uchar>(0, 0), uchar(0));
}

void TestCommands::demoPictureIsConvertedRowByRow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("format");

    QTest::newRow("grey, rows padded") << 62 << int(QImage::Format_Grayscale8);
    QTest::newRow("24-bit colour picture") << 64 << int(QImage::Format_RGB888);
    QTest::newRow("24-bit, rows padded") << 61 << int(QImage::Format_RGB888);
}

void TestCommands::demoPictureIsConvertedRowByRow()
{
    QFETCH(int, width);
    QFETCH(int, format);

    gCameraID = kCameraNone;
    gImageW = width;
    gImageLen = gColorLen = gImageW * gImageH;
    f_->engines[0]->Allocate(0, gImageW, gImageH, false, 3);
    QImage picture(gImageW, gImageH, QImage::Format(format));
    for (int y = 0; y < gImageH; ++y) {
        for (int x = 0; x < gImageW; ++x) {
            const int g = (x + 5 * y) % 256;
            picture.setPixel(x, y, qRgb(g, g, g));
        }
    }
    QVERIFY(QDir().mkpath(QStringLiteral("cammer11")));
    QVERIFY(picture.save(QStringLiteral("cammer11/template0.bmp")));

    f_->win->SlotManualTrig(1);

    const cv::Mat& frame = f_->engines[0]->frameWork;
    for (int y = 0; y < gImageH; ++y) {
        for (int x = 0; x < gImageW; ++x) {
            if (frame.at<uchar>(y, x) != (x + 5 * y) % 256)
                QFAIL(qPrintable(
                    QStringLiteral("pixel %1, %2 is %3").arg(x).arg(y).arg(frame.at<uchar>(y, x))));
        }
    }
}

MONITOR_TEST_MAIN(TestCommands)
#include "tst_commands.moc"
