// The other-network-settings dialog: the client's product and memo answers,
// the statistics reset, the Wi-Fi file, the network client's server
// settings, the port rates, the opener on the settings screen, and the
// answers reaching the dialog of the running main window.

#include "support/fakenetclient.h"
#include "support/netlinkfixture.h"
#include "support/programdir.h"
#include "support/simcameras.h"
#include "support/startupfixture.h"
#include "support/testmain.h"
#include "support/textfit.h"
#include "support/toolkitfixture.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "inspection/mojuwizard.h"
#include "netlink/cnt_path_manualstop.h"
#include "netlink/cnt_path_statistics.h"
#include "netlink/messagereader.h"
#include "netlink/network.h"
#include "netlink/othernet.h"
#include "netlink/othernetwidget.h"
#include "platform/commandrunner.h"
#include "settings/wizardparawidget.h"
#include "widgets/checkbox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/edit.h"
#include "widgets/editip.h"
#include "widgets/modalscript.h"
#include "widgets/toolkitstyle.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

QString Products(const QStringList& names)
{
    QStringList items;
    for (const QString& n : names)
        items << QStringLiteral("{\"product_name\":\"%1\"}").arg(n);
    return QStringLiteral("{\"result\":[%1]}").arg(items.join(QLatin1Char(',')));
}

QStringList Items(const ComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

QString Memo(const QString& elements)
{
    return QStringLiteral("{\"result\":[%1]}").arg(elements);
}

QString MemoElement(const QString& op, bool withDuration = true)
{
    QString e = QStringLiteral("{\"operator\":\"%1\",\"create_utc\":1700000000000,\"notify_utc\":1700003600000,").arg(op);
    if (withDuration)
        e += QStringLiteral("\"duration\":30,");
    return e + QStringLiteral("\"reminder_name\":\"clean\"}");
}

// A settings database of the network client with the given rows.
bool MakeSysconf(const QMap<QString, QString>& rows)
{
    QDir().mkpath(QStringLiteral("cnt_net"));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("makeSysconf"));
        db.setDatabaseName(QStringLiteral("cnt_net/sysconf.db"));
        ok = db.open();
        QSqlQuery q(db);
        ok = ok && q.exec(QStringLiteral("create table info_sysconf (信息名称 text, 值 text)"));
        for (auto it = rows.begin(); ok && it != rows.end(); ++it) {
            q.prepare(QStringLiteral("insert into info_sysconf values (?, ?)"));
            q.addBindValue(it.key());
            q.addBindValue(it.value());
            ok = q.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("makeSysconf"));
    return ok;
}

QMap<QString, QString> SysconfRows()
{
    QMap<QString, QString> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("readSysconf"));
        db.setDatabaseName(QStringLiteral("cnt_net/sysconf.db"));
        if (db.open()) {
            QSqlQuery q(QStringLiteral("select 信息名称, 值 from info_sysconf"), db);
            while (q.next())
                rows.insert(q.value(0).toString(), q.value(1).toString());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("readSysconf"));
    return rows;
}

QStringList InstallCommands()
{
    QStringList lines;
    for (const RecordedCommand& c : CommandRunner::instance().recorded()) {
        if (c.program == QLatin1String("install"))
            lines << c.line();
    }
    return lines;
}

const QMap<QString, QString> kFullSysconf { { QStringLiteral("serverip_info"), QStringLiteral("10.0.0.5") },
    { QStringLiteral("serverip_file"), QStringLiteral("10.0.0.6") },
    { QStringLiteral("serverport_info"), QStringLiteral("8000") },
    { QStringLiteral("serverport_file"), QStringLiteral("8001") }, { QStringLiteral("other"), QStringLiteral("x") } };

} // namespace

class TestOtherNet : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void productAnswer_data();
    void productAnswer();
    void memoAnswer_data();
    void memoAnswer();
    void answerJoinedAcrossReads_data();
    void answerJoinedAcrossReads();
    void resetStatistics_data();
    void resetStatistics();
    void wifiFile_data();
    void wifiFile();
    void wifiPageShowsTheLastBlock();
    void serverSettings_data();
    void serverSettings();
    void portRates_data();
    void portRates();
    void portPagePaintsTheState();
    void pagesShowTheirControls();
    void textsFitTheirPlaces_data();
    void textsFitTheirPlaces();
    void openerRoundTrip_data();
    void openerRoundTrip();
    void runningMonitorFillsTheDialog();

private:
    void Build(int width = 800, int height = 600, int language = 1);

    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<ToolkitFixture> toolkit_;
    std::unique_ptr<CNT_Net> net_;
    std::unique_ptr<OtherNetWidget> dialog_;
};

