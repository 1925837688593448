// The password box and dialog: which entries grant which level with password
// protection on or off, wrong entries and Cancel, the wrong-password hint,
// and the ways an entry is confirmed.

#include <QSignalSpy>
#include <QTest>

#include "app/lanstr.h"
#include "inspection/mojuwizard.h"
#include "platform/clock.h"
#include "support/testmain.h"
#include "support/toolkitfixture.h"
#include "widgets/colorbutton.h"
#include "widgets/edit.h"
#include "widgets/modalscript.h"
#include "widgets/numberinput.h"
#include "widgets/passwordbox.h"

namespace {

const QDateTime kNow(QDate(2026, 12, 12), QTime(10, 30, 15));

// "<now>" and "<hour ago>" stand for the master password's time suffix.
QString Entry(const QString& pattern)
{
    QString text = pattern;
    text.replace(QLatin1String("<now>"), MasterPasswordSuffix(kNow));
    text.replace(QLatin1String("<hour ago>"), MasterPasswordSuffix(kNow.addSecs(-3600)));
    return text;
}

} // namespace

class TestPasswords : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void suffixFollowsTheHour();
    void accept_data();
    void accept();
    void wrongHint();
    void confirmedFromKeypadAndTap_data();
    void confirmedFromKeypadAndTap();
    void showResetsAndHideReleasesKeypad_data();
    void showResetsAndHideReleasesKeypad();
    void keypadLeavesButtonsFree_data();
    void keypadLeavesButtonsFree();
};

void TestPasswords::init()
{
    Clock::setNow(kNow);
}

void TestPasswords::cleanup()
{
    Clock::reset();
}

void TestPasswords::suffixFollowsTheHour()
{
    const QString suffix = MasterPasswordSuffix(kNow);
    QCOMPARE(suffix.size(), 6);
    QVERIFY(suffix.toInt() >= 0);
    QCOMPARE(MasterPasswordSuffix(QDateTime(QDate(2026, 12, 12), QTime(10, 0))), suffix);
    QCOMPARE(MasterPasswordSuffix(QDateTime(QDate(2026, 12, 12), QTime(10, 59, 59))), suffix);
    QVERIFY(MasterPasswordSuffix(QDateTime(QDate(2026, 12, 12), QTime(11, 0))) != suffix);
    QVERIFY(MasterPasswordSuffix(QDateTime(QDate(2026, 12, 13), QTime(10, 30))) != suffix);
}

void TestPasswords::accept_data()
{
    QTest::addColumn<bool>("dialog"); // PasswordDialog instead of the shared box
    QTest::addColumn<int>("protection"); // isPswUsed
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("typed"); // empty list of entries: Cancel at once
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("level"); // the shared box: accessLevel; the dialog: its level
    QTest::addColumn<int>("accessLevel");

    // Every entry that is not accepted is followed by Cancel. The panel
    // starts at level 1.
    QTest::newRow("off: master alone") << false << 0 << "1234"
                                       << "7391" << 1 << 2 << 2;
    QTest::newRow("off: master with suffix is wrong") << false << 0 << "1234"
                                                      << "7391<now>" << 0 << 0 << 0;
    QTest::newRow("on: master with suffix") << false << 1 << "1234"
                                            << "7391<now>" << 1 << 2 << 2;
    QTest::newRow("on: master alone is wrong") << false << 1 << "1234"
                                               << "7391" << 0 << 0 << 0;
    QTest::newRow("on: last hour's suffix is wrong") << false << 1 << "1234"
                                                     << "7391<hour ago>" << 0 << 0 << 0;
    QTest::newRow("off: user password") << false << 0 << "1234"
                                        << "1234" << 1 << 1 << 1;
    QTest::newRow("on: user password") << false << 1 << "1234"
                                       << "1234" << 1 << 1 << 1;
    QTest::newRow("empty user password, empty entry") << false << 1 << ""
                                                      << "" << 1 << 1 << 1;
    // A stored password that fills all 100 bytes has no zero byte to end it.
    QTest::newRow("user password of 100 bytes")
        << false << 1 << QString(100, QLatin1Char('8')) << QString(100, QLatin1Char('8')) << 1 << 1 << 1;
    QTest::newRow("master checked first") << false << 0 << "7391"
                                          << "7391" << 1 << 2 << 2;
    QTest::newRow("wrong entry lowers the level") << false << 1 << "1234"
                                                  << "0000" << 0 << 0 << 0;
    QTest::newRow("cancel keeps the level") << false << 1 << "1234" << QString() << 0 << 1 << 1;
    QTest::newRow("dialog: master alone is wrong with protection off") << true << 0 << "1234"
                                                                       << "7391" << 0 << 0 << 1;
    QTest::newRow("dialog: master with suffix") << true << 0 << "1234"
                                                << "7391<now>" << 1 << 2 << 1;
    QTest::newRow("dialog: user password") << true << 0 << "1234"
                                           << "1234" << 1 << 1 << 1;
    QTest::newRow("dialog: wrong entry") << true << 1 << "1234"
                                         << "9" << 0 << 0 << 1;
    QTest::newRow("dialog: cancel") << true << 1 << "1234" << QString() << 0 << 0 << 1;
}

