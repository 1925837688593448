// The main window's start-up in a temporary program directory with simulated
// cameras and the board simulator: the folders it makes, the clamp output it
// holds until detection starts, the update script, the repair of a broken
// database and the questions about the cameras.

#include "support/boardfixture.h"
#include "support/hotjournal.h"
#include "support/monitorsetup.h"
#include "support/operationlog.h"
#include "support/resstatisticsdb.h"
#include "support/testmain.h"

#include "app/lanstr.h"
#include "app/processstart.h"
#include "app/wizardpara.h"
#include "camera/cameraprobe.h"
#include "inspection/controlport.h"
#include "inspection/indexbutton.h"
#include "inspection/iostatus.h"
#include "inspection/mainscreenlinks.h"
#include "statistics/myxls.h"
#include "statistics/resstatisticsparam.h"
#include "statistics/statisticswidget.h"
#include "widgets/colorbutton.h"
#include "inspection/mojuwizard.h"
#include "inspection/startupdatabase.h"
#include "inspection/startuphooks.h"
#include "platform/commandrunner.h"
#include "widgets/modalscript.h"
#include "widgets/warnbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <algorithm>

namespace {

QStringList RecordRemarks()
{
    return OperationLogRemarks();
}

bool SetParamRow(const QString& row, const QString& value)
{
    const QString name = QStringLiteral("paramSetup");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral("PARAM.db"));
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT OR REPLACE INTO sysparam (name, value) VALUES (:name, :value)"));
            q.bindValue(QStringLiteral(":name"), row);
            q.bindValue(QStringLiteral(":value"), value);
            ok = q.exec();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Every row of a table, "a|b|c", in a stable order.
QStringList TableRows(const QString& file, const QString& table)
{
    const QString name = QStringLiteral("rowsPeek");
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT * FROM %1").arg(table));
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << q.value(i).toString();
                rows << values.join(QLatin1Char('|'));
            }
            q.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    rows.sort();
    return rows;
}

// The files a repair kept beside file ("RECORD-damaged-...db" and journals).
QStringList KeptFiles(const QString& file)
{
    return QDir().entryList({ QFileInfo(file).completeBaseName() + QStringLiteral("-damaged-*") }, QDir::Files, QDir::Name);
}

QByteArray FileBytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void withoutCamerasRunsOnTwoCells();
    void clampHeldUntilDetectionStarts_data();
    void clampHeldUntilDetectionStarts();
    void updateScriptRunsOnce();
    void brokenDatabaseIsRepaired_data();
    void brokenDatabaseIsRepaired();
    void hotJournalStartsNormally_data();
    void hotJournalStartsNormally();
    void changedCameraCountAsks_data();
    void changedCameraCountAsks();
    void mainScreenBuilt_data();
    void mainScreenBuilt();
    void statisticsScreenBuilt_data();
    void statisticsScreenBuilt();

private:
    MonitorSetup monitor_;
};

void TestStartup::init()
{
    QCOMPARE(monitor_.make(), QString());
}

void TestStartup::cleanup()
{
    monitor_.clear();
}

void TestStartup::withoutCamerasRunsOnTwoCells()
{
    ModalScript::instance().queueAnswer(0);
    ZuZeWizard* win = monitor_.startup->start();

    QCOMPARE(ModalScript::instance().shownRows(), QList<int> { 134 });
    QCOMPARE(gCameraID, 0);
    QCOMPARE(numCamera, 2);
    QVERIFY(gisRunWTD);
    QVERIFY(!gpWarnBox->isVisible());
    QVERIFY(win->timerRun->isSingleShot());
    QVERIFY(win->timerRun->isActive());
    QVERIFY(win->timerCheckDate->isActive());
    QVERIFY(CommandRunner::instance().recordedLines().isEmpty());

    for (int c = 1; c <= 2; ++c) {
        for (int d = 1; d <= 8; ++d) {
            for (const char* kind : { "NG", "OK" }) {
                const QString result
                    = QStringLiteral("alarmimage/camera%1/detect%2/%3").arg(c).arg(d).arg(kind);
                QVERIFY2(QDir(result).exists(), qPrintable(result));
            }
            QVERIFY(QDir(QStringLiteral("cammer%1%2").arg(c).arg(d)).exists());
            QVERIFY(QDir(QStringLiteral("originalimage/cammer%1%2").arg(c).arg(d)).exists());
        }
    }
    QVERIFY(!QDir(QStringLiteral("alarmimage/camera3")).exists());
    QVERIFY(!QDir(QStringLiteral("cammer31")).exists());
    QVERIFY(QDir(QStringLiteral("RECORD")).exists());
    QVERIFY(QDir(QStringLiteral("ResStatistics")).exists());

    QCOMPARE(RecordRemarks().value(0), LanStr(150).arg(2));
}

