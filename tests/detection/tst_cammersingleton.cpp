// The ROI store of a camera: what it loads from the "cammer%1" rows of
// PARAM.db with its repairs, and what it writes back.

#include "detection/cammersingleton.h"
#include "support/imagefixtures.h"
#include "support/programdir.h"
#include "support/testmain.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <memory>

class TestCammerSingleton : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void emptyTableIsCreatedAndFilled();
    void detectionCount_data();
    void detectionCount();
    void polygonVertexCount_data();
    void polygonVertexCount();
    void rowsLoadAndSaveUnchanged_data();
    void rowsLoadAndSaveUnchanged();
    void ringRadiiPacked();
    void outputNumbers();
    void unknownShapeKind();
    void coordinatesKeptInView();

    void savingShrinkingCountDeletesRows();
    void savingWritesDetectRowsThatAreMissing();
    void savingKeepsCountInSlots();
    void savedStoreLoadsEqual();
    void failedSaveChangesNothing();
    void saveWithoutDatabaseFails();

private:
    QStringList messages;
    std::unique_ptr<ProgramDir> dir;
    RoiMaskTable masks;

    QSqlDatabase db() { return QSqlDatabase::database(QStringLiteral("dbIn")); }
    void exec(const QString& sql);
    void setRow(const QString& name, const QString& value, int camera = 0);
    QString row(const QString& name, int camera = 0);
    int rowCount(int camera = 0);
    std::unique_ptr<CammerSingleton> load(int camera = 0);
};

void TestCammerSingleton::init()
{
    SetImageGeometry(640, 480, 640, 480);
    dir = std::make_unique<ProgramDir>();
    QVERIFY(dir->isValid());
    QCOMPARE(dir->createParamDb(), QString());
    QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("dbIn"));
    d.setDatabaseName(QStringLiteral("./PARAM.db"));
    QVERIFY(d.open());
    for (auto& detection : masks)
        for (cv::Mat& m : detection)
            m.release();
    messages.clear();
}

void TestCammerSingleton::cleanup()
{
    QSqlDatabase::database(QStringLiteral("dbIn")).close();
    QSqlDatabase::removeDatabase(QStringLiteral("dbIn"));
    dir.reset();
}

void TestCammerSingleton::exec(const QString& sql)
{
    QSqlQuery q(db());
    QVERIFY2(q.exec(sql), qPrintable(sql));
}

void TestCammerSingleton::setRow(const QString& name, const QString& value, int camera)
{
    exec(QStringLiteral("create table if not exists cammer%1 (name TEXT, value TEXT)").arg(camera));
    QSqlQuery q(db());
    q.prepare(QStringLiteral("delete from cammer%1 where name=?").arg(camera));
    q.addBindValue(name);
    QVERIFY(q.exec());
    q.prepare(QStringLiteral("insert into cammer%1 values(?, ?)").arg(camera));
    q.addBindValue(name);
    q.addBindValue(value);
    QVERIFY(q.exec());
}

QString TestCammerSingleton::row(const QString& name, int camera)
{
    QSqlQuery q(db());
    q.prepare(QStringLiteral("select value from cammer%1 where name=?").arg(camera));
    q.addBindValue(name);
    if (!q.exec() || !q.next())
        return QStringLiteral("<missing>");
    return q.value(0).toString();
}

int TestCammerSingleton::rowCount(int camera)
{
    QSqlQuery q(db());
    if (!q.exec(QStringLiteral("select count(*) from cammer%1").arg(camera)) || !q.next())
        return -1;
    return q.value(0).toInt();
}

std::unique_ptr<CammerSingleton> TestCammerSingleton::load(int camera)
{
    auto store = std::make_unique<CammerSingleton>(camera);
    const bool ok = store->LoadDatafromFile(masks, [this](int r) { messages << QString::number(r); });
    if (!ok)
        return nullptr;
    return store;
}

// --- Loading ------------------------------------------------------------------

void TestCammerSingleton::emptyTableIsCreatedAndFilled()
{
    auto store = load(3);
    QVERIFY(store);
    QCOMPARE(store->tableName(), QStringLiteral("cammer3"));
    for (int d = 0; d < kDetections; ++d) {
        QCOMPARE(store->count[d], 0);
        QCOMPARE(row(QStringLiteral("detect%1").arg(d), 3), QStringLiteral("0"));
    }
    QCOMPARE(rowCount(3), 8);
    QVERIFY(messages.isEmpty());
    QVERIFY(*store == CammerSingleton(3));
}