void TestOtherNet::init()
{
    dir_ = std::make_unique<ProgramDir>();
    QVERIFY(dir_->isValid());
    CommandRunner::instance().resetScript();
    CommandRunner::instance().clearRecorded();
}

void TestOtherNet::cleanup()
{
    dialog_.reset();
    net_.reset();
    toolkit_.reset();
    gpNet = nullptr;
    gpWParaBak = nullptr;
    CommandRunner::instance().resetScript();
    dir_.reset();
}

void TestOtherNet::Build(int width, int height, int language)
{
    QCOMPARE(WriteCntNetRow(QStringLiteral("1 0 3 0 0 6 1 10000")), QString());
    toolkit_ = std::make_unique<ToolkitFixture>(width, height, language);
    toolkit_->para.cnt_net_enable = 1;
    net_ = std::make_unique<CNT_Net>(TestNetOptions());
    QVERIFY(net_->isReady());
    dialog_ = std::make_unique<OtherNetWidget>(nullptr, net_.get());
}

// --- The client's answers ---

void TestOtherNet::productAnswer_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("after");

    const QStringList ab { QStringLiteral("A"), QStringLiteral("B") };
    QTest::newRow("shown name first, no second copy")
        << QStringList { QStringLiteral("B") } << 0 << Products(ab) << QStringList { QStringLiteral("B"), QStringLiteral("A") };
    QTest::newRow("empty list keeps the shown name")
        << QStringList { QStringLiteral("B") } << 0 << Products({}) << QStringList { QStringLiteral("B") };
    QTest::newRow("empty box takes the list") << QStringList {} << -1 << Products(ab) << ab;
    QTest::newRow("shown second item moves first")
        << QStringList { QStringLiteral("X"), QStringLiteral("A") } << 1 << Products(ab) << ab;
    QTest::newRow("UTF-8 names") << QStringList { QString::fromUtf8("瓶盖") } << 0
                                 << Products({ QString::fromUtf8("盖子"), QString::fromUtf8("瓶盖") })
                                 << QStringList { QString::fromUtf8("瓶盖"), QString::fromUtf8("盖子") };
    QTest::newRow("not JSON changes nothing") << QStringList { QStringLiteral("B") } << 0 << QStringLiteral("[oops")
                                              << QStringList { QStringLiteral("B") };
    QTest::newRow("no result changes nothing") << QStringList { QStringLiteral("B") } << 0
                                               << QStringLiteral("{\"list\":[]}") << QStringList { QStringLiteral("B") };
    QTest::newRow("element without product_name changes nothing")
        << QStringList { QStringLiteral("B") } << 0
        << QStringLiteral("{\"result\":[{\"product_name\":\"A\"},{\"name\":\"C\"}]}") << QStringList { QStringLiteral("B") };
    QTest::newRow("product_name not a text changes nothing")
        << QStringList { QStringLiteral("B") } << 0 << QStringLiteral("{\"result\":[{\"product_name\":7}]}")
        << QStringList { QStringLiteral("B") };
}

void TestOtherNet::productAnswer()
{
    QFETCH(QStringList, before);
    QFETCH(int, shown);
    QFETCH(QString, body);
    QFETCH(QStringList, after);

    Build();
    dialog_->productCombo->addItems(before);
    dialog_->productCombo->setCurrentIndex(shown);
    dialog_->cnt_reset_product(body);
    QCOMPARE(Items(dialog_->productCombo), after);
    if (!after.isEmpty())
        QCOMPARE(dialog_->productCombo->currentIndex(), 0);
}

void TestOtherNet::memoAnswer_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QList<int>>("cellsPerRow"); // of the table afterwards

    const QString three = Memo(MemoElement(QStringLiteral("a")) + QLatin1Char(',') + MemoElement(QStringLiteral("b"))
        + QLatin1Char(',') + MemoElement(QStringLiteral("c")));
    QTest::newRow("three complete rows") << int(OtherNetWidget::PageRemind) << true << three << QList<int> { 5, 5, 5 };
    QTest::newRow("second lacks duration")
        << int(OtherNetWidget::PageRemind) << true
        << Memo(MemoElement(QStringLiteral("a")) + QLatin1Char(',') + MemoElement(QStringLiteral("b"), false)
               + QLatin1Char(',') + MemoElement(QStringLiteral("c")))
        << QList<int> { 5, 3 };
    QTest::newRow("empty result keeps the table") << int(OtherNetWidget::PageRemind) << true << Memo(QString())
                                                  << QList<int> { 5 };
    QTest::newRow("malformed keeps the table") << int(OtherNetWidget::PageRemind) << true << QStringLiteral("{\"result\":")
                                               << QList<int> { 5 };
    QTest::newRow("another page: nothing") << int(OtherNetWidget::PageTel) << true << three << QList<int> { 5 };
    QTest::newRow("closed dialog: nothing") << int(OtherNetWidget::PageRemind) << false << three << QList<int> { 5 };
}

