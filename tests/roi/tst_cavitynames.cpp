// The cavity names: CavityDatabase.db with its committed and working
// tables and their defaults, the editing screen on the running start-up
// (camera switch, cancel, confirm), names kept as typed, and the cavity
// check boxes and the cavity line that show them.

#include "support/programdir.h"
#include "support/simcameras.h"
#include "support/startupfixture.h"
#include "support/testmain.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "camera/cameraframe.h"
#include "camera/cameraprobe.h"
#include "camera/cammerwidget.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "roi/editcavitywidget.h"
#include "roi/editorstate.h"
#include "widgets/checkbox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/edit.h"
#include "widgets/modalscript.h"

#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <cstring>
#include <memory>

namespace {

const QString kCommitted = QStringLiteral("CavityName_table");
const QString kWorking = QStringLiteral("TempSave_table");

// The rows of a table of a cavity database file: camera key to names.
QMap<QString, QString> Rows(const QString& file, const QString& table)
{
    QMap<QString, QString> rows;
    const QString name = QStringLiteral("cavityCheck");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("select Camera, CavityName from %1").arg(table));
            while (q.next())
                rows.insert(q.value(0).toString(), q.value(1).toString());
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// Runs statements on a cavity database file.
bool Exec(const QString& file, const QStringList& statements, const QVariantList& values = {})
{
    bool ok = true;
    const QString name = QStringLiteral("cavitySetup");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        ok = db.open();
        for (const QString& statement : statements) {
            QSqlQuery q(db);
            q.prepare(statement);
            for (const QVariant& v : values) {
                if (statement.contains(QLatin1Char('?')))
                    q.addBindValue(v);
            }
            ok = ok && q.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

QString DefaultRow()
{
    QStringList names;
    for (int k = 1; k <= 16; ++k)
        names << QStringLiteral("模腔%1").arg(k);
    return names.join(QLatin1Char(' '));
}

QMap<QString, QString> EightRows(const QString& row)
{
    QMap<QString, QString> rows;
    for (int c = 0; c < 8; ++c)
        rows.insert(QStringLiteral("Camera%1").arg(c), row);
    return rows;
}

QByteArray GalaxyCameras(int count)
{
    QByteArray list;
    for (int i = 0; i < count; ++i)
        list += QByteArray(i ? "," : "") + R"({"family": "galaxy", "width": 160, "height": 120})";
    return "{\"cameras\": [" + list + "]}";
}

QStringList BoxTexts(CammerWidget* view)
{
    QStringList texts;
    for (CheckBox* box : view->cavityBox)
        texts << box->text();
    return texts;
}

QStringList EditTexts(EditCavitywidget* editor)
{
    QStringList texts;
    for (Edit* edit : editor->nameEdit)
        texts << edit->text();
    return texts;
}

void Type(EditCavitywidget* editor, const QStringList& names)
{
    for (int k = 0; k < 16; ++k)
        editor->nameEdit[k]->setText(names.value(k));
}

} // namespace

class TestCavityNames : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // The database alone.
    void freshDatabaseGetsDefaults_data();
    void freshDatabaseGetsDefaults();
    void missingTableIsRecreated_data();
    void missingTableIsRecreated();
    void shippedDatabaseHoldsTheDefaults();

    // The screen on the running start-up.
    void startupLabelsTheBoxes();
    void cameraSwitchKeepsUnsavedEdits();
    void cancelRestoresTheCommittedNames();
    void confirmRelabelsBoxesAndCavityLine();
    void namesKeptAsTyped_data();
    void namesKeptAsTyped();
    void storedRowsOfAnyLength_data();
    void storedRowsOfAnyLength();
    void committedNamesOfUnknownCameras_data();
    void committedNamesOfUnknownCameras();
    void failedSaveKeepsTheEdits();

private:
    ZuZeWizard* start(int cameras = 2);

    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<SimCameras> cameras_;
    std::unique_ptr<StartupFixture> startup_;
};

void TestCavityNames::initTestCase()
{
    InitLanStr();
}

void TestCavityNames::init()
{
    dir_ = std::make_unique<ProgramDir>();
    QVERIFY(dir_->isValid());
}

void TestCavityNames::cleanup()
{
    startup_.reset();
    cameras_.reset();
    dir_.reset();
    gLan = LanZhCN;
    gShowW = 0;
    gShowH = 0;
}

ZuZeWizard* TestCavityNames::start(int cameras)
{
    if (dir_->createDatabases() != QString())
        return nullptr;
    cameras_ = std::make_unique<SimCameras>();
    if (!cameras_->load(GalaxyCameras(cameras)))
        return nullptr;
    startup_ = std::make_unique<StartupFixture>();
    if (!startup_->boardIsValid())
        return nullptr;
    return startup_->start();
}

void TestCavityNames::freshDatabaseGetsDefaults_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("Simplified Chinese") << int(LanZhCN);
    QTest::newRow("English") << int(LanEnglish);
    QTest::newRow("Traditional Chinese") << int(LanZhTW);
}