void TestCammerSingleton::detectionCount_data()
{
    QTest::addColumn<QString>("detectRow");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("messages");
    QTest::newRow("50 ROIs") << "50 2 0 2" << 50 << 0;
    QTest::newRow("51 is a file error") << "51 2 0 2" << 0 << 1;
    QTest::newRow("negative is a file error") << "-1" << 0 << 1;
    QTest::newRow("missing numbers read as 0") << "2" << 2 << 0;
}

void TestCammerSingleton::detectionCount()
{
    QFETCH(QString, detectRow);
    QFETCH(int, count);
    QFETCH(int, messages);
    setRow(QStringLiteral("detect0"), detectRow);
    auto store = load();
    QVERIFY(store);
    QCOMPARE(store->count[0], count);
    QCOMPARE(this->messages.size(), messages);
    if (messages)
        QCOMPARE(this->messages.first(), QStringLiteral("0"));
    if (detectRow.startsWith(QLatin1String("50")))
        QCOMPARE(store->detectParam[0][0], 2);
    // ROI rows that are missing load as the default rectangle and get a mask.
    for (int j = 0; j < count; ++j) {
        QCOMPARE(store->roi_type[0][j], int(RoiRect));
        QCOMPARE(store->rect[0][j].rect(), QRect(QPoint(50, 50), QPoint(100, 100)));
        QCOMPARE(masks[0][j].cols, 51);
    }
    // A bad count leaves the table's rows for the next save to tidy.
    QCOMPARE(row(QStringLiteral("detect0")), detectRow);
}

void TestCammerSingleton::polygonVertexCount_data()
{
    QTest::addColumn<int>("vertices");
    QTest::addColumn<bool>("loads");
    QTest::newRow("0 vertices") << 0 << false;
    QTest::newRow("8,097 vertices") << 8097 << false;
    QTest::newRow("8,096 vertices") << 8096 << true;
    QTest::newRow("1 vertex") << 1 << true;
}

void TestCammerSingleton::polygonVertexCount()
{
    QFETCH(int, vertices);
    QFETCH(bool, loads);
    QString value = QStringLiteral("1 2 3 0 2 1 %1 ").arg(vertices);
    for (int k = 0; k < vertices; ++k)
        value += QStringLiteral("%1 %2 ").arg(10 + k % 300).arg(20 + k % 200);
    setRow(QStringLiteral("detect0"), QStringLiteral("1"));
    setRow(QStringLiteral("ROI0-0"), value);
    auto store = load();
    QVERIFY(store);
    if (loads) {
        QCOMPARE(store->roi_type[0][0], int(RoiPolygon));
        QCOMPARE(store->polygon[0][0].count(), vertices);
        QCOMPARE(store->polygon[0][0].points.back(),
                 QPoint(10 + (vertices - 1) % 300, 20 + (vertices - 1) % 200));
        QCOMPARE(store->output_point[0], 1);
        QVERIFY(!masks[0][0].empty());
    } else {
        QCOMPARE(store->roi_type[0][0], int(RoiRect));
        QCOMPARE(store->min_size[0][0], 3);
        QCOMPARE(store->sensibility[0][0], 25);
        QCOMPARE(store->max_area[0][0], 100);
        QCOMPARE(store->output_point[0], 0);
        QCOMPARE(store->rect[0][0].rect(), QRect(QPoint(50, 50), QPoint(100, 100)));
        QCOMPARE(cv::countNonZero(masks[0][0]), 51 * 51);
    }
}

void TestCammerSingleton::rowsLoadAndSaveUnchanged_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("default rectangle") << "3 25 100 0 1 0 0 50 50 100 100";
    QTest::newRow("ring") << "0 80 0 6 4 2 0 200 150 1310760";
    QTest::newRow("polygon") << "1 2 3 0 2 1 3 10 10 60 10 35 50 ";
    QTest::newRow("spot grey pair") << "12800 80 500 1 1 3 0 5 6 70 80";
    QTest::newRow("other shape kind") << "1 2 3 4 3 0 ";
}

void TestCammerSingleton::rowsLoadAndSaveUnchanged()
{
    QFETCH(QString, value);
    const QString detect = QStringLiteral("1 0 2 0 0 0 0 0 0 0 0 0 0 0 0 0 2");
    setRow(QStringLiteral("detect4"), detect);
    setRow(QStringLiteral("ROI4-0"), value);
    auto store = load();
    QVERIFY(store);
    QCOMPARE(store->roiRowText(4, 0), value);
    QVERIFY(store->SaveDatatoFile());
    QCOMPARE(row(QStringLiteral("ROI4-0")), value);
    QCOMPARE(row(QStringLiteral("detect4")), detect);
}