void TestOtherNet::memoAnswer()
{
    QFETCH(int, page);
    QFETCH(bool, visible);
    QFETCH(QString, body);
    QFETCH(QList<int>, cellsPerRow);

    Build();
    // One row from an earlier answer.
    dialog_->show();
    dialog_->hideshow(OtherNetWidget::PageRemind);
    dialog_->cnt_reset_remind(Memo(MemoElement(QStringLiteral("old"))));
    QCOMPARE(dialog_->memoModel->rowCount(), 1);

    dialog_->hideshow(OtherNetWidget::type(page));
    if (!visible)
        dialog_->hide();
    dialog_->cnt_reset_remind(body);
    QStandardItemModel* model = dialog_->memoModel;
    QCOMPARE(model->rowCount(), cellsPerRow.size());
    for (int r = 0; r < model->rowCount(); ++r) {
        int cells = 0;
        while (cells < 5 && model->item(r, cells) != nullptr)
            ++cells;
        QCOMPARE(cells, cellsPerRow.at(r));
    }
    if (cellsPerRow.size() == 3) {
        QCOMPARE(model->item(0, 0)->text(), QStringLiteral("a"));
        QCOMPARE(model->item(2, 0)->text(), QStringLiteral("c"));
        QCOMPARE(model->item(0, 1)->text(),
            QDateTime::fromMSecsSinceEpoch(1700000000000).toString(QStringLiteral("yy-MM-dd hh:mm:ss")));
        QCOMPARE(model->item(0, 3)->text(), QStringLiteral("30"));
        QCOMPARE(model->item(0, 4)->text(), QStringLiteral("clean"));
    }
}

void TestOtherNet::answerJoinedAcrossReads_data()
{
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<QList<QByteArray>>("messages");

    const QByteArray head("POST /a/ HTTP/1.1\r\nSessionId: 14\r\n\r\n");
    const QByteArray body("{\"result\":[{\"product_name\":\"a}\\\"[\"}]}");
    const QByteArray back("GET /back/ HTTP/1.1\r\n\r\n");
    QTest::newRow("split inside the body") << QList<QByteArray> { head + body.left(12), body.mid(12) }
                                           << QList<QByteArray> { head + body };
    QTest::newRow("split after the empty line") << QList<QByteArray> { head, body }
                                                << QList<QByteArray> { head + body };
    QTest::newRow("acknowledgement right behind") << QList<QByteArray> { head + body + back }
                                                  << QList<QByteArray> { head + body, back };
    QTest::newRow("acknowledgement behind, after a line end")
        << QList<QByteArray> { head + body + "\r\n" + back } << QList<QByteArray> { head + body, back };
    QTest::newRow("broken JSON ends where it breaks")
        << QList<QByteArray> { head + "{\"result\":[" + back } << QList<QByteArray> { head + "{\"result\":[", back };
    QTest::newRow("empty answer, then an acknowledgement") << QList<QByteArray> { head, back }
                                                           << QList<QByteArray> { head, back };
}

void TestOtherNet::answerJoinedAcrossReads()
{
    QFETCH(QList<QByteArray>, reads);
    QFETCH(QList<QByteArray>, messages);

    CNT_MessageReader reader;
    QList<QByteArray> got;
    for (const QByteArray& read : reads)
        got += reader.append(read);
    QCOMPARE(got, messages);
    QCOMPARE(reader.pending(), 0);
}

// --- Statistics reset ---

void TestOtherNet::resetStatistics_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("answered no") << 0;
    QTest::newRow("answered yes") << 1;
}

