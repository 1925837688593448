#include "accounts/usermanager.h"

#include "accounts/messagedialog.h"
#include "app/lanstr.h"
#include "inspection/startupdatabase.h"
#include "platform/clock.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <glog/logging.h>

UserManager* UserManager::instance = nullptr;

namespace {

const char* const kTechnicianRow = "operator";
const char* const kOperatorRow = "LimitUser";

void LogFailure(const char* what, const QSqlQuery& query)
{
    const QString error = query.lastError().text();
    LOG(ERROR) << "accounts: " << what << " failed: " << error.toStdString();
    qWarning() << "accounts:" << what << "failed:" << error;
}

} // namespace

UserManager* UserManager::Instance()
{
    if (instance == nullptr)
        instance = new UserManager;
    return instance;
}

UserManager::UserManager()
{
    connectDatabase();
}

UserManager::~UserManager()
{
    closeDatabase();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QLatin1String(kConnection));
    if (instance == this)
        instance = nullptr;
}

QString UserManager::ServicePassword(const QDateTime& at)
{
    return QLatin1String(kMasterPassword) + at.toString(QStringLiteral("hhMMdd"));
}

void UserManager::RepairDamagedFile()
{
    const QString file = QLatin1String(kFile);
    if (!QFile::exists(file) || DatabaseIsSound(file, QString()))
        return;
    // The damaged file is kept beside for a look later, under a dated name
    // of its own (a later damage never replaces it), with any journal left
    // beside it; the default copy takes its place. Without a default copy
    // the tables are made afresh.
    bool copied = false;
    const QString aside = RestoreDatabase(file, QLatin1String(kDefaultFile), Clock::now(), &copied);
    const bool kept = !aside.isEmpty();
    if (copied)
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    LOG(ERROR) << "accounts: " << kFile << " is damaged; " << (kept ? "kept as " + aside.toStdString() : "removed")
               << (copied ? ", replaced by " : ", no default copy ") << kDefaultFile;
    qWarning() << "accounts:" << kFile << "is damaged and was" << (copied ? "replaced by its default copy" : "removed");
}

void UserManager::connectDatabase()
{
    RepairDamagedFile();
    if (QSqlDatabase::contains(QLatin1String(kConnection)))
        db = QSqlDatabase::database(QLatin1String(kConnection), false);
    else
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kConnection));
    db.setDatabaseName(QLatin1String(kFile));
    db.setUserName(QStringLiteral("KOL"));
    db.setPassword(QStringLiteral("KOL604215"));
    if (!db.open()) {
        LOG(ERROR) << "accounts: cannot open " << kFile << ": " << db.lastError().text().toStdString();
        qWarning() << "accounts: cannot open" << kFile << db.lastError().text();
    } else {
        CreateMissingTables();
    }
    LogOut();
}

void UserManager::CreateMissingTables()
{
    const QStringList tables = db.tables();
    struct Table {
        const char* name;
        QList<const char*> statements;
    };
    const Table wanted[] = {
        { "user_table",
            { "create table user_table(name varchar(32) primary key,password varchar(32),usertype int,"
              "createtime datetime,psdforsuper varchar(32))",
                "insert into user_table values('admin','7391',1,datetime(),'7391')",
                "insert into user_table values('LogOut','',0,datetime(),'')" } },
        { "permission_table",
            { "create table permission_table(name varchar(32)primary key,optype char)",
                "insert into permission_table values('operator','0 0 0 0 0 0 0')",
                "insert into permission_table values('LimitUser','0 0 0 0 0 0 0')" } },
    };
    for (const Table& table : wanted) {
        if (tables.contains(QLatin1String(table.name)))
            continue;
        // A table and its default rows go in together or not at all.
        db.transaction();
        bool ok = true;
        for (const char* statement : table.statements) {
            QSqlQuery query(db);
            if (!query.exec(QLatin1String(statement))) {
                LogFailure(statement, query);
                ok = false;
                break;
            }
        }
        if (ok)
            ok = db.commit();
        if (!ok) {
            db.rollback();
            LOG(ERROR) << "accounts: table " << table.name << " could not be created";
        }
    }
}

void UserManager::closeDatabase()
{
    if (db.isOpen())
        db.close();
}

void UserManager::LogOut()
{
    userType = UserLogOut;
    userName = QStringLiteral(" ");
}

bool UserManager::changeUser(const QString& name, const QString& password, QString& message)
{
    if (name == userName)
        return true;
    const QString service = ServicePassword(Clock::now());

    QSqlQuery query(db);
    query.prepare(QStringLiteral("select usertype from user_table where name=:name"));
    query.bindValue(QStringLiteral(":name"), name);
    bool found = query.exec() && query.next() && query.value(0).toInt() == UserAdministrator
        && password == service;
    if (!found) {
        query.prepare(QStringLiteral("select usertype from user_table where name=:name and password=:password"));
        query.bindValue(QStringLiteral(":name"), name);
        query.bindValue(QStringLiteral(":password"), password);
        found = query.exec() && query.next();
    }
    if (!found) {
        message = LanStr(629);
        return false;
    }
    userName = name;
    userType = query.value(0).toInt();
    message = LanStr(628);
    return true;
}

