// The IP-address editor: octets kept within 0 to 255 while typed, loading an
// address text, the dot key moving on; the date-time editor: the exact clock
// commands, their failures, the moment shown, its layout on both screen
// classes, and its arrows without their pictures.

#include <QDateEdit>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

#include "inspection/mojuwizard.h"
#include "platform/clock.h"
#include "platform/commandrunner.h"
#include "support/programdir.h"
#include "support/testmain.h"
#include "support/toolkitfixture.h"
#include "widgets/colorbutton.h"
#include "widgets/edit.h"
#include "widgets/editdatetime.h"
#include "widgets/editip.h"
#include "widgets/numberinput.h"

namespace {

QList<Edit*> Fields(const EditIP& ip)
{
    return { ip.octetEdit0, ip.octetEdit1, ip.octetEdit2, ip.octetEdit3 };
}

QStringList Texts(const EditIP& ip)
{
    QStringList texts;
    for (Edit* field : Fields(ip))
        texts << field->text();
    return texts;
}

CommandResult Result(const QString& kind)
{
    CommandResult result;
    if (kind == QLatin1String("fails"))
        result.exitCode = 1;
    else if (kind == QLatin1String("times out"))
        result.timedOut = true;
    else if (kind == QLatin1String("missing"))
        result.started = false;
    return result;
}

} // namespace

class TestIpDateTime : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void octetNormalisation_data();
    void octetNormalisation();
    void loadAddress_data();
    void loadAddress();
    void dotKeyMoves_data();
    void dotKeyMoves();
    void keypadEntry_data();
    void keypadEntry();
    void ipEditorSizes_data();
    void ipEditorSizes();

    void dateCommand_data();
    void dateCommand();
    void setsTheMomentShown();
    void dateTimeLayout_data();
    void dateTimeLayout();
    void arrowsWorkWithoutPictures();
};

void TestIpDateTime::init()
{
    CommandRunner::instance().clearRecorded();
    CommandRunner::instance().resetScript();
}

void TestIpDateTime::cleanup()
{
    CommandRunner::instance().clearRecorded();
    CommandRunner::instance().resetScript();
    Clock::reset();
}

void TestIpDateTime::octetNormalisation_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("address");

    // The editor holds 10.20.30.40.
    QTest::newRow("over 255") << 0 << "300"
                              << "255"
                              << "255.20.30.40";
    QTest::newRow("emptied") << 1 << ""
                             << "0"
                             << "10.0.30.40";
    QTest::newRow("leading zeros") << 2 << "007"
                                   << "7"
                                   << "10.20.7.40";
    QTest::newRow("negative") << 3 << "-5"
                              << "0"
                              << "10.20.30.0";
    QTest::newRow("not a number") << 3 << "1a"
                                  << "0"
                                  << "10.20.30.0";
    QTest::newRow("too long for any integer") << 0 << "99999999999999999999"
                                              << "255"
                                              << "255.20.30.40";
    QTest::newRow("the largest octet") << 1 << "255"
                                       << "255"
                                       << "10.255.30.40";
}

void TestIpDateTime::octetNormalisation()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, address);

    ToolkitFixture fx;
    EditIP ip(QStringLiteral("IP"), fx.win);
    ip.setTextIP(QStringLiteral("10.20.30.40"));
    QSignalSpy changes(&ip, &EditIP::textchange);

    Fields(ip)[field]->setText(typed);
    QCOMPARE(Fields(ip)[field]->text(), shown);
    QCOMPARE(ip.getTextIP(), address);
    QCOMPARE(ip.ipText, address);
    QVERIFY(!changes.isEmpty());
    QCOMPARE(changes.last().at(0).toString(), address);
}

void TestIpDateTime::loadAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("fields");

    // Loaded over 9.9.9.9: nothing of the old address stays.
    QTest::newRow("a whole address") << "192.168.1.20" << QStringList { "192", "168", "1", "20" };
    QTest::newRow("an empty part") << "1..3.4" << QStringList { "1", "0", "3", "4" };
    QTest::newRow("a short address") << "10" << QStringList { "10", "0", "0", "0" };
    QTest::newRow("empty text") << "" << QStringList { "0", "0", "0", "0" };
    QTest::newRow("past the fourth dot") << "1.2.3.4.5" << QStringList { "1", "2", "3", "5" };
    QTest::newRow("octets over 255") << "300.256.1000.2" << QStringList { "255", "255", "255", "2" };
    QTest::newRow("letters") << "a.b.1.c" << QStringList { "0", "0", "1", "0" };
}

