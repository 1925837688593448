// The text table: which rows are filled, that the three languages agree on
// placeholders and line breaks, and a few rows whose exact bytes matter.

#include "app/lanstr.h"
#include "support/testmain.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// Rows 0-642 and 1000-1011 carry texts, but for a few gaps. Rows from 1012
// on are the monitor's own additions: each is filled in all three languages
// or in none.
constexpr int kFirstAddedRow = 1012;

bool IsFilledRow(int row)
{
    static const QSet<int> gaps{153, 321, 322, 530, 531, 532, 533, 534, 535, 536, 537, 538, 539, 1008};
    if (gaps.contains(row))
        return false;
    return (row >= 0 && row <= 642) || (row >= 1000 && row <= 1011);
}

QStringList Placeholders(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("%[1-9][0-9]?"));
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    found.removeDuplicates();
    return found;
}

}  // namespace

class TestLanStr : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { gLan = LanZhCN; }

    void filledRowsHaveAllLanguages();
    void placeholdersAgreeAcrossLanguages();
    void lineBreaksAgreeAcrossLanguages();
    void exactRows_data();
    void exactRows();
    void lookupFollowsLanguage();
    void lookupOutsideTableIsEmpty_data();
    void lookupOutsideTableIsEmpty();
};

void TestLanStr::initTestCase()
{
    InitLanStr();
}

void TestLanStr::filledRowsHaveAllLanguages()
{
    for (int row = 0; row < kLanStrRows; ++row) {
        const bool filled = row >= kFirstAddedRow ? !gaLanStr[row][0].isEmpty() : IsFilledRow(row);
        for (int column = 0; column < kLanStrColumns; ++column) {
            const bool empty = gaLanStr[row][column].isEmpty();
            if (filled == empty)
                QFAIL(qPrintable(QStringLiteral("row %1 column %2 is %3")
                                     .arg(row)
                                     .arg(column)
                                     .arg(empty ? QStringLiteral("empty") : QStringLiteral("filled"))));
        }
    }
}

void TestLanStr::placeholdersAgreeAcrossLanguages()
{
    // Rows whose agreed wording differs in its placeholders between languages.
    static const QSet<int> differing{574};
    for (int row = 0; row < kLanStrRows; ++row) {
        if (differing.contains(row))
            continue;
        const QStringList english = Placeholders(gaLanStr[row][LanEnglish]);
        QVERIFY2(Placeholders(gaLanStr[row][LanZhCN]) == english, qPrintable(QString::number(row)));
        QVERIFY2(Placeholders(gaLanStr[row][LanZhTW]) == english, qPrintable(QString::number(row)));
    }
}

void TestLanStr::lineBreaksAgreeAcrossLanguages()
{
    // Chinese message boxes break lines where the English ones do, apart from
    // these rows whose Chinese wording adds a break of its own.
    static const QSet<int> differing{587};
    for (int row = 0; row < kLanStrRows; ++row) {
        const QString zh = gaLanStr[row][LanZhCN];
        const QString tw = gaLanStr[row][LanZhTW];
        QVERIFY2(zh.count(QLatin1Char('\n')) == tw.count(QLatin1Char('\n')), qPrintable(QString::number(row)));
        if (differing.contains(row))
            continue;
        const QString en = gaLanStr[row][LanEnglish];
        QVERIFY2(en.count(QLatin1Char('\n')) == zh.count(QLatin1Char('\n')), qPrintable(QString::number(row)));
        QVERIFY2(en.count(QLatin1Char('\r')) == zh.count(QLatin1Char('\r')), qPrintable(QString::number(row)));
    }
}

