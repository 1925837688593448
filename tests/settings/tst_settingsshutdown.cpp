// The settings screen's ways out and its two small actions: shutting down,
// exiting, switching the language and setting the clock ask, confirm the
// pending settings, save, record and then reboot, power off or end, each in
// its order, and a refusal leaves everything as it was; the count reset
// zeroes every counter and rewrites count.txt; the password change refuses
// empty and differing entries and stores the password as UTF-8 within its
// field.

#include "support/camerafixture.h"
#include "support/mainconnections.h"
#include "support/settingsscreenopen.h"
#include "support/testmain.h"

#include "app/counters.h"
#include "app/lanstr.h"
#include "app/processstart.h"
#include "app/wizardpara.h"
#include "camera/cameraloss.h"
#include "camera/cammerwidget.h"
#include "inspection/mojuwizard.h"
#include "platform/commandrunner.h"
#include "settings/wizardparawidget.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/edit.h"
#include "widgets/editbox.h"
#include "widgets/modalscript.h"
#include "widgets/modifytimewidget.h"
#include "widgets/toolkithooks.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <cstring>
#include <functional>
#include <memory>

namespace {

using Touch = std::function<void(WizardParaWidget&)>;

QString Stored(const QString& row)
{
    return MainConnections::rows(
        QStringLiteral("dbIn"), QStringLiteral("select value from sysparam where name='%1'").arg(row))
        .value(0);
}

// The settings screen, shown as the side menu shows it, on a bare main window
// whose live block is stored in a fresh PARAM.db. The watchdog, the closing of
// the databases and the end of the process are only noted.
class Screen {
public:
    Screen()
    {
        WizardPara& live = f.toolkit->para;
        live.LoadDatafromFile();
        live.enable_defect_detect = 1;
        for (int c = 0; c < 8; ++c)
            live.exposeTime[c] = 10;
        live.SaveDatatoFile();
        ToolkitHooks::stopWTD = [this] { events << QStringLiteral("stop watchdog"); };
        ToolkitHooks::flushAll = [this] { events << QStringLiteral("close databases"); };
        WizardParaWidget::endProcess = [this](int status) { events << QStringLiteral("end %1").arg(status); };
        CommandRunner::instance().setLive(0);
        CommandRunner::instance().resetScript();
        CommandRunner::instance().clearRecorded();
        screen = LinkedSettingsScreen(f.win());
        f.bak = live;
        screen->show();
        ModalScript::instance().clear();
    }

    ~Screen()
    {
        ToolkitHooks::stopWTD = nullptr;
        ToolkitHooks::flushAll = nullptr;
        WizardParaWidget::endProcess = [](int status) { Exit(status); };
        CommandRunner::instance().resetScript();
        CommandRunner::instance().clearRecorded();
        CommandRunner::instance().setLive(-1);
        gpSettingsScreen = nullptr;
        screen.reset();
    }

    WizardPara& live() { return f.toolkit->para; }

    // The commands run, the date setting by its program only (it names the
    // time of the test).
    static QStringList commands()
    {
        QStringList lines;
        for (const RecordedCommand& c : CommandRunner::instance().recorded())
            lines << (c.key() == QLatin1String("date") ? c.key() : c.line());
        return lines;
    }

    CameraFixture f;
    std::unique_ptr<WizardParaWidget> screen;
    QStringList events;
};

Touch Click(ColorButton* WizardParaWidget::*button)
{
    return [button](WizardParaWidget& s) { (s.*button)->click(); };
}

Touch ChooseLanguage(int lan)
{
    return [lan](WizardParaWidget& s) { s.languageCombo->setCurrentIndex(s.languageCombo->findData(lan)); };
}

// A pending change of the system page, which Confirm asks about.
Touch Edited(Touch then)
{
    return [then](WizardParaWidget& s) {
        s.delayBox[0]->AddFive();
        then(s);
    };
}

const QStringList kDown { QStringLiteral("stop watchdog"), QStringLiteral("close databases"),
    QStringLiteral("end 0") };

// The English text of a row (the screen runs in English).
QString En(int row)
{
    return LanStr(row, LanEnglish);
}

} // namespace