void TestIpDateTime::loadAddress()
{
    QFETCH(QString, text);
    QFETCH(QStringList, fields);

    ToolkitFixture fx;
    EditIP ip(QStringLiteral("IP"), fx.win);
    ip.setTextIP(QStringLiteral("9.9.9.9"));
    QSignalSpy changes(&ip, &EditIP::textchange);

    ip.setTextIP(text);
    QCOMPARE(Texts(ip), fields);
    const QString address = fields.join(QLatin1Char('.'));
    QCOMPARE(ip.getTextIP(), address);
    QVERIFY(!changes.isEmpty());
    QCOMPARE(changes.last().at(0).toString(), address);
}

void TestIpDateTime::dotKeyMoves_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("focused");

    // The editor holds 1.2.3.4.
    QTest::newRow("first field") << 0 << QStringList { "1", "0", "3", "4" } << 1;
    QTest::newRow("second field") << 1 << QStringList { "1", "2", "0", "4" } << 2;
    QTest::newRow("third field") << 2 << QStringList { "1", "2", "3", "0" } << 3;
    QTest::newRow("fourth field stays") << 3 << QStringList { "1", "2", "3", "4" } << 3;
}

void TestIpDateTime::dotKeyMoves()
{
    QFETCH(int, field);
    QFETCH(QStringList, after);
    QFETCH(int, focused);

    ToolkitFixture fx;
    fx.win->show();
    QVERIFY(QTest::qWaitForWindowActive(fx.win));
    EditIP ip(QStringLiteral("IP"), fx.win);
    ip.setGeometry(10, 10, 400, 50);
    ip.show();
    ip.setTextIP(QStringLiteral("1.2.3.4"));
    Edit* start = Fields(ip)[field];
    start->setFocus();
    QTRY_VERIFY(start->hasFocus());
    start->end(false);

    QTest::keyClick(start, Qt::Key_Period, Qt::NoModifier);
    QCOMPARE(Texts(ip), after);
    QTRY_VERIFY(Fields(ip)[focused]->hasFocus());
    QCOMPARE(ip.getTextIP(), after.join(QLatin1Char('.')));
}

void TestIpDateTime::keypadEntry_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("address");

    // The editor holds 192.168.1.20; its third field is tapped, which opens
    // the keypad; keys are pressed on the keypad, then it is closed with its
    // Confirm or by a tap beside the editor.
    QTest::newRow("closed without typing") << QStringList { "Confirm" } << "192.168.1.20";
    QTest::newRow("closed by a tap beside it") << QStringList { "away" } << "192.168.1.20";
    QTest::newRow("typed and erased again") << QStringList { "7", "BS", "Confirm" } << "192.168.1.20";
    QTest::newRow("0 typed") << QStringList { "0", "Confirm" } << "192.168.0.20";
    QTest::newRow("digits up to 255") << QStringList { "3", "0", "0", "Confirm" } << "192.168.255.20";
}

void TestIpDateTime::keypadEntry()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, address);

    ToolkitFixture fx;
    fx.win->resize(800, 600);
    fx.win->show();
    QVERIFY(QTest::qWaitForWindowActive(fx.win));
    EditIP ip(QStringLiteral("IP"), fx.win);
    ip.setGeometry(10, 10, 400, 50);
    ip.show();
    ip.setTextIP(QStringLiteral("192.168.1.20"));
    QSignalSpy changes(&ip, &EditIP::textchange);

    // The keypad empties the field for the digits to come; until one comes
    // the address is what it was.
    QTest::mouseClick(ip.octetEdit2, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTRY_VERIFY(gpNumPad->isVisible());
    QCOMPARE(fx.win->focusEdit, static_cast<QLineEdit*>(ip.octetEdit2));
    QCOMPARE(ip.octetEdit2->text(), QString());
    QVERIFY2(changes.isEmpty(), qPrintable(changes.value(0).value(0).toString()));

    for (const QString& key : keys) {
        if (key == QLatin1String("Confirm"))
            gpNumPad->confirmKey->click();
        else if (key == QLatin1String("BS"))
            gpNumPad->backspaceKey->click();
        else if (key == QLatin1String("away"))
            QTest::mouseClick(fx.win, Qt::LeftButton, Qt::NoModifier, QPoint(600, 400));
        else
            gpNumPad->digitKeys[(key.toInt() + 9) % 10]->click();
    }
    QTRY_VERIFY(!gpNumPad->isVisible());
    QVERIFY(!ip.octetEdit2->hasFocus());
    QCOMPARE(ip.getTextIP(), address);
    QCOMPARE(ip.octetEdit2->text(), address.section(QLatin1Char('.'), 2, 2));
    for (const QList<QVariant>& change : changes)
        QVERIFY2(change.at(0).toString() != QLatin1String("192.168.0.20")
                || address == QLatin1String("192.168.0.20"),
            "the address was reported with the emptied field as 0");
    if (!changes.isEmpty())
        QCOMPARE(changes.last().at(0).toString(), address);
}