void TestLanStr::exactRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");

    QTest::newRow("1 line breaks") << 1 << int(LanEnglish)
        << "Regional parameter file error, \r\n please restore the Parameter Group \r\n or contact the supplier!";
    QTest::newRow("31 trailing blank") << 31 << int(LanEnglish) << "Point %1 ";
    QTest::newRow("46 en only number") << 46 << int(LanEnglish) << "%1";
    QTest::newRow("46 zh leading blanks") << 46 << int(LanZhCN) << "    %1检测";
    QTest::newRow("46 tw") << 46 << int(LanZhTW) << "    %1檢測";
    QTest::newRow("68 escaped quotes") << 68 << int(LanEnglish)
        << "If you want to delete the first \r\ntemplate, please click \"Resample\"!";
    QTest::newRow("133 start-up box") << 133 << int(LanEnglish) << "The system is initializing, \r\n please wait..";
    QTest::newRow("154 zh") << 154 << int(LanZhCN) << "高级用户";
    QTest::newRow("155 tw") << 155 << int(LanZhTW) << "初級用戶";
    QTest::newRow("156 en") << 156 << int(LanEnglish) << "Unlogged";
    QTest::newRow("160 database box") << 160 << int(LanEnglish)
        << "System parameter file error, please \r\n restore parameter group \r\n or contact supplier";
    QTest::newRow("317 zh") << 317 << int(LanZhCN) << "简体中文";
    QTest::newRow("317 en") << 317 << int(LanEnglish) << "English";
    QTest::newRow("317 tw") << 317 << int(LanZhTW) << "繁體中文";
    QTest::newRow("587 line feed alone") << 587 << int(LanZhCN) << "警告：相机通讯异常，请关机尝试拔插\n接口后开机重试！";
    QTest::newRow("612 single blank") << 612 << int(LanEnglish) << " ";
    QTest::newRow("612 zh") << 612 << int(LanZhCN) << "当前";
    QTest::newRow("642 zh") << 642 << int(LanZhCN) << "模腔检测NG时合模输出脉冲，不报警停机";
    QTest::newRow("1001 double blank") << 1001 << int(LanEnglish) << "output after  Continuous Ng n Times";
    QTest::newRow("1005 en") << 1005 << int(LanEnglish) << "%1";
    QTest::newRow("1005 tw") << 1005 << int(LanZhTW) << "%1檢測";
}

void TestLanStr::exactRows()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QCOMPARE(gaLanStr[row][column], text);
    QCOMPARE(LanStr(row, column), text);
}

void TestLanStr::lookupFollowsLanguage()
{
    gLan = LanEnglish;
    QCOMPARE(LanStr(317), QStringLiteral("English"));
    QCOMPARE(LanStr(46).arg(3), QStringLiteral("3"));
    gLan = LanZhTW;
    QCOMPARE(LanStr(317), QStringLiteral("繁體中文"));
    QCOMPARE(LanStr(46).arg(3), QStringLiteral("    3檢測"));
    gLan = LanZhCN;
    QCOMPARE(LanStr(1005).arg(2), QStringLiteral("2检测"));
    // Fixed columns do not follow the language.
    QCOMPARE(LanStr(135, LanEnglish), QStringLiteral("Database failed to open, please restart!"));
}

void TestLanStr::lookupOutsideTableIsEmpty_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("language");
    QTest::newRow("row 1008") << 1008 << int(LanEnglish);
    QTest::newRow("row 1019") << 1019 << int(LanZhCN);
    QTest::newRow("last row") << kLanStrRows - 1 << int(LanZhTW);
    QTest::newRow("past the table") << kLanStrRows << int(LanEnglish);
    QTest::newRow("negative row") << -1 << int(LanEnglish);
    QTest::newRow("bad language") << 0 << 3;
    QTest::newRow("negative language") << 0 << -1;
}

void TestLanStr::lookupOutsideTableIsEmpty()
{
    QFETCH(int, row);
    QFETCH(int, language);
    gLan = language;
    QVERIFY(LanStr(row).isEmpty());
    QVERIFY(LanStr(row, language).isEmpty());
}

MONITOR_TEST_MAIN(TestLanStr)
#include "tst_lanstr.moc"
