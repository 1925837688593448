// The shared message and yes/no boxes: answered through the modal script in
// tests with the text row recorded, real buttons, placement in both screen
// classes, painting, the backlight, and the fixed-purpose boxes.

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "app/lanstr.h"
#include "inspection/mojuwizard.h"
#include "platform/commandrunner.h"
#include "support/testmain.h"
#include "support/textfit.h"
#include "support/toolkitfixture.h"
#include "widgets/choosebox.h"
#include "widgets/choosecalinumwidget.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/dialoglook.h"
#include "widgets/editdatetime.h"
#include "widgets/modalscript.h"
#include "widgets/modifytimewidget.h"
#include "widgets/passwordbox.h"
#include "widgets/toolkithooks.h"
#include "widgets/toolkitstyle.h"
#include "widgets/warnbox.h"

namespace {

int CountPixels(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& match)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += match(image.pixel(x, y)) ? 1 : 0;
    return n;
}

bool IsRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void scriptAnswersAndRecordsRow_data();
    void scriptAnswersAndRecordsRow();
    void scriptedPasswordBoxIsRecorded();
    void scriptAnswersBoxesInsideHiddenWindow();
    void realButtonsGiveResult_data();
    void realButtonsGiveResult();
    void placement_data();
    void placement();
    void painting();
    void messageLightsScreen_data();
    void messageLightsScreen();
    void lostLinkBoxReturnsWhileLinkIsDown();
    void lostCameraShutDown_data();
    void lostCameraShutDown();
    void fixedTextsAndCaptions();
    void settingsChoiceBoxes_data();
    void settingsChoiceBoxes();
    void calibrationQuestionFits_data();
    void calibrationQuestionFits();

private:
    QStringList calls_;
};

void TestDialogs::init()
{
    calls_.clear();
    CommandRunner::instance().clearRecorded();
    CommandRunner::instance().resetScript();
}

void TestDialogs::scriptAnswersAndRecordsRow_data()
{
    QTest::addColumn<bool>("question");
    QTest::addColumn<int>("row"); // the text shown; -1 for the filled-in text below
    QTest::addColumn<QList<int>>("answers"); // -1 queues a typed entry
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("answered");

    QTest::newRow("message is confirmed") << false << 133 << QList<int> {} << 1 << true;
    QTest::newRow("message takes no answer") << false << 133 << QList<int> { 0 } << 1 << true;
    QTest::newRow("question, yes") << true << 402 << QList<int> { 1 } << 1 << true;
    QTest::newRow("question, no") << true << 402 << QList<int> { 0 } << 0 << true;
    QTest::newRow("question unanswered says no") << true << 402 << QList<int> {} << 0 << false;
    QTest::newRow("question given an entry says no") << true << 402 << QList<int> { -1 } << 0 << false;
    QTest::newRow("filled-in text is no row") << false << -1 << QList<int> {} << 1 << true;
}

void TestDialogs::scriptAnswersAndRecordsRow()
{
    QFETCH(bool, question);
    QFETCH(int, row);
    QFETCH(QList<int>, answers);
    QFETCH(int, result);
    QFETCH(bool, answered);

    ToolkitFixture fx;
    ModalScript& script = ModalScript::instance();
    for (int a : answers) {
        if (a < 0)
            script.queueEntry(QStringLiteral("7391"));
        else
            script.queueAnswer(a);
    }
    const QString text = row < 0 ? QStringLiteral("Camera 3 lost") : LanStr(row);
    int got = -1;
    if (question) {
        if (answers.contains(-1))
            QTest::ignoreMessage(QtWarningMsg, "ModalScript: a typed entry was queued for a yes/no box");
        gpChooseBox->setText(text);
        got = gpChooseBox->exec();
    } else {
        gpWarnBox->setText(text);
        got = gpWarnBox->exec();
    }
    QCOMPARE(got, result);
    QVERIFY(!gpChooseBox->isVisible());
    QVERIFY(!gpWarnBox->isVisible());
    QCOMPARE(script.shown().size(), 1);
    const ModalScript::Shown shown = script.shown().first();
    QCOMPARE(shown.kind, question ? ModalScript::Question : ModalScript::Message);
    QCOMPARE(shown.text, text);
    QCOMPARE(shown.row, row);
    QCOMPARE(shown.result, result);
    QCOMPARE(shown.answered, answered);
}