void TestStartup::clampHeldUntilDetectionStarts_data()
{
    QTest::addColumn<int>("cutOnTime");
    QTest::addColumn<int>("moldPulse");
    QTest::addColumn<int>("clampAfter");

    QTest::newRow("detection frees the clamp") << 0 << 5 << 0;
    QTest::newRow("cut on time without a pulse") << 1 << 0 << 0;
    QTest::newRow("cut on time with a pulse keeps it") << 1 << 5 << 1;
}

void TestStartup::clampHeldUntilDetectionStarts()
{
    QFETCH(int, cutOnTime);
    QFETCH(int, moldPulse);
    QFETCH(int, clampAfter);
    QVERIFY(monitor_.cameras->loadGalaxy(1));

    BoardFixture& board = monitor_.startup->board();
    bool heldDuringStart = false;
    int held = 0;
    gStartupHooks.createCameraSlots = [&](ZuZeWizard*) {
        // The cameras open while the mould may not close.
        heldDuringStart = QTest::qWaitFor([&] { return (board.sim.outputs() & 1) == 1; }, 2000);
        held = board.sim.outputs();
        gpWPara->is_cut_ontime = cutOnTime;
        gpWPara->mold_pulse = moldPulse;
    };
    monitor_.startup->start();

    QVERIFY(heldDuringStart);
    // Every other output stays at its inactive level.
    QTRY_COMPARE_WITH_TIMEOUT(board.sim.outputs(), (held & ~1) | clampAfter, 2000);
}

void TestStartup::updateScriptRunsOnce()
{
    QVERIFY(monitor_.cameras->loadGalaxy(1));
    QVERIFY(monitor_.dir->writeFile(QStringLiteral("update.sh"), "#!/bin/sh\ntrue\n"));
    monitor_.startup->start();
    QCOMPARE(CommandRunner::instance().recordedLines(), QStringList { QStringLiteral("./update.sh") });
    QVERIFY(!QFile::exists(QStringLiteral("update.sh")));

    CommandRunner::instance().clearRecorded();
    monitor_.startup->start();
    QVERIFY(CommandRunner::instance().recordedLines().isEmpty());
}

void TestStartup::brokenDatabaseIsRepaired_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("copy");

    const QString param = QStringLiteral("paraGroup/default/PARAM.db");
    const QString record = QStringLiteral("RECORDNULL.db");
    const QString sn = QStringLiteral("paraGroup/default/SN.db");
    for (const char* damage :
        { "missing", "garbage", "empty", "no table", "torn", "zeroed header", "missing, journal left" }) {
        QTest::addRow("PARAM.db %s", damage) << "PARAM.db" << "sysparam" << damage << 160 << param;
        QTest::addRow("RECORD.db %s", damage) << "RECORD.db" << "RECORD" << damage << 135 << record;
        QTest::addRow("SN.db %s", damage) << "SN.db" << "sysparam" << damage << 160 << sn;
    }
}

