// The account store on UserDataBase.db: the rows of a fresh database (made by
// the store and made from the SQL of the build), logging in with the clock
// set, who may add and delete whom, changing the password, operator text
// stored as typed, the permission rows, writes that fail, and a damaged or
// incomplete database at start.

#include "support/programdir.h"
#include "support/testmain.h"

#include "accounts/usermanager.h"
#include "app/lanstr.h"
#include "platform/clock.h"
#include "tools/dbtools/sqlscript.h"
#include "widgets/modalscript.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// The service password's time in the tests: 14:00 on 5 March.
const QDateTime kNow(QDate(2026, 3, 5), QTime(14, 20, 0));

// A connection of the test's own on the store's file.
class Peek {
public:
    Peek()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        db.setDatabaseName(QStringLiteral("UserDataBase.db"));
        db.open();
    }
    ~Peek() { QSqlDatabase::removeDatabase(QStringLiteral("peek")); }

    static QStringList Rows(const QString& sql)
    {
        QStringList rows;
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("peek")));
        if (!query.exec(sql))
            return { QStringLiteral("error") };
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < query.record().count(); ++i)
                fields << query.value(i).toString();
            rows << fields.join(QLatin1Char('|'));
        }
        return rows;
    }
    static bool Exec(const QString& sql)
    {
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("peek")));
        return query.exec(sql);
    }
};

QStringList Accounts()
{
    Peek peek;
    return Peek::Rows(QStringLiteral("select name,password,usertype from user_table order by name"));
}

QStringList Permissions()
{
    Peek peek;
    return Peek::Rows(QStringLiteral("select name,optype from permission_table order by name"));
}

bool ExecOnFile(const QString& sql)
{
    Peek peek;
    return Peek::Exec(sql);
}

} // namespace

class TestUserManager : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void freshDatabase_data();
    void freshDatabase();
    void login_data();
    void login();
    void addAndDelete_data();
    void addAndDelete();
    void namesAndRules_data();
    void namesAndRules();
    void changePassword_data();
    void changePassword();
    void operatorTextStoredAsTyped_data();
    void operatorTextStoredAsTyped();
    void permissions_data();
    void permissions();
    void failedWritesAreReported_data();
    void failedWritesAreReported();
    void damagedDatabaseIsReplaced_data();
    void damagedDatabaseIsReplaced();
    void missingTableIsAdded();
    void checkPermission_data();
    void checkPermission();

private:
    // A store on a database with a Technician "tech" (password "22") and an
    // Operator "op" (password "33") besides the defaults, logged in as the
    // account of type `type` (0: logged out).
    UserManager* StoreLoggedIn(int type);

    std::unique_ptr<ProgramDir> dir_;
};

void TestUserManager::init()
{
    InitLanStr();
    gLan = 1;
    dir_ = std::make_unique<ProgramDir>();
    QVERIFY(dir_->isValid());
    Clock::setNow(kNow);
    ModalScript::instance().setScripted(true);
    ModalScript::instance().clear();
}

void TestUserManager::cleanup()
{
    delete UserManager::instance;
    QVERIFY(UserManager::instance == nullptr);
    ModalScript::instance().clear();
    ModalScript::instance().setScripted(false);
    dir_.reset();
}

UserManager* TestUserManager::StoreLoggedIn(int type)
{
    UserManager* store = UserManager::Instance();
    QString message;
    ExecOnFile(QStringLiteral("insert into user_table values('tech','22',2,datetime(),'')"));
    ExecOnFile(QStringLiteral("insert into user_table values('op','33',3,datetime(),'')"));
    const char* names[] = { "", "admin", "tech", "op" };
    const char* passwords[] = { "", "7391", "22", "33" };
    if (type > 0 && !store->changeUser(QLatin1String(names[type]), QLatin1String(passwords[type]), message))
        return nullptr;
    return store;
}