void TestDialogs::scriptedPasswordBoxIsRecorded()
{
    ToolkitFixture fx;
    ModalScript& script = ModalScript::instance();
    script.queueEntry(QStringLiteral("0000"));
    script.queueEntry(QStringLiteral("7391"));
    gpWarnBox->setText(LanStr(133));
    QCOMPARE(gpPasswordBox->exec(), 1);
    QCOMPARE(gpWarnBox->exec(), 1);
    QCOMPARE(script.shownRows(), (QList<int> { 356, 133 }));
    QCOMPARE(script.pendingAnswers(), 0);
    QCOMPARE(fx.win->accessLevel, AccessMaster);
}

void TestDialogs::scriptAnswersBoxesInsideHiddenWindow()
{
    // Start-up moves the shared boxes into the main window, which a test
    // need not show.
    ToolkitFixture fx;
    gpWarnBox->setParent(fx.win);
    gpChooseBox->setParent(fx.win);
    gpPasswordBox->setParent(fx.win);
    ModalScript::instance().queueAnswer(1);
    ModalScript::instance().queueEntry(QStringLiteral("7391"));
    QCOMPARE(gpChooseBox->exec(), 1);
    QCOMPARE(gpWarnBox->exec(), 1);
    QCOMPARE(gpPasswordBox->exec(), 1);
    QCOMPARE(fx.win->accessLevel, AccessMaster);
}

void TestDialogs::realButtonsGiveResult_data()
{
    QTest::addColumn<int>("button"); // 0 Confirm of the message box, 1 yes, 2 no
    QTest::addColumn<int>("result");
    QTest::newRow("confirm") << 0 << 1;
    QTest::newRow("yes") << 1 << 1;
    QTest::newRow("no") << 2 << 0;
}

void TestDialogs::realButtonsGiveResult()
{
    QFETCH(int, button);
    QFETCH(int, result);

    ToolkitFixture fx;
    ModalScript::instance().setScripted(false);
    QDialog* box = button == 0 ? static_cast<QDialog*>(gpWarnBox) : gpChooseBox;
    ColorButton* press = button == 0 ? gpWarnBox->confirmButton
        : button == 1                ? gpChooseBox->yesButton
                                     : gpChooseBox->noButton;
    QCOMPARE(box->windowFlags() & ~Qt::WindowType_Mask, Qt::WindowFlags(Qt::CustomizeWindowHint));
    QTimer::singleShot(0, press, [press] { QTest::mouseClick(press, Qt::LeftButton); });
    QCOMPARE(box->exec(), result);
    QVERIFY(!box->isVisible());
}

void TestDialogs::placement_data()
{
    QTest::addColumn<int>("showW");
    QTest::addColumn<int>("showH");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QRect>("confirm");
    QTest::addColumn<QRect>("yes");
    QTest::addColumn<QRect>("no");

    QTest::newRow("small") << 800 << 600 << QRect(190, 210, 420, 180) << QRect(140, 105, 140, 60)
                           << QRect(30, 105, 140, 60) << QRect(240, 105, 140, 60);
    QTest::newRow("1024 is small") << 1024 << 768 << QRect(302, 294, 420, 180) << QRect(140, 105, 140, 60)
                                   << QRect(30, 105, 140, 60) << QRect(240, 105, 140, 60);
    QTest::newRow("large") << 1280 << 1024 << QRect(265, 327, 750, 370) << QRect(265, 220, 220, 100)
                           << QRect(100, 220, 220, 100) << QRect(430, 220, 220, 100);
}

