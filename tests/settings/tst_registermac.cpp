// "./cnt_net/registermac.txt": the existing entries stay, the cards' entries
// replace those of their MAC, the lines come sorted by MAC, and a card whose
// hardware address cannot be read is left out.

#include "support/programdir.h"
#include "support/testmain.h"

#include "netlink/netcard.h"
#include "settings/registermac.h"

#include <QTest>

using Entries = QMap<QString, QString>;

class TestRegisterMac : public QObject {
    Q_OBJECT
private slots:
    void merge_data();
    void merge();
    void cardsByHardwareAddress();
};

void TestRegisterMac::merge_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<Entries>("cards");
    QTest::addColumn<QString>("text");

    QTest::newRow("new file") << QString() << Entries { { "00:1b:02", "10.0.0.5;255.0.0.0;10.0.0.1" } }
                              << "00:1b:02=10.0.0.5;255.0.0.0;10.0.0.1\n";
    QTest::newRow("a card's entry replaced, the others kept, sorted")
        << "cc:00=1.1.1.1;255.0.0.0;1.1.1.254\naa:00=2.2.2.2;255.0.0.0;2.2.2.254\n"
        << Entries { { "aa:00", "3.3.3.3;255.255.0.0;3.3.0.1" }, { "bb:00", "4.4.4.4;255.0.0.0;4.4.4.1" } }
        << "aa:00=3.3.3.3;255.255.0.0;3.3.0.1\nbb:00=4.4.4.4;255.0.0.0;4.4.4.1\ncc:00=1.1.1.1;255.0.0.0;1.1.1.254\n";
    QTest::newRow("lines that are no entry dropped")
        << "# comment\nno entry\na=b=c\ndd:00=5.5.5.5;255.0.0.0;5.5.5.1" << Entries()
        << "dd:00=5.5.5.5;255.0.0.0;5.5.5.1\n";
    QTest::newRow("windows line ends") << "ee:00=6.6.6.6;255.0.0.0;6.6.6.1\r\n" << Entries()
                                       << "ee:00=6.6.6.6;255.0.0.0;6.6.6.1\n";
    QTest::newRow("nothing at all") << QString() << Entries() << QString();
}

void TestRegisterMac::merge()
{
    QFETCH(QString, existing);
    QFETCH(Entries, cards);
    QFETCH(QString, text);
    QCOMPARE(MergeRegisterMac(existing, cards), text);
}

void TestRegisterMac::cardsByHardwareAddress()
{
    ProgramDir dir;
    QVERIFY(dir.writeFile(QStringLiteral("net/eth0/address"), "00:1b:21:aa:bb:cc\n"));
    QVERIFY(dir.writeFile(QStringLiteral("net/eth1/address"), "00:1b:21:dd:ee:ff\n"));
    NetCard record;
    record.cards.insert(QStringLiteral("eth0"), { "192.168.1.5", "255.255.255.0", "192.168.1.1" });
    record.cards.insert(QStringLiteral("eth1"), { "10.0.0.7", "255.0.0.0", "10.0.0.1" });
    record.cards.insert(QStringLiteral("wlan9"), { "172.16.0.2", "255.255.0.0", "172.16.0.1" }); // no address file
    record.cards.insert(QStringLiteral(".."), { "1.2.3.4", "255.0.0.0", "1.2.3.1" });
    QVERIFY(dir.writeFile(QStringLiteral("cnt_net/registermac.txt"), "00:aa=9.9.9.9;255.0.0.0;9.9.9.1\n"));

    QVERIFY(UpdateRegisterMac(QStringLiteral("./cnt_net/registermac.txt"), record, dir.filePath("net")));

    QCOMPARE(QString::fromUtf8(dir.readFile(QStringLiteral("cnt_net/registermac.txt"))),
        QStringLiteral("00:1b:21:aa:bb:cc=192.168.1.5;255.255.255.0;192.168.1.1\n"
                       "00:1b:21:dd:ee:ff=10.0.0.7;255.0.0.0;10.0.0.1\n"
                       "00:aa=9.9.9.9;255.0.0.0;9.9.9.1\n"));
}

MONITOR_TEST_MAIN(TestRegisterMac)

#include "tst_registermac.moc"