void TestUserManager::freshDatabase_data()
{
    QTest::addColumn<bool>("fromSql");
    QTest::newRow("made by the store") << false;
    QTest::newRow("made from the build's SQL") << true;
}

void TestUserManager::freshDatabase()
{
    QFETCH(bool, fromSql);
    if (fromSql)
        QCOMPARE(MakeDatabase(dir_->filePath(QStringLiteral("UserDataBase.db")),
                     QStringLiteral(MONITOR_SOURCE_DIR "/sql/UserDataBase.sql")),
            QString());
    UserManager* store = UserManager::Instance();
    QCOMPARE(store->getUserType(), 0);
    QCOMPARE(store->getUserName(), QStringLiteral(" "));
    QCOMPARE(Accounts(), QStringList({ "LogOut||0", "admin|7391|1" }));
    QCOMPARE(Permissions(), QStringList({ "LimitUser|0 0 0 0 0 0 0", "operator|0 0 0 0 0 0 0" }));
    {
        Peek peek;
        QCOMPARE(Peek::Rows(QStringLiteral("select psdforsuper from user_table where name='admin'")),
            QStringList { "7391" });
        QCOMPARE(Peek::Rows(QStringLiteral("select count(*) from user_table where createtime is null")),
            QStringList { "0" });
    }
    QStringList names;
    QList<int> types;
    store->getAllUsersName(names, types);
    QCOMPARE(names.size(), 2);
    QCOMPARE(types.size(), 2);
    QVERIFY(names.contains(QStringLiteral("LogOut")));
}

void TestUserManager::login_data()
{
    QTest::addColumn<QString>("before"); // account logged in first, empty: none
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("type"); // the current type afterwards
    QTest::addColumn<int>("row"); // the message row; -1: left as it was

    QTest::newRow("admin, master password") << "" << "admin" << "7391" << true << 1 << 628;
    QTest::newRow("admin, service password now") << "" << "admin" << "7391140305" << true << 1 << 628;
    QTest::newRow("admin, service password of an hour ago")
        << "" << "admin" << "7391130305" << false << 0 << 629;
    QTest::newRow("admin, service password of another day")
        << "" << "admin" << "7391140306" << false << 0 << 629;
    QTest::newRow("admin, wrong password") << "" << "admin" << "7392" << false << 0 << 629;
    QTest::newRow("technician, own password") << "" << "tech" << "22" << true << 2 << 628;
    QTest::newRow("technician, service password") << "" << "tech" << "7391140305" << false << 0 << 629;
    QTest::newRow("operator, service password") << "" << "op" << "7391140305" << false << 0 << 629;
    QTest::newRow("unknown name, service password")
        << "" << "nobody" << "7391140305" << false << 0 << 629;
    QTest::newRow("unknown name, empty password") << "" << "nobody" << "" << false << 0 << 629;
    QTest::newRow("re-selecting the current account") << "tech" << "tech" << "" << true << 2 << -1;
    QTest::newRow("a failed switch keeps the current account")
        << "tech" << "admin" << "1" << false << 2 << 629;
    QTest::newRow("switching from technician to operator") << "tech" << "op" << "33" << true << 3 << 628;
}

void TestUserManager::login()
{
    QFETCH(QString, before);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, ok);
    QFETCH(int, type);
    QFETCH(int, row);

    UserManager* store = StoreLoggedIn(0);
    QVERIFY(store);
    QString message;
    if (!before.isEmpty())
        QVERIFY(store->changeUser(before, QStringLiteral("22"), message));
    message = QStringLiteral("unchanged");
    QCOMPARE(store->changeUser(name, password, message), ok);
    QCOMPARE(store->getUserType(), type);
    QCOMPARE(message, row < 0 ? QStringLiteral("unchanged") : LanStr(row));
    if (ok)
        QCOMPARE(store->getUserName(), name);
    QCOMPARE(store->CanAllocate(), type == 1);
}