void TestCammerSingleton::ringRadiiPacked()
{
    auto store = std::make_unique<CammerSingleton>(0);
    store->count[2] = 1;
    store->roi_type[2][0] = RoiCircle;
    store->circle[2][0] = Circle(300, 200, 40, 20);
    QVERIFY(store->SaveDatatoFile());
    QCOMPARE(row(QStringLiteral("ROI2-0")), QStringLiteral("0 0 0 0 4 0 0 300 200 1310760"));
    auto loaded = load();
    QVERIFY(loaded);
    QCOMPARE(loaded->circle[2][0].radius, 40);
    QCOMPARE(loaded->circle[2][0].inner_radius, 20);
    QCOMPARE(loaded->circle[2][0].x1, 260);
    QCOMPARE(loaded->circle[2][0].y2, 240);
    QCOMPARE(masks[2][0].cols, 81);
}

void TestCammerSingleton::outputNumbers()
{
    setRow(QStringLiteral("detect0"), QStringLiteral("2"));
    setRow(QStringLiteral("detect5"), QStringLiteral("1"));
    setRow(QStringLiteral("ROI0-0"), QStringLiteral("3 25 100 0 1 2 0 50 50 100 100"));
    setRow(QStringLiteral("ROI5-0"), QStringLiteral("3 25 100 0 1 3 0 50 50 100 100"));
    setRow(QStringLiteral("ROI0-1"), QStringLiteral("3 25 100 0 1 7 0 50 50 100 100"));
    auto store = load();
    QVERIFY(store);
    QCOMPARE(store->output_point[0], 3);  // the last detection with a row decides
    QCOMPARE(store->output_point[1], 0);  // 7 is out of range
}

void TestCammerSingleton::unknownShapeKind()
{
    setRow(QStringLiteral("detect1"), QStringLiteral("1"));
    setRow(QStringLiteral("ROI1-0"), QStringLiteral("9 8 7 6 3 2 44 55 66 77"));
    auto store = load();
    QVERIFY(store);
    QCOMPARE(store->roi_type[1][0], 3);
    QCOMPARE(store->min_size[1][0], 9);
    QCOMPARE(store->output_point[0], 2);
    QVERIFY(masks[1][0].empty());
    QVERIFY(store->rect[1][0] == ClustomRect());
    QVERIFY(store->SaveDatatoFile());
    QCOMPARE(row(QStringLiteral("ROI1-0")), QStringLiteral("9 8 7 6 3 2 "));
}

void TestCammerSingleton::coordinatesKeptInView()
{
    setRow(QStringLiteral("detect0"), QStringLiteral("2"));
    setRow(QStringLiteral("ROI0-0"), QStringLiteral("3 25 100 0 1 0 0 -20 -5 900 700"));
    setRow(QStringLiteral("ROI0-1"), QStringLiteral("3 25 100 0 2 0 2 -3 10 1000 20 "));
    auto store = load();
    QVERIFY(store);
    QCOMPARE(store->rect[0][0].rect(), QRect(QPoint(0, 0), QPoint(639, 479)));
    QCOMPARE(masks[0][0].cols, 640);
    QCOMPARE(store->polygon[0][1].points[0], QPoint(0, 10));
    QCOMPARE(store->polygon[0][1].points[1], QPoint(639, 20));
}

// --- Saving -------------------------------------------------------------------

void TestCammerSingleton::savingShrinkingCountDeletesRows()
{
    setRow(QStringLiteral("detect6"), QStringLiteral("5"));
    for (int j = 0; j < 5; ++j)
        setRow(QStringLiteral("ROI6-%1").arg(j), QStringLiteral("%1 25 100 0 1 0 0 50 50 100 100").arg(j));
    setRow(QStringLiteral("ROI0-0"), QStringLiteral("untouched"));
    auto store = load();
    QVERIFY(store);
    QCOMPARE(store->count[6], 5);
    const int before = rowCount();
    store->count[6] = 2;
    store->min_size[6][1] = 9;
    QVERIFY(store->SaveDatatoFile());
    QCOMPARE(row(QStringLiteral("ROI6-0")), QStringLiteral("0 25 100 0 1 0 0 50 50 100 100"));
    QCOMPARE(row(QStringLiteral("ROI6-1")), QStringLiteral("9 25 100 0 1 0 0 50 50 100 100"));
    for (int j = 2; j < 5; ++j)
        QCOMPARE(row(QStringLiteral("ROI6-%1").arg(j)), QStringLiteral("<missing>"));
    QCOMPARE(rowCount(), before - 3 - 1);  // ROI0-0 is beyond detection 0's count
    QCOMPARE(row(QStringLiteral("detect6")), QStringLiteral("2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"));
}