void TestCavityNames::freshDatabaseGetsDefaults()
{
    QFETCH(int, language);
    gLan = language;
    {
        EditCavitywidget editor(nullptr);
        QVERIFY(editor.Databaseinit());
    }
    const QString file = dir_->filePath(QStringLiteral("CavityDatabase.db"));
    QCOMPARE(Rows(file, kCommitted), EightRows(DefaultRow()));
    QCOMPARE(Rows(file, kWorking), EightRows(DefaultRow()));
}

void TestCavityNames::missingTableIsRecreated_data()
{
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("missing");
    QTest::newRow("working table missing") << kCommitted << kWorking;
    QTest::newRow("committed table missing") << kWorking << kCommitted;
}

void TestCavityNames::missingTableIsRecreated()
{
    QFETCH(QString, kept);
    QFETCH(QString, missing);
    const QString file = dir_->filePath(QStringLiteral("CavityDatabase.db"));
    const QString own = QStringLiteral("A B C D E F G H I J K L M N O P");
    QStringList setup {
        QStringLiteral("create table %1(Camera varchar(32) primary key,CavityName varchar(32))").arg(kept)
    };
    for (int c = 0; c < 8; ++c)
        setup << QStringLiteral("insert into %1 values('Camera%2', '%3')").arg(kept).arg(c).arg(own);
    QVERIFY(Exec(file, setup));

    {
        EditCavitywidget editor(nullptr);
        QVERIFY(editor.Databaseinit());
    }
    QCOMPARE(Rows(file, kept), EightRows(own));
    QCOMPARE(Rows(file, missing), EightRows(DefaultRow()));
}

void TestCavityNames::shippedDatabaseHoldsTheDefaults()
{
    // The program directory's default copy, made from the SQL of the
    // repository, is what the screen makes of a missing file.
    const QString shipped = QStringLiteral(MONITOR_PROGRAM_DIR "/paraGroup/default/CavityDatabase.db");
    QVERIFY(QFile::exists(shipped));
    {
        EditCavitywidget editor(nullptr);
        QVERIFY(editor.Databaseinit());
    }
    const QString fresh = dir_->filePath(QStringLiteral("CavityDatabase.db"));
    for (const QString& table : { kCommitted, kWorking }) {
        QCOMPARE(Rows(shipped, table), Rows(fresh, table));
        QCOMPARE(Rows(shipped, table).size(), 8);
    }
}