void TestUserManager::addAndDelete_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("addRow");
    QTest::addColumn<int>("deleteRow");

    // Rows 632/635: added/deleted; 630/634: no permission.
    for (int current = 0; current <= 3; ++current) {
        for (int target = 1; target <= 3; ++target) {
            const bool allowed = current != 0 && target > current;
            QTest::addRow("type %d, target type %d", current, target)
                << current << target << (allowed ? 632 : 630) << (allowed ? 635 : 634);
        }
    }
}

void TestUserManager::addAndDelete()
{
    QFETCH(int, current);
    QFETCH(int, target);
    QFETCH(int, addRow);
    QFETCH(int, deleteRow);

    UserManager* store = StoreLoggedIn(current);
    QVERIFY(store);
    QString message;
    QCOMPARE(store->addUser(target, QStringLiteral("new"), QStringLiteral("9"), message), addRow == 632);
    QCOMPARE(message, LanStr(addRow));
    QCOMPARE(Accounts().contains(QStringLiteral("new|9|%1").arg(target)), addRow == 632);

    QVERIFY(ExecOnFile(QStringLiteral("insert into user_table values('victim','5',%1,datetime(),'')").arg(target)));
    QCOMPARE(store->deleteUser(QStringLiteral("victim"), message), deleteRow == 635);
    QCOMPARE(message, LanStr(deleteRow));
    QCOMPARE(Accounts().contains(QStringLiteral("victim|5|%1").arg(target)), deleteRow != 635);
}

void TestUserManager::namesAndRules_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("action"); // add or delete
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("row");

    QTest::newRow("adding an existing name") << 1 << "add" << "tech" << false << 631;
    QTest::newRow("adding is case-sensitive") << 1 << "add" << "Admin" << true << 632;
    QTest::newRow("adding the placeholder's name") << 1 << "add" << "LogOut" << false << 631;
    QTest::newRow("deleting oneself") << 1 << "delete" << "admin" << false << 633;
    QTest::newRow("deleting an unknown name") << 1 << "delete" << "nobody" << false << 636;
    QTest::newRow("deleting with an empty name") << 1 << "delete" << "" << false << 636;
    QTest::newRow("technician deletes an operator") << 2 << "delete" << "op" << true << 635;
    QTest::newRow("technician deletes the administrator") << 2 << "delete" << "admin" << false << 634;
    QTest::newRow("administrator deletes the placeholder") << 1 << "delete" << "LogOut" << false << 634;
}

void TestUserManager::namesAndRules()
{
    QFETCH(int, current);
    QFETCH(QString, action);
    QFETCH(QString, name);
    QFETCH(bool, ok);
    QFETCH(int, row);

    UserManager* store = StoreLoggedIn(current);
    QVERIFY(store);
    const int before = Accounts().size();
    QString message;
    if (action == QLatin1String("add"))
        QCOMPARE(store->addUser(UserOperator, name, QStringLiteral("1"), message), ok);
    else
        QCOMPARE(store->deleteUser(name, message), ok);
    QCOMPARE(message, LanStr(row));
    QCOMPARE(Accounts().size(), before + (ok ? (action == QLatin1String("add") ? 1 : -1) : 0));
}

void TestUserManager::changePassword_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("old");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("row"); // -1: message left as it was
    QTest::addColumn<QString>("stored"); // the current account's password afterwards

    QTest::newRow("logged out") << 0 << "" << false << -1 << "";
    QTest::newRow("technician, right old password") << 2 << "22" << true << 637 << "new";
    QTest::newRow("technician, wrong old password") << 2 << "23" << false << 638 << "22";
    QTest::newRow("technician, service password") << 2 << "7391140305" << false << 638 << "22";
    QTest::newRow("operator, right old password") << 3 << "33" << true << 637 << "new";
    QTest::newRow("administrator, service password") << 1 << "7391140305" << true << 637 << "new";
    QTest::newRow("administrator, old service password") << 1 << "7391130305" << false << 638 << "7391";
}