void TestDialogs::placement()
{
    QFETCH(int, showW);
    QFETCH(int, showH);
    QFETCH(QRect, box);
    QFETCH(QRect, confirm);
    QFETCH(QRect, yes);
    QFETCH(QRect, no);

    ToolkitFixture fx(showW, showH);
    gpWarnBox->show();
    gpChooseBox->show();
    QCOMPARE(gpWarnBox->geometry(), box);
    QCOMPARE(gpChooseBox->geometry(), box);
    QCOMPARE(gpWarnBox->confirmButton->geometry(), confirm);
    QCOMPARE(gpChooseBox->yesButton->geometry(), yes);
    QCOMPARE(gpChooseBox->noButton->geometry(), no);
    // Moved away, a box comes back to its place on the next show.
    gpWarnBox->hide();
    gpWarnBox->move(0, 0);
    gpWarnBox->show();
    QCOMPARE(gpWarnBox->geometry(), box);
}

void TestDialogs::painting()
{
    ToolkitFixture fx;
    gpWarnBox->setText(QStringLiteral("WWWWWWWW"));
    const QImage message = gpWarnBox->grab().toImage();
    const int w = message.width();
    const int h = message.height();
    QCOMPARE(message.pixel(1, 1), qRgb(255, 255, 255)); // the frame
    QCOMPARE(message.pixel(w - 2, h - 2), qRgb(255, 255, 255));
    QCOMPARE(message.pixel(20, h - 20), kFixtureBackground); // the background picture
    QVERIFY(CountPixels(message, QRect(0, 5, w, h / 2), IsRed) > 20); // red text in the upper half
    QCOMPARE(CountPixels(message, QRect(0, h / 2 + 10, w, h / 2 - 20), IsRed), 0);

    // The calibration question is left-aligned from x 50.
    ChooseCaliNumWidget cali(nullptr);
    cali.setText(QStringLiteral("WWW"));
    const QImage question = cali.grab().toImage();
    QCOMPARE(CountPixels(question, QRect(0, 0, 50, question.height() / 2), IsRed), 0);
    QVERIFY(CountPixels(question, QRect(50, 0, 60, question.height() / 2), IsRed) > 20);

    // The set-time dialog has the background only, without a frame.
    ModifyTimeWidget time(nullptr);
    time.setText(QStringLiteral("WWW"));
    const QImage plain = time.grab().toImage();
    QCOMPARE(plain.pixel(1, 1), kFixtureBackground);
    QCOMPARE(CountPixels(plain, QRect(0, 0, plain.width(), plain.height() / 2), IsRed), 0);
}

void TestDialogs::messageLightsScreen_data()
{
    QTest::addColumn<int>("lcdOff");
    QTest::addColumn<int>("screenOffTime");
    QTest::addColumn<bool>("question");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("timerInterval"); // -1 stopped

    QTest::newRow("off: lit and timer restarted") << 1 << 30 << false << QStringList { "lcd 1" } << 30000;
    QTest::newRow("off, no screen-off time: lit, no timer")
        << 1 << 0 << false << QStringList { "lcd 1" } << -1;
    QTest::newRow("already on: nothing") << 0 << 30 << false << QStringList {} << -1;
    QTest::newRow("yes/no box leaves the backlight") << 1 << 30 << true << QStringList {} << -1;
}

void TestDialogs::messageLightsScreen()
{
    QFETCH(int, lcdOff);
    QFETCH(int, screenOffTime);
    QFETCH(bool, question);
    QFETCH(QStringList, calls);
    QFETCH(int, timerInterval);

    ToolkitFixture fx;
    QTimer timerLCD;
    fx.win->timerLCD = &timerLCD;
    fx.win->isLCDOff = lcdOff;
    fx.para.screen_off_time = screenOffTime;
    ToolkitHooks::lcdOnOff = [this, &fx](int on) {
        calls_ << QStringLiteral("lcd %1").arg(on);
        fx.win->isLCDOff = on ? 0 : 1;
    };

    if (question) {
        ModalScript::instance().queueAnswer(1);
        gpChooseBox->exec();
    } else {
        gpWarnBox->exec();
    }
    QCOMPARE(calls_, calls);
    QCOMPARE(timerLCD.isActive() ? timerLCD.interval() : -1, timerInterval);
    QCOMPARE(fx.win->isLCDOff, question ? lcdOff : 0);
    fx.win->timerLCD = nullptr;
}