void TestCavityNames::startupLabelsTheBoxes()
{
    const QString file = dir_->filePath(QStringLiteral("CavityDatabase.db"));
    const QString own = QStringLiteral("A1 A2 A3 A4 A5 A6 A7 A8 A9 A10 A11 A12 A13 A14 A15 A16");
    QVERIFY(Exec(file,
        { QStringLiteral(
              "create table CavityName_table(Camera varchar(32) primary key,CavityName varchar(32))"),
            QStringLiteral("insert into CavityName_table values('Camera1', ?)") },
        { own }));
    ZuZeWizard* win = start();
    QVERIFY(win);
    QCOMPARE(numCamera, 2);
    EditCavitywidget* editor = win->editCavitywidget;
    QVERIFY(editor);
    QVERIFY(editor->isHidden());
    QCOMPARE(BoxTexts(win->View(0)), EditCavitywidget::DefaultNames());
    QCOMPARE(BoxTexts(win->View(1)), own.split(QLatin1Char(' ')));
    QCOMPARE(editor->getResult(1, 15), QStringLiteral("A16"));
    // The screen opens on camera 1 of the combo, the first camera.
    QCOMPARE(EditTexts(editor), EditCavitywidget::DefaultNames());
    QCOMPARE(editor->cameraCombo->count(), 2);
    QCOMPARE(editor->cameraCombo->itemText(1), LanStr(595).arg(2));
}

void TestCavityNames::cameraSwitchKeepsUnsavedEdits()
{
    ZuZeWizard* win = start();
    QVERIFY(win);
    EditCavitywidget* editor = win->editCavitywidget;
    editor->init();
    editor->nameEdit[2]->setText(QStringLiteral("left"));
    editor->cameraCombo->setCurrentIndex(1);
    QCOMPARE(editor->currentCamera, 1);
    QCOMPARE(EditTexts(editor), EditCavitywidget::DefaultNames());
    editor->nameEdit[5]->setText(QStringLiteral("right"));

    editor->cameraCombo->setCurrentIndex(0);
    QCOMPARE(editor->nameEdit[2]->text(), QStringLiteral("left"));
    editor->cameraCombo->setCurrentIndex(1);
    QCOMPARE(editor->nameEdit[5]->text(), QStringLiteral("right"));
    // Nothing is committed yet.
    QCOMPARE(editor->getResult(0, 2), LanStr(462, LanZhCN));
    QCOMPARE(BoxTexts(win->View(1)), EditCavitywidget::DefaultNames());
}

void TestCavityNames::cancelRestoresTheCommittedNames()
{
    ZuZeWizard* win = start();
    QVERIFY(win);
    EditCavitywidget* editor = win->editCavitywidget;
    editor->init();
    editor->show();
    editor->nameEdit[0]->setText(QStringLiteral("dropped"));
    editor->cameraCombo->setCurrentIndex(1);
    editor->nameEdit[1]->setText(QStringLiteral("dropped too"));
    editor->cancelButton->click();
    QVERIFY(editor->isHidden());

    // Reopening starts from the committed names; the screen shows the
    // camera last edited.
    editor->init();
    QCOMPARE(editor->currentCamera, 1);
    QCOMPARE(EditTexts(editor), EditCavitywidget::DefaultNames());
    editor->cameraCombo->setCurrentIndex(0);
    QCOMPARE(EditTexts(editor), EditCavitywidget::DefaultNames());
    QCOMPARE(editor->getResult(0, 0), LanStr(460, LanZhCN));
    const QString file = dir_->filePath(QStringLiteral("CavityDatabase.db"));
    QCOMPARE(Rows(file, kCommitted), EightRows(DefaultRow()));
}

