// Parameter groups on the running monitor: a backup holds the camera folders
// of the detections in use and a sound copy of PARAM.db, a restore puts them
// back in place of the working set (only after checking the group), logs it
// and reboots, and the next start works with the restored parameters;
// deleting a group leaves the selected group as it was and "default" stays;
// the factory reset hands over the factory package. Group names become
// folder names only when they are safe. No file work goes through a shell:
// the command runner records only "sync" and "reboot". A restore cut off by
// a power cut leaves the old set or the new one. Off the panel every way
// that reboots (restore, factory reset, program update, calibration) ends
// the monitor with its databases closed, and the next start comes up with
// what the way put in place.

#include "support/programdir.h"
#include "support/settingsfileio.h"
#include "support/simcameras.h"
#include "support/startupfixture.h"
#include "support/testmain.h"

#include "app/findau.h"
#include "app/lanstr.h"
#include "app/processstart.h"
#include "app/wizardpara.h"
#include "inspection/mainscreenlinks.h"
#include "inspection/mojuwizard.h"
#include "inspection/startupdatabase.h"
#include "platform/commandrunner.h"
#include "settings/paragroups.h"
#include "settings/wizardparawidget.h"
#include "widgets/checkbox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/edit.h"
#include "widgets/modalscript.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using SettingsFiles::Read;
using SettingsFiles::Write;

