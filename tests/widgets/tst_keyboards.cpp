// The shared on-screen keyboards: what each key sequence types into the
// focused edit and into a number box, the pages of the alphanumeric keyboard,
// the key layout of both screen classes, and the confirm key.

#include <QButtonGroup>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <climits>

#include "app/lanstr.h"
#include "inspection/mojuwizard.h"
#include "support/testmain.h"
#include "support/toolkitfixture.h"
#include "widgets/colorbutton.h"
#include "widgets/edit.h"
#include "widgets/editbox.h"
#include "widgets/editparam.h"
#include "widgets/numberinput.h"
#include "widgets/numcharinput.h"
#include "widgets/passwordbox.h"

namespace {

// Presses numeric keypad keys: '0'-'9' a digit, 'B' backspace, 'T' the tap
// that opens the keypad on a field (it empties the field).
void TypeNumeric(const QString& keys)
{
    for (QChar c : keys) {
        if (c == QLatin1Char('B'))
            gpNumPad->backspaceKey->click();
        else if (c == QLatin1Char('T'))
            gpNumPad->eraseAll();
        else
            gpNumPad->digitKeys[(c.digitValue() + 9) % 10]->click(); // key "1" has id 0, "0" id 9
    }
}

class PressCounter : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

class TestKeyboards : public QObject {
    Q_OBJECT
private slots:
    void numericKeys_data();
    void numericKeys();
    void numberBoxKeys_data();
    void numberBoxKeys();
    void keysWithoutFocusedEditChangeNothing();
    void alphanumericKeys_data();
    void alphanumericKeys();
    void keyLayout_data();
    void keyLayout();
    void confirmChecksPasswordWhileBoxShown();
    void confirmOtherwiseTakesFocusFromEdit();
    void backgroundPressStaysOnKeyboard_data();
    void backgroundPressStaysOnKeyboard();
};

void TestKeyboards::numericKeys_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("newInput");

    QTest::newRow("first digit after start-up replaces") << "77"
                                                         << "5"
                                                         << "5" << false;
    QTest::newRow("tap empties, first replaces, later append") << "77"
                                                               << "T123"
                                                               << "123" << false;
    QTest::newRow("tap alone empties") << "77"
                                       << "T"
                                       << "" << true;
    QTest::newRow("backspace removes the last digit") << ""
                                                      << "T123B"
                                                      << "12" << false;
    QTest::newRow("backspace to empty sets replace-first") << ""
                                                           << "T12BB"
                                                           << "" << true;
    QTest::newRow("backspace on empty stays empty") << ""
                                                    << "TBB"
                                                    << "" << true;
    QTest::newRow("digits after emptying append again") << ""
                                                        << "T1B45"
                                                        << "45" << false;
    QTest::newRow("zero key") << ""
                              << "T0900"
                              << "0900" << false;
}

void TestKeyboards::numericKeys()
{
    QFETCH(QString, initial);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    QFETCH(bool, newInput);

    ToolkitFixture fx;
    Edit edit(5, fx.win, 1);
    edit.setText(initial);
    fx.win->focusEdit = &edit;

    TypeNumeric(keys);
    QCOMPARE(edit.text(), expected);
    QCOMPARE(gpNumPad->isNewInput, newInput);
    if (!expected.isEmpty())
        QCOMPARE(
            edit.cursorPosition(), keys.endsWith(QLatin1Char('B')) ? expected.size() - 1 : expected.size());
}

void TestKeyboards::numberBoxKeys_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    // The value once the entry ends (the field loses the focus).
    QTest::addColumn<int>("committed");

    QTest::newRow("first digit below the minimum waits for the end")
        << 10 << 100 << 50 << "T5" << 5 << "5" << 10;
    QTest::newRow("fifty into ten to a hundred") << 10 << 100 << 80 << "T50" << 50 << "50" << 50;
    QTest::newRow("over the maximum at once") << 10 << 100 << 50 << "T500" << 100 << "100" << 100;
    QTest::newRow("further digits keep the maximum") << 10 << 100 << 50 << "T5001" << 100 << "100" << 100;
    QTest::newRow("value times ten plus digit") << 0 << 1000 << 0 << "T123" << 123 << "123" << 123;
    QTest::newRow("backspace changes the value") << 0 << 1000 << 0 << "T123B" << 12 << "12" << 12;
    QTest::newRow("backspace then digit") << 0 << 1000 << 0 << "T123B7" << 127 << "127" << 127;
    QTest::newRow("backspace to zero") << 0 << 1000 << 0 << "T12BB5" << 5 << "5" << 5;
    QTest::newRow("backspace below the minimum") << 20 << 1000 << 0 << "T3B" << 0 << "0" << 20;
    QTest::newRow("backspace on the emptied field keeps the value")
        << 0 << 1000 << 50 << "TB" << 50 << "" << 50;
    QTest::newRow("long entries stay within int")
        << 0 << INT_MAX << 0 << "T99999999999" << INT_MAX << QString::number(INT_MAX) << INT_MAX;
}