void TestIpDateTime::ipEditorSizes_data()
{
    QTest::addColumn<int>("showW");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<QSize>("fieldSize");
    QTest::addColumn<int>("titleWidth");

    QTest::newRow("small") << 800 << 50 << 17 << QSize(50, 30) << 100;
    QTest::newRow("large") << 1280 << 80 << 30 << QSize(100, 50) << 200;
}

void TestIpDateTime::ipEditorSizes()
{
    QFETCH(int, showW);
    QFETCH(int, height);
    QFETCH(int, fontSize);
    QFETCH(QSize, fieldSize);
    QFETCH(int, titleWidth);

    ToolkitFixture fx(showW, showW == 800 ? 600 : 1024);
    fx.win->show();
    EditIP ip(QStringLiteral("Gateway"), fx.win);
    ip.setGeometry(20, 30, 2 * titleWidth + 6 * fieldSize.width(), height);
    ip.show();
    QCOMPARE(ip.pos(), QPoint(20, 30));
    QCOMPARE(ip.height(), height);
    QCOMPARE(ip.titleLabel->width(), titleWidth);
    QCOMPARE(ip.titleLabel->font().pixelSize(), fontSize);
    QCOMPARE(ip.titleLabel->font().family(), QStringLiteral("wenquanyi"));
    QCOMPARE(ip.titleLabel->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::yellow));
    // The row runs left to right inside the editor: title, field, dot, ...
    const QList<QWidget*> row { ip.titleLabel, ip.octetEdit0, ip.dotLabel1, ip.octetEdit1, ip.dotLabel2,
        ip.octetEdit2, ip.dotLabel3, ip.octetEdit3 };
    for (int i = 1; i < row.size(); ++i)
        QVERIFY(row[i]->x() > row[i - 1]->x());
    QVERIFY(ip.rect().contains(ip.octetEdit3->geometry()));
    for (Edit* field : Fields(ip))
        QCOMPARE(field->size(), fieldSize);
    QCOMPARE(ip.dotLabel2->text(), QStringLiteral("."));
}

void TestIpDateTime::dateCommand_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("dateAnswer");
    QTest::addColumn<QString>("hwclockAnswer");
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<bool>("hwclockRuns");
    QTest::addColumn<bool>("ok");

    const QDate day(2026, 3, 5);
    QTest::newRow("morning") << day << QTime(7, 8, 9) << "ok"
                             << "ok"
                             << "2026-03-05 07:08:09" << true << true;
    QTest::newRow("hours after noon are 24-hour") << QDate(2025, 12, 31) << QTime(23, 59, 59) << "ok"
                                                  << "ok"
                                                  << "2025-12-31 23:59:59" << true << true;
    QTest::newRow("leap day at midnight") << QDate(2028, 2, 29) << QTime(0, 0, 0) << "ok"
                                          << "ok"
                                          << "2028-02-29 00:00:00" << true << true;
    QTest::newRow("date fails") << day << QTime(7, 8, 9) << "fails"
                                << "ok"
                                << "2026-03-05 07:08:09" << false << false;
    QTest::newRow("date times out") << day << QTime(7, 8, 9) << "times out"
                                    << "ok"
                                    << "2026-03-05 07:08:09" << false << false;
    QTest::newRow("date cannot start") << day << QTime(7, 8, 9) << "missing"
                                       << "ok"
                                       << "2026-03-05 07:08:09" << false << false;
    QTest::newRow("hwclock fails") << day << QTime(7, 8, 9) << "ok"
                                   << "fails"
                                   << "2026-03-05 07:08:09" << true << false;
    QTest::newRow("hwclock times out") << day << QTime(7, 8, 9) << "ok"
                                       << "times out"
                                       << "2026-03-05 07:08:09" << true << false;
}

void TestIpDateTime::dateCommand()
{
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(QString, dateAnswer);
    QFETCH(QString, hwclockAnswer);
    QFETCH(QString, stamp);
    QFETCH(bool, hwclockRuns);
    QFETCH(bool, ok);

    ToolkitFixture fx;
    EditDateTime editor(QString(), fx.win);
    editor.dateEdit->setDate(date);
    editor.timeEdit->setTime(time);
    CommandRunner::instance().queueResult(QStringLiteral("date"), Result(dateAnswer));
    CommandRunner::instance().queueResult(QStringLiteral("hwclock"), Result(hwclockAnswer));
    if (!ok)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^setting the clock")));

    QCOMPARE(editor.setSysDateTime(), ok);
    const QList<RecordedCommand> commands = CommandRunner::instance().recorded();
    QCOMPARE(commands.size(), hwclockRuns ? 2 : 1);
    QCOMPARE(commands[0].program, QStringLiteral("date"));
    QCOMPARE(commands[0].arguments, (QStringList { QStringLiteral("-s"), stamp }));
    if (hwclockRuns) {
        QCOMPARE(commands[1].program, QStringLiteral("hwclock"));
        QCOMPARE(commands[1].arguments, QStringList { QStringLiteral("--systohc") });
    }
    QCOMPARE(*editor.dateTime, QDateTime(date, time));
}