// The operator is told, the damaged file is kept under a dated name beside
// the default copy that takes its place, and the machine reboots.
void TestStartup::brokenDatabaseIsRepaired()
{
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(QString, damage);
    QFETCH(int, row);
    QFETCH(QString, copy);
    QVERIFY(monitor_.cameras->loadGalaxy(1));

    if (damage == QLatin1String("missing")) {
        QVERIFY(QFile::remove(file));
    } else if (damage == QLatin1String("missing, journal left")) {
        // A journal must never be rolled back into the default copy.
        QCOMPARE(LeaveHotJournal(file, table), QString());
        QVERIFY(QFile::remove(file));
    } else if (damage == QLatin1String("garbage")) {
        QVERIFY(monitor_.dir->writeFile(file, QByteArray(4096, 'x')));
    } else if (damage == QLatin1String("empty")) {
        QVERIFY(monitor_.dir->writeFile(file, QByteArray()));
    } else if (damage == QLatin1String("no table")) {
        QVERIFY(QFile::remove(file));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE other(x)"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("damage"));
    } else if (damage == QLatin1String("zeroed header")) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QCOMPARE(f.write(QByteArray(100, '\0')), qint64(100));
    } else {
        // Cut off behind the header: the pages the schema points at are gone.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.size() > 1024);
        QVERIFY(f.resize(1024));
    }
    const QByteArray damaged = FileBytes(file);
    const QStringList defaultRows = TableRows(copy, table);

    monitor_.startup->start();

    const QList<ModalScript::Shown> shown = ModalScript::instance().shown();
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shown.first().kind, ModalScript::Message);
    QCOMPARE(shown.first().text, LanStr(row, LanEnglish));
    const QStringList lines = CommandRunner::instance().recordedLines();
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.first(), QStringLiteral("reboot"));
    // The start goes on with the default copy, which is what the reboot
    // would start with: off the panel the monitor keeps running.
    QCOMPARE(monitor_.startup->ends.statuses, QList<int>());
    monitor_.startup->stop();

    // The default copy is in place...
    QVERIFY(DatabaseIsSound(file, table));
    if (file != QLatin1String("RECORD.db"))
        QCOMPARE(TableRows(file, table), defaultRows);
    QVERIFY(!QFile::exists(file + QStringLiteral("-journal")));
    // ... and the damaged file is beside it, as it was.
    const QStringList kept = KeptFiles(file);
    if (damage == QLatin1String("missing")) {
        QVERIFY2(kept.isEmpty(), qPrintable(kept.join(QLatin1Char(' '))));
    } else if (damage == QLatin1String("missing, journal left")) {
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept.first().endsWith(QLatin1String(".db-journal")));
    } else {
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept.first().startsWith(QFileInfo(file).completeBaseName() + QStringLiteral("-damaged-20")));
        QVERIFY(kept.first().endsWith(QLatin1String(".db")));
        QCOMPARE(FileBytes(kept.first()), damaged);
    }
}

void TestStartup::hotJournalStartsNormally_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");

    QTest::newRow("PARAM.db") << "PARAM.db" << "sysparam";
    QTest::newRow("RECORD.db") << "RECORD.db" << "RECORD";
    QTest::newRow("SN.db") << "SN.db" << "sysparam";
}