bool UserManager::addUser(int type, const QString& name, const QString& password, QString& message)
{
    // Logged out, nobody may add an account.
    if (userType == UserLogOut || userType >= type) {
        message = LanStr(630);
        return false;
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select * from user_table where name=:name"));
    query.bindValue(QStringLiteral(":name"), name);
    if (!query.exec()) {
        LogFailure("looking up an account", query);
        message = LanStr(kWriteFailedRow);
        return false;
    }
    if (query.next()) {
        message = LanStr(631);
        return false;
    }
    query.finish();
    query.prepare(QStringLiteral("insert into user_table values(:name,:password,:type,datetime(),'')"));
    query.bindValue(QStringLiteral(":name"), name);
    query.bindValue(QStringLiteral(":password"), password);
    query.bindValue(QStringLiteral(":type"), type);
    if (!query.exec()) {
        LogFailure("adding an account", query);
        message = LanStr(kWriteFailedRow);
        return false;
    }
    message = LanStr(632);
    return true;
}

bool UserManager::deleteUser(const QString& name, QString& message)
{
    if (name == userName) {
        message = LanStr(633);
        return false;
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select usertype from user_table where name=:name"));
    query.bindValue(QStringLiteral(":name"), name);
    if (!query.exec() || !query.next()) {
        message = LanStr(636);
        return false;
    }
    const int type = query.value(0).toInt();
    query.finish();
    // Logged out, nobody may delete an account.
    if (userType == UserLogOut || userType >= type) {
        message = LanStr(634);
        return false;
    }
    query.prepare(QStringLiteral("delete from user_table where name = :name"));
    query.bindValue(QStringLiteral(":name"), name);
    if (!query.exec() || query.numRowsAffected() != 1) {
        LogFailure("deleting an account", query);
        message = LanStr(kWriteFailedRow);
        return false;
    }
    message = LanStr(635);
    return true;
}

bool UserManager::changeUserPassword(const QString& oldPassword, const QString& newPassword, QString& message)
{
    const QString service = ServicePassword(Clock::now());
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select password from user_table where name=:name"));
    query.bindValue(QStringLiteral(":name"), userName);
    if (!query.exec() || !query.next())
        return false;
    const QString stored = query.value(0).toString();
    query.finish();
    if (oldPassword != stored && !(userType == UserAdministrator && oldPassword == service)) {
        message = LanStr(638);
        return false;
    }
    query.prepare(QStringLiteral("update user_table set password=:password where name=:name"));
    query.bindValue(QStringLiteral(":password"), newPassword);
    query.bindValue(QStringLiteral(":name"), userName);
    if (!query.exec() || query.numRowsAffected() != 1) {
        LogFailure("changing a password", query);
        message = LanStr(kWriteFailedRow);
        return false;
    }
    message = LanStr(637);
    return true;
}

void UserManager::getAllUsersName(QStringList& names, QList<int>& types)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select name,usertype from user_table"))) {
        LogFailure("listing the accounts", query);
        return;
    }
    while (query.next()) {
        names << query.value(0).toString();
        types << query.value(1).toInt();
    }
}

QString UserManager::PermissionRow(int selector)
{
    return QLatin1String(selector == 1 ? kTechnicianRow : kOperatorRow);
}

bool UserManager::ParseFlags(const QString& text, int* flags)
{
    if (text.isEmpty())
        return false;
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (int i = 0; i < kPermissionFlags && i < parts.size(); ++i)
        flags[i] = parts.at(i).toInt();
    return true;
}

bool UserManager::ReadFlags(const QString& row, int* flags)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("select optype from permission_table where name=:name"));
    query.bindValue(QStringLiteral(":name"), row);
    if (!query.exec() || !query.next())
        return false;
    return ParseFlags(query.value(0).toString(), flags);
}

void UserManager::getallPermission(int* flags, int selector)
{
    ReadFlags(PermissionRow(selector), flags);
}

bool UserManager::RecordPermission(const int* technician, const int* operatorFlags)
{
    if (!db.transaction()) {
        qWarning() << "accounts: no transaction for the permissions:" << db.lastError().text();
        return false;
    }
    bool ok = true;
    for (int selector : { 1, 2 }) {
        const int* flags = selector == 1 ? technician : operatorFlags;
        QStringList values;
        for (int i = 0; i < kPermissionFlags; ++i)
            values << QString::number(flags[i]);
        const QString row = PermissionRow(selector);
        QSqlQuery query(db);
        query.prepare(QStringLiteral("update permission_table set optype=:optype where name=:name"));
        query.bindValue(QStringLiteral(":optype"), values.join(QLatin1Char(' ')));
        query.bindValue(QStringLiteral(":name"), row);
        ok = query.exec();
        // A row that went missing is put back rather than the flags lost.
        if (ok && query.numRowsAffected() == 0) {
            query.prepare(QStringLiteral("insert into permission_table values(:name,:optype)"));
            query.bindValue(QStringLiteral(":name"), row);
            query.bindValue(QStringLiteral(":optype"), values.join(QLatin1Char(' ')));
            ok = query.exec();
        }
        if (!ok) {
            LogFailure("writing the permissions", query);
            break;
        }
    }
    if (ok)
        ok = db.commit();
    if (!ok)
        db.rollback();
    return ok;
}

bool UserManager::CheckPermission(int index)
{
    if (userType == UserLogOut) {
        MessageDialog box(LanStr(639), LanStr(640), MessageDialog::kCancel | MessageDialog::kLogin, nullptr);
        box.exec();
        return false;
    }
    if (userType == UserAdministrator)
        return true;
    int flags[kPermissionFlags] = {};
    if (!ReadFlags(PermissionRow(userType == UserTechnician ? 1 : 2), flags))
        return false;
    if (index < 0 || index >= kPermissionFlags || flags[index] == 0) {
        MessageDialog box(LanStr(639), LanStr(641), MessageDialog::kConfirm, nullptr);
        box.exec();
        return false;
    }
    return true;
}