void TestCavityNames::confirmRelabelsBoxesAndCavityLine()
{
    ZuZeWizard* win = start();
    QVERIFY(win);
    EditCavitywidget* editor = win->editCavitywidget;
    CammerWidget* view = win->View(0);

    // The cavity line of a large screen: camera 0 shown alone, cavity 1
    // checked, a plain grey picture.
    gShowW = 1920;
    gShowH = 1080;
    win->curCamera = 0;
    win->viewState = 0;
    win->zoomScale = 1.0;
    win->zoomOffsetX = win->zoomOffsetY = 0.0;
    gpWPara->show_mold_no = 1;
    gSource = SourceMonitoring;
    view->engine.workStore->detectParam[1][0] = 2;
    view->resize(1920, 1080);
    // Green ink where the line draws the first cavity's name.
    auto lineInk = [view] {
        std::memset(view->frameShow, 100, size_t(gImageLen));
        const QImage picture = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int ink = 0;
        for (int y = 55; y < 100; ++y) {
            for (int x = 242; x < 407; ++x) {
                const QRgb p = picture.pixel(x, y);
                ink += qGreen(p) > 160 && qRed(p) < 90 && qBlue(p) < 90;
            }
        }
        return ink;
    };

    QStringList names = EditCavitywidget::DefaultNames();
    editor->init();
    names[0] = QStringLiteral("I");
    Type(editor, names);
    editor->confirmButton->click();
    QCOMPARE(BoxTexts(view), names);
    const int narrow = lineInk();
    QVERIFY(narrow > 0);

    editor->init();
    names[0] = QStringLiteral("WWWWWW");
    Type(editor, names);
    // Edits of the other camera are committed by the same Confirm.
    editor->cameraCombo->setCurrentIndex(1);
    QStringList second = EditCavitywidget::DefaultNames();
    second[15] = QStringLiteral("last");
    Type(editor, second);
    editor->confirmButton->click();
    QVERIFY(editor->isHidden());
    QCOMPARE(BoxTexts(view), names);
    QCOMPARE(BoxTexts(win->View(1)), second);
    QCOMPARE(editor->getResult(1, 15), QStringLiteral("last"));
    QVERIFY2(lineInk() > narrow + 50, "the cavity line shows the confirmed name");

    const QString file = dir_->filePath(QStringLiteral("CavityDatabase.db"));
    QCOMPARE(Rows(file, kCommitted).value(QStringLiteral("Camera0")), names.join(QLatin1Char(' ')));
    QCOMPARE(Rows(file, kCommitted).value(QStringLiteral("Camera1")), second.join(QLatin1Char(' ')));
}

void TestCavityNames::namesKeptAsTyped_data()
{
    QTest::addColumn<int>("cavity");
    QTest::addColumn<QString>("name");
    QTest::newRow("quote") << 3 << QStringLiteral("O'Neil's");
    QTest::newRow("SQL in a name") << 4 << QStringLiteral("x'); drop table CavityName_table; --");
    QTest::newRow("placeholder") << 5 << QStringLiteral("%2");
    QTest::newRow("placeholders in the last name") << 15 << QStringLiteral("%1%17");
    QTest::newRow("Chinese") << 0 << QStringLiteral("左上模腔");
    QTest::newRow("empty name in the middle") << 7 << QString();
    QTest::newRow("blank inside a name") << 8 << QStringLiteral("A 1");
}

void TestCavityNames::namesKeptAsTyped()
{
    QFETCH(int, cavity);
    QFETCH(QString, name);
    ZuZeWizard* win = start();
    QVERIFY(win);
    EditCavitywidget* editor = win->editCavitywidget;
    editor->init();
    QStringList names = EditCavitywidget::DefaultNames();
    names[cavity] = name;
    Type(editor, names);
    editor->confirmButton->click();
    QVERIFY(editor->isHidden());

    // Every name stays on its own cavity, in the boxes, the line's names
    // and the edits of the next opening.
    QCOMPARE(BoxTexts(win->View(0)), names);
    for (int k = 0; k < 16; ++k)
        QCOMPARE(editor->getResult(0, k), names[k]);
    editor->init();
    QCOMPARE(EditTexts(editor), names);

    // And so after a restart.
    startup_->stop();
    win = startup_->start();
    QCOMPARE(BoxTexts(win->View(0)), names);
    QCOMPARE(win->editCavitywidget->getResult(0, cavity), name);
}