// The first value of a sysparam row of a PARAM.db file, read on a connection
// of its own; -1 when it cannot be read.
int StoredFirst(const QString& file, const QString& row)
{
    const QString name = QStringLiteral("paraGroupTestRead");
    int value = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT value FROM sysparam WHERE name = ?"));
            q.addBindValue(row);
            if (q.exec() && q.next())
                value = q.value(0).toString().section(QLatin1Char(' '), 0, 0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

// The remarks of RECORD.db, read on a connection of its own.
QStringList LogRemarks()
{
    const QString name = QStringLiteral("paraGroupTestLog");
    QStringList remarks;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral("RECORD.db"));
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT remarks FROM RECORD ORDER BY rowid"));
            while (q.next())
                remarks << q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return remarks;
}

// Sets the first value of a sysparam row of a PARAM.db file.
bool SetFirst(const QString& file, const QString& row, int value)
{
    const QString name = QStringLiteral("paraGroupTestWrite");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("SELECT value FROM sysparam WHERE name = ?"));
            q.addBindValue(row);
            if (q.exec() && q.next()) {
                QStringList values = q.value(0).toString().split(QLatin1Char(' '));
                values[0] = QString::number(value);
                q.finish();
                QSqlQuery u(db);
                u.prepare(QStringLiteral("UPDATE sysparam SET value = ? WHERE name = ?"));
                u.addBindValue(values.join(QLatin1Char(' ')));
                u.addBindValue(row);
                ok = u.exec();
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

class TestParaGroups : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void groupNames_data();
    void groupNames();
    void backupThenRestoreAfterARestart();
    void backupOverAnExistingGroup_data();
    void backupOverAnExistingGroup();
    void failedBackupKeepsTheOldGroup();
    void restoreRefusesAnUnsoundGroup_data();
    void restoreRefusesAnUnsoundGroup();
    void deleteKeepsTheSelectedGroup();
    void factoryReset_data();
    void factoryReset();
    void restoreCutByPowerLeavesOneSet_data();
    void restoreCutByPowerLeavesOneSet();
    void interruptedBackupOrDeleteIsTidied_data();
    void interruptedBackupOrDeleteIsTidied();
    void rebootEndsTheMonitor_data();
    void rebootEndsTheMonitor();

private:
    // Starts the monitor (no cameras) and opens the settings screen on the
    // advanced page.
    WizardParaWidget* Start();
    void WaitForJob();
    QStringList Commands() const { return CommandRunner::instance().recordedLines(); }
    void Backup(const QString& name, const QList<int>& answers);
    void ChooseGroup(const QString& name);
    // Sets trigInDelay[0] of both blocks and of the screen and saves it, as a
    // confirmed change would.
    bool SaveDelay(int value);

    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<SimCameras> cameras_;
    std::unique_ptr<StartupFixture> startup_;
    WizardParaWidget* screen_ = nullptr;
};

void TestParaGroups::init()
{
    dir_ = std::make_unique<ProgramDir>();
    QCOMPARE(dir_->createDatabases(), QString());
    cameras_ = std::make_unique<SimCameras>();
    startup_ = std::make_unique<StartupFixture>();
    QVERIFY(startup_->boardIsValid());
}

void TestParaGroups::cleanup()
{
    if (screen_ != nullptr)
        WaitForJob();
    screen_ = nullptr;
    startup_.reset();
    cameras_.reset();
    dir_.reset();
}

WizardParaWidget* TestParaGroups::Start()
{
    ModalScript::instance().queueAnswer(0); // no cameras: keep the bindings
    ZuZeWizard* win = startup_->start();
    if (win == nullptr)
        return nullptr;
    screen_ = win->wizardParaWidget;
    // A set-up as Confirm leaves it: a detection function, exposure times
    // within the camera page's range.
    gpWPara->enable_defect_detect = 1;
    for (int32_t& exposure : gpWPara->exposeTime)
        exposure = 10;
    if (!gpWPara->SaveDatatoFile())
        return nullptr;
    *gpWParaBak = *gpWPara;
    win->show();
    screen_->show();
    win->accessLevel = AccessMaster;
    screen_->tabButtons[WizardParaWidget::PageAdvanced]->click();
    ModalScript::instance().clear();
    CommandRunner::instance().clearRecorded();
    return screen_;
}

void TestParaGroups::WaitForJob()
{
    QVERIFY(QTest::qWaitFor([this] { return !screen_->fileJobRunning(); }, 20000));
}

void TestParaGroups::Backup(const QString& name, const QList<int>& answers)
{
    for (int answer : answers)
        ModalScript::instance().queueAnswer(answer);
    screen_->groupNameEdit->setText(name);
    screen_->groupBackupButton->click();
    WaitForJob();
}

void TestParaGroups::ChooseGroup(const QString& name)
{
    const int index = screen_->groupCombo->findText(name);
    QVERIFY2(index >= 0, qPrintable(name));
    screen_->groupCombo->setCurrentIndex(index);
}

bool TestParaGroups::SaveDelay(int value)
{
    gpWPara->trigInDelay[0] = value;
    *gpWParaBak = *gpWPara;
    screen_->FillControls(*gpWParaBak);
    return gpWPara->SaveDatatoFile();
}

void TestParaGroups::groupNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("letters, digits, _ and -") << "Mould_A-12" << true;
    QTest::newRow("Chinese") << QString::fromUtf8("模具一号") << true;
    QTest::newRow("32 characters") << QString(32, QLatin1Char('m')) << true;
    QTest::newRow("33 characters") << QString(33, QLatin1Char('m')) << false;
    QTest::newRow("200 bytes") << QString(200, QLatin1Char('x')) << false;
    QTest::newRow("blank inside") << "a b" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("command") << "x; reboot" << false;
    QTest::newRow("climbing out") << "../../etc" << false;
    QTest::newRow("separator") << "a/b" << false;
    QTest::newRow("line break") << "a\nb" << false;
    QTest::newRow("quote") << "a'b" << false;
    QTest::newRow("wildcard") << "a*" << false;
}