void TestDialogs::lostLinkBoxReturnsWhileLinkIsDown()
{
    ToolkitFixture fx;
    int lost = 1;
    ToolkitHooks::lostCom = [&lost] { return lost; };
    gpLostComWarnBox->setText(LanStr(589));
    gpLostComWarnBox->setVisible(true);

    QTest::mouseClick(gpLostComWarnBox->confirmButton, Qt::LeftButton);
    QTRY_VERIFY(gpLostComWarnBox->isVisible());

    lost = 0;
    gpLostComWarnBox->setText(LanStr(590));
    gpLostComWarnBox->update();
    QCOMPARE(gpLostComWarnBox->text(), LanStr(590));
    QTest::mouseClick(gpLostComWarnBox->confirmButton, Qt::LeftButton);
    QVERIFY(!gpLostComWarnBox->isVisible());
    QTest::qWait(20);
    QVERIFY(!gpLostComWarnBox->isVisible());
}

void TestDialogs::lostCameraShutDown_data()
{
    QTest::addColumn<int>("cameraLost");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("commands");

    // Off the panel the power-off is only recorded: the monitor ends in its
    // place, as after "Exit".
    QTest::newRow("camera still lost: power off")
        << 1 << QStringList { "record 因丢失相机手动关闭电源", "stop watchdog", "flush databases" }
        << QStringList { "init 0" };
    QTest::newRow("camera back: only closes") << 0 << QStringList {} << QStringList {};
}

void TestDialogs::lostCameraShutDown()
{
    QFETCH(int, cameraLost);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, commands);

    ToolkitFixture fx;
    ToolkitHooks::cameraLost = [cameraLost] { return cameraLost; };
    ToolkitHooks::insertRecord
        = [this](const QString& remark) { calls_ << QStringLiteral("record ") + remark; };
    ToolkitHooks::stopWTD = [this] { calls_ << QStringLiteral("stop watchdog"); };
    ToolkitHooks::flushAll = [this] { calls_ << QStringLiteral("flush databases"); };
    gpLostCameraWarnBox->setVisible(true);

    QTest::mouseClick(gpLostCameraWarnBox->confirmButton, Qt::LeftButton);
    QVERIFY(!gpLostCameraWarnBox->isVisible());
    QCOMPARE(calls_, calls);
    QCOMPARE(CommandRunner::instance().recordedLines(), commands);
    QCOMPARE(fx.ends.statuses, commands.isEmpty() ? QList<int>() : QList<int> { 0 });
}

void TestDialogs::fixedTextsAndCaptions()
{
    // Built in Simplified Chinese: captions come from the language current
    // at construction.
    ToolkitFixture fx(800, 600, LanZhCN);
    QCOMPARE(gpWarnBox->confirmButton->text(), LanStr(121, LanZhCN));
    QCOMPARE(gpChooseBox->yesButton->text(), LanStr(122, LanZhCN));
    QCOMPARE(gpChooseBox->noButton->text(), LanStr(123, LanZhCN));
    QCOMPARE(gpLostComWarnBox->confirmButton->text(), LanStr(121, LanZhCN));
    QCOMPARE(gpLostCameraWarnBox->confirmButton->text(), LanStr(209, LanZhCN));
    QCOMPARE(gpLostCameraWarnBox->text(), LanStr(587, LanZhCN));
    QCOMPARE(gpReconnectCameraWarnBox->text(), LanStr(588, LanZhCN));
    QCOMPARE(gpTimingWarnBox->text(), QStringLiteral("定时报警时间到"));
    QVERIFY(!gpTimingWarnBox->isVisible());
    QVERIFY(!gpChooseBox->isVisible());
    QVERIFY(gpWarnBox->text().isEmpty());

    // A text stays until it is set again.
    gpWarnBox->setText(LanStr(133));
    ModalScript::instance().clear();
    gpWarnBox->exec();
    gpWarnBox->exec();
    QCOMPARE(ModalScript::instance().shownRows(), (QList<int> { 133, 133 }));
}