Q_DECLARE_METATYPE(Touch)

class TestSettingsShutdown : public QObject {
    Q_OBJECT
private slots:
    void slotTable_data();
    void slotTable();
    void declinedChangeIsDiscardedOnTheWayDown();
    void languageComesBackAfterRestart();
    void languageThatCannotBeSavedDoesNotRestart();
    void resetCount();
    void changePassword_data();
    void changePassword();
};

void TestSettingsShutdown::slotTable_data()
{
    QTest::addColumn<Touch>("touch");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QList<int>>("shown"); // rows of the boxes; -1 the date-time dialog
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("screenOpen");

    const Touch shutDown = Click(&WizardParaWidget::shutDownButton);
    const Touch exit = Click(&WizardParaWidget::exitButton);
    const Touch modifyTime = Click(&WizardParaWidget::modifyTimeButton);

    QTest::newRow("shut down declined") << shutDown << QList<int> { 0 } << QList<int> { 291 } << QStringList()
                                        << QStringList() << QStringList() << 1 << true;
    QTest::newRow("shut down and restart")
        << shutDown << QList<int> { 1, 1 } << QList<int> { 291, 293 } << QStringList { "reboot" }
        << QStringList { En(292) } << kDown << 1 << false;
    QTest::newRow("shut down and power off")
        << shutDown << QList<int> { 1, 0 } << QList<int> { 291, 293 } << QStringList { "init 0" }
        << QStringList { En(292) } << kDown << 1 << false;
    QTest::newRow("shut down with a change, saved")
        << Edited(shutDown) << QList<int> { 1, 1, 0 } << QList<int> { 291, 234, 293 }
        << QStringList { "init 0" } << QStringList { "Modify the system parameters", En(292) } << kDown << 1
        << false;

    QTest::newRow("exit declined") << exit << QList<int> { 0 } << QList<int> { 294 } << QStringList()
                                   << QStringList() << QStringList() << 1 << true;
    // The process ends without closing the databases; nothing is run.
    QTest::newRow("exit") << exit << QList<int> { 1 } << QList<int> { 294, 296 } << QStringList()
                          << QStringList { En(295) } << QStringList { "end 0" } << 1 << false;

    QTest::newRow("same language") << ChooseLanguage(1) << QList<int>() << QList<int>() << QStringList()
                                   << QStringList() << QStringList() << 1 << true;
    QTest::newRow("language declined") << ChooseLanguage(0) << QList<int> { 0 } << QList<int> { 318 }
                                       << QStringList() << QStringList() << QStringList() << 1 << true;
    // Recorded in the language left behind.
    QTest::newRow("language to Simplified Chinese")
        << ChooseLanguage(0) << QList<int> { 1 } << QList<int> { 318 } << QStringList { "reboot" }
        << QStringList { En(319) } << kDown << 0 << false;
    QTest::newRow("language to Traditional Chinese")
        << ChooseLanguage(2) << QList<int> { 1 } << QList<int> { 318 } << QStringList { "reboot" }
        << QStringList { En(319) } << kDown << 2 << false;
    QTest::newRow("language outside the three")
        << Touch([](WizardParaWidget& s) { s.SlotChangeLan(3); }) << QList<int>() << QList<int>()
        << QStringList() << QStringList() << QStringList() << 1 << true;

    QTest::newRow("time dialog cancelled") << modifyTime << QList<int> { 0 } << QList<int> { -1 }
                                           << QStringList() << QStringList() << QStringList() << 1 << true;
    QTest::newRow("time question declined") << modifyTime << QList<int> { 1, 0 } << QList<int> { -1, 402 }
                                            << QStringList() << QStringList() << QStringList() << 1 << true;
    QTest::newRow("time set and restart") << modifyTime << QList<int> { 1, 1 } << QList<int> { -1, 402 }
                                          << QStringList { "date", "hwclock --systohc", "reboot" }
                                          << QStringList { En(401) } << kDown << 1 << false;
    QTest::newRow("time that cannot be set") << Touch([](WizardParaWidget& s) {
        CommandResult failed;
        failed.exitCode = 1;
        CommandRunner::instance().queueResult(QStringLiteral("date"), failed);
        s.modifyTimeButton->click();
    }) << QList<int> { 1, 1 } << QList<int> { -1, 402, 1150 }
                                             << QStringList { "date" } << QStringList() << QStringList() << 1
                                             << true;
}