// A refused name is said so and leaves no folder; an accepted one becomes a
// group of exactly that name. Nothing is run through a shell either way.
void TestParaGroups::groupNames()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    QCOMPARE(IsSafeGroupName(name), accepted);

    QVERIFY(Start());
    const QStringList before = QDir(QStringLiteral("paraGroup")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    Backup(name, { 1 });
    if (accepted) {
        QCOMPARE(ModalScript::instance().shownRows(), QList<int>({ 283 }));
        QVERIFY(QFileInfo(QStringLiteral("paraGroup/") + name + QStringLiteral("/PARAM.db")).isFile());
        QCOMPARE(screen_->groupCombo->currentText(), name);
    } else {
        QCOMPARE(ModalScript::instance().shownRows(), QList<int>({ 1160 }));
        QCOMPARE(QDir(QStringLiteral("paraGroup")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        QVERIFY(!QFileInfo::exists(QStringLiteral("etc")));
    }
    QCOMPARE(Commands(), QStringList());
}

// The whole way: a backup, changes, a restore that reboots, and the next
// start works with the group's parameters, templates and selection.
void TestParaGroups::backupThenRestoreAfterARestart()
{
    QVERIFY(Start());
    QCOMPARE(gDNum, 2);
    QVERIFY(SaveDelay(111));
    QVERIFY(Write(QStringLiteral("cammer11/template0.bmp"), "saved 11"));
    QVERIFY(Write(QStringLiteral("cammer32/ignorepoint.bmp"), "saved 32"));
    // A detection that is not in use is not part of the group.
    QVERIFY(Write(QStringLiteral("cammer13/template0.bmp"), "not in use"));

    Backup(QStringLiteral("mouldA"), { 1 });
    QCOMPARE(ModalScript::instance().shownRows(), QList<int>({ 283 }));
    QCOMPARE(Read(QStringLiteral("paraGroup/mouldA/cammer11/template0.bmp")), QByteArray("saved 11"));
    QCOMPARE(Read(QStringLiteral("paraGroup/mouldA/cammer32/ignorepoint.bmp")), QByteArray("saved 32"));
    QVERIFY(!QFileInfo::exists(QStringLiteral("paraGroup/mouldA/cammer13")));
    QVERIFY(ParamDbIsSound(QStringLiteral("paraGroup/mouldA/PARAM.db")));
    QCOMPARE(StoredFirst(QStringLiteral("paraGroup/mouldA/PARAM.db"), QStringLiteral("trigInDelay")), 111);
    // The new group is listed in name order and selected, by name and by
    // position.
    QCOMPARE(gMainScreenLinks.parameterGroups(), QStringList({ "default", "mouldA" }));
    QCOMPARE(gpWPara->para_group_index, 1);
    QCOMPARE(Read(QStringLiteral("sysadd.txt")), QByteArray("1\n"));
    QCOMPARE(Read(QLatin1String(kSelectedGroupFile)), QByteArray("mouldA\n"));

    // The working set changes after the backup.
    QVERIFY(SaveDelay(222));
    QVERIFY(Write(QStringLiteral("cammer11/template0.bmp"), "changed 11"));
    QVERIFY(Write(QStringLiteral("cammer12/template0.bmp"), "new 12"));
    ChooseGroup(QStringLiteral("default"));
    ChooseGroup(QStringLiteral("mouldA"));
    QCOMPARE(screen_->groupNameEdit->text(), QStringLiteral("mouldA"));

    ModalScript::instance().clear();
    ModalScript::instance().queueAnswer(1);
    screen_->groupRestoreButton->click();
    QVERIFY(QTest::qWaitFor([this] { return Commands().contains(QStringLiteral("reboot")); }, 20000));
    WaitForJob();
    QCOMPARE(ModalScript::instance().shownRows(), QList<int>({ 285 }));
    QCOMPARE(Commands(), QStringList({ "sync", "reboot" }));
    // The databases were closed before their files were replaced.
    QVERIFY(!QSqlDatabase::database(QStringLiteral("dbIn"), false).isOpen());
    QCOMPARE(Read(QStringLiteral("cammer11/template0.bmp")), QByteArray("saved 11"));
    QCOMPARE(Read(QStringLiteral("cammer32/ignorepoint.bmp")), QByteArray("saved 32"));
    // A folder of a detection in use that the group does not hold is emptied.
    QCOMPARE(Read(QStringLiteral("cammer12/template0.bmp")), QByteArray("<missing>"));
    QCOMPARE(Read(QStringLiteral("cammer13/template0.bmp")), QByteArray("not in use"));
    QCOMPARE(StoredFirst(QStringLiteral("PARAM.db"), QStringLiteral("trigInDelay")), 111);
    QVERIFY(LogRemarks().contains(LanStr(286).arg(QStringLiteral("mouldA"))));
    QVERIFY(!QFileInfo::exists(QLatin1String(kRestoreStage)));
    // The group itself is still there for the next time.
    QCOMPARE(Read(QStringLiteral("paraGroup/mouldA/cammer11/template0.bmp")), QByteArray("saved 11"));

    // The next start.
    screen_ = nullptr;
    ModalScript::instance().queueAnswer(0);
    ZuZeWizard* win = startup_->start();
    QVERIFY(win);
    QCOMPARE(gpWPara->trigInDelay[0], 111);
    QCOMPARE(gpWPara->para_group_index, 1);
    QCOMPARE(gMainScreenLinks.parameterGroups().value(gpWPara->para_group_index), QStringLiteral("mouldA"));
}

void TestParaGroups::backupOverAnExistingGroup_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("cover: the old group goes whole") << "mouldA" << QList<int> { 1, 1 } << QList<int> { 283, 284 } << true;
    QTest::newRow("do not cover") << "mouldA" << QList<int> { 1, 0 } << QList<int> { 283, 284 } << false;
    // Names differ in letter case: two groups.
    QTest::newRow("other letter case is another group") << "MOULDA" << QList<int> { 1 } << QList<int> { 283 } << false;
}

void TestParaGroups::backupOverAnExistingGroup()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, answers);
    QFETCH(QList<int>, rows);
    QFETCH(bool, replaced);

    QVERIFY(Write(QStringLiteral("paraGroup/mouldA/cammer15/template0.bmp"), "old detection 5"));
    QVERIFY(QFile::copy(QStringLiteral("PARAM.db"), QStringLiteral("paraGroup/mouldA/PARAM.db")));
    QVERIFY(Start());
    QVERIFY(Write(QStringLiteral("cammer11/template0.bmp"), "new 11"));

    Backup(typed, answers);
    QCOMPARE(ModalScript::instance().shownRows(), rows);
    QCOMPARE(QFileInfo::exists(QStringLiteral("paraGroup/mouldA/cammer15")), !replaced);
    QCOMPARE(QFileInfo::exists(QStringLiteral("paraGroup/mouldA/cammer11")), replaced);
    QCOMPARE(QFileInfo::exists(QStringLiteral("paraGroup/MOULDA")), typed == QLatin1String("MOULDA"));
    // Nothing half-made is left beside the groups.
    QCOMPARE(QDir(QStringLiteral("paraGroup")).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot),
        QDir(QStringLiteral("paraGroup")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
}

