// The account dialogs on a real account store: the checks a dialog makes
// itself never reach the store, the store's answers in blue (closing 500 ms
// later) or red (staying open), what each use starts with, the account
// lists by the current account, and the permission boxes.

#include "support/programdir.h"
#include "support/testmain.h"
#include "support/toolkitfixture.h"

#include "accounts/accountlist.h"
#include "accounts/adduserdialog.h"
#include "accounts/allocatedialog.h"
#include "accounts/changepsddialog.h"
#include "accounts/changeuserdialog.h"
#include "accounts/deleteuserdialog.h"
#include "accounts/messagedialog.h"
#include "accounts/usermanager.h"
#include "app/lanstr.h"
#include "inspection/mojuwizard.h"
#include "widgets/checkbox.h"
#include "widgets/edit.h"
#include "widgets/numberinput.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

QStringList Accounts()
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(QStringLiteral("UserDataBase.db"));
        db.open();
        QSqlQuery query(db);
        query.exec(QStringLiteral("select name,password,usertype from user_table order by name"));
        while (query.next())
            rows << QStringLiteral("%1|%2|%3")
                        .arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return rows;
}

QStringList Items(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

bool IsRed(const AccountDialog* dialog)
{
    return dialog->messageLabel->styleSheet().contains(QLatin1String("#F44336"));
}

bool IsBlue(const AccountDialog* dialog)
{
    return dialog->messageLabel->styleSheet().contains(QLatin1String("#03A9F4"));
}

} // namespace

class TestAccountDialogs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void addChecksBeforeTheStore_data();
    void addChecksBeforeTheStore();
    void passwordChecksBeforeTheStore_data();
    void passwordChecksBeforeTheStore();
    void loginNeedsAPassword();
    void storeAnswers_data();
    void storeAnswers();
    void addKeepsTheTypeAndClearsTheFields();
    void accountLists_data();
    void accountLists();
    void permissionBoxes();
    void messageDialogButtons_data();
    void messageDialogButtons();
    void hidingForgetsTheFocusedEdit();
    void cancelAfterSuccessLeavesTheNextUseOpen();
    void titleButtonsFit_data();
    void titleButtonsFit();

private:
    // Logs the store in as name (password pw); empty: stays logged out.
    void LogIn(const QString& name, const QString& pw);

    std::unique_ptr<ProgramDir> dir_;
    std::unique_ptr<ToolkitFixture> toolkit_;
};

void TestAccountDialogs::init()
{
    dir_ = std::make_unique<ProgramDir>();
    QVERIFY(dir_->isValid());
    toolkit_ = std::make_unique<ToolkitFixture>(1280, 1024, 1);
    UserManager::Instance();
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(UserManager::kConnection));
    QSqlQuery query(db);
    QVERIFY(query.exec(QStringLiteral("insert into user_table values('tech','22',2,datetime(),'')")));
    QVERIFY(query.exec(QStringLiteral("insert into user_table values('op','33',3,datetime(),'')")));
    adduserdlg = new AddUserDialog(nullptr);
    changepsddlg = new ChangePsdDialog(nullptr);
    changeuserdlg = new ChangeUserDialog(nullptr);
    allocatedlg = new AllocateDialog(nullptr);
    deleteuserdlg = new DeleteUserDialog(nullptr);
}

void TestAccountDialogs::cleanup()
{
    for (QDialog* d : std::initializer_list<QDialog*> { adduserdlg, changepsddlg, changeuserdlg, allocatedlg, deleteuserdlg })
        delete d;
    adduserdlg = nullptr;
    changepsddlg = nullptr;
    changeuserdlg = nullptr;
    allocatedlg = nullptr;
    deleteuserdlg = nullptr;
    delete UserManager::instance;
    toolkit_.reset();
    dir_.reset();
}

void TestAccountDialogs::LogIn(const QString& name, const QString& pw)
{
    if (name.isEmpty())
        return;
    QString message;
    QVERIFY(UserManager::instance->changeUser(name, pw, message));
}

void TestAccountDialogs::addChecksBeforeTheStore_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<int>("row");

    QTest::newRow("no name") << "" << "1" << "1" << 616;
    QTest::newRow("no password") << "new" << "" << "1" << 617;
    QTest::newRow("no repeat") << "new" << "1" << "" << 618;
    QTest::newRow("repeat differs") << "new" << "1" << "2" << 620;
    QTest::newRow("no name and nothing else") << "" << "" << "" << 616;
}