void TestKeyboards::numberBoxKeys()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, start);
    QFETCH(QString, keys);
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(int, committed);

    ToolkitFixture fx;
    EditBox box(min, max, fx.win, QStringLiteral("T"), QString(), 0, 1);
    box.setValue(start);
    fx.win->focusEdit = box.paramEdit;

    TypeNumeric(keys);
    QCOMPARE(box.value(), value);
    QCOMPARE(box.paramEdit->text(), text);
    emit box.paramEdit->focusOut();
    QCOMPARE(box.value(), committed);
    QCOMPARE(box.paramEdit->text(), QString::number(committed));
}

void TestKeyboards::keysWithoutFocusedEditChangeNothing()
{
    ToolkitFixture fx;
    Edit edit(6, fx.win, 1);
    edit.setText(QStringLiteral("ab"));
    QVERIFY(!fx.win->focusEdit);
    TypeNumeric(QStringLiteral("T12B"));
    gpNumCharPad->keys[11]->click();
    gpNumCharPad->keys[NumCharInput::kBackspaceKey]->click();
    QCOMPARE(edit.text(), QStringLiteral("ab"));
}

void TestKeyboards::alphanumericKeys_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("symbolKeyRow");
    QTest::addColumn<int>("caseKeyRow");

    // Key ids separated by blanks; "S" hides and shows the keyboard again.
    QTest::newRow("upper-case page on show") << "11 21 30"
                                             << "QAZ" << 441 << 158;
    QTest::newRow("case key to lower case") << "38 11 21 30"
                                            << "qaz" << 441 << 159;
    QTest::newRow("case key twice back to upper") << "38 38 11"
                                                  << "Q" << 441 << 158;
    QTest::newRow("symbol page") << "37 11 21 30"
                                 << "-@`" << 442 << 158;
    QTest::newRow("symbol page backslash and quote") << "37 15 36"
                                                     << "\\\"" << 442 << 158;
    QTest::newRow("symbol page, case key to lower") << "37 38 11"
                                                    << "q" << 441 << 159;
    QTest::newRow("symbol page, symbol key to upper") << "37 37 11"
                                                      << "Q" << 441 << 158;
    QTest::newRow("lower case, symbol key to symbols") << "38 37 29"
                                                       << ")" << 442 << 158;
    QTest::newRow("row 0 never changes") << "0 37 10 38 9"
                                         << "1_0" << 441 << 159;
    QTest::newRow("backspace") << "11 12 39"
                               << "Q" << 441 << 158;
    QTest::newRow("backspace on empty") << "39 39"
                                        << "" << 441 << 158;
    QTest::newRow("every show starts upper case") << "38 37 S 11"
                                                  << "Q" << 441 << 158;
}

void TestKeyboards::alphanumericKeys()
{
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    QFETCH(int, symbolKeyRow);
    QFETCH(int, caseKeyRow);

    ToolkitFixture fx;
    Edit edit(6, fx.win, 1);
    fx.win->focusEdit = &edit;
    gpNumCharPad->show();
    for (const QString& key : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (key == QLatin1String("S")) {
            gpNumCharPad->hide();
            gpNumCharPad->show();
        } else {
            gpNumCharPad->keys[key.toInt()]->click();
        }
    }
    QCOMPARE(edit.text(), expected);
    QCOMPARE(edit.cursorPosition(),
        keys.endsWith(QLatin1String("39")) ? qMax(0, expected.size() - 1) : expected.size());
    QCOMPARE(gpNumCharPad->keys[NumCharInput::kPunctKey]->text(), LanStr(symbolKeyRow));
    QCOMPARE(gpNumCharPad->keys[NumCharInput::kCapKey]->text(), LanStr(caseKeyRow));
}

