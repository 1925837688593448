// The system-parameter store: the stored row format, saving and loading,
// the clamps, the detection set-up of each machine mode, the terminal labels
// and the camera serial numbers.

#include "app/lanstr.h"
#include "app/processglobals.h"
#include "app/wizardpara.h"
#include "inspection/mojuwizard.h"
#include "support/linkrecorder.h"
#include "support/mainconnections.h"
#include "support/programdir.h"
#include "support/testmain.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstring>
#include <memory>

namespace {

void ClearParams()
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("dbIn")));
    QVERIFY(q.exec(QStringLiteral("delete from sysparam")));
}

void SetRow(const QString& name, const QString& value)
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("dbIn")));
    q.prepare(QStringLiteral("insert or replace into sysparam values(:n, :v)"));
    q.bindValue(QStringLiteral(":n"), name);
    q.bindValue(QStringLiteral(":v"), value);
    QVERIFY(q.exec());
}

// The stored text of a row; "<missing>" when there is no such row.
QString Row(const QString& name, const QString& connection = QStringLiteral("dbIn"))
{
    QSqlQuery q(QSqlDatabase::database(connection));
    q.prepare(QStringLiteral("select value from sysparam where name=:n"));
    q.bindValue(QStringLiteral(":n"), name);
    if (!q.exec() || !q.next())
        return QStringLiteral("<missing>");
    return q.value(0).toString();
}

int RowCount()
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("dbIn")));
    q.exec(QStringLiteral("select count(*) from sysparam"));
    return q.next() ? q.value(0).toInt() : -1;
}

// Value number position (1-based) of a row of a block, as saving writes it.
int Value(const WizardPara& p, const QString& row, int position)
{
    return p.RowText(row).split(QLatin1Char(' ')).value(position - 1).toInt();
}

QString Ints(const int32_t* v, int n)
{
    QStringList s;
    for (int i = 0; i < n; ++i)
        s << QString::number(v[i]);
    return s.join(QLatin1Char(' '));
}

// Fields that no row stores: derived, run-time or kept elsewhere.
const QStringList kUnstored{
    QStringLiteral("detect_input"),     QStringLiteral("detect_enable"),
    QStringLiteral("bound_camera_count"), QStringLiteral("front_mold_timelen"),
    QStringLiteral("sys_fun"),          QStringLiteral("enable_network"),
    QStringLiteral("multi_det_row_live"), QStringLiteral("io_detect_count"),
    QStringLiteral("para_group_index")};

}  // namespace

class TestWizardPara : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startValues();
    void comparedByValue_data();
    void comparedByValue();
    void roundTrip();
    void goldenRows();
    void textsKeepQuotesAndUtf8_data();
    void textsKeepQuotesAndUtf8();
    void savingInsertsMissingRows();
    void savingReportsFailure();
    void parameterReport_data();
    void parameterReport();

    void emptyTable();
    void freshInstallation();
    void shortAndDamagedRows_data();
    void shortAndDamagedRows();
    void clamps_data();
    void clamps();
    void defectOfferedWhenOnlyDirectionAndDistance();

    void modeDerivation_data();
    void modeDerivation();
    void multiDetection_data();
    void multiDetection();

    void terminalLabels_data();
    void terminalLabels();
    void serialNumbers();
    void groupIndexFile();
    void processSettings();

private:
    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<MainConnections> db_;
};

void TestWizardPara::initTestCase()
{
    InitLanStr();
}

void TestWizardPara::init()
{
    dir_ = std::make_unique<ProgramDir>();
    QCOMPARE(dir_->createParamDb(), QString());
    QCOMPARE(dir_->createSnDb(), QString());
    db_ = std::make_unique<MainConnections>();
    QVERIFY(db_->isOpen());
    gLan = 0;
    gDNum = 2;
    for (QString& n : gaName)
        n.clear();
    std::memset(gSerialNB, 0, sizeof(gSerialNB));
}

void TestWizardPara::cleanup()
{
    db_.reset();
    dir_.reset();
    gLan = 0;
}

void TestWizardPara::startValues()
{
    const WizardPara p;
    WizardPara zero;
    std::memset(static_cast<void*>(&zero), 0, sizeof(zero));
    QStringList differing = WizardPara::Differences(p, zero);
    differing.sort();
    QStringList expected{QStringLiteral("detect_enable"), QStringLiteral("video_share_mode"),
                         QStringLiteral("video_fps_index"), QStringLiteral("product_serial"),
                         QStringLiteral("product_moldcavity"), QStringLiteral("product_num"),
                         QStringLiteral("multi_det_count")};
    expected.sort();
    QCOMPARE(differing, expected);
    QCOMPARE(Ints(p.detect_enable, 8), QStringLiteral("0 1 0 0 0 0 0 0"));
    QCOMPARE(p.RowText(QStringLiteral("CntNet")), QStringLiteral("0 1 3 0 0 6 1 10000"));

    // Copies are plain values.
    WizardPara copy = p;
    QVERIFY(copy == p);
    copy.reserved_f[15] = 1;
    QVERIFY(copy != p);
    QCOMPARE(WizardPara::Differences(p, copy), QStringList{QStringLiteral("reserved_f")});
}