void TestAccountDialogs::addChecksBeforeTheStore()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, repeat);
    QFETCH(int, row);

    LogIn(QStringLiteral("admin"), QStringLiteral("7391"));
    const QStringList before = Accounts();
    adduserdlg->Initialize();
    adduserdlg->nameEdit->setText(name);
    adduserdlg->passwordEdit->setText(password);
    adduserdlg->repeatEdit->setText(repeat);
    adduserdlg->open();
    adduserdlg->okBtnPressed();
    QCOMPARE(adduserdlg->messageLabel->text(), LanStr(row));
    QVERIFY(IsRed(adduserdlg));
    QTest::qWait(600);
    QVERIFY(adduserdlg->isVisible());
    QCOMPARE(Accounts(), before);
}

void TestAccountDialogs::passwordChecksBeforeTheStore_data()
{
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<int>("row");

    QTest::newRow("no old password") << "" << "1" << "1" << 623;
    QTest::newRow("no new password") << "22" << "" << "" << 624;
    QTest::newRow("repeat differs") << "22" << "1" << "2" << 620;
    QTest::newRow("empty repeat") << "22" << "1" << "" << 620;
}

void TestAccountDialogs::passwordChecksBeforeTheStore()
{
    QFETCH(QString, old);
    QFETCH(QString, fresh);
    QFETCH(QString, repeat);
    QFETCH(int, row);

    LogIn(QStringLiteral("tech"), QStringLiteral("22"));
    changepsddlg->Initialize();
    QCOMPARE(changepsddlg->messageLabel->text(), LanStr(626).arg(QStringLiteral("tech")));
    changepsddlg->oldEdit->setText(old);
    changepsddlg->newEdit->setText(fresh);
    changepsddlg->repeatEdit->setText(repeat);
    changepsddlg->confirmBtnPressed();
    QCOMPARE(changepsddlg->messageLabel->text(), LanStr(row));
    QVERIFY(IsRed(changepsddlg));
    QVERIFY(Accounts().contains(QStringLiteral("tech|22|2")));
}

void TestAccountDialogs::loginNeedsAPassword()
{
    changeuserdlg->Initialize();
    QCOMPARE(changeuserdlg->passwordEdit->placeholderText(), LanStr(617));
    changeuserdlg->accountList->setCurrentIndex(0);
    changeuserdlg->okBtnPressed();
    QCOMPARE(changeuserdlg->messageLabel->text(), LanStr(617));
    QVERIFY(IsRed(changeuserdlg));
    QCOMPARE(UserManager::instance->getUserType(), 0);
}

void TestAccountDialogs::storeAnswers_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("user"); // logged in first
    QTest::addColumn<QString>("input"); // what the dialog is given, by dialog
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("row"); // -1: no text
    QTest::addColumn<QString>("account"); // a row of user_table afterwards; "-name": no such account

    QTest::newRow("administrator adds a technician") << "add" << "admin" << "tech2 5 technician" << true << 632
                                                     << "tech2|5|2";
    QTest::newRow("administrator adds an operator") << "add" << "admin" << "op2 5 operator" << true << 632
                                                    << "op2|5|3";
    QTest::newRow("technician adds a technician") << "add" << "tech" << "tech2 5 technician" << false << 630
                                                  << "-tech2";
    QTest::newRow("adding an existing name") << "add" << "admin" << "op 5 operator" << false << 631 << "op|33|3";
    QTest::newRow("logged out, adding") << "add" << "" << "op2 5 operator" << false << 630 << "-op2";
    QTest::newRow("changing the password") << "password" << "op" << "33 44" << true << 637 << "op|44|3";
    QTest::newRow("wrong old password") << "password" << "op" << "34 44" << false << 638 << "op|33|3";
    QTest::newRow("logged out, changing the password") << "password" << "" << "1 2" << false << 640
                                                       << "admin|7391|1";
    QTest::newRow("logging in") << "login" << "" << "tech 22" << true << 628 << "tech|22|2";
    QTest::newRow("wrong password") << "login" << "" << "tech 23" << false << 629 << "tech|22|2";
    QTest::newRow("re-selecting the current account") << "login" << "tech" << "tech 1" << true << -1
                                                      << "tech|22|2";
    QTest::newRow("technician deletes an operator") << "delete" << "tech" << "op" << true << 635 << "-op";
    QTest::newRow("administrator deletes a technician") << "delete" << "admin" << "tech" << true << 635
                                                        << "-tech";
    QTest::newRow("operator, empty list") << "delete" << "op" << "" << false << 636 << "op|33|3";
}

