// The technical log (glog) and the debug log (Qt messages into RECORD/LOG):
// when files appear, what a line looks like, and how the folders are pruned.

#include "app/glogsetup.h"
#include "app/linkcall.h"
#include "app/logmanager.h"
#include "app/wizardpara.h"
#include "platform/clock.h"
#include "support/programdir.h"
#include "support/technicallog.h"
#include "support/testmain.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <glog/logging.h>

namespace {

// Makes count files named by pattern in dir, the first the oldest.
void MakeAgedFiles(const QString& dir, const QString& pattern, int count)
{
    QDir().mkpath(dir);
    const QDateTime oldest = QDateTime::currentDateTime().addDays(-count - 1);
    for (int i = 0; i < count; ++i) {
        QFile f(dir + QLatin1Char('/') + pattern.arg(i, 3, 10, QLatin1Char('0')));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.flush();
        QVERIFY(f.setFileTime(oldest.addDays(i), QFileDevice::FileModificationTime));
    }
}

QStringList Lines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace

class TestLogging : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void debugLogOnlyWhenEnabled();
    void lineFormat_data();
    void lineFormat();
    void firstLineCarriesFirstMessageTime();
    void deletedFileIsCreatedAgain();
    void nonAsciiMessagesStayIntact();
    void unsetLinkCallsReachTechnicalLog_data();
    void unsetLinkCallsReachTechnicalLog();

    void debugLogPruning_data();
    void debugLogPruning();
    void technicalLogPruning_data();
    void technicalLogPruning();
    void failureWriterAppendsToFolder();

private:
    ProgramDir* dir_ = nullptr;
    WizardPara para_;
    QString logPath() const { return LogManager::__CurTaskPath + QLatin1Char('/') + LogManager::__CurName; }
};

void TestLogging::init()
{
    dir_ = new ProgramDir;
    para_ = WizardPara();
    gpWPara = &para_;
    Clock::setNow(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 125)));
}

void TestLogging::cleanup()
{
    qInstallMessageHandler(nullptr);
    gpWPara = nullptr;
    delete dir_;
    dir_ = nullptr;
}

void TestLogging::debugLogOnlyWhenEnabled()
{
    LogManager log(nullptr, dir_->path());
    QCOMPARE(LogManager::__CurTaskPath, dir_->path() + QStringLiteral("/RECORD/LOG"));
    QCOMPARE(LogManager::__CurName, QStringLiteral("20240305_140709_log.txt"));
    QVERIFY(QDir(LogManager::__CurTaskPath).exists());

    qWarning("dropped while off");
    QVERIFY(!QFile::exists(logPath()));

    para_.use_log = 1;
    qWarning("kept while on");
    para_.use_log = 0;
    qWarning("dropped again");

    const QStringList lines = Lines(logPath());
    QCOMPARE(lines, (QStringList{"create newlog version 15.0.2.6 2024/03/05-14:07:09.125",
                                 "[W 2024/03/05-14:07:09.125] kept while on"}));
}

void TestLogging::lineFormat_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");
    QTest::newRow("debug") << int(QtDebugMsg) << "[I 2024/03/05-14:07:09.125] text";
    QTest::newRow("info") << int(QtInfoMsg) << "[I 2024/03/05-14:07:09.125] text";
    QTest::newRow("warning") << int(QtWarningMsg) << "[W 2024/03/05-14:07:09.125] text";
    QTest::newRow("critical") << int(QtCriticalMsg) << "[E 2024/03/05-14:07:09.125] text";
    QTest::newRow("fatal") << int(QtFatalMsg) << "[F 2024/03/05-14:07:09.125] text";
}

void TestLogging::lineFormat()
{
    QFETCH(int, type);
    QFETCH(QString, expected);
    LogManager log(nullptr, dir_->path());
    para_.use_log = 1;
    // The handler itself, so that a fatal message does not end the test.
    LogManager::outputMessage(QtMsgType(type), "text");
    QCOMPARE(Lines(logPath()).value(1), expected);
    // A morning hour keeps its leading zero and the 24-hour clock.
    QCOMPARE(LogManager::FormatLine(QtWarningMsg, QStringLiteral("m"),
                                    QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6))),
             QStringLiteral("[W 2024/01/02-03:04:05.006] m"));
}

void TestLogging::firstLineCarriesFirstMessageTime()
{
    LogManager log(nullptr, dir_->path());
    para_.use_log = 1;
    Clock::advance(1500);
    qDebug("one");
    qDebug("two");
    Clock::advance(10);
    qDebug("three");
    QCOMPARE(Lines(logPath()), (QStringList{"create newlog version 15.0.2.6 2024/03/05-14:07:10.625",
                                            "[I 2024/03/05-14:07:10.625] one",
                                            "[I 2024/03/05-14:07:10.625] two",
                                            "[I 2024/03/05-14:07:10.635] three"}));
}

void TestLogging::deletedFileIsCreatedAgain()
{
    LogManager log(nullptr, dir_->path());
    para_.use_log = 1;
    qDebug("before");
    QVERIFY(QFile::remove(logPath()));
    Clock::advance(1000);
    qDebug("after");
    QCOMPARE(Lines(logPath()), (QStringList{"create newlog version 15.0.2.6 2024/03/05-14:07:10.125",
                                            "[I 2024/03/05-14:07:10.125] after"}));
}