// A backup that cannot copy PARAM.db says so and keeps the old group of that
// name as it was.
void TestParaGroups::failedBackupKeepsTheOldGroup()
{
    QVERIFY(Write(QStringLiteral("paraGroup/mouldA/cammer11/template0.bmp"), "old 11"));
    QVERIFY(QFile::copy(QStringLiteral("PARAM.db"), QStringLiteral("paraGroup/mouldA/PARAM.db")));
    QVERIFY(Start());
    QVERIFY(Write(QStringLiteral("cammer11/template0.bmp"), "new 11"));
    // PARAM.db is gone from under the running monitor.
    QVERIFY(QFile::rename(QStringLiteral("PARAM.db"), QStringLiteral("PARAM.away")));

    Backup(QStringLiteral("mouldA"), { 1, 1 });
    QVERIFY(QFile::rename(QStringLiteral("PARAM.away"), QStringLiteral("PARAM.db")));
    QCOMPARE(ModalScript::instance().shownRows(), QList<int>({ 283, 284, 1162 }));
    QCOMPARE(Read(QStringLiteral("paraGroup/mouldA/cammer11/template0.bmp")), QByteArray("old 11"));
    QVERIFY(ParamDbIsSound(QStringLiteral("paraGroup/mouldA/PARAM.db")));
    QCOMPARE(gMainScreenLinks.parameterGroups(), QStringList({ "default", "mouldA" }));
}