void TestOtherNet::resetStatistics()
{
    QFETCH(int, answer);
    Build();
    QVERIFY(dir_->writeFile(QStringLiteral("cnt_net/data/Statistics"), "{\"x\":1}"));
    QVERIFY(dir_->writeFile(QStringLiteral("cnt_net/data/ManualStop"), "{\"y\":1}"));
    QVERIFY(dir_->writeFile(QStringLiteral("cnt_net/cnt_alarmimage/a/1.jpg"), "x"));
    QVERIFY(dir_->writeFile(QStringLiteral("cnt_net/cnt_fail/2.jpg"), "x"));
    net_->ChkandAddStaticticsItem(0, 0, 1);

    ModalScript::instance().clear();
    ModalScript::instance().queueAnswer(answer);
    dialog_->SlotResetStatistics();
    QCOMPARE(ModalScript::instance().shownRows(), QList<int> { 447 });
    if (answer == 0) {
        QTest::qWait(50);
        QCOMPARE(dir_->readFile(QStringLiteral("cnt_net/data/Statistics")), QByteArray("{\"x\":1}"));
        QCOMPARE(dir_->readFile(QStringLiteral("cnt_net/data/ManualStop")), QByteArray("{\"y\":1}"));
        QVERIFY(QFile::exists(QStringLiteral("cnt_net/cnt_alarmimage/a/1.jpg")));
        QVERIFY(QFile::exists(QStringLiteral("cnt_net/cnt_fail/2.jpg")));
        return;
    }
    QVERIFY(!QFile::exists(CNT_Path_Statistics::FilePath()));
    QVERIFY(!QFile::exists(CNT_Path_ManualStop::FilePath()));
    QTRY_VERIFY(!QDir(QStringLiteral("cnt_net/cnt_alarmimage")).exists());
    QTRY_VERIFY(!QDir(QStringLiteral("cnt_net/cnt_fail")).exists());
    // The link's statistics start anew: a report counts from nothing.
    net_->CNT_SendStatistics(QStringLiteral("null"));
    const QByteArray written = dir_->readFile(QStringLiteral("cnt_net/data/Statistics"));
    QVERIFY(!written.isEmpty());
    QVERIFY(!written.contains("\"x\""));
}

// --- Wi-Fi ---

void TestOtherNet::wifiFile_data()
{
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("refusal"); // 0: written
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("plain") << QStringLiteral("Plant-3") << QStringLiteral("secret99") << 0
                           << QByteArray("network={\r\n\tssid=\"Plant-3\"\r\n\tpsk=\"secret99\"\r\n\tproto=RSN\r\n}\r\n");
    QTest::newRow("empty password") << QStringLiteral("Open") << QString() << 0
                                    << QByteArray("network={\r\n\tssid=\"Open\"\r\n\tpsk=\"\"\r\n\tproto=RSN\r\n}\r\n");
    QTest::newRow("UTF-8 name") << QString::fromUtf8("车间") << QStringLiteral("12345678") << 0
                                << QByteArray("network={\r\n\tssid=\"") + QString::fromUtf8("车间").toUtf8()
            + QByteArray("\"\r\n\tpsk=\"12345678\"\r\n\tproto=RSN\r\n}\r\n");
    QTest::newRow("quote in the name") << QStringLiteral("a\"b") << QStringLiteral("12345678") << 1120 << QByteArray();
    QTest::newRow("line break in the password")
        << QStringLiteral("net") << QStringLiteral("12\n}network={") << 1120 << QByteArray();
    QTest::newRow("carriage return") << QStringLiteral("net\r") << QStringLiteral("12345678") << 1120 << QByteArray();
    QTest::newRow("control character") << QStringLiteral("n\x01t") << QStringLiteral("12345678") << 1120 << QByteArray();
    QTest::newRow("backslash") << QStringLiteral("net") << QStringLiteral("a\\b") << 1120 << QByteArray();
    QTest::newRow("empty name") << QString() << QStringLiteral("12345678") << 1121 << QByteArray();
    QTest::newRow("name of 33 bytes") << QString(33, QLatin1Char('n')) << QString() << 1121 << QByteArray();
    QTest::newRow("password of 64 bytes") << QStringLiteral("net") << QString(64, QLatin1Char('p')) << 1121 << QByteArray();
}

void TestOtherNet::wifiFile()
{
    QFETCH(QString, ssid);
    QFETCH(QString, password);
    QFETCH(int, refusal);
    QFETCH(QByteArray, file);

    Build();
    // A file from before stays when the new texts are refused.
    QVERIFY(dir_->writeFile(QStringLiteral("cnt_net/wlanpwd.conf"), "old"));
    dialog_->wifiNameEdit->setText(ssid);
    dialog_->wifiPasswordEdit->setText(password);
    QSignalSpy installed(dialog_.get(), &OtherNetWidget::wifiInstalled);
    ModalScript::instance().clear();
    ModalScript::instance().queueAnswer(1);
    dialog_->SlotUpdateWifi();

    if (refusal != 0) {
        QCOMPARE(ModalScript::instance().shownRows(), (QList<int> { 448, refusal }));
        QCOMPARE(dir_->readFile(QStringLiteral("cnt_net/wlanpwd.conf")), QByteArray("old"));
        QTest::qWait(50);
        QCOMPARE(installed.count(), 0);
        QVERIFY(InstallCommands().isEmpty());
        return;
    }
    QCOMPARE(ModalScript::instance().shownRows(), QList<int> { 448 });
    QCOMPARE(dir_->readFile(QStringLiteral("cnt_net/wlanpwd.conf")), file);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFile::permissions(QStringLiteral("cnt_net/wlanpwd.conf")) & others, QFileDevice::Permissions());
    QTRY_COMPARE(installed.count(), 1);
    QCOMPARE(installed.first().first().toBool(), true);
    QCOMPARE(InstallCommands(),
        QStringList { QStringLiteral("install -m 600 ./cnt_net/wlanpwd.conf /etc/wpa_supplicant/wlanpwd.conf") });
}