void TestAccountDialogs::storeAnswers()
{
    QFETCH(QString, dialog);
    QFETCH(QString, user);
    QFETCH(QString, input);
    QFETCH(bool, accepted);
    QFETCH(int, row);
    QFETCH(QString, account);

    const QMap<QString, QString> passwords { { "admin", "7391" }, { "tech", "22" }, { "op", "33" } };
    LogIn(user, passwords.value(user));
    const QStringList in = input.split(QLatin1Char(' '));
    AccountDialog* d = nullptr;
    if (dialog == QLatin1String("add")) {
        adduserdlg->Initialize();
        (in[2] == QLatin1String("technician") ? adduserdlg->technicianRadio : adduserdlg->operatorRadio)
            ->setChecked(true);
        adduserdlg->nameEdit->setText(in[0]);
        adduserdlg->passwordEdit->setText(in[1]);
        adduserdlg->repeatEdit->setText(in[1]);
        d = adduserdlg;
    } else if (dialog == QLatin1String("password")) {
        changepsddlg->Initialize();
        changepsddlg->oldEdit->setText(in[0]);
        changepsddlg->newEdit->setText(in[1]);
        changepsddlg->repeatEdit->setText(in[1]);
        d = changepsddlg;
    } else if (dialog == QLatin1String("login")) {
        changeuserdlg->Initialize();
        changeuserdlg->accountList->setCurrentText(in[0]);
        QCOMPARE(changeuserdlg->accountList->currentText(), in[0]);
        changeuserdlg->passwordEdit->setText(in[1]);
        d = changeuserdlg;
    } else {
        deleteuserdlg->Initialize();
        if (!in[0].isEmpty())
            deleteuserdlg->accountList->setCurrentText(in[0]);
        QCOMPARE(deleteuserdlg->accountList->currentText(), in[0]);
        d = deleteuserdlg;
    }
    d->open();
    QSignalSpy finished(d, &QDialog::finished);
    QMetaObject::invokeMethod(d->confirmButton, "pressed");
    QCOMPARE(d->messageLabel->text(), row < 0 ? QString() : LanStr(row));
    QCOMPARE(IsRed(d), !accepted);
    if (accepted) {
        QVERIFY(IsBlue(d));
        QVERIFY(d->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 2000);
        QCOMPARE(d->result(), int(QDialog::Accepted));
    } else {
        QTest::qWait(700);
        QVERIFY(d->isVisible());
        QCOMPARE(finished.size(), 0);
        d->reject();
    }
    if (account.startsWith(QLatin1Char('-'))) {
        for (const QString& a : Accounts())
            QVERIFY2(!a.startsWith(account.mid(1) + QLatin1Char('|')), qPrintable(a));
    } else {
        QVERIFY2(Accounts().contains(account), qPrintable(Accounts().join(QLatin1Char(','))));
    }
}

void TestAccountDialogs::addKeepsTheTypeAndClearsTheFields()
{
    QVERIFY(adduserdlg->technicianRadio->isChecked());
    adduserdlg->Initialize();
    adduserdlg->operatorRadio->setChecked(true);
    adduserdlg->nameEdit->setText(QStringLiteral("a"));
    adduserdlg->passwordEdit->setText(QStringLiteral("b"));
    adduserdlg->repeatEdit->setText(QStringLiteral("c"));
    adduserdlg->okBtnPressed();
    QVERIFY(IsRed(adduserdlg));

    adduserdlg->Initialize();
    QVERIFY(adduserdlg->operatorRadio->isChecked());
    const std::pair<Edit*, int> fields[]
        = { { adduserdlg->nameEdit, 616 }, { adduserdlg->passwordEdit, 617 }, { adduserdlg->repeatEdit, 618 } };
    for (const auto& field : fields) {
        QVERIFY(field.first->text().isEmpty());
        QCOMPARE(field.first->placeholderText(), LanStr(field.second));
    }
    QCOMPARE(adduserdlg->messageLabel->text(), LanStr(619));
    QVERIFY(IsBlue(adduserdlg));
    QCOMPARE(adduserdlg->passwordEdit->echoMode(), QLineEdit::Password);
    QCOMPARE(adduserdlg->repeatEdit->echoMode(), QLineEdit::Password);
}