void TestDialogs::settingsChoiceBoxes_data()
{
    QTest::addColumn<int>("showW");
    QTest::addColumn<QRect>("combo");
    QTest::addColumn<QRect>("dateTime");
    // The combo is centred under the question, above the yes and no buttons.
    QTest::newRow("small") << 800 << QRect(110, 50, 200, 50) << QRect(0, 0, 150, 40);
    QTest::newRow("large") << 1280 << QRect(275, 150, 200, 50) << QRect(0, 50, 280, 60);
}

void TestDialogs::settingsChoiceBoxes()
{
    QFETCH(int, showW);
    QFETCH(QRect, combo);
    QFETCH(QRect, dateTime);

    ToolkitFixture fx(showW, showW == 800 ? 600 : 1024);
    ChooseCaliNumWidget cali(nullptr);
    QCOMPARE(cali.pointCombo->geometry(), combo);
    QCOMPARE(cali.pointCombo->count(), 3);
    QCOMPARE(cali.pointCombo->itemText(0), QStringLiteral(" 4 "));
    QCOMPARE(cali.pointCombo->itemText(1), QStringLiteral(" 9 "));
    QCOMPARE(cali.pointCombo->itemText(2), QStringLiteral(" 25 "));
    cali.pointCombo->setCurrentIndex(2);
    ModalScript::instance().queueAnswer(1);
    QCOMPARE(cali.exec(), 1);
    QCOMPARE(cali.pointCombo->currentIndex(), 2);

    // The box holds its date-time editor, placed at the corner given.
    ModifyTimeWidget time(nullptr);
    QVERIFY(time.dateTimeEdit);
    QCOMPARE(time.dateTimeEdit->parentWidget(), static_cast<QWidget*>(&time));
    QCOMPARE(time.dateTimeEdit->pos(), dateTime.topLeft());
    QVERIFY(time.dateTimeEdit->titleLabel->text().isEmpty());
    QCOMPARE(time.yesButton->text(), LanStr(121));
    QCOMPARE(time.noButton->text(), LanStr(124));
}

void TestDialogs::calibrationQuestionFits_data()
{
    AddScreenLanguageRows();
}

// The point-count question is read whole: the combo lies inside the box,
// below the question and above the buttons, and the question fits its place.
void TestDialogs::calibrationQuestionFits()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, language);
    ToolkitFixture fx(width, height, language);
    ChooseCaliNumWidget cali(nullptr);
    cali.setText(LanStr(459));
    const QRect combo = cali.pointCombo->geometry();
    QVERIFY2(cali.rect().contains(combo), qPrintable(QStringLiteral("combo right edge %1 in a box %2 wide")
                                                        .arg(combo.right())
                                                        .arg(cali.width())));
    const QRect question = cali.questionRect();
    QVERIFY(cali.rect().contains(question));
    QVERIFY(!question.intersects(combo));
    QVERIFY(combo.bottom() < cali.yesButton->y());
    const QRect need = QFontMetrics(UiFont(DialogTextPixelSize()))
                           .boundingRect(question, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, LanStr(459));
    QVERIFY2(question.contains(need), qPrintable(QStringLiteral("the question needs %1 x %2 in %3 x %4")
                                                     .arg(need.width())
                                                     .arg(need.height())
                                                     .arg(question.width())
                                                     .arg(question.height())));
}

MONITOR_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