void TestOtherNet::wifiPageShowsTheLastBlock()
{
    Build();
    QVERIFY(dir_->writeFile(QStringLiteral("installed.conf"),
        "ctrl_interface=/run/wpa\nnetwork={\n\tssid=\"first\"\n\tpsk=\"one11111\"\n}\n"
        "network={\r\n\tssid=\"second\"\r\n\tpsk=\"two22222\"\r\n}\r\n"));
    dialog_->installedWifiPath = dir_->filePath(QStringLiteral("installed.conf"));
    dialog_->SlotWifi();
    QCOMPARE(dialog_->currentPage(), int(OtherNetWidget::PageWifi));
    QCOMPARE(dialog_->wifiNameEdit->text(), QStringLiteral("second"));
    QCOMPARE(dialog_->wifiPasswordEdit->text(), QStringLiteral("two22222"));

    // Without an installed file the edits keep what they hold.
    dialog_->wifiNameEdit->setText(QStringLiteral("typed"));
    dialog_->installedWifiPath = dir_->filePath(QStringLiteral("missing.conf"));
    dialog_->SlotWifi();
    QCOMPARE(dialog_->wifiNameEdit->text(), QStringLiteral("typed"));
}

// --- Server settings ---

void TestOtherNet::serverSettings_data()
{
    QTest::addColumn<QString>("database"); // "full", "no file port", "none", "broken"
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("infoPort"); // typed before the update
    QTest::addColumn<bool>("flag");
    QTest::addColumn<int>("refusal");

    QTest::newRow("all four rows") << "full" << 1 << "9000" << true << 0;
    QTest::newRow("without serverport_file") << "no file port" << 1 << "9000" << true << 0;
    QTest::newRow("answered no") << "full" << 0 << "9000" << false << 0;
    QTest::newRow("no database") << "none" << 1 << "9000" << false << 0;
    QTest::newRow("database that does not work") << "broken" << 1 << "9000" << false << 1124;
    QTest::newRow("port out of range") << "full" << 1 << "0" << false << 1123;
}

void TestOtherNet::serverSettings()
{
    QFETCH(QString, database);
    QFETCH(int, answer);
    QFETCH(QString, infoPort);
    QFETCH(bool, flag);
    QFETCH(int, refusal);

    Build();
    QMap<QString, QString> rows = kFullSysconf;
    if (database == QLatin1String("no file port"))
        rows.remove(QStringLiteral("serverport_file"));
    if (database == QLatin1String("broken"))
        QVERIFY(dir_->writeFile(QStringLiteral("cnt_net/sysconf.db"), QByteArray(4096, 'z')));
    else if (database != QLatin1String("none"))
        QVERIFY(MakeSysconf(rows));

    dialog_->filePortEdit->setText(QStringLiteral("77"));
    dialog_->SlotServer();
    QCOMPARE(dialog_->currentPage(), int(OtherNetWidget::PageServer));
    if (database == QLatin1String("full") || database == QLatin1String("no file port")) {
        QCOMPARE(dialog_->infoServerEdit->getTextIP(), QStringLiteral("10.0.0.5"));
        QCOMPARE(dialog_->fileServerEdit->getTextIP(), QStringLiteral("10.0.0.6"));
        QCOMPARE(dialog_->infoPortEdit->text(), QStringLiteral("8000"));
        // A row that is not there leaves its edit as it was.
        QCOMPARE(dialog_->filePortEdit->text(),
            database == QLatin1String("full") ? QStringLiteral("8001") : QStringLiteral("77"));
    }

    dialog_->infoServerEdit->setTextIP(QStringLiteral("192.168.7.9"));
    dialog_->infoPortEdit->setText(infoPort);
    ModalScript::instance().clear();
    ModalScript::instance().queueAnswer(answer);
    dialog_->SlotUpdateServer();
    QCOMPARE(net_->otherSettingsChanged, flag);
    QList<int> shown { 454 };
    if (refusal != 0)
        shown << refusal;
    QCOMPARE(ModalScript::instance().shownRows(), shown);

    if (database == QLatin1String("none")) {
        QVERIFY(!QFile::exists(QStringLiteral("cnt_net/sysconf.db")));
        return;
    }
    if (database == QLatin1String("broken"))
        return;
    const QMap<QString, QString> after = SysconfRows();
    if (flag) {
        QCOMPARE(after.value(QStringLiteral("serverip_info")), QStringLiteral("192.168.7.9"));
        QCOMPARE(after.value(QStringLiteral("serverport_info")), QStringLiteral("9000"));
        QCOMPARE(after.value(QStringLiteral("other")), QStringLiteral("x"));
        // Only rows that exist are written.
        QCOMPARE(after.contains(QStringLiteral("serverport_file")), database == QLatin1String("full"));
        QCOMPARE(after.size(), rows.size());
    } else {
        QCOMPARE(after, rows);
    }
}