void TestUserManager::changePassword()
{
    QFETCH(int, current);
    QFETCH(QString, old);
    QFETCH(bool, ok);
    QFETCH(int, row);
    QFETCH(QString, stored);

    UserManager* store = StoreLoggedIn(current);
    QVERIFY(store);
    QString message = QStringLiteral("unchanged");
    QCOMPARE(store->changeUserPassword(old, QStringLiteral("new"), message), ok);
    QCOMPARE(message, row < 0 ? QStringLiteral("unchanged") : LanStr(row));
    if (current > 0) {
        Peek peek;
        QCOMPARE(Peek::Rows(QStringLiteral("select password from user_table where name='%1'")
                                .arg(store->getUserName())),
            QStringList { stored });
    }
    // The other accounts keep theirs.
    QVERIFY(Accounts().contains(QStringLiteral("LogOut||0")));
}

void TestUserManager::operatorTextStoredAsTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");

    QTest::newRow("quotes") << "o'brien\"" << "pa'ss";
    QTest::newRow("SQL in the name") << "x','1',1,datetime(),'')--" << "1";
    QTest::newRow("numbered placeholders") << "%1%2" << "%1";
    QTest::newRow("Chinese") << "操作员甲" << "密码一";
    QTest::newRow("blanks") << " two  blanks " << " ";
}

void TestUserManager::operatorTextStoredAsTyped()
{
    QFETCH(QString, name);
    QFETCH(QString, password);

    UserManager* store = StoreLoggedIn(1);
    QVERIFY(store);
    QString message;
    QVERIFY(store->addUser(UserOperator, name, password, message));
    QVERIFY(Accounts().contains(name + QLatin1Char('|') + password + QStringLiteral("|3")));
    QCOMPARE(Accounts().size(), 5);

    QVERIFY(store->changeUser(name, password, message));
    QCOMPARE(store->getUserName(), name);
    QCOMPARE(store->getUserType(), 3);
    QVERIFY(store->changeUserPassword(password, password + QStringLiteral("'2"), message));
    QVERIFY(Accounts().contains(name + QLatin1Char('|') + password + QStringLiteral("'2|3")));

    QVERIFY(store->changeUser(QStringLiteral("admin"), QStringLiteral("7391"), message));
    QVERIFY(store->deleteUser(name, message));
    QCOMPARE(Accounts().size(), 4);
}

void TestUserManager::permissions_data()
{
    QTest::addColumn<QString>("stored"); // the "operator" row's text
    QTest::addColumn<QList<int>>("read"); // read into zeroed flags

    QTest::newRow("alternating from 1") << "1 0 1 0 1 0 1" << QList<int> { 1, 0, 1, 0, 1, 0, 1 };
    QTest::newRow("all off") << "0 0 0 0 0 0 0" << QList<int> { 0, 0, 0, 0, 0, 0, 0 };
    QTest::newRow("other white space") << " 1\t1  0 0 0 0 1" << QList<int> { 1, 1, 0, 0, 0, 0, 1 };
    QTest::newRow("short text") << "1 1" << QList<int> { 1, 1, 0, 0, 0, 0, 0 };
    QTest::newRow("empty text") << "" << QList<int> { 0, 0, 0, 0, 0, 0, 0 };
}