void TestAccountDialogs::accountLists_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("login");
    QTest::addColumn<QStringList>("deletable");

    const QStringList all { "admin", "tech", "op" };
    QTest::newRow("logged out") << "" << all << all;
    QTest::newRow("administrator") << "admin" << all << QStringList { "tech", "op" };
    QTest::newRow("technician") << "tech" << all << QStringList { "op" };
    QTest::newRow("operator") << "op" << all << QStringList();
}

void TestAccountDialogs::accountLists()
{
    QFETCH(QString, user);
    QFETCH(QStringList, login);
    QFETCH(QStringList, deletable);

    const QMap<QString, QString> passwords { { "admin", "7391" }, { "tech", "22" }, { "op", "33" } };
    LogIn(user, passwords.value(user));
    changeuserdlg->Initialize();
    QCOMPARE(Items(changeuserdlg->accountList), login);
    QCOMPARE(changeuserdlg->accountList->currentIndex(), 0);
    QCOMPARE(changeuserdlg->messageLabel->text(), LanStr(627));
    deleteuserdlg->Initialize();
    QCOMPARE(Items(deleteuserdlg->accountList), deletable);
    QCOMPARE(deleteuserdlg->accountList->currentIndex(), deletable.isEmpty() ? -1 : 0);
    QCOMPARE(deleteuserdlg->messageLabel->text(), LanStr(627));
}

void TestAccountDialogs::permissionBoxes()
{
    QSqlQuery query(QSqlDatabase::database(QLatin1String(UserManager::kConnection)));
    QVERIFY(query.exec(QStringLiteral("update permission_table set optype='1 0 1 0 1 0 1' where name='operator'")));

    allocatedlg->Initialize();
    for (int f = 0; f < kPermissionFlags; ++f) {
        QCOMPARE(allocatedlg->flagBoxes[0][f]->isChecked(), f % 2 == 0);
        QVERIFY(!allocatedlg->flagBoxes[1][f]->isChecked());
        QCOMPARE(allocatedlg->flagBoxes[0][f]->text(), LanStr(AllocateDialog::kFlagRows[f]));
    }
    // Changes abandoned with Cancel are not kept.
    allocatedlg->flagBoxes[0][1]->setChecked(true);
    allocatedlg->flagBoxes[1][0]->setChecked(true);
    allocatedlg->open();
    QMetaObject::invokeMethod(allocatedlg->cancelButton, "pressed");
    QVERIFY(!allocatedlg->isVisible());
    allocatedlg->Initialize();
    QVERIFY(!allocatedlg->flagBoxes[0][1]->isChecked());
    QVERIFY(!allocatedlg->flagBoxes[1][0]->isChecked());

    // All checked: both rows store seven ones.
    for (auto& column : allocatedlg->flagBoxes) {
        for (CheckBox* box : column)
            box->setChecked(true);
    }
    allocatedlg->open();
    QSignalSpy finished(allocatedlg, &QDialog::finished);
    allocatedlg->confirmBtnPressed();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 2000);
    QCOMPARE(allocatedlg->result(), int(QDialog::Accepted));
    QVERIFY(query.exec(QStringLiteral("select optype from permission_table order by name")));
    QStringList rows;
    while (query.next())
        rows << query.value(0).toString();
    QCOMPARE(rows, QStringList({ "1 1 1 1 1 1 1", "1 1 1 1 1 1 1" }));
}

void TestAccountDialogs::messageDialogButtons_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QList<int>>("buttons"); // text rows

    QTest::newRow("confirm") << 0x1 << QList<int> { 121 };
    QTest::newRow("cancel") << 0x100 << QList<int> { 124 };
    QTest::newRow("cancel and log in") << 0x10 << QList<int> { 124, 121 };
    QTest::newRow("confirm and cancel") << 0x101 << QList<int> { 121, 124 };
}