// --- Port state ---

void TestOtherNet::portRates_data()
{
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("second");
    QTest::addColumn<bool>("hasRate");
    QTest::addColumn<qint64>("rate");

    QTest::newRow("3000 bytes in a refresh") << qint64(1000) << qint64(4000) << true << qint64(3000);
    QTest::newRow("nothing received") << qint64(5000) << qint64(5000) << true << qint64(0);
    QTest::newRow("counter reset: no rate") << qint64(900000) << qint64(12) << false << qint64(0);
    QTest::newRow("beyond 32 bits") << qint64(5000000000) << qint64(5000003000) << true << qint64(3000);
}

void TestOtherNet::portRates()
{
    QFETCH(qint64, first);
    QFETCH(qint64, second);
    QFETCH(bool, hasRate);
    QFETCH(qint64, rate);

    Build();
    qint64 received = first;
    dialog_->readProcNetDev = [&received] {
        return QStringLiteral("Inter-|   Receive\n face |bytes    packets\n    lo: 777 1 0\n  eth0: %1 10 0 0\n")
            .arg(received);
    };
    dialog_->readRunning = [] { return QMap<QString, bool> { { QStringLiteral("eth0"), true } }; };
    dialog_->SlotStartChk();
    QCOMPARE(dialog_->currentPage(), int(OtherNetWidget::PagePorts));
    QVERIFY(dialog_->portTimer->isActive());
    QCOMPARE(dialog_->cardReceived.keys(), QStringList { QStringLiteral("eth0") });
    QVERIFY(dialog_->cardRate.isEmpty());

    received = second;
    dialog_->SlotTimerChk();
    QCOMPARE(dialog_->cardRate.contains(QStringLiteral("eth0")), hasRate);
    if (hasRate)
        QCOMPARE(dialog_->cardRate.value(QStringLiteral("eth0")), rate);
    QCOMPARE(dialog_->cardReceived.value(QStringLiteral("eth0")), second);

    // Choosing the page again starts the rates over.
    dialog_->SlotStartChk();
    QVERIFY(dialog_->cardRate.isEmpty());
    dialog_->SlotCloseWgt();
    QVERIFY(!dialog_->portTimer->isActive());
}

void TestOtherNet::portPagePaintsTheState()
{
    Build();
    dialog_->readProcNetDev = [] { return QStringLiteral("  eth0: 3000 1 0\n  wlan0: 10 1 0\n"); };
    dialog_->readRunning = [] { return QMap<QString, bool> { { QStringLiteral("eth0"), true } }; };
    dialog_->SlotStartChk();
    dialog_->readProcNetDev = [] { return QStringLiteral("  eth0: 6000 1 0\n  wlan0: 10 1 0\n"); };
    dialog_->SlotTimerChk();
    QCOMPARE(dialog_->cardRate.value(QStringLiteral("eth0")), qint64(3000));

    const QImage image = dialog_->grab().toImage();
    // Small screen: lines at y 10 and 60, the dot 20 across from x 250, 10 below the top.
    const QColor running = image.pixelColor(260, 30);
    const QColor stopped = image.pixelColor(260, 80);
    QVERIFY2(running.green() > 200 && running.red() < 60, qPrintable(running.name()));
    QVERIFY2(qAbs(stopped.red() - stopped.green()) < 20 && stopped.red() > 100, qPrintable(stopped.name()));
}