void TestCavityNames::storedRowsOfAnyLength_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QStringList>("names");
    QStringList three { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") };
    QStringList sixteen;
    for (int k = 0; k < 16; ++k)
        sixteen << QString::number(k + 1);
    QTest::newRow("three names") << QStringLiteral("a b c") << three;
    QTest::newRow("empty row") << QString() << QStringList();
    QTest::newRow("eighteen names") << (sixteen.join(QLatin1Char(' ')) + QStringLiteral(" 17 18")) << sixteen;
}

void TestCavityNames::storedRowsOfAnyLength()
{
    QFETCH(QString, row);
    QFETCH(QStringList, names);
    const QString file = dir_->filePath(QStringLiteral("CavityDatabase.db"));
    QVERIFY(Exec(file,
        { QStringLiteral(
              "create table CavityName_table(Camera varchar(32) primary key,CavityName varchar(32))"),
            QStringLiteral("insert into CavityName_table values('Camera0', ?)") },
        { row }));
    ZuZeWizard* win = start();
    QVERIFY(win);
    while (names.size() < 16)
        names << QString();
    QCOMPARE(BoxTexts(win->View(0)), names);
    QCOMPARE(win->editCavitywidget->getResult(0, 15), names[15]);
    QCOMPARE(EditTexts(win->editCavitywidget), names);
}

void TestCavityNames::committedNamesOfUnknownCameras_data()
{
    QTest::addColumn<int>("camera");
    QTest::addColumn<int>("cavity");
    QTest::addColumn<QString>("name");
    QTest::newRow("first camera") << 0 << 0 << LanStr(460, LanZhCN);
    QTest::newRow("second camera, last cavity") << 1 << 15 << LanStr(603, LanZhCN);
    QTest::newRow("slot without a camera") << 2 << 0 << QString();
    QTest::newRow("beyond the slots") << 8 << 0 << QString();
    QTest::newRow("negative camera") << -1 << 0 << QString();
    QTest::newRow("cavity 16") << 0 << 16 << QString();
    QTest::newRow("negative cavity") << 0 << -1 << QString();
}

void TestCavityNames::committedNamesOfUnknownCameras()
{
    QFETCH(int, camera);
    QFETCH(int, cavity);
    QFETCH(QString, name);
    ZuZeWizard* win = start();
    QVERIFY(win);
    EditCavitywidget* editor = win->editCavitywidget;
    // A camera asked for before changes nothing.
    QVERIFY(!editor->getResult(1, 3).isEmpty());
    QCOMPARE(editor->getResult(camera, cavity), name);
    // The names were read at start-up: the views' repaints do not go to
    // the database.
    editor->db.close();
    QCOMPARE(editor->getResult(camera, cavity), name);
}

void TestCavityNames::failedSaveKeepsTheEdits()
{
    ZuZeWizard* win = start();
    QVERIFY(win);
    EditCavitywidget* editor = win->editCavitywidget;
    editor->init();
    editor->show();
    QStringList names = EditCavitywidget::DefaultNames();
    names[1] = QStringLiteral("kept");
    Type(editor, names);
    QSqlQuery(editor->db).exec(QStringLiteral("drop table TempSave_table"));

    ModalScript::instance().clear();
    editor->confirmButton->click();
    QCOMPARE(ModalScript::instance().shownRows(), QList<int> { 1040 });
    QVERIFY(editor->isVisible());
    QCOMPARE(EditTexts(editor), names);
    QCOMPARE(BoxTexts(win->View(0)), EditCavitywidget::DefaultNames());

    // Switching the camera would lose them as well: the screen stays.
    ModalScript::instance().clear();
    editor->cameraCombo->setCurrentIndex(1);
    QCOMPARE(ModalScript::instance().shownRows(), QList<int> { 1040 });
    QCOMPARE(editor->currentCamera, 0);
    QCOMPARE(editor->cameraCombo->currentIndex(), 0);
    QCOMPARE(EditTexts(editor), names);
}

MONITOR_TEST_MAIN(TestCavityNames)
#include "tst_cavitynames.moc"