void TestAccountDialogs::messageDialogButtons()
{
    QFETCH(int, flags);
    QFETCH(QList<int>, buttons);

    MessageDialog box(LanStr(639), LanStr(640), flags, nullptr);
    QStringList texts;
    for (QPushButton* b : box.buttons)
        texts << b->text();
    QStringList wanted;
    for (int row : buttons)
        wanted << LanStr(row);
    QCOMPARE(texts, wanted);
    QCOMPARE(box.size(), QSize(500, 400));
    QCOMPARE(box.findChild<QLabel*>(QStringLiteral("message"))->text(), LanStr(640));

    // The log-in button closes the box and opens the login dialog.
    if (flags == 0x10) {
        bool loginShown = false;
        QTimer::singleShot(0, &box, [&] {
            QTimer::singleShot(50, changeuserdlg, [&] {
                loginShown = changeuserdlg->isVisible();
                QCOMPARE(changeuserdlg->messageLabel->text(), LanStr(627));
                changeuserdlg->reject();
            });
            QMetaObject::invokeMethod(box.buttons.last(), "pressed");
        });
        QCOMPARE(box.QDialog::exec(), int(QDialog::Accepted));
        QVERIFY(loginShown);
    }
}

void TestAccountDialogs::hidingForgetsTheFocusedEdit()
{
    changeuserdlg->Initialize();
    changeuserdlg->open();
    gpWin->focusEdit = changeuserdlg->passwordEdit;
    gpNumPad->show();
    changeuserdlg->reject();
    QVERIFY(gpWin->focusEdit == nullptr);
    QVERIFY(!gpNumPad->isVisible());
}

void TestAccountDialogs::cancelAfterSuccessLeavesTheNextUseOpen()
{
    LogIn(QStringLiteral("admin"), QStringLiteral("7391"));
    adduserdlg->Initialize();
    adduserdlg->nameEdit->setText(QStringLiteral("new"));
    adduserdlg->passwordEdit->setText(QStringLiteral("1"));
    adduserdlg->repeatEdit->setText(QStringLiteral("1"));
    adduserdlg->open();
    adduserdlg->okBtnPressed();
    QVERIFY(IsBlue(adduserdlg));
    adduserdlg->reject();

    adduserdlg->Initialize();
    adduserdlg->open();
    QTest::qWait(700);
    QVERIFY(adduserdlg->isVisible());
    adduserdlg->reject();
}

void TestAccountDialogs::titleButtonsFit_data()
{
    // The dialogs have one size on both screen classes.
    QTest::addColumn<int>("language");
    QTest::newRow("Simplified Chinese") << 0;
    QTest::newRow("English") << 1;
    QTest::newRow("Traditional Chinese") << 2;
}

// Cancel and Confirm of every account dialog: both captions in one font,
// each whole inside its button in the font the button draws with.
void TestAccountDialogs::titleButtonsFit()
{
    QFETCH(int, language);
    const int before = gLan;
    gLan = language;
    std::vector<std::unique_ptr<QDialog>> dialogs;
    dialogs.emplace_back(new AddUserDialog(nullptr));
    dialogs.emplace_back(new ChangePsdDialog(nullptr));
    dialogs.emplace_back(new ChangeUserDialog(nullptr));
    dialogs.emplace_back(new AllocateDialog(nullptr));
    dialogs.emplace_back(new DeleteUserDialog(nullptr));
    dialogs.emplace_back(new MessageDialog(QStringLiteral("t"), QStringLiteral("m"), MessageDialog::kLogin, nullptr));
    gLan = before;
    for (const auto& dialog : dialogs) {
        dialog->show();
        QList<QPushButton*> pair;
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->text() == LanStr(121, language) || b->text() == LanStr(124, language))
                pair << b;
        }
        QCOMPARE(pair.size(), 2);
        for (QPushButton* b : pair) {
            const QFontMetrics metrics(b->font());
            QVERIFY2(metrics.horizontalAdvance(b->text()) <= b->contentsRect().width(),
                qPrintable(QStringLiteral("%1 of %2: '%3' needs %4 px at %5 px in %6")
                               .arg(b->objectName(), QLatin1String(dialog->metaObject()->className()), b->text())
                               .arg(metrics.horizontalAdvance(b->text()))
                               .arg(b->font().pixelSize())
                               .arg(b->contentsRect().width())));
        }
        QCOMPARE(pair.at(0)->font().pixelSize(), pair.at(1)->font().pixelSize());
        QCOMPARE(pair.at(0)->font().family(), pair.at(1)->font().family());
        dialog->hide();
    }
}

MONITOR_TEST_MAIN(TestAccountDialogs)
#include "tst_accountdialogs.moc"