void TestWizardPara::comparedByValue_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("offset"); // byte in the field that is set
    QTest::addColumn<char>("byte");
    QTest::addColumn<bool>("differs");

    // What follows the end of a text is not part of it.
    QTest::newRow("password, after its end") << "password" << 60 << 'x' << false;
    QTest::newRow("password, its first character") << "password" << 0 << 'x' << true;
    QTest::newRow("product name, its last byte") << "product_name" << kParaTextSize - 1 << 'x' << false;
    QTest::newRow("card name, second character") << "cnt_card_name" << 1 << 'x' << true;
}

void TestWizardPara::comparedByValue()
{
    QFETCH(QString, field);
    QFETCH(int, offset);
    QFETCH(char, byte);
    QFETCH(bool, differs);
    WizardPara a;
    WizardPara::SetText(a.password, QStringLiteral("1234"));
    WizardPara::SetText(a.product_name, QStringLiteral("cup"));
    WizardPara::SetText(a.cnt_card_name, QStringLiteral("null"));
    WizardPara b = a;
    char* text = field == QLatin1String("password") ? b.password
        : field == QLatin1String("product_name")    ? b.product_name
                                                    : b.cnt_card_name;
    text[offset] = byte;
    QCOMPARE(WizardPara::Differences(a, b), differs ? QStringList{field} : QStringList());
    QCOMPARE(a == b, !differs);
}

void TestWizardPara::roundTrip()
{
    // Every position of every numeric row gets its own value, chosen inside
    // the loading ranges where a field has a narrow one.
    const QHash<QString, int> narrow{
        {QStringLiteral("numFailDetect 1"), 4},  // machine mode
        {QStringLiteral("system1 4"), -1},       // motion correction off
        {QStringLiteral("system2 13"), 1},       // language
        {QStringLiteral("system2 16"), 45},      // screen-off time
        {QStringLiteral("system3 3"), 3},        // amplification
        {QStringLiteral("system8 1"), 5},        // detections of the multi mode
    };
    const QHash<QString, QString> texts{
        {QStringLiteral("password"), QStringLiteral("pa'ss é")},
        {QStringLiteral("CntNet_UseName"), QStringLiteral("eth0")},
        {QStringLiteral("CntNet_MsgTechName"), QStringLiteral("Zhāng ' 三")},
        {QStringLiteral("CntNet_MsgTechNum"), QStringLiteral("+86 138")},
        {QStringLiteral("CntNet_ProName"), QStringLiteral("產品 \"A\"")},
        {QStringLiteral("CntNet_Operator"), QStringLiteral("O'Brien")}};
    int next = 1;
    int spareValue = 0;
    const WizardPara fresh;
    for (const QString& row : WizardPara::RowNames()) {
        if (texts.contains(row)) {
            SetRow(row, texts.value(row));
            continue;
        }
        QStringList values;
        const int count = fresh.RowText(row).split(QLatin1Char(' ')).size();
        for (int pos = 1; pos <= count; ++pos) {
            const QString key = row + QLatin1Char(' ') + QString::number(pos);
            int v = narrow.value(key, next++ % 97 + 1);
            // The reserved positions of system9, 10 and 12 are one field.
            const bool isSpare = (row == QLatin1String("system9") && pos >= 14)
                || (row == QLatin1String("system10") && pos >= 19)
                || (row == QLatin1String("system12") && pos >= 17);
            if (isSpare)
                v = spareValue = 77;
            values << QString::number(v);
        }
        SetRow(row, values.join(QLatin1Char(' ')));
    }

    WizardPara a;
    a.LoadDatafromFile();
    QCOMPARE(gLan, 1);
    QCOMPARE(spareValue, a.spare);

    // Loading reached every stored field.
    WizardPara filled;
    std::memset(static_cast<void*>(&filled), 0x55, sizeof(filled));
    QStringList stored = WizardPara::Differences(filled, WizardPara());
    for (const QString& f : kUnstored)
        stored.removeAll(f);
    QStringList reached = WizardPara::Differences(a, WizardPara());
    for (const QString& f : stored)
        QVERIFY2(reached.contains(f), qPrintable(f + QStringLiteral(" was not loaded")));

    // Saved into an empty table, loaded into a fresh block: the same block.
    ClearParams();
    QVERIFY(a.SaveDatatoFile());
    QCOMPARE(RowCount(), WizardPara::RowNames().size());
    gLan = 0;
    WizardPara b;
    b.LoadDatafromFile();
    QCOMPARE(WizardPara::Differences(a, b), QStringList());
    QCOMPARE(gLan, 1);
    QCOMPARE(WizardPara::Text(b.password), QStringLiteral("pa'ss é"));
}