void TestSettingsShutdown::slotTable()
{
    QFETCH(Touch, touch);
    QFETCH(QList<int>, answers);
    QFETCH(QList<int>, shown);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, records);
    QFETCH(QStringList, events);
    QFETCH(int, language);
    QFETCH(bool, screenOpen);

    Screen s;
    QCOMPARE(gLan, 1);
    for (int answer : answers)
        ModalScript::instance().queueAnswer(answer);

    touch(*s.screen);

    QCOMPARE(ModalScript::instance().shownRows(), shown);
    QCOMPARE(ModalScript::instance().pendingAnswers(), 0);
    QCOMPARE(Screen::commands(), commands);
    // A confirmed change is recorded with its clauses after the heading.
    const QStringList written = CameraFixture::records();
    QCOMPARE(written.size(), records.size());
    for (int i = 0; i < records.size(); ++i)
        QVERIFY2(written[i].startsWith(records[i]), qPrintable(written[i]));
    QCOMPARE(s.events, events);
    QCOMPARE(gLan, language);
    QCOMPARE(s.screen->isVisible(), screenOpen);
    // The combo shows the language in force.
    QCOMPARE(s.screen->languageCombo->currentData().toInt(), language);
    // The language is in what is stored: the next start comes up in it.
    QCOMPARE(Stored(QStringLiteral("system2")).split(QLatin1Char(' ')).value(12).toInt(), language);
    gLan = 1;
}

void TestSettingsShutdown::declinedChangeIsDiscardedOnTheWayDown()
{
    Screen s;
    const int delay = s.live().trigInDelay[0];
    s.screen->delayBox[0]->AddFive();
    // Shut down, decline saving the change, power off.
    for (int answer : { 1, 0, 0 })
        ModalScript::instance().queueAnswer(answer);

    s.screen->shutDownButton->click();

    QCOMPARE(ModalScript::instance().shownRows(), (QList<int> { 291, 234, 293 }));
    QCOMPARE(Screen::commands(), QStringList { "init 0" });
    QCOMPARE(s.live().trigInDelay[0], delay);
    QCOMPARE(Stored(QStringLiteral("trigInDelay")).split(QLatin1Char(' ')).value(0).toInt(), delay);
}

void TestSettingsShutdown::languageComesBackAfterRestart()
{
    Screen s;
    ModalScript::instance().queueAnswer(1);
    s.screen->languageCombo->setCurrentIndex(s.screen->languageCombo->findData(2));
    QCOMPARE(s.events, kDown);

    // What the next start loads.
    gLan = 1;
    WizardPara loaded;
    loaded.LoadDatafromFile();
    QCOMPARE(gLan, 2);
    QCOMPARE(LanStr(209), QStringLiteral("關機"));
    gLan = 1;
}

void TestSettingsShutdown::languageThatCannotBeSavedDoesNotRestart()
{
    Screen s;
    // A PARAM.db that takes no writes.
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("dbIn")));
    QVERIFY(q.exec(QStringLiteral("create trigger nowrite before update on sysparam "
                                  "begin select raise(abort, 'read only'); end")));
    QVERIFY(q.exec(QStringLiteral("create trigger noinsert before insert on sysparam "
                                  "begin select raise(abort, 'read only'); end")));
    ModalScript::instance().queueAnswer(1);

    s.screen->languageCombo->setCurrentIndex(s.screen->languageCombo->findData(0));

    QCOMPARE(ModalScript::instance().shownRows(), (QList<int> { 318, 1041 }));
    QCOMPARE(gLan, 1);
    QCOMPARE(s.screen->languageCombo->currentData().toInt(), 1);
    QCOMPARE(Screen::commands(), QStringList());
    QCOMPARE(s.events, QStringList());
}