void TestPasswords::accept()
{
    QFETCH(bool, dialog);
    QFETCH(int, protection);
    QFETCH(QString, user);
    QFETCH(QString, typed);
    QFETCH(int, result);
    QFETCH(int, level);
    QFETCH(int, accessLevel);

    ToolkitFixture fx;
    fx.para.isPswUsed = protection;
    fx.setUserPassword(user.toUtf8());
    fx.win->accessLevel = AccessUser;
    ModalScript& script = ModalScript::instance();
    if (!typed.isNull())
        script.queueEntry(Entry(typed));
    script.queueAnswer(0);

    PasswordDialog own(nullptr);
    PasswordBox* box = dialog ? &own : gpPasswordBox;
    QCOMPARE(box->exec(), result);
    QVERIFY(!box->isVisible());
    QCOMPARE(dialog ? own.level : fx.win->accessLevel, level);
    QCOMPARE(fx.win->accessLevel, accessLevel);
}

void TestPasswords::wrongHint()
{
    ToolkitFixture fx;
    fx.setUserPassword("1234");
    gpPasswordBox->show();
    Edit* field = gpPasswordBox->passwordEdit;
    QCOMPARE(field->placeholderText(), LanStr(125));

    // A wrong entry of some text: the emptied field says so, until the
    // operator has typed and erased again.
    field->setText(QStringLiteral("12"));
    QCOMPARE(field->placeholderText(), QString());
    gpPasswordBox->accept();
    QVERIFY(gpPasswordBox->isVisible());
    QCOMPARE(field->text(), QString());
    QCOMPARE(field->placeholderText(), LanStr(357));
    field->setText(QStringLiteral("5"));
    field->setText(QString());
    QCOMPARE(field->placeholderText(), LanStr(125));

    // A wrong empty entry: the mark stays for one more erase.
    gpPasswordBox->accept();
    QCOMPARE(field->placeholderText(), LanStr(357));
    field->setText(QStringLiteral("5"));
    field->setText(QString());
    QCOMPARE(field->placeholderText(), LanStr(357));
    field->setText(QStringLiteral("5"));
    field->setText(QString());
    QCOMPARE(field->placeholderText(), LanStr(125));
    QCOMPARE(fx.win->accessLevel, AccessUnlogged);
}

void TestPasswords::confirmedFromKeypadAndTap_data()
{
    QTest::addColumn<int>("way"); // 0 Confirm button, 1 keypad confirm, 2 tap on the box
    QTest::newRow("confirm button") << 0;
    QTest::newRow("keypad confirm") << 1;
    QTest::newRow("tap beside the field") << 2;
}

void TestPasswords::confirmedFromKeypadAndTap()
{
    QFETCH(int, way);
    ToolkitFixture fx;
    fx.setUserPassword("42");
    gpPasswordBox->show();
    QVERIFY(QTest::qWaitForWindowExposed(gpPasswordBox));
    fx.win->focusEdit = gpPasswordBox->passwordEdit;
    gpNumPad->eraseAll();
    gpNumPad->digitKeys[3]->click();
    gpNumPad->digitKeys[1]->click();
    QCOMPARE(gpPasswordBox->passwordEdit->text(), QStringLiteral("42"));

    // A password dialog built earlier hears the keypad too, and stays hidden.
    PasswordDialog hidden(nullptr);
    if (way == 0)
        QTest::mouseClick(gpPasswordBox->confirmButton, Qt::LeftButton);
    else if (way == 1)
        gpNumPad->confirmKey->click();
    else
        QTest::mouseRelease(gpPasswordBox, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!gpPasswordBox->isVisible());
    QCOMPARE(gpPasswordBox->result(), int(QDialog::Accepted));
    QCOMPARE(fx.win->accessLevel, AccessUser);
    QVERIFY(!hidden.isVisible());
    QVERIFY(!fx.win->focusEdit);
}