void TestWizardPara::goldenRows()
{
    WizardPara p;
    for (int c = 0; c < 8; ++c)
        p.exposeTime[c] = 5 + c;
    p.trigInDelay[0] = 10;
    p.trigInDelay[1] = 20;
    p.enable_correct = -1;
    p.sys_fun = 1;
    p.sys_fun_pending = 3;
    p.spare = 9;
    gLan = 2;
    QVERIFY(p.SaveDatatoFile());

    QCOMPARE(Row(QStringLiteral("exposeTime")), QStringLiteral("5 6 7 8"));
    QCOMPARE(Row(QStringLiteral("system5")), QStringLiteral("9 10 0 0 0 0 0 0 0 0 0 0 0"));
    QCOMPARE(Row(QStringLiteral("system6")), QStringLiteral("11 12 0 0 0 0 0 0 0 0 0 0"));
    QCOMPARE(Row(QStringLiteral("trigInDelay")), QStringLiteral("10 20 0 0 0 0 0 0"));
    QCOMPARE(Row(QStringLiteral("system1")), QStringLiteral("0 0 0 -1 0 0 0 0 0"));
    QCOMPARE(Row(QStringLiteral("numFailDetect")), QStringLiteral("3 0 0 0 0 0 0 0"));
    QCOMPARE(Row(QStringLiteral("system2")),
             QStringLiteral("0 0 0 0 0 0 0 0 0 0 0 0 2 0 0 0 0 0"));
    QCOMPARE(Row(QStringLiteral("system9")),
             QStringLiteral("0 0 0 0 0 0 0 0 0 0 0 0 0 9 9 9 9 9 9 9"));
    QCOMPARE(Row(QStringLiteral("system10")),
             QStringLiteral("0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 9 9"));
    QCOMPARE(Row(QStringLiteral("system12")),
             QStringLiteral("0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 9 9 9 9"));
    QCOMPARE(Row(QStringLiteral("CntNet")), QStringLiteral("0 1 3 0 0 6 1 10000"));
    QCOMPARE(Row(QStringLiteral("password")), QString());
}

void TestWizardPara::textsKeepQuotesAndUtf8_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("loaded");

    QTest::newRow("password with quote") << "password" << "a'b" << "a'b";
    QTest::newRow("statement in a password") << "password" << "x' where name='system1"
                                             << "x' where name='system1";
    QTest::newRow("password with accent") << "password" << "é12" << "é12";
    QTest::newRow("technician name") << "CntNet_MsgTechName" << "王 'Li'" << "王 'Li'";
    QTest::newRow("operator name") << "CntNet_Operator" << "Jürgen" << "Jürgen";
    const QString chinese40 = QString(40, QChar(0x4EA7));
    QTest::newRow("product name cut at a character") << "CntNet_ProName" << chinese40
                                                     << QString(33, QChar(0x4EA7));
    QTest::newRow("99 bytes fit") << "CntNet_ProName" << QString(99, QLatin1Char('a'))
                                  << QString(99, QLatin1Char('a'));
}

void TestWizardPara::textsKeepQuotesAndUtf8()
{
    QFETCH(QString, row);
    QFETCH(QString, text);
    QFETCH(QString, loaded);

    WizardPara first;
    first.LoadDatafromFile();
    QVERIFY(first.SaveDatatoFile());
    const QString system1 = Row(QStringLiteral("system1"));

    // Stored intact when it fits, and it changes no other row.
    SetRow(row, text);
    WizardPara p;
    p.LoadDatafromFile();
    QCOMPARE(p.RowText(row), loaded);
    QVERIFY(p.SaveDatatoFile());
    QCOMPARE(Row(row), loaded);
    QCOMPARE(Row(QStringLiteral("system1")), system1);

    // And comes back the same after a restart.
    WizardPara again;
    again.LoadDatafromFile();
    QCOMPARE(again.RowText(row), loaded);
}