void TestUserManager::permissions()
{
    QFETCH(QString, stored);
    QFETCH(QList<int>, read);

    UserManager* store = UserManager::Instance();
    QVERIFY(ExecOnFile(QStringLiteral("update permission_table set optype='%1' where name='operator'").arg(stored)));
    int flags[kPermissionFlags] = {};
    store->getallPermission(flags, 1);
    QCOMPARE(QList<int>(flags, flags + kPermissionFlags), read);
    int other[kPermissionFlags] = { 5, 5, 5, 5, 5, 5, 5 };
    store->getallPermission(other, 2);
    QCOMPARE(QList<int>(other, other + kPermissionFlags), QList<int>(kPermissionFlags, 0));

    const int ones[kPermissionFlags] = { 1, 1, 1, 1, 1, 1, 1 };
    const int mixed[kPermissionFlags] = { 0, 1, 0, 0, 1, 1, 0 };
    QVERIFY(store->RecordPermission(ones, mixed));
    QCOMPARE(Permissions(), QStringList({ "LimitUser|0 1 0 0 1 1 0", "operator|1 1 1 1 1 1 1" }));

    // A row that went missing is written again, not lost.
    QVERIFY(ExecOnFile(QStringLiteral("delete from permission_table where name='LimitUser'")));
    QVERIFY(store->RecordPermission(mixed, ones));
    QCOMPARE(Permissions(), QStringList({ "LimitUser|1 1 1 1 1 1 1", "operator|0 1 0 0 1 1 0" }));
}

void TestUserManager::failedWritesAreReported_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("adding") << "add";
    QTest::newRow("deleting") << "delete";
    QTest::newRow("changing the password") << "password";
    QTest::newRow("storing the permissions") << "permissions";
}

void TestUserManager::failedWritesAreReported()
{
    QFETCH(QString, action);

    UserManager* store = StoreLoggedIn(1);
    QVERIFY(store);
    // The database refuses every change from now on.
    for (const char* trigger :
        { "create trigger a before insert on user_table begin select raise(abort,'refused'); end",
            "create trigger b before delete on user_table begin select raise(abort,'refused'); end",
            "create trigger c before update on user_table begin select raise(abort,'refused'); end",
            "create trigger d before update on permission_table begin select raise(abort,'refused'); end",
            "create trigger e before insert on permission_table begin select raise(abort,'refused'); end" })
        QVERIFY(ExecOnFile(QLatin1String(trigger)));
    // The first permission row would be written before the second fails.
    QVERIFY(ExecOnFile(QStringLiteral("drop trigger d")));
    QVERIFY(ExecOnFile(QStringLiteral("create trigger d before update on permission_table when "
                                      "old.name='LimitUser' begin select raise(abort,'refused'); end")));
    const QStringList accounts = Accounts();
    const QStringList permissions = Permissions();

    QString message;
    bool ok = true;
    if (action == QLatin1String("add")) {
        ok = store->addUser(UserOperator, QStringLiteral("new"), QStringLiteral("1"), message);
    } else if (action == QLatin1String("delete")) {
        ok = store->deleteUser(QStringLiteral("op"), message);
    } else if (action == QLatin1String("password")) {
        ok = store->changeUserPassword(QStringLiteral("7391"), QStringLiteral("1"), message);
    } else {
        const int ones[kPermissionFlags] = { 1, 1, 1, 1, 1, 1, 1 };
        ok = store->RecordPermission(ones, ones);
    }
    QVERIFY(!ok);
    if (action != QLatin1String("permissions"))
        QCOMPARE(message, LanStr(1080));
    QCOMPARE(Accounts(), accounts);
    QCOMPARE(Permissions(), permissions);
}

// Two damaged files in a row, the second `later` seconds after the first:
// each is kept under a name of its own.
void TestUserManager::damagedDatabaseIsReplaced_data()
{
    QTest::addColumn<bool>("defaultCopy");
    QTest::addColumn<int>("later");
    QTest::addColumn<QStringList>("kept");

    const QStringList nextDay { QStringLiteral("UserDataBase-damaged-2026-03-05_14.20.00.db"),
        QStringLiteral("UserDataBase-damaged-2026-03-06_14.20.00.db") };
    QTest::newRow("with the default copy") << true << 86400 << nextDay;
    QTest::newRow("without a default copy") << false << 86400 << nextDay;
    QTest::newRow("twice in the same second") << true << 0
                                              << QStringList { QStringLiteral("UserDataBase-damaged-2026-03-05_14.20.00-2.db"),
                                                     QStringLiteral("UserDataBase-damaged-2026-03-05_14.20.00.db") };
}