void TestPasswords::showResetsAndHideReleasesKeypad_data()
{
    QTest::addColumn<int>("showW");
    QTest::addColumn<int>("showH");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QRect>("field");
    QTest::newRow("small") << 800 << 600 << QRect(190, 180, 420, 240) << QRect(140, 40, 160, 40);
    QTest::newRow("large") << 1280 << 1024 << QRect(265, 327, 750, 370) << QRect(245, 70, 350, 50);
}

void TestPasswords::showResetsAndHideReleasesKeypad()
{
    QFETCH(int, showW);
    QFETCH(int, showH);
    QFETCH(QRect, geometry);
    QFETCH(QRect, field);

    ToolkitFixture fx(showW, showH);
    PasswordDialog dialog(nullptr);
    dialog.level = AccessMaster;
    dialog.passwordEdit->setText(QStringLiteral("99"));
    dialog.show();
    QCOMPARE(dialog.geometry(), geometry);
    QCOMPARE(dialog.passwordEdit->geometry(), field);
    QCOMPARE(dialog.passwordEdit->echoMode(), QLineEdit::Password);
    QCOMPARE(dialog.passwordEdit->text(), QString());
    QCOMPARE(dialog.passwordEdit->placeholderText(), LanStr(125));
    QCOMPARE(dialog.level, AccessUnlogged);

    fx.win->focusEdit = dialog.passwordEdit;
    gpNumPad->show();
    QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!fx.win->focusEdit);
    QVERIFY(!gpNumPad->isVisible());
}

void TestPasswords::keypadLeavesButtonsFree_data()
{
    QTest::addColumn<int>("showW");
    QTest::addColumn<int>("showH");
    QTest::addColumn<bool>("ownDialog"); // a password dialog of the main window, else the shared box

    QTest::newRow("shared box, 1366x768") << 1366 << 768 << false;
    QTest::newRow("shared box, 1024x768") << 1024 << 768 << false;
    QTest::newRow("shared box, 1280x800") << 1280 << 800 << false;
    // The ROI editor's own dialog (skipping a mould, adding a template).
    QTest::newRow("dialog of the main window, 1280x1024") << 1280 << 1024 << true;
    QTest::newRow("dialog of the main window, 1366x768") << 1366 << 768 << true;
}

// The keypad a tap on the field opens covers neither the field nor Confirm
// and Cancel, and stays on the screen; Cancel then cancels without checking
// what was typed.
void TestPasswords::keypadLeavesButtonsFree()
{
    QFETCH(int, showW);
    QFETCH(int, showH);
    QFETCH(bool, ownDialog);

    ToolkitFixture fx(showW, showH);
    fx.win->show();
    PasswordDialog* own = ownDialog ? new PasswordDialog(fx.win) : nullptr;
    PasswordBox* box = ownDialog ? own : gpPasswordBox;
    fx.win->accessLevel = AccessUser;
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box->window()));
    fx.win->focusEdit = box->passwordEdit;
    QTest::mouseRelease(box->passwordEdit, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(gpNumPad->isVisible());

    const auto onScreen = [](QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    const QRect keypad = onScreen(gpNumPad);
    QVERIFY2(QRect(0, 0, showW, showH).contains(keypad),
        qPrintable(QStringLiteral("keypad at %1,%2").arg(keypad.x()).arg(keypad.y())));
    for (QWidget* control : { static_cast<QWidget*>(box->confirmButton),
             static_cast<QWidget*>(box->cancelButton), static_cast<QWidget*>(box->passwordEdit) })
        QVERIFY2(!keypad.intersects(onScreen(control)), control->metaObject()->className());

    gpNumPad->digitKeys[0]->click();
    gpNumPad->digitKeys[1]->click();
    QCOMPARE(box->passwordEdit->text(), QStringLiteral("12"));
    QTest::mouseClick(box->cancelButton, Qt::LeftButton);
    QVERIFY(!box->isVisible());
    QCOMPARE(box->result(), int(QDialog::Rejected));
    QCOMPARE(fx.win->accessLevel, AccessUser);
    QCOMPARE(box->wrongMark, 0); // nothing was checked
    QVERIFY(!gpNumPad->isVisible());
    gpNumPad->setParent(nullptr);
    delete own;
}

MONITOR_TEST_MAIN(TestPasswords)
#include "tst_passwords.moc"