// A write cut off by a power cut left its journal beside the file: the
// start rolls it back, keeps every row written before, asks nothing, does
// not reboot and answers the board.
void TestStartup::hotJournalStartsNormally()
{
    QFETCH(QString, file);
    QFETCH(QString, table);
    QVERIFY(monitor_.cameras->loadGalaxy(1));
    if (file == QLatin1String("RECORD.db")) {
        const QString name = QStringLiteral("recordSetup");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(file);
            QVERIFY(db.open());
            for (int i = 0; i < 3; ++i) {
                QVERIFY(QSqlQuery(db).exec(
                    QStringLiteral("INSERT INTO RECORD VALUES('07.00.0%1', 'Unlogged', 'earlier %1')").arg(i)));
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    const QStringList before = TableRows(file, table);
    QVERIFY(!before.isEmpty());
    QCOMPARE(LeaveHotJournal(file, table), QString());
    QVERIFY(QFile::exists(file + QStringLiteral("-journal")));

    monitor_.startup->start();

    QCOMPARE(ModalScript::instance().shownRows(), QList<int> {});
    QVERIFY(!CommandRunner::instance().recordedLines().contains(QStringLiteral("reboot")));
    QVERIFY(monitor_.startup->board().WaitForRequests(3));
    const int numCameraAtStart = numCamera;
    monitor_.startup->stop();

    QVERIFY(!QFile::exists(file + QStringLiteral("-journal")));
    QVERIFY(KeptFiles(file).isEmpty());
    QVERIFY(DatabaseIsSound(file, table));
    const QStringList after = TableRows(file, table);
    for (const QString& row : before)
        QVERIFY2(after.contains(row), qPrintable(row));
    // The unfinished write is gone.
    for (const QString& entry : TableRows(file, QStringLiteral("sqlite_master")))
        QVERIFY2(!entry.contains(QLatin1String("unfinished")), qPrintable(entry));
    if (file == QLatin1String("RECORD.db")) {
        const QString ready = LanStr(150).arg(numCameraAtStart);
        QVERIFY(std::any_of(after.cbegin(), after.cend(), [&](const QString& r) { return r.endsWith(ready); }));
    }
}

void TestStartup::changedCameraCountAsks_data()
{
    QTest::addColumn<int>("bound");
    QTest::addColumn<int>("found");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<bool>("reboot");

    QTest::newRow("two bound, three found, clear") << 2 << 3 << 1 << QList<int> { 360 } << true << true;
    QTest::newRow("two bound, three found, keep") << 2 << 3 << 0 << QList<int> { 360 } << false << false;
    QTest::newRow("none bound") << 0 << 3 << 1 << QList<int> {} << false << false;
    QTest::newRow("all bound found") << 3 << 3 << 1 << QList<int> {} << false << false;
    QTest::newRow("no camera opens, clear") << 2 << 0 << 1 << QList<int> { 134 } << true << false;
    QTest::newRow("no camera opens, keep") << 2 << 0 << 0 << QList<int> { 134 } << false << false;
}

void TestStartup::changedCameraCountAsks()
{
    QFETCH(int, bound);
    QFETCH(int, found);
    QFETCH(int, answer);
    QFETCH(QList<int>, rows);
    QFETCH(bool, cleared);
    QFETCH(bool, reboot);

    for (int s = 0; s < bound; ++s)
        QVERIFY(StoreSerial(s, QStringLiteral("GX%1").arg(s, 8, 10, QLatin1Char('0'))));
    if (found > 0)
        QVERIFY(monitor_.cameras->loadGalaxy(found));
    // The camera views stand in: every camera found opens.
    gStartupHooks.createCameraSlots = [found](ZuZeWizard*) { numCamera = found; };
    ModalScript::instance().queueAnswer(answer);

    monitor_.startup->start();

    QCOMPARE(ModalScript::instance().shownRows(), rows);
    // Clearing the binding stores "0" for every slot in SN.db.
    for (int s = 0; s < bound; ++s)
        QCOMPARE(StoredSerial(s), cleared ? QStringLiteral("0") : QStringLiteral("GX%1").arg(s, 8, 10, QLatin1Char('0')));
    QCOMPARE(CommandRunner::instance().recordedLines().contains(QStringLiteral("reboot")), reboot);
    // Off the panel the monitor ends in place of the reboot, its databases
    // closed.
    QCOMPARE(monitor_.startup->ends.statuses, reboot ? QList<int> { 0 } : QList<int>());
    if (reboot)
        QCOMPARE(monitor_.startup->ends.openAtEnd, QStringList());
    QCOMPARE(numCamera, found > 0 ? found : 2);
    QCOMPARE(RecordRemarks().last(), LanStr(150).arg(numCamera));
}

void TestStartup::mainScreenBuilt_data()
{
    QTest::addColumn<int>("found");
    QTest::addColumn<int>("curCamera");
    QTest::addColumn<int>("zoomMode");

    QTest::newRow("one camera enlarged") << 1 << 0 << 1;
    QTest::newRow("three cameras in the grid") << 3 << 3 << 0;
    QTest::newRow("no camera, two cells") << 0 << 2 << 0;
}

void TestStartup::mainScreenBuilt()
{
    QFETCH(int, found);
    QFETCH(int, curCamera);
    QFETCH(int, zoomMode);

    if (found > 0)
        QVERIFY(monitor_.cameras->loadGalaxy(found));
    gStartupHooks.createCameraSlots = [found](ZuZeWizard*) { numCamera = found; };
    ModalScript::instance().queueAnswer(0);
    ZuZeWizard* win = monitor_.startup->start();

    QCOMPARE(win->curCamera, curCamera);
    QCOMPARE(win->zoomMode, zoomMode);
    QVERIFY(win->indexButton != nullptr && win->indexButton->isHidden());
    QVERIFY(win->ioStatusWidget != nullptr && !win->ioStatusWidget->isHidden());
    QCOMPARE(win->ioStatusWidget->geometry().bottom(), win->height() - 1);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(win->zoomButtons[i]->isHidden(), i >= zoomMode);
    QVERIFY(win->timerZoomHide != nullptr && win->timerDrawHint != nullptr);
    QCOMPARE(win->zoomScale, 1.0);
}

// opens: whether the statistics store can open its database (else both the
// database and its template are garbage).
void TestStartup::statisticsScreenBuilt_data()
{
    QTest::addColumn<bool>("statistics");
    QTest::addColumn<bool>("opens");

    QTest::newRow("result statistics on") << true << true;
    QTest::newRow("result statistics off") << false << true;
    QTest::newRow("result statistics on, the store does not open") << true << false;
}

void TestStartup::statisticsScreenBuilt()
{
    QFETCH(bool, statistics);
    QFETCH(bool, opens);

    if (opens) {
        QCOMPARE(CreateResStatisticsDb(), QString());
    } else {
        for (const char* file : { "ResStatistics.db", "ResStatisticsNULL.db" }) {
            QFile garbage { QLatin1String(file) };
            QVERIFY(garbage.open(QIODevice::WriteOnly));
            garbage.write(QByteArray(4096, 'x'));
        }
    }
    // "Enable result statistics" is the tenth number of system6.
    QVERIFY(SetParamRow(QStringLiteral("system6"),
        statistics ? QStringLiteral("0 0 0 0 0 0 0 0 0 1 0 0") : QStringLiteral("0 0 0 0 0 0 0 0 0 0 0 0")));
    gStartupHooks.createCameraSlots = [](ZuZeWizard*) { numCamera = 2; };
    ModalScript::instance().queueAnswer(0);
    ZuZeWizard* win = monitor_.startup->start();

    const bool usable = statistics && opens;
    QVERIFY(gpMyxls != nullptr);
    QCOMPARE(gpResStatisticsParam != nullptr, usable);
    QCOMPARE(gisUseStatistics != 0, usable);
    // The operator is told once why there are no statistics.
    QCOMPARE(ModalScript::instance().shownRows().count(544), statistics && !opens ? 1 : 0);
    auto* screen = qobject_cast<StatisticsWidget*>(gMainScreenLinks.statisticsScreen.data());
    QCOMPARE(screen != nullptr, usable);
    // The side menu offers the statistics only when they can be shown, when
    // it is shown as it was left (back from the area settings) and when it
    // lays out its items afresh.
    IndexButton* menu = win->indexButton;
    menu->show();
    QCOMPARE(menu->statisticsButton != nullptr && !menu->statisticsButton->isHidden(), usable);
    menu->ShowHide(2);
    QCOMPARE(menu->statisticsButton != nullptr && !menu->statisticsButton->isHidden(), usable);
    win->SlotShowStatisticsWidget();
    if (screen != nullptr) {
        QVERIFY(screen->isVisible());
        QVERIFY(screen->isWindow());
        QCOMPARE(screen->tabs.size(), numCamera + 1);
        QCOMPARE(screen->dayList->item(0)->text(), gpResStatisticsParam->dayLabel());
    }
}

MONITOR_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