void TestParaGroups::restoreRefusesAnUnsoundGroup_data()
{
    QTest::addColumn<QByteArray>("paramDb"); // "-": none

    QTest::newRow("no PARAM.db") << QByteArray("-");
    QTest::newRow("not a database") << QByteArray("this is not SQLite");
    QTest::newRow("empty file") << QByteArray();
}

// Nothing of the working set is removed, the databases stay open and the
// machine does not reboot.
void TestParaGroups::restoreRefusesAnUnsoundGroup()
{
    QFETCH(QByteArray, paramDb);
    QVERIFY(Write(QStringLiteral("paraGroup/broken/cammer11/template0.bmp"), "group 11"));
    if (paramDb != "-")
        QVERIFY(Write(QStringLiteral("paraGroup/broken/PARAM.db"), paramDb));
    QVERIFY(Start());
    QVERIFY(Write(QStringLiteral("cammer11/template0.bmp"), "working 11"));
    QVERIFY(SaveDelay(333));

    ChooseGroup(QStringLiteral("broken"));
    ModalScript::instance().queueAnswer(1);
    screen_->groupRestoreButton->click();
    WaitForJob();
    QCOMPARE(ModalScript::instance().shownRows(), QList<int>({ 285, 1164 }));
    QCOMPARE(Read(QStringLiteral("cammer11/template0.bmp")), QByteArray("working 11"));
    QCOMPARE(StoredFirst(QStringLiteral("PARAM.db"), QStringLiteral("trigInDelay")), 333);
    QVERIFY(QSqlDatabase::database(QStringLiteral("dbIn"), false).isOpen());
    QCOMPARE(Commands(), QStringList());
    QVERIFY(!QFileInfo::exists(QLatin1String(kRestoreStage)));
    QVERIFY(!LogRemarks().contains(LanStr(286).arg(QStringLiteral("broken"))));
}

// The selected group is kept by name: deleting a group before it in the list
// does not make the selection name another group. "default" stays.
void TestParaGroups::deleteKeepsTheSelectedGroup()
{
    for (const char* group : { "a", "b", "c" }) {
        QVERIFY(QDir().mkpath(QStringLiteral("paraGroup/%1").arg(QLatin1String(group))));
        QVERIFY(QFile::copy(QStringLiteral("PARAM.db"), QStringLiteral("paraGroup/%1/PARAM.db").arg(QLatin1String(group))));
    }
    QVERIFY(Start());
    QCOMPARE(gMainScreenLinks.parameterGroups(), QStringList({ "a", "b", "c", "default" }));
    Backup(QStringLiteral("c"), { 1, 1 });
    QCOMPARE(gpWPara->para_group_index, 2);

    ChooseGroup(QStringLiteral("a"));
    ModalScript::instance().clear();
    ModalScript::instance().queueAnswer(1);
    screen_->groupDeleteButton->click();
    QCOMPARE(ModalScript::instance().shownRows(), QList<int>({ 287 }));
    QCOMPARE(gMainScreenLinks.parameterGroups(), QStringList({ "b", "c", "default" }));
    QCOMPARE(gpWPara->para_group_index, 1);
    QCOMPARE(gpWParaBak->para_group_index, 1);
    QCOMPARE(Read(QStringLiteral("sysadd.txt")), QByteArray("1\n"));
    QCOMPARE(Read(QLatin1String(kSelectedGroupFile)), QByteArray("c\n"));
    QVERIFY(QTest::qWaitFor([] { return QDir(QStringLiteral("paraGroup")).entryList(QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot).size() == 3; }, 5000));
    QVERIFY(!QFileInfo::exists(QStringLiteral("paraGroup/a")));

    // Declined: nothing goes.
    ChooseGroup(QStringLiteral("b"));
    ModalScript::instance().clear();
    ModalScript::instance().queueAnswer(0);
    screen_->groupDeleteButton->click();
    QCOMPARE(gMainScreenLinks.parameterGroups(), QStringList({ "b", "c", "default" }));

    // The factory group is refused before anything is asked.
    ChooseGroup(QStringLiteral("default"));
    ModalScript::instance().clear();
    ModalScript::instance().queueAnswer(1);
    screen_->groupDeleteButton->click();
    QCOMPARE(ModalScript::instance().shownRows(), QList<int>({ 1161 }));
    QVERIFY(QFileInfo(QStringLiteral("paraGroup/default/PARAM.db")).isFile());

    // Deleting the selected group itself leaves no group selected.
    ChooseGroup(QStringLiteral("c"));
    ModalScript::instance().queueAnswer(1);
    screen_->groupDeleteButton->click();
    QCOMPARE(gMainScreenLinks.parameterGroups(), QStringList({ "b", "default" }));
    QCOMPARE(gpWPara->para_group_index, -1);
    QCOMPARE(Commands(), QStringList());
}