void TestWizardPara::savingInsertsMissingRows()
{
    // A table that lost some rows gets them back with the block's values.
    WizardPara p;
    p.LoadDatafromFile();
    QVERIFY(p.SaveDatatoFile());
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("dbIn")));
    QVERIFY(q.exec(QStringLiteral(
        "delete from sysparam where name in ('system3', 'CntNet', 'password')")));

    p.input4_sync = 2;
    p.enable_trigger_safety = 1;
    p.product_num = 42;
    WizardPara::SetText(p.password, QStringLiteral("1234"));
    QVERIFY(p.SaveDatatoFile());
    QCOMPARE(Row(QStringLiteral("system3")), QStringLiteral("2 0 0 0 0 0 0 0 0 0 1"));
    QCOMPARE(Row(QStringLiteral("CntNet")), QStringLiteral("0 1 3 0 0 6 42 10000"));
    QCOMPARE(Row(QStringLiteral("password")), QStringLiteral("1234"));
    QCOMPARE(RowCount(), WizardPara::RowNames().size());

    WizardPara back;
    back.LoadDatafromFile();
    QCOMPARE(back.input4_sync, 2);
    QCOMPARE(back.enable_trigger_safety, 1);

    // SaveChkDBItem on its own: inserts "0" once, keeps an existing row.
    QVERIFY(p.SaveChkDBItem(QStringLiteral("newRow")));
    QCOMPARE(Row(QStringLiteral("newRow")), QStringLiteral("0"));
    SetRow(QStringLiteral("newRow"), QStringLiteral("7"));
    QVERIFY(p.SaveChkDBItem(QStringLiteral("newRow")));
    QCOMPARE(Row(QStringLiteral("newRow")), QStringLiteral("7"));
}

void TestWizardPara::savingReportsFailure()
{
    WizardPara p;
    p.LoadDatafromFile();
    QVERIFY(p.SaveDatatoFile());
    const QString before = Row(QStringLiteral("trigInDelay"));

    // A row that cannot be written fails the whole save: no row changes.
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("dbIn")));
    QVERIFY(q.exec(QStringLiteral(
        "create trigger refuse before update on sysparam when new.name='CntNet_Operator' "
        "begin select raise(abort, 'refused'); end")));
    p.trigInDelay[0] = 99;
    QVERIFY(!p.SaveDatatoFile());
    QCOMPARE(Row(QStringLiteral("trigInDelay")), before);

    // No connection at all.
    QSqlDatabase::database(QStringLiteral("dbIn")).close();
    QVERIFY(!p.SaveDatatoFile());
}

void TestWizardPara::parameterReport_data()
{
    QTest::addColumn<int>("enabled");
    QTest::addColumn<bool>("ready");
    QTest::addColumn<bool>("client");
    QTest::addColumn<int>("reports");

    QTest::newRow("link up") << 1 << true << true << 1;
    QTest::newRow("no client") << 1 << true << false << 0;
    QTest::newRow("not listening") << 1 << false << true << 0;
    QTest::newRow("networking off") << 0 << true << true << 0;
}

void TestWizardPara::parameterReport()
{
    QFETCH(int, enabled);
    QFETCH(bool, ready);
    QFETCH(bool, client);
    QFETCH(int, reports);

    LinkRecorder link;
    link.ready = ready;
    link.clientAlive = client;
    WizardPara p;
    p.cnt_net_enable = enabled;
    QVERIFY(p.SaveDatatoFile());
    QCOMPARE(link.paramReports(), reports);
}

void TestWizardPara::emptyTable()
{
    ClearParams();
    WizardPara p;
    p.LoadDatafromFile();

    for (int c = 0; c < 8; ++c) {
        QCOMPARE(p.exposeTime[c], 0);
        QCOMPARE(p.adjustPlus[c], 0);
        QCOMPARE(p.sharp[c], 0);
        QCOMPARE(p.contrast[c], 100);
        QCOMPARE(p.gamma[c], 100);
    }
    QCOMPARE(p.multi_det_count, 2);
    QCOMPARE(p.sys_fun, 0);
    QCOMPARE(p.minimum_size, 3);
    QCOMPARE(p.minimum_area, 100);
    QCOMPARE(p.max_mold_num, 10);
    QCOMPARE(p.location_adge, 8000);
    QCOMPARE(p.min_spot, 3);
    QCOMPARE(p.enable_correct, 0);
    QCOMPARE(p.screen_off_time, 0);
    QCOMPARE(gLan, 0);
    QCOMPARE(gDNum, 2);
    QCOMPARE(Ints(p.detect_enable, 2), QStringLiteral("0 1"));
    QCOMPARE(Ints(p.detect_input, 2), QStringLiteral("0 0"));
    QCOMPARE(p.outputInitState[2], 0);

    // Only system7 to system12 are put in with their default texts; they
    // take effect at the next start.
    QCOMPARE(RowCount(), 6);
    QCOMPARE(Row(QStringLiteral("system7")),
             QStringLiteral("0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0"));
    for (int r = 8; r <= 12; ++r)
        QCOMPARE(Row(QStringLiteral("system%1").arg(r)),
                 QStringLiteral("0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0"));
    WizardPara next;
    next.LoadDatafromFile();
    QCOMPARE(next.outputInitState[2], 1);
}

void TestWizardPara::freshInstallation()
{
    // The default database holds its defaults from the first start on.
    WizardPara p;
    p.LoadDatafromFile();
    QCOMPARE(p.outputInitState[2], 1);
    QCOMPARE(p.multi_det_count, 2);
    QVERIFY(p.SaveDatatoFile());
    QCOMPARE(RowCount(), WizardPara::RowNames().size());
}