void TestLogging::nonAsciiMessagesStayIntact()
{
    LogManager log(nullptr, dir_->path());
    para_.use_log = 1;
    qWarning() << QStringLiteral("相机 %1 断开").arg(2);
    QCOMPARE(Lines(logPath()).value(1), QStringLiteral("[W 2024/03/05-14:07:09.125] \"相机 2 断开\""));
}

void TestLogging::unsetLinkCallsReachTechnicalLog_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("line");

    QTest::newRow("a call made without a receiver") << "call" << "link call testCallNobodyTakes has no receiver";
    QTest::newRow("the start-up's list")
        << "list" << "start-up: link calls without a receiver: firstUnsetCall, secondUnsetCall";
}

// A call between the parts that has no receiver is a defect: it is written
// to the technical log, which is always on, also while the debug log is off.
void TestLogging::unsetLinkCallsReachTechnicalLog()
{
    QFETCH(QString, how);
    QFETCH(QString, line);
    LogManager log(nullptr, dir_->path());
    para_.use_log = 0;
    TechnicalLogLines errors(google::GLOG_ERROR);

    if (how == QLatin1String("call")) {
        LinkCall<int(int)> call("testCallNobodyTakes");
        QCOMPARE(call(5), 0);
        call(6); // once per name
    } else {
        ReportUnsetLinks({});
        ReportUnsetLinks({QStringLiteral("firstUnsetCall"), QStringLiteral("secondUnsetCall")});
    }
    QCOMPARE(errors.all(), QStringList{line});
    QVERIFY(!QFile::exists(logPath()));
}

void TestLogging::debugLogPruning_data()
{
    QTest::addColumn<int>("existing");
    QTest::addColumn<int>("left");
    QTest::newRow("49 kept") << 49 << 49;
    QTest::newRow("50 lose the oldest") << 50 << 49;
    QTest::newRow("60 lose only one") << 60 << 59;
}

void TestLogging::debugLogPruning()
{
    QFETCH(int, existing);
    QFETCH(int, left);
    const QString folder = dir_->filePath(QStringLiteral("RECORD/LOG"));
    MakeAgedFiles(folder, QStringLiteral("2023%1_000000_log.txt"), existing);
    // Files of another kind are neither counted nor removed.
    MakeAgedFiles(folder, QStringLiteral("other%1.txt"), 3);

    LogManager log(nullptr, dir_->path());
    const QStringList files = QDir(folder).entryList({QStringLiteral("*_log.txt")}, QDir::Files, QDir::Name);
    QCOMPARE(files.size(), left);
    QCOMPARE(files.contains(QStringLiteral("2023000_000000_log.txt")), existing < 50);
    QVERIFY(files.contains(QStringLiteral("2023001_000000_log.txt")));
    QCOMPARE(QDir(folder).entryList({QStringLiteral("other*")}, QDir::Files).size(), 3);
}

void TestLogging::technicalLogPruning_data()
{
    QTest::addColumn<int>("existing");
    QTest::addColumn<int>("left");
    QTest::newRow("10 kept") << 10 << 10;
    QTest::newRow("49 kept") << 49 << 49;
    QTest::newRow("50 keep the newest 49") << 50 << 49;
    QTest::newRow("55 keep the newest 49") << 55 << 49;
}

void TestLogging::technicalLogPruning()
{
    QFETCH(int, existing);
    QFETCH(int, left);
    const QString folder = dir_->filePath(QStringLiteral("cnt_net/cnt_log_app"));
    MakeAgedFiles(folder, QStringLiteral("old%1.log"), existing);

    GLog::PruneFolder(folder);
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files.size(), left);
    // What goes is always the oldest.
    QCOMPARE(files.first(), QStringLiteral("old%1.log").arg(existing - left, 3, 10, QLatin1Char('0')));
    QCOMPARE(files.last(), QStringLiteral("old%1.log").arg(existing - 1, 3, 10, QLatin1Char('0')));
}

void TestLogging::failureWriterAppendsToFolder()
{
    const QString folder = dir_->filePath(QStringLiteral("cnt_net/cnt_log_app/"));
    QDir().mkpath(folder);
    MakeAgedFiles(folder, QStringLiteral("old%1.log"), 55);
    char arg0[] = "tst_logging";
    char* argv[] = {arg0, nullptr};
    GLog glog(folder.toStdString(), argv, nullptr);
    QCOMPARE(QDir(folder).entryList({QStringLiteral("old*")}, QDir::Files).size(), 49);

    LOG(INFO) << "2.5.0" << " release";
    const char report1[] = "*** SIGSEGV received ***\n";
    const char report2[] = "    @ 0x1234 main\n";
    SignalHandle(report1, sizeof(report1) - 1);
    SignalHandle(report2, sizeof(report2) - 1);
    QFile report(folder + QStringLiteral("failure_report.log"));
    QVERIFY(report.open(QIODevice::ReadOnly));
    QCOMPARE(report.readAll(), QByteArray(report1) + QByteArray(report2));
}

MONITOR_TEST_MAIN(TestLogging)
#include "tst_logging.moc"