void TestCammerSingleton::savingWritesDetectRowsThatAreMissing()
{
    // A table made without detect rows: the saved counts must not be lost.
    exec(QStringLiteral("create table cammer1 (name TEXT, value TEXT)"));
    CammerSingleton store(1);
    store.count[0] = 1;
    store.detectParam[0][3] = 2;
    store.roi_type[0][0] = RoiRect;
    store.rect[0][0] = ClustomRect(10, 20, 30, 40);
    QVERIFY(store.SaveDatatoFile());
    QCOMPARE(row(QStringLiteral("detect0"), 1), QStringLiteral("1 0 0 0 2 0 0 0 0 0 0 0 0 0 0 0 0"));
    QCOMPARE(row(QStringLiteral("ROI0-0"), 1), QStringLiteral("0 0 0 0 1 0 0 10 20 30 40"));
    auto loaded = load(1);
    QVERIFY(loaded);
    QCOMPARE(loaded->count[0], 1);
    QCOMPARE(loaded->rect[0][0].rect(), QRect(QPoint(10, 20), QPoint(30, 40)));
}

void TestCammerSingleton::savingKeepsCountInSlots()
{
    // A count past the 50 slots must not make the save read beyond them.
    CammerSingleton store(0);
    store.count[0] = 60;
    QVERIFY(store.SaveDatatoFile());
    QVERIFY(row(QStringLiteral("detect0")).startsWith(QLatin1String("50 ")));
    QVERIFY(row(QStringLiteral("ROI0-49")) != QStringLiteral("<missing>"));
    QCOMPARE(row(QStringLiteral("ROI0-50")), QStringLiteral("<missing>"));
    QCOMPARE(store.count[0], 60);
}

void TestCammerSingleton::savedStoreLoadsEqual()
{
    auto store = load(2);
    QVERIFY(store);
    store->count[0] = 3;
    store->count[7] = 1;
    store->detectParam[7][15] = 2;
    store->roi_type[0][0] = RoiRect;
    store->rect[0][0] = ClustomRect(10, 10, 200, 100);
    store->roi_type[0][1] = RoiCircle;
    store->circle[0][1] = Circle(320, 240, 60, 10);
    store->roi_type[0][2] = RoiPolygon;
    const QPoint pts[] = {{100, 300}, {200, 310}, {150, 400}, {90, 380}};
    store->polygon[0][2] = RePolygon(4, pts);
    store->algorithm[0][2] = AlgSimilarity;
    store->sensibility[0][2] = 80;
    store->output_point[2] = 3;
    store->roi_type[7][0] = RoiRect;
    store->rect[7][0] = ClustomRect(1, 2, 3, 4);
    store->rect[0][0].setImageRect();
    store->circle[0][1].setImageRect();
    store->polygon[0][2].setImageRect();
    store->rect[7][0].setImageRect();
    QVERIFY(store->SaveDatatoFile());

    auto loaded = load(2);
    QVERIFY(loaded);
    QVERIFY(*loaded == *store);

    // The editing copy compares equal until something changes.
    CammerSingleton edit = *loaded;
    QVERIFY(edit == *loaded);
    edit.polygon[0][2].points[1].ry() += 1;
    QVERIFY(edit != *loaded);
}

void TestCammerSingleton::failedSaveChangesNothing()
{
    setRow(QStringLiteral("detect0"), QStringLiteral("1"));
    setRow(QStringLiteral("ROI0-0"), QStringLiteral("3 25 100 0 1 0 0 50 50 100 100"));
    exec(QStringLiteral("create trigger refuse before insert on cammer0 when new.name = 'ROI3-0' "
                        "begin select raise(abort, 'refused'); end"));
    auto store = load();
    QVERIFY(store);
    store->count[0] = 0;
    store->count[3] = 1;
    store->roi_type[3][0] = RoiRect;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ROI store: cammer0 ROI3-0 refused.*")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ROI store: saving.*failed")));
    QVERIFY(!store->SaveDatatoFile());
    // Nothing of the save is kept: detection 0 still has its ROI.
    QCOMPARE(row(QStringLiteral("detect0")), QStringLiteral("1"));
    QCOMPARE(row(QStringLiteral("ROI0-0")), QStringLiteral("3 25 100 0 1 0 0 50 50 100 100"));
    QCOMPARE(row(QStringLiteral("detect3")), QStringLiteral("0"));
}

void TestCammerSingleton::saveWithoutDatabaseFails()
{
    db().close();
    CammerSingleton store(0);
    store.count[0] = 1;
    QVERIFY(!store.SaveDatatoFile());
    QVERIFY(!store.LoadDatafromFile(masks));
}

MONITOR_TEST_MAIN(TestCammerSingleton)
#include "tst_cammersingleton.moc"