void TestWizardPara::shortAndDamagedRows_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("loaded");

    QTest::newRow("two values") << "5 7" << "5 7 0 0 0 0 0 0";
    QTest::newRow("word in the middle") << "5 x 7 8" << "5 0 0 0 0 0 0 0";
    QTest::newRow("extra blanks and tabs") << "  1\t2   3 4 5 6 7 8 " << "1 2 3 4 5 6 7 8";
    QTest::newRow("too many values") << "1 2 3 4 5 6 7 8 9" << "1 2 3 4 5 6 7 8";
    QTest::newRow("negative, leading zero") << "-3 007 0 0 0 0 0 0" << "-3 7 0 0 0 0 0 0";
    QTest::newRow("beyond 32 bits") << "1 99999999999 3" << "1 0 0 0 0 0 0 0";
    QTest::newRow("empty") << "" << "0 0 0 0 0 0 0 0";
}

void TestWizardPara::shortAndDamagedRows()
{
    QFETCH(QString, stored);
    QFETCH(QString, loaded);

    SetRow(QStringLiteral("trigInDelay"), stored);
    WizardPara p;
    for (int d = 0; d < 8; ++d)
        p.trigInDelay[d] = 50;
    p.LoadDatafromFile();
    QCOMPARE(Ints(p.trigInDelay, 8), loaded);
}

void TestWizardPara::clamps_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("loaded");

    struct Case {
        const char* name;
        const char* row;
        int position, stored, loaded;
    };
    const Case cases[] = {
        {"exposure -5", "exposeTime", 1, -5, 30},
        {"exposure 20000", "exposeTime", 2, 20000, 30},
        {"exposure 10000", "exposeTime", 3, 10000, 10000},
        {"exposure of camera 4", "system5", 1, -1, 30},
        {"exposure of camera 7", "system6", 2, 10001, 30},
        {"gain", "adjustPlus", 1, 10001, 32},
        {"gain of camera 6", "system6", 3, -1, 32},
        {"sharpness", "sharp", 1, -1, 0},
        {"contrast 0", "contrast", 1, 0, 100},
        {"contrast 1", "contrast", 1, 1, 1},
        {"gamma 0", "numAllDetect", 8, 0, 0}, // offered by the camera page
        {"gamma -1", "numAllDetect", 8, -1, 100},
        {"multi count 1", "system8", 1, 1, 2},
        {"multi count 9", "system8", 1, 9, 2},
        {"multi count 8", "system8", 1, 8, 8},
        {"mode 7", "numFailDetect", 1, 7, 0},
        {"mode 5", "numFailDetect", 1, 5, 0},
        {"mode -1", "numFailDetect", 1, -1, 0},
        {"mode 4", "numFailDetect", 1, 4, 4},
        {"pre-cut", "system1", 6, 10001, 0},
        {"re-detections", "system1", 7, 10001, 0},
        {"filter size 0", "system4", 14, 0, 3},
        {"filter size 101", "system4", 14, 101, 3},
        {"alarm area 0", "system4", 15, 0, 0}, // offered by the system page
        {"alarm area -1", "system4", 15, -1, 100},
        {"alarm area 100001", "system4", 15, 100001, 100},
        {"templates 0", "system2", 2, 0, 10},
        {"templates 101", "system2", 2, 101, 10},
        {"NG images", "system2", 4, -1, 0},
        {"OK images", "system1", 8, 10001, 0},
        {"ejector pulse", "system2", 5, 10001, 0},
        {"clamp pulse", "system2", 6, -1, 0},
        {"correction 1", "system1", 4, 1, -1},
        {"correction -2", "system1", 4, -2, -1},
        {"correction 0", "system1", 4, 0, 0},
        {"correction -1", "system1", 4, -1, -1},
        {"rotation 181", "system5", 10, 181, 0},
        {"rotation 180", "system5", 10, 180, 180},
        {"logout time", "system3", 9, 10001, 0},
        {"amplify 5", "system3", 3, 5, 0},
        {"amplify 4", "system3", 3, 4, 4},
        {"offset 0", "system2", 15, 0, 8000},
        {"offset 8001", "system2", 15, 8001, 8000},
        {"screen off 0", "system2", 16, 0, 0},
        {"screen off 10", "system2", 16, 10, 600},
        {"screen off 30", "system2", 16, 30, 30},
        {"screen off 9999", "system2", 16, 9999, 9999},
        {"screen off 10000", "system2", 16, 10000, 600},
        {"screen off -1", "system2", 16, -1, 600},
        {"capture speed", "system2", 17, 101, 12},
        {"input time-out", "system2", 18, 100000001, 60},
        {"input time-out -1", "system2", 18, -1, 60},
        {"language 3", "system2", 13, 3, 0},
        {"language 2", "system2", 13, 2, 2},
        {"serial port", "system7", 1, 101, 0},
        {"minimum spot", "system2", 3, 0, 3},
        {"cycles not detected", "system9", 10, 101, 0},
        {"spare", "system12", 20, -1, 0},
        {"delays not clamped", "trigInDelay", 1, -7, -7},
        {"station option not clamped in mode 0", "numFailDetect", 2, 9, 9},
    };
    for (const Case& c : cases)
        QTest::newRow(c.name) << c.row << c.position << c.stored << c.loaded;
}