void TestOtherNet::pagesShowTheirControls()
{
    Build();
    dialog_->show();
    OtherNetWidget* d = dialog_.get();
    using W = QList<QWidget*>;
    QList<W> pages;
    pages << W { d->alarmSmsBox, d->techNameEdit, d->techPhoneEdit } << W { d->ngVideoBox }
          << W { d->productCombo, d->getProductButton, d->operatorEdit, d->cavityEdit, d->capacityEdit,
                 d->batchEdit, d->resetStatisticsButton }
          << W { d->wifiNameEdit, d->wifiPasswordEdit, d->updateWifiButton }
          << W { d->infoServerEdit, d->fileServerEdit, d->infoPortEdit, d->filePortEdit, d->updateServerButton }
          << W { d->memoTable } << W {};
    QList<QWidget*> all;
    for (const QList<QWidget*>& page : pages)
        all += page;
    for (int i = 0; i < pages.size(); ++i) {
        d->pageButtons[i]->click();
        QCOMPARE(d->currentPage(), i + 1);
        for (QWidget* control : all)
            QCOMPARE(control->isVisible(), pages.at(i).contains(control));
    }
    // Without a client the product and memo buttons only switch the page.
    QCOMPARE(net_->QueueSize(), 0);
}

void TestOtherNet::textsFitTheirPlaces_data()
{
    AddScreenLanguageRows();
}

void TestOtherNet::textsFitTheirPlaces()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, language);
    Build(width, height, language);
    OtherNetWidget* d = dialog_.get();
    const bool large = width > 1024;
    QStringList faults;
    auto note = [&faults](const QString& fault) {
        if (!fault.isEmpty())
            faults << fault;
    };

    // The page buttons and the buttons of the pages, inside the dialog.
    QList<ColorButton*> buttons { d->getProductButton, d->resetStatisticsButton, d->updateWifiButton,
        d->updateServerButton };
    for (ColorButton* page : d->pageButtons)
        buttons << page;
    for (ColorButton* button : buttons) {
        note(CaptionOverflow(button));
        note(OutsideParent(button));
    }
    for (QWidget* control : QList<QWidget*> { d->productCombo, d->techNameEdit, d->memoTable })
        note(OutsideParent(control));
    // A page button stays left of the content.
    QVERIFY(d->pageButtons[0]->geometry().right() < (large ? 300 : 150));
    // The content keeps the page buttons' margin from the right edge too,
    // and the product list ends before the button beside it.
    const int margin = d->pageButtons[0]->x();
    if (d->getProductButton->geometry().right() >= d->width() - margin)
        faults << QStringLiteral("the product button reaches %1 of %2")
                      .arg(d->getProductButton->geometry().right())
                      .arg(d->width());
    if (d->productCombo->geometry().right() >= d->getProductButton->x())
        faults << QStringLiteral("the product list runs under its button");

    // The labels are drawn from x 300 (150) in the dialog's font and end
    // before the edit of their row.
    const QFont labelFont = UiFont(large ? 30 : 20);
    const int labelX = large ? 300 : 150;
    const QList<QPair<int, QWidget*>> labels { { 427, d->techNameEdit }, { 428, d->techPhoneEdit },
        { 432, d->productCombo }, { 434, d->operatorEdit }, { 435, d->cavityEdit }, { 436, d->capacityEdit },
        { 437, d->batchEdit }, { 445, d->wifiNameEdit }, { 446, d->wifiPasswordEdit } };
    for (const auto& label : labels) {
        const QWidget* edit = label.second;
        note(TextOverflow(LanStr(label.first), labelFont, QRect(labelX, edit->y(), edit->x() - labelX, edit->height())));
    }
    for (QWidget* box : QList<QWidget*> { d->alarmSmsBox, d->ngVideoBox })
        note(HintOverflow(box));

    // The memo list: every header whole in its column, every column in view.
    QHeaderView* header = d->memoTable->horizontalHeader();
    int columns = 0;
    for (int c = 0; c < 5; ++c) {
        const QString text = d->memoModel->horizontalHeaderItem(c)->text();
        note(TextOverflow(text, header->font(), QRect(0, 0, header->sectionSize(c), 100), 4));
        columns += header->sectionSize(c);
    }
    const int view = d->memoTable->width() - 2 * d->memoTable->frameWidth();
    if (columns > view)
        faults << QStringLiteral("the memo columns need %1 px, the table shows %2").arg(columns).arg(view);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String("; "))));
}

// --- The opener on the settings screen ---

void TestOtherNet::openerRoundTrip_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Confirm writes back") << 1;
    QTest::newRow("Return writes nothing") << 0;
}