void TestIpDateTime::setsTheMomentShown()
{
    ToolkitFixture fx;
    Clock::setNow(QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5)));
    EditDateTime editor(QString(), fx.win);
    QCOMPARE(*editor.dateTime, QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5)));
    Clock::setNow(QDateTime(QDate(2026, 8, 9), QTime(22, 15, 30)));
    editor.ShowDateTime();
    QCOMPARE(editor.dateEdit->text(), QStringLiteral("2026-08-09"));
    QCOMPARE(editor.timeEdit->text(), QStringLiteral("22:15:30"));
    Clock::advance(90 * 1000);

    QVERIFY(editor.setSysDateTime());
    QCOMPARE(CommandRunner::instance().recordedLines(),
        (QStringList { QStringLiteral("date -s 2026-08-09 22:15:30"), QStringLiteral("hwclock --systohc") }));
}

void TestIpDateTime::dateTimeLayout_data()
{
    QTest::addColumn<int>("showW");
    QTest::addColumn<QSize>("fieldSize");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<bool>("oneLine");

    QTest::newRow("small: under the title") << 800 << QSize(200, 40) << 17 << 6 << false;
    QTest::newRow("large: beside the title") << 1280 << QSize(330, 60) << 30 << 10 << true;
}

void TestIpDateTime::dateTimeLayout()
{
    QFETCH(int, showW);
    QFETCH(QSize, fieldSize);
    QFETCH(int, fontSize);
    QFETCH(int, spacing);
    QFETCH(bool, oneLine);

    ToolkitFixture fx(showW, showW == 800 ? 600 : 1024);
    fx.win->show();
    EditDateTime editor(QStringLiteral("Time"), fx.win);
    editor.show();
    QTRY_VERIFY(editor.dateEdit->isVisible());
    QCOMPARE(editor.dateEdit->size(), fieldSize);
    QCOMPARE(editor.timeEdit->size(), fieldSize);
    QCOMPARE(editor.dateEdit->font().pixelSize(), fontSize);
    QCOMPARE(editor.dateEdit->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    QCOMPARE(editor.timeEdit->displayFormat(), QStringLiteral("HH:mm:ss"));
    QVERIFY(editor.dateEdit->styleSheet().contains(
        QStringLiteral("QDateEdit::up-button{subcontrol-origin:border;subcontrol-position:right;image: "
                       "url(./images/right.png);width: %1px;height: %1px;}")
            .arg(fieldSize.height())));
    QVERIFY(editor.timeEdit->styleSheet().contains(
        QStringLiteral("QTimeEdit::down-button {subcontrol-origin:border;subcontrol-position:left;image: "
                       "url(./images/left.png);width: %1px;height: %1px;}")
            .arg(fieldSize.height())));

    const QRect title = editor.titleLabel->geometry();
    const QRect date = editor.dateEdit->geometry();
    const QRect time = editor.timeEdit->geometry();
    QCOMPARE(time.left(), date.right() + 1 + spacing);
    QCOMPARE(time.top(), date.top());
    if (oneLine) {
        QVERIFY(date.left() > title.right());
        QVERIFY(date.top() <= title.center().y() && title.center().y() <= date.bottom());
    } else {
        QCOMPARE(date.left(), title.left());
        QVERIFY(date.top() > title.bottom());
    }
}

void TestIpDateTime::arrowsWorkWithoutPictures()
{
    ProgramDir dir;
    QVERIFY(!QFile::exists(QStringLiteral("./images/right.png")));
    ToolkitFixture fx;
    fx.win->show();
    QVERIFY(QTest::qWaitForWindowActive(fx.win));
    EditDateTime editor(QString(), fx.win);
    editor.show();
    editor.dateEdit->setDate(QDate(2026, 5, 10));
    QVERIFY(!editor.grab().isNull());

    // The up button sits at the right end, the down button at the left.
    QDateEdit* date = editor.dateEdit;
    const int y = date->height() / 2;
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 5, y));
    const QDate up = date->date();
    QVERIFY(up > QDate(2026, 5, 10));
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(5, y));
    QCOMPARE(date->date(), QDate(2026, 5, 10));
}

MONITOR_TEST_MAIN(TestIpDateTime)
#include "tst_ipdatetime.moc"