void TestWizardPara::clamps()
{
    QFETCH(QString, row);
    QFETCH(int, position);
    QFETCH(int, stored);
    QFETCH(int, loaded);

    const int count = WizardPara().RowText(row).split(QLatin1Char(' ')).size();
    QStringList values;
    for (int pos = 1; pos <= count; ++pos)
        values << QString::number(pos == position ? stored : 0);
    SetRow(row, values.join(QLatin1Char(' ')));

    WizardPara p;
    p.LoadDatafromFile();
    QCOMPARE(Value(p, row, position), loaded);
    if (row == QLatin1String("numFailDetect") && position == 1)
        QCOMPARE(p.sys_fun, loaded);
}

void TestWizardPara::defectOfferedWhenOnlyDirectionAndDistance()
{
    WizardPara p;
    p.enable_direction = 1;
    p.enable_distance = 1;
    p.ApplyClamps();
    QCOMPARE(p.enable_defect_detect, 1);

    WizardPara q;
    q.enable_direction = 1;
    q.ApplyClamps();
    QCOMPARE(q.enable_defect_detect, 0);
}

void TestWizardPara::modeDerivation_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("station");
    QTest::addColumn<int>("prod");
    QTest::addColumn<int>("semi");
    QTest::addColumn<int>("stopNotAlarm");
    QTest::addColumn<int>("dnum");
    QTest::addColumn<QString>("enabled");     // detect_enable[0..3]
    QTest::addColumn<QString>("inputs");      // detect_input[0..1]
    QTest::addColumn<int>("leftStation");     // 9: unchanged
    QTest::addColumn<int>("stationAfter");
    QTest::addColumn<QString>("outputs4to7");

    // Detections 2 and 3 start as 7 so that "kept" shows; outputs 4-7 as 5.
    QTest::newRow("standard") << 0 << 0 << 1 << 0 << 0 << 2 << "1 1 7 7" << "0 0" << 9 << 0 << "1 1 1 1";
    QTest::newRow("standard semi, no product") << 0 << 0 << 0 << 1 << 1 << 2 << "0 1 7 7" << "0 2" << 9 << 0 << "0 0 0 0";
    QTest::newRow("auto parts keeps option") << 3 << 9 << 1 << 1 << 0 << 2 << "1 1 7 7" << "0 2" << 9 << 9 << "1 1 1 1";
    QTest::newRow("two-colour left") << 1 << 0 << 1 << 0 << 0 << 4 << "1 1 0 0" << "0 2" << 1 << 0 << "5 5 5 5";
    QTest::newRow("two-colour right") << 1 << 1 << 1 << 1 << 0 << 4 << "0 0 1 1" << "0 3" << 0 << 1 << "5 5 5 5";
    QTest::newRow("two-colour both") << 1 << 2 << 0 << 0 << 0 << 4 << "0 1 0 1" << "0 255" << 9 << 2 << "5 5 5 5";
    QTest::newRow("two-colour 3 is both") << 1 << 3 << 1 << 0 << 0 << 4 << "1 1 1 1" << "0 255" << 9 << 3 << "5 5 5 5";
    QTest::newRow("two-colour 4 is left") << 1 << 4 << 1 << 0 << 0 << 4 << "1 1 0 0" << "0 2" << 1 << 0 << "5 5 5 5";
    QTest::newRow("two-colour -1 is left") << 1 << -1 << 0 << 0 << 0 << 4 << "0 1 0 0" << "0 2" << 1 << 0 << "5 5 5 5";
    QTest::newRow("turntable left") << 2 << 0 << 1 << 0 << 0 << 4 << "1 1 0 0" << "0 0" << 1 << 0 << "5 5 5 5";
    QTest::newRow("turntable left semi") << 2 << 0 << 1 << 1 << 0 << 4 << "1 1 0 0" << "0 2" << 1 << 0 << "5 5 5 5";
    QTest::newRow("turntable right") << 2 << 1 << 0 << 0 << 0 << 4 << "0 0 0 1" << "3 3" << 0 << 1 << "5 5 5 5";
    QTest::newRow("turntable right semi") << 2 << 1 << 1 << 1 << 0 << 4 << "0 0 1 1" << "3 2" << 0 << 1 << "5 5 5 5";
    QTest::newRow("turntable both") << 2 << 2 << 1 << 0 << 0 << 4 << "1 1 1 1" << "255 255" << 9 << 2 << "5 5 5 5";
    QTest::newRow("turntable both semi") << 2 << 3 << 1 << 1 << 0 << 4 << "1 1 1 1" << "255 2" << 9 << 3 << "5 5 5 5";
}