void TestOtherNet::openerRoundTrip()
{
    QFETCH(int, answer);
    Build();
    WizardPara bak = toolkit_->para;
    bak.alarm_msg_enable = 1;
    bak.ng_video_enable = 0;
    WizardPara::SetText(bak.msg_tech_name, QStringLiteral("Zhang"));
    WizardPara::SetText(bak.msg_tech_num, QStringLiteral("013800"));
    WizardPara::SetText(bak.product_name, QStringLiteral("Cap"));
    WizardPara::SetText(bak.product_operator, QStringLiteral("Li"));
    bak.product_moldcavity = 6;
    bak.product_num = 1;
    bak.product_serial = 10000;
    const WizardPara before = bak;
    gpWParaBak = &bak;
    toolkit_->win->otherNetWidget = dialog_.get();
    WizardParaWidget screen(toolkit_->win);

    // Whatever page was shown last, the dialog opens on page 1.
    dialog_->SlotWifi();
    const QString longName = QString(49, QChar(0x4e2d)) + QStringLiteral("xy"); // 147 + 2 bytes
    bool opened = false;
    QTimer::singleShot(0, dialog_.get(), [&] {
        opened = true;
        QCOMPARE(dialog_->currentPage(), int(OtherNetWidget::PageTel));
        QCOMPARE(dialog_->techNameEdit->text(), QStringLiteral("Zhang"));
        QCOMPARE(Items(dialog_->productCombo), QStringList { QStringLiteral("Cap") });
        QCOMPARE(dialog_->cavityEdit->text(), QStringLiteral("6"));
        dialog_->alarmSmsBox->setValue(0);
        dialog_->ngVideoBox->setValue(1);
        dialog_->techNameEdit->setText(longName);
        dialog_->operatorEdit->setText(QString::fromUtf8("王"));
        dialog_->cavityEdit->setText(QStringLiteral("8"));
        dialog_->capacityEdit->setText(QStringLiteral("not a number"));
        dialog_->batchEdit->setText(QStringLiteral("20001"));
        dialog_->SlotStartChk();
    });
    ModalScript::instance().clear();
    ModalScript::instance().queueAnswer(answer);
    screen.SlotNetOthers();
    QVERIFY(opened);
    QVERIFY(!dialog_->portTimer->isActive());
    gpWParaBak = nullptr;
    toolkit_->win->otherNetWidget = nullptr;

    if (answer == 0) {
        QCOMPARE(WizardPara::Differences(bak, before), QStringList());
        return;
    }
    QCOMPARE(bak.alarm_msg_enable, 0);
    QCOMPARE(bak.ng_video_enable, 1);
    // 33 characters of three bytes fit the 99 bytes; no character is cut.
    QCOMPARE(WizardPara::Text(bak.msg_tech_name), QString(33, QChar(0x4e2d)));
    QCOMPARE(WizardPara::Text(bak.product_operator), QString::fromUtf8("王"));
    QCOMPARE(WizardPara::Text(bak.product_name), QStringLiteral("Cap"));
    QCOMPARE(bak.product_moldcavity, 8);
    QCOMPARE(bak.product_num, 1);
    QCOMPARE(bak.product_serial, 20001);
}

// --- The running monitor ---

void TestOtherNet::runningMonitorFillsTheDialog()
{
    QCOMPARE(dir_->createDatabases(), QString());
    QCOMPARE(WriteCntNetRow(QStringLiteral("1 0 3 0 0 6 1 10000")), QString());
    net_ = std::make_unique<CNT_Net>(TestNetOptions());
    QVERIFY(net_->isReady());
    gpNet = net_.get();
    SimCameras cameras;
    StartupFixture startup;
    QVERIFY(startup.boardIsValid());
    ModalScript::instance().queueAnswer(0);
    ZuZeWizard* win = startup.start();
    QVERIFY(win != nullptr);
    OtherNetWidget* dialog = win->otherNetWidget;
    QVERIFY(dialog != nullptr);
    QVERIFY(dialog->isHidden());

    // A client that answers the product request.
    FakeNetClient client;
    QVERIFY(client.connectTo(net_->serverPort()));
    QTRY_VERIFY(net_->isClientConnected());
    dialog->productCombo->clear();
    dialog->productCombo->addItem(QStringLiteral("B"));
    const auto asked = [&client] {
        for (const FakeNetClient::Received& r : client.received()) {
            if (r.frame.kind == SendGetProduct)
                return true;
        }
        return false;
    };
    dialog->SlotStatistics();
    QCOMPARE(dialog->currentPage(), int(OtherNetWidget::PageStatistics));
    QTRY_VERIFY(asked());
    client.sendSession(14, Products({ QStringLiteral("A"), QStringLiteral("B") }).toUtf8());
    QTRY_COMPARE(Items(dialog->productCombo), (QStringList { QStringLiteral("B"), QStringLiteral("A") }));
    startup.stop();
    gpNet = nullptr;
}

MONITOR_TEST_MAIN(TestOtherNet)
#include "tst_othernet.moc"