void TestParaGroups::factoryReset_data()
{
    QTest::addColumn<bool>("package");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QStringList>("commands");

    QTest::newRow("package placed, reboot") << true << QList<int> { 1 } << QList<int> { -1 }
                                            << QStringList { "sync", "reboot" };
    QTest::newRow("declined") << true << QList<int> { 0 } << QList<int> { -1 } << QStringList();
    QTest::newRow("no package: said, no reboot") << false << QList<int> { 1 } << QList<int> { -1, 1165 }
                                                 << QStringList();
}

void TestParaGroups::factoryReset()
{
    QFETCH(bool, package);
    QFETCH(QList<int>, answers);
    QFETCH(QList<int>, rows);
    QFETCH(QStringList, commands);

    const QByteArray content("factory package bytes");
    if (package)
        QVERIFY(Write(QStringLiteral("paraGroup/default/20clearsh.tar.gz"), content));
    QVERIFY(Start());
    for (int answer : answers)
        ModalScript::instance().queueAnswer(answer);
    screen_->factoryResetButton->click();
    if (!commands.isEmpty())
        QVERIFY(QTest::qWaitFor([this] { return Commands().contains(QStringLiteral("reboot")); }, 20000));
    WaitForJob();
    // The question is the button's text with a question mark, no row of its own.
    QCOMPARE(ModalScript::instance().shown().value(0).text, LanStr(551) + QLatin1Char('?'));
    QCOMPARE(ModalScript::instance().shownRows(), rows);
    QCOMPARE(Commands(), commands);
    QCOMPARE(Read(QStringLiteral("newupdate.tar.gz")),
        commands.isEmpty() ? QByteArray("<missing>") : content);
}

void TestParaGroups::restoreCutByPowerLeavesOneSet_data()
{
    QTest::addColumn<int>("cut"); // 0 staged, 1 decided, 2 decided and PARAM.db in place
    QTest::addColumn<bool>("restored");

    QTest::newRow("while copying the group: the old set") << 0 << false;
    QTest::newRow("after deciding: the new set") << 1 << true;
    QTest::newRow("halfway through the renames: the new set") << 2 << true;
}