void TestWizardPara::modeDerivation()
{
    QFETCH(int, mode);
    QFETCH(int, station);
    QFETCH(int, prod);
    QFETCH(int, semi);
    QFETCH(int, stopNotAlarm);
    QFETCH(int, dnum);
    QFETCH(QString, enabled);
    QFETCH(QString, inputs);
    QFETCH(int, leftStation);
    QFETCH(int, stationAfter);
    QFETCH(QString, outputs4to7);

    ZuZeWizard window{ZuZeWizard::Bare{}};
    window.leftStation = 9;
    WizardPara p;
    p.sys_fun = mode;
    p.station_option = station;
    p.enable_prod_detect = prod;
    p.semi_auto = semi;
    p.enable_stop_not_alarm = stopNotAlarm;
    p.detect_enable[2] = p.detect_enable[3] = 7;
    for (int k = 4; k < 8; ++k)
        p.outputInitState[k] = 5;
    p.DeriveDetections();
    gpWin = nullptr;

    QCOMPARE(gDNum, dnum);
    QCOMPARE(p.io_detect_count, 4);
    QCOMPARE(Ints(p.detect_enable, 4), enabled);
    QCOMPARE(Ints(p.detect_input, 2), inputs);
    QCOMPARE(window.leftStation, leftStation);
    QCOMPARE(p.station_option, stationAfter);
    QCOMPARE(Ints(p.outputInitState + 4, 4), outputs4to7);
}

void TestWizardPara::multiDetection_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("rows");     // multi_det_row[0..7]
    QTest::addColumn<QString>("choices");  // multi_row_input[0..7]
    QTest::addColumn<int>("prod");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("inputs");

    QTest::newRow("three detections")
        << 3 << "0 0 1 -1 0 0 0 0" << "0 2 0 0 0 0 0 0" << 1
        << "1 1 1 0 0 0 0 0" << "0 0 3 -1 -1 -1 -1 -1";
    QTest::newRow("product detection off")
        << 3 << "0 0 1 -1 0 0 0 0" << "0 2 0 0 0 0 0 0" << 0
        << "0 1 1 0 0 0 0 0" << "-1 0 3 -1 -1 -1 -1 -1";
    QTest::newRow("all eight, last choice")
        << 8 << "7 6 5 4 3 2 1 0" << "0 1 2 3 4 5 6 7" << 1
        << "1 1 1 1 1 1 1 1" << "8 7 6 5 4 3 2 0";
    QTest::newRow("row out of range is off")
        << 4 << "8 -2 0 1" << "0 8 0 0 0 0 0 0" << 1
        << "0 0 1 0 0 0 0 0" << "-1 -1 0 -1 -1 -1 -1 -1";
}

void TestWizardPara::multiDetection()
{
    QFETCH(int, count);
    QFETCH(QString, rows);
    QFETCH(QString, choices);
    QFETCH(int, prod);
    QFETCH(QString, enabled);
    QFETCH(QString, inputs);

    WizardPara p;
    p.sys_fun = 4;
    p.multi_det_count = count;
    p.enable_prod_detect = prod;
    const QStringList r = rows.split(QLatin1Char(' '));
    const QStringList c = choices.split(QLatin1Char(' '));
    for (int i = 0; i < 8; ++i) {
        p.multi_det_row[i] = r.value(i, QStringLiteral("0")).toInt();
        p.multi_row_input[i] = c.value(i).toInt();
        p.detect_enable[i] = 1;
        p.detect_input[i] = 5;
    }
    p.DeriveDetections();
    QCOMPARE(gDNum, count);
    QCOMPARE(p.io_detect_count, count);
    QCOMPARE(Ints(p.detect_enable, 8), enabled);
    QCOMPARE(Ints(p.detect_input, 8), inputs);
    QCOMPARE(Ints(p.multi_det_row_live, count), Ints(p.multi_det_row, count));
}