void TestUserManager::damagedDatabaseIsReplaced()
{
    QFETCH(bool, defaultCopy);
    QFETCH(int, later);
    QFETCH(QStringList, kept);

    if (defaultCopy)
        QCOMPARE(MakeDatabase(dir_->filePath(QStringLiteral("UserDataBaseNULL.db")),
                     QStringLiteral(MONITOR_SOURCE_DIR "/sql/UserDataBase.sql")),
            QString());
    const QByteArray garbage[] = { QByteArray(4096, 'x'), QByteArray(4096, 'y') };
    for (int round = 0; round < 2; ++round) {
        delete UserManager::instance;
        Clock::setNow(kNow.addSecs(round * later));
        QVERIFY(dir_->writeFile(QStringLiteral("UserDataBase.db"), garbage[round]));

        UserManager* store = UserManager::Instance();
        QString message;
        QVERIFY(store->changeUser(QStringLiteral("admin"), QStringLiteral("7391"), message));
        QCOMPARE(Accounts(), QStringList({ "LogOut||0", "admin|7391|1" }));
        QCOMPARE(Permissions().size(), 2);
    }
    // What was there each time is kept aside.
    QCOMPARE(QDir().entryList({ QStringLiteral("UserDataBase-damaged-*") }, QDir::Files, QDir::Name), kept);
    const int first = later == 0 ? 1 : 0;
    QCOMPARE(dir_->readFile(kept.at(first)), garbage[0]);
    QCOMPARE(dir_->readFile(kept.at(1 - first)), garbage[1]);
}

void TestUserManager::missingTableIsAdded()
{
    {
        UserManager* store = StoreLoggedIn(0);
        QVERIFY(store);
        delete store;
    }
    QVERIFY(ExecOnFile(QStringLiteral("drop table permission_table")));
    UserManager::Instance();
    QCOMPARE(Permissions(), QStringList({ "LimitUser|0 0 0 0 0 0 0", "operator|0 0 0 0 0 0 0" }));
    // The accounts stay as they were.
    QCOMPARE(Accounts().size(), 4);
    QVERIFY(QDir().entryList({ QStringLiteral("UserDataBase-damaged-*") }, QDir::Files).isEmpty());
}

void TestUserManager::checkPermission_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<int>>("shown");

    QTest::newRow("logged out") << 0 << 0 << false << QList<int> { 640 };
    QTest::newRow("administrator") << 1 << 1 << true << QList<int>();
    QTest::newRow("technician, flag set") << 2 << 0 << true << QList<int>();
    QTest::newRow("technician, flag not set") << 2 << 1 << false << QList<int> { 641 };
    QTest::newRow("operator, flag set") << 3 << 1 << true << QList<int>();
    QTest::newRow("operator, flag not set") << 3 << 0 << false << QList<int> { 641 };
}

void TestUserManager::checkPermission()
{
    QFETCH(int, current);
    QFETCH(int, index);
    QFETCH(bool, ok);
    QFETCH(QList<int>, shown);

    UserManager* store = StoreLoggedIn(current);
    QVERIFY(store);
    const int technician[kPermissionFlags] = { 1, 0, 0, 0, 0, 0, 0 };
    const int operatorFlags[kPermissionFlags] = { 0, 1, 0, 0, 0, 0, 0 };
    QVERIFY(store->RecordPermission(technician, operatorFlags));
    // The log-in question is answered Cancel.
    ModalScript::instance().queueAnswer(0);
    QCOMPARE(store->CheckPermission(index), ok);
    QCOMPARE(ModalScript::instance().shownRows(), shown);
}

MONITOR_TEST_MAIN(TestUserManager)
#include "tst_usermanager.moc"