// The start-up finishes or drops what a power cut interrupted; never a
// mixture of the two sets.
void TestParaGroups::restoreCutByPowerLeavesOneSet()
{
    QFETCH(int, cut);
    QFETCH(bool, restored);

    QVERIFY(Write(QStringLiteral("paraGroup/g/cammer11/template0.bmp"), "group 11"));
    QVERIFY(QFile::copy(QStringLiteral("paraGroup/default/PARAM.db"), QStringLiteral("paraGroup/g/PARAM.db")));
    QVERIFY(SetFirst(QStringLiteral("paraGroup/g/PARAM.db"), QStringLiteral("system8"), 555));
    QVERIFY(Write(QStringLiteral("cammer11/template0.bmp"), "working 11"));
    QVERIFY(Write(QStringLiteral("cammer21/template0.bmp"), "working 21"));
    QVERIFY(Write(QStringLiteral("PARAM.db-journal"), "a journal of the old PARAM.db"));
    const QByteArray oldDb = Read(QStringLiteral("PARAM.db"));
    const QByteArray groupDb = Read(QStringLiteral("paraGroup/g/PARAM.db"));
    QVERIFY(oldDb != groupDb);

    QCOMPARE(int(StageParaGroupRestore(QStringLiteral("g"))), int(GroupJob::Done));
    if (cut >= 1)
        QVERIFY(DecideParaGroupRestore(2));
    if (cut >= 2) {
        // The renames of PARAM.db happened; the camera folders' did not.
        QVERIFY(QDir().mkpath(QStringLiteral(".paraGroupRestore.old")));
        QVERIFY(QFile::rename(QStringLiteral("PARAM.db"), QStringLiteral(".paraGroupRestore.old/PARAM.db")));
        QVERIFY(QFile::rename(QStringLiteral(".paraGroupRestore/PARAM.db"), QStringLiteral("PARAM.db")));
    }

    FinishParaGroupRestore();
    QCOMPARE(Read(QStringLiteral("PARAM.db")), restored ? groupDb : oldDb);
    QCOMPARE(Read(QStringLiteral("cammer11/template0.bmp")), QByteArray(restored ? "group 11" : "working 11"));
    QCOMPARE(QFileInfo::exists(QStringLiteral("cammer21")), !restored);
    // A journal of the old file never meets the new one.
    QCOMPARE(QFileInfo::exists(QStringLiteral("PARAM.db-journal")), !restored);
    QVERIFY(!QFileInfo::exists(QLatin1String(kRestoreStage)));
    QVERIFY(!QFileInfo::exists(QStringLiteral(".paraGroupRestore.old")));

    // A second start finds nothing left to do.
    FinishParaGroupRestore();
    QCOMPARE(Read(QStringLiteral("PARAM.db")), restored ? groupDb : oldDb);
}

void TestParaGroups::interruptedBackupOrDeleteIsTidied_data()
{
    QTest::addColumn<QStringList>("left"); // hidden folders left in paraGroup
    QTest::addColumn<QStringList>("groups");

    QTest::newRow("half-built backup") << QStringList { ".backup-a" } << QStringList { "default" };
    QTest::newRow("old group set aside, new one not in place")
        << QStringList { ".old-a" } << QStringList { "a", "default" };
    QTest::newRow("old group set aside, new one in place")
        << QStringList { ".old-a", "a" } << QStringList { "a", "default" };
    QTest::newRow("group being deleted") << QStringList { ".delete-a" } << QStringList { "default" };
}

void TestParaGroups::interruptedBackupOrDeleteIsTidied()
{
    QFETCH(QStringList, left);
    QFETCH(QStringList, groups);
    for (const QString& folder : left)
        QVERIFY(Write(QStringLiteral("paraGroup/%1/PARAM.db").arg(folder), folder.toUtf8()));
    QVERIFY(Start());
    QCOMPARE(gMainScreenLinks.parameterGroups(), groups);
    QCOMPARE(QDir(QStringLiteral("paraGroup")).entryList(QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot), groups);
    if (groups.contains(QStringLiteral("a")))
        QCOMPARE(Read(QStringLiteral("paraGroup/a/PARAM.db")), QByteArray(left.contains(QStringLiteral("a")) ? "a" : ".old-a"));
}

void TestParaGroups::rebootEndsTheMonitor_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QList<int>>("rows"); // -1: a question without a row of its own
    QTest::addColumn<int>("delay"); // trigInDelay[0] of the next start
    QTest::addColumn<QString>("placed"); // the update package in place for the boot

    QTest::newRow("restore") << "restore" << true << QList<int> { 285 } << 111 << "";
    QTest::newRow("factory reset") << "factory reset" << true << QList<int> { -1 } << 222 << "newupdate.tar.gz";
    QTest::newRow("factory reset without the package")
        << "factory reset without the package" << false << QList<int> { -1, 1165 } << 222 << "";
    QTest::newRow("program update") << "update" << true << QList<int> { 323 } << 222 << "newupdate.tar.xz";
    QTest::newRow("calibration") << "calibration" << true << QList<int> { 459 } << 222 << "";
}