void TestWizardPara::terminalLabels_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("language");
    QTest::addColumn<QByteArray>("nameTxt");  // empty: no file
    QTest::addColumn<QStringList>("labels");  // gaName[0..17]

    const QString none;
    QTest::newRow("standard") << 0 << 1 << QByteArray()
        << QStringList{"Open", "Safety", "Back", "RSV", "Clmp", "Thim", "Alrm", "RSV",
                       none, none, none, none, none, none, none, none, none, none};
    QTest::newRow("two-colour") << 1 << 1 << QByteArray()
        << QStringList{"Open", "Safety", "Left mold", "Right mold", "Clmp", "Transfer mold",
                       "Alrm", "RSV", none, none, none, none, none, none, none, none, none, none};
    QTest::newRow("turntable, Chinese") << 2 << 0 << QByteArray()
        << QStringList{"左移", "复位键", "启动键", "右移", "移模", "顶针", "报警", "保留",
                       none, none, none, none, none, none, none, none, none, none};
    QTest::newRow("multi-detection") << 4 << 1 << QByteArray()
        << QStringList{"Mol op", "Safety", "clo door", "op door", "Thim O", "Thim I", "Mol val",
                       "Manip", "", "Al clam", "Al thim", "Alrm", "Neu A I", "Neu A O",
                       "Neu B I", "Neu B O", "Neu C I", "Mac mov"};
    QTest::newRow("name.txt, short") << 4 << 1 << QByteArray("Eins\nZwei\n三\n")
        << QStringList{"Eins", "Zwei", "三", none, none, none, none, none,
                       none, none, none, none, none, none, none, none, none, none};
}

void TestWizardPara::terminalLabels()
{
    QFETCH(int, mode);
    QFETCH(int, language);
    QFETCH(QByteArray, nameTxt);
    QFETCH(QStringList, labels);

    if (!nameTxt.isEmpty())
        QVERIFY(dir_->writeFile(QStringLiteral("name.txt"), nameTxt));
    gLan = language;
    WizardPara p;
    p.sys_fun = mode;
    // Input terminals 3..9 and output terminals 4..9 take the listed names;
    // input slot 7 holds an index past the table and stays empty.
    const int in[8] = {0, 1, 2, 3, 4, 5, 6, 16};
    const int out[8] = {0, 1, 2, 3, 4, 5, 6, 13};
    std::copy(in, in + 8, p.input_name_idx);
    std::copy(out, out + 8, p.output_name_idx);
    p.LoadTerminalLabels();
    QStringList got;
    for (const QString& n : gaName)
        got << n;
    QCOMPARE(got, labels);
}

void TestWizardPara::serialNumbers()
{
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("dbT")));
    QVERIFY(q.exec(QStringLiteral("delete from sysparam where name='serialNB3'")));
    QVERIFY(q.exec(QStringLiteral("update sysparam set value='ABC123456' where name='serialNB1'")));
    QVERIFY(q.exec(QStringLiteral("update sysparam set value='12345678' where name='serialNB2'")));
    qstrncpy(gSerialNB[2], "KEEP", kParaTextSize);

    WizardPara p;
    p.LoadSerialNumbers();
    QCOMPARE(p.bound_camera_count, 1);
    QCOMPARE(QByteArray(gSerialNB[0]), QByteArray());
    QCOMPARE(QByteArray(gSerialNB[1]), QByteArray("ABC123456"));
    QCOMPARE(QByteArray(gSerialNB[2]), QByteArray("KEEP"));
    QCOMPARE(QByteArray(gSerialNB[3]), QByteArray("0"));
    QCOMPARE(Row(QStringLiteral("serialNB3"), QStringLiteral("dbT")), QStringLiteral("0"));
}

void TestWizardPara::groupIndexFile()
{
    // A missing file is created holding the bare 0.
    WizardPara p;
    p.para_group_index = 5;
    p.LoadGroupIndex();
    QCOMPARE(p.para_group_index, 0);
    QCOMPARE(dir_->readFile(QStringLiteral("sysadd.txt")), QByteArray("0"));

    p.para_group_index = 3;
    QVERIFY(p.SaveAddFile());
    QCOMPARE(dir_->readFile(QStringLiteral("sysadd.txt")), QByteArray("3\n"));
    WizardPara back;
    back.LoadGroupIndex();
    QCOMPARE(back.para_group_index, 3);

    QVERIFY(dir_->writeFile(QStringLiteral("sysadd.txt"), "junk"));
    back.LoadGroupIndex();
    QCOMPARE(back.para_group_index, 0);
}

void TestWizardPara::processSettings()
{
    WizardPara p;
    p.use_statistics = 1;
    p.max_mold_num = 7;
    p.ng_max_num = 20;
    p.ok_record_max_num = 30;
    p.serial_port = 3;
    p.enable_gray_channel = 1;
    p.prohibit_optimize = 1;
    p.enable_color_camera = 1;
    DeriveProcessSettings(p);
    QCOMPARE(p.save_ok_record, 1);
    QCOMPARE(gisUseStatistics, 1);
    QCOMPARE(gTempNum, 7);
    QCOMPARE(gPicNumNG, 20);
    QCOMPARE(gPicNumOK, 30);
    QCOMPARE(gisCOM, 3);
    QCOMPARE(gisGrayHue, 1);
    QCOMPARE(gisCut, 0);
    QCOMPARE(gisColor, 1);
}

MONITOR_TEST_MAIN(TestWizardPara)
#include "tst_wizardpara.moc"