void TestSettingsShutdown::resetCount()
{
    Screen s;
    for (int c = 0; c < 8; ++c) {
        gAllNum[c] = 100 + c;
        gFailNum[c] = 10 + c;
    }
    gLost = 3;
    QFile::remove(QStringLiteral("count.txt"));

    s.screen->resetCountButton->click();

    for (int c = 0; c < 8; ++c) {
        QCOMPARE(gAllNum[c].load(), 0);
        QCOMPARE(gFailNum[c].load(), 0);
    }
    QCOMPARE(gLost, 0);
    QCOMPARE(CameraFixture::records(), QStringList { En(255) });
    // No question, no message.
    QCOMPARE(ModalScript::instance().shownRows(), QList<int>());
    QFile file(QStringLiteral("count.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "));
}

void TestSettingsShutdown::changePassword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("confirmed");
    QTest::addColumn<int>("message");
    QTest::addColumn<QString>("stored"); // the password afterwards

    const QString old = QStringLiteral("1234");
    QTest::newRow("both empty") << ""
                                << "" << 278 << old;
    QTest::newRow("confirmation empty") << "5678"
                                        << "" << 278 << old;
    QTest::newRow("entry empty") << ""
                                 << "5678" << 278 << old;
    QTest::newRow("not the same") << "5678"
                                  << "5679" << 280 << old;
    QTest::newRow("changed") << "5678"
                             << "5678" << 279 << "5678";
    const QString forty = QStringLiteral("1234567890").repeated(4);
    QTest::newRow("40 characters") << forty << forty << 279 << forty.left(32);
    const QString chinese = QStringLiteral("密码修改");
    QTest::newRow("Chinese") << chinese << chinese << 279 << chinese;
    // 32 characters of three bytes each fill 96 of the 100 bytes.
    const QString longChinese = QStringLiteral("中文密码").repeated(10);
    QTest::newRow("40 Chinese characters") << longChinese << longChinese << 279 << longChinese.left(32);
    // Four bytes each: the field takes 24 whole ones.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x94\x92").repeated(32);
    QTest::newRow("characters beyond the field") << emoji << emoji << 279 << emoji.left(48);
}

void TestSettingsShutdown::changePassword()
{
    QFETCH(QString, typed);
    QFETCH(QString, confirmed);
    QFETCH(int, message);
    QFETCH(QString, stored);

    Screen s;
    WizardPara::SetText(s.f.bak.password, QStringLiteral("1234"));
    const WizardPara before = s.f.bak;
    const QString livePassword = WizardPara::Text(s.live().password);
    s.screen->newPasswordEdit->setText(typed);
    s.screen->confirmPasswordEdit->setText(confirmed);

    s.screen->changePasswordButton->click();

    QCOMPARE(ModalScript::instance().shownRows(), QList<int> { message });
    const bool changed = message == 279;
    QCOMPARE(s.screen->newPasswordEdit->text(), changed ? QString() : typed);
    QCOMPARE(s.screen->confirmPasswordEdit->text(), changed ? QString() : confirmed);
    // UTF-8 in the field, zero-filled after it.
    const QByteArray bytes = stored.toUtf8();
    QVERIFY(bytes.size() < kParaTextSize);
    QCOMPARE(QByteArray(s.f.bak.password, int(qstrnlen(s.f.bak.password, kParaTextSize))), bytes);
    for (int i = bytes.size(); i < kParaTextSize; ++i)
        QCOMPARE(s.f.bak.password[i], '\0');
    // Nothing else changes; the live block waits for Confirm.
    WizardPara rest = s.f.bak;
    std::memcpy(rest.password, before.password, kParaTextSize);
    QCOMPARE(WizardPara::Differences(rest, before), QStringList());
    QCOMPARE(WizardPara::Text(s.live().password), livePassword);
}

MONITOR_TEST_MAIN(TestSettingsShutdown)

#include "tst_settingsshutdown.moc"