void TestKeyboards::keyLayout_data()
{
    QTest::addColumn<int>("showW");
    QTest::addColumn<bool>("alphanumeric");
    QTest::addColumn<int>("key");
    QTest::addColumn<QSize>("keyboard");
    QTest::addColumn<QRect>("geometry");

    // Numeric keys: 0-9 the digits by id, 10 backspace, 11 confirm.
    QTest::newRow("numeric small, 1") << 800 << false << 0 << QSize(345, 155) << QRect(5, 5, 80, 45);
    QTest::newRow("numeric small, 0") << 800 << false << 9 << QSize(345, 155) << QRect(91, 107, 80, 45);
    QTest::newRow("numeric small, BS") << 800 << false << 10 << QSize(345, 155) << QRect(177, 107, 80, 45);
    QTest::newRow("numeric large, 8") << 1280 << false << 7 << QSize(427, 230) << QRect(320, 80, 100, 70);
    QTest::newRow("numeric large, confirm")
        << 1280 << false << 11 << QSize(427, 230) << QRect(320, 155, 100, 70);
    QTest::newRow("alnum small, Q") << 800 << true << 11 << QSize(450, 165) << QRect(24, 46, 37, 37);
    QTest::newRow("alnum small, L") << 800 << true << 29 << QSize(450, 165) << QRect(354, 86, 37, 37);
    QTest::newRow("alnum small, symbol") << 800 << true << 37 << QSize(450, 165) << QRect(394, 86, 50, 37);
    QTest::newRow("alnum small, BS") << 800 << true << 39 << QSize(450, 165) << QRect(338, 126, 50, 37);
    QTest::newRow("alnum large, _") << 1280 << true << 10 << QSize(785, 295) << QRect(710, 10, 65, 65);
    QTest::newRow("alnum large, A") << 1280 << true << 21 << QSize(785, 295) << QRect(62, 150, 65, 65);
    QTest::newRow("alnum large, Z") << 1280 << true << 30 << QSize(785, 295) << QRect(106, 220, 65, 65);
    QTest::newRow("alnum large, case") << 1280 << true << 38 << QSize(785, 295) << QRect(10, 220, 80, 65);
    QTest::newRow("alnum large, confirm") << 1280 << true << 40 << QSize(785, 295) << QRect(695, 220, 80, 65);
}

void TestKeyboards::keyLayout()
{
    QFETCH(int, showW);
    QFETCH(bool, alphanumeric);
    QFETCH(int, key);
    QFETCH(QSize, keyboard);
    QFETCH(QRect, geometry);

    ToolkitFixture fx(showW, showW == 800 ? 600 : 1024);
    QWidget* pad = alphanumeric ? static_cast<QWidget*>(gpNumCharPad) : gpNumPad;
    QCOMPARE(pad->size(), keyboard);
    ColorButton* button = nullptr;
    if (alphanumeric)
        button = gpNumCharPad->keys[key];
    else
        button = key < 10 ? gpNumPad->digitKeys[key]
            : key == 10   ? gpNumPad->backspaceKey
                          : gpNumPad->confirmKey;
    QCOMPARE(button->geometry(), geometry);
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
}

void TestKeyboards::confirmChecksPasswordWhileBoxShown()
{
    ToolkitFixture fx;
    fx.setUserPassword("1234");
    gpPasswordBox->show();
    fx.win->focusEdit = gpPasswordBox->passwordEdit;
    gpNumPad->show();

    TypeNumeric(QStringLiteral("T7391"));
    gpNumPad->confirmKey->click();
    QVERIFY(!gpNumPad->isVisible());
    QVERIFY(!gpPasswordBox->isVisible());
    QCOMPARE(gpPasswordBox->result(), int(QDialog::Accepted));
    QCOMPARE(fx.win->accessLevel, AccessMaster);
    QVERIFY(!fx.win->focusEdit);
}

void TestKeyboards::confirmOtherwiseTakesFocusFromEdit()
{
    ToolkitFixture fx;
    QWidget screen(fx.win);
    screen.resize(400, 300);
    Edit edit(5, &screen, 1);
    edit.setGeometry(10, 10, 100, 30);
    fx.win->show();
    QVERIFY(QTest::qWaitForWindowActive(fx.win));
    edit.setFocus();
    QTRY_COMPARE(fx.win->focusEdit, static_cast<QLineEdit*>(&edit));
    QTest::mouseClick(&edit, Qt::LeftButton);
    QTRY_VERIFY(gpNumPad->isVisible());

    QSignalSpy checks(gpNumPad, &NumberInput::chkpassword);
    gpNumPad->confirmKey->click();
    QVERIFY(!gpNumPad->isVisible());
    QVERIFY(!edit.hasFocus());
    QVERIFY(!fx.win->focusEdit);
    QCOMPARE(checks.count(), 0);
}

void TestKeyboards::backgroundPressStaysOnKeyboard_data()
{
    QTest::addColumn<bool>("alphanumeric");
    QTest::newRow("numeric") << false;
    QTest::newRow("alphanumeric") << true;
}

void TestKeyboards::backgroundPressStaysOnKeyboard()
{
    QFETCH(bool, alphanumeric);
    ToolkitFixture fx;
    PressCounter screen;
    screen.resize(800, 600);
    QWidget* pad = alphanumeric ? static_cast<QWidget*>(gpNumCharPad) : gpNumPad;
    pad->setParent(&screen, Qt::Widget);
    pad->move(100, 100);
    pad->show();
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));

    // In the margin before the first key: an event the pad left unhandled
    // would travel on to the screen.
    QTest::mousePress(pad, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(pad, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(screen.presses, 0);
    // The screen itself still gets its own presses.
    QTest::mousePress(&screen, Qt::LeftButton, {}, QPoint(50, 50));
    QCOMPARE(screen.presses, 1);
    pad->setParent(nullptr);
}

MONITOR_TEST_MAIN(TestKeyboards)
#include "tst_keyboards.moc"