// The whole way on the real start-up: off the panel the reboot is recorded
// and the monitor ends in its place, its three databases closed and sound;
// started again it works with what the way put in place. A way that
// refuses leaves the monitor running on open databases.
void TestParaGroups::rebootEndsTheMonitor()
{
    QFETCH(QString, way);
    QFETCH(bool, ends);
    QFETCH(QList<int>, rows);
    QFETCH(int, delay);
    QFETCH(QString, placed);

    const QByteArray package("package bytes");
    if (way == QLatin1String("factory reset"))
        QVERIFY(Write(QStringLiteral("paraGroup/default/20clearsh.tar.gz"), package));
    QTemporaryDir drive;
    QVERIFY(Write(drive.filePath(QStringLiteral("pg-2.5.1.tar.xz")), package));
    qputenv(kUsbDirVariable, QFile::encodeName(drive.path()));
    WizardParaWidget::updateFileDialog = [&drive](QFileDialog& dialog) {
        dialog.selectFile(drive.filePath(QStringLiteral("pg-2.5.1.tar.xz")));
        return int(QDialog::Accepted);
    };
    const auto restoreHooks = qScopeGuard([] {
        qunsetenv(kUsbDirVariable);
        WizardParaWidget::updateFileDialog = nullptr;
    });

    QVERIFY(Start());
    QVERIFY(SaveDelay(111));
    Backup(QStringLiteral("mouldA"), { 1 });
    QVERIFY(SaveDelay(222));
    ModalScript::instance().clear();
    CommandRunner::instance().clearRecorded();
    ModalScript::instance().queueAnswer(1);
    if (way == QLatin1String("restore")) {
        ChooseGroup(QStringLiteral("mouldA"));
        screen_->groupRestoreButton->click();
    } else if (way.startsWith(QLatin1String("factory reset"))) {
        screen_->factoryResetButton->click();
    } else if (way == QLatin1String("update")) {
        screen_->updateButton->click();
    } else {
        screen_->calibrateButton->click();
    }
    if (ends)
        QVERIFY(QTest::qWaitFor([this] { return !startup_->ends.statuses.isEmpty(); }, 20000));
    WaitForJob();
    QCOMPARE(ModalScript::instance().shownRows(), rows);

    if (!ends) {
        QCOMPARE(startup_->ends.statuses, QList<int>());
        QCOMPARE(Commands(), QStringList());
        for (const char* name : { "dbIn", "dbRecord", "dbT" })
            QVERIFY2(QSqlDatabase::database(QLatin1String(name), false).isOpen(), name);
        // The monitor goes on saving.
        QVERIFY(SaveDelay(333));
        QCOMPARE(StoredFirst(QStringLiteral("PARAM.db"), QStringLiteral("trigInDelay")), 333);
        return;
    }
    QCOMPARE(startup_->ends.statuses, QList<int> { 0 });
    QCOMPARE(startup_->ends.openAtEnd, QStringList());
    QCOMPARE(Commands().value(Commands().size() - 1), QStringLiteral("reboot"));
    QVERIFY(DatabaseIsSound(QStringLiteral("PARAM.db"), QStringLiteral("sysparam")));
    QVERIFY(DatabaseIsSound(QStringLiteral("RECORD.db"), QStringLiteral("RECORD")));
    QVERIFY(DatabaseIsSound(QStringLiteral("SN.db"), QStringLiteral("sysparam")));
    if (!placed.isEmpty())
        QCOMPARE(Read(placed), package);

    // The next start.
    screen_ = nullptr;
    ModalScript::instance().queueAnswer(0);
    QVERIFY(startup_->start());
    QCOMPARE(gpWPara->trigInDelay[0], delay);
    QVERIFY(LogRemarks().contains(LanStr(150).arg(numCamera)));
    if (way == QLatin1String("restore"))
        QVERIFY(LogRemarks().contains(LanStr(286).arg(QStringLiteral("mouldA"))));
}

MONITOR_TEST_MAIN(TestParaGroups)

#include "tst_paragroups.moc"
