#pragma once
// The account store: the accounts of the monitor and the permission flags of
// the two lower account types, in "UserDataBase.db" of the program
// directory, and the account that is logged in now.
//
// One instance for the process, UserManager::instance, created at its first
// use (the account panel at start-up). Every start begins logged out; a login
// is never stored. The logged-in account is separate from the access level of
// the password boxes: no protected action of the monitor reads it.
//
// Rules: an account may add or delete only accounts of a lower rank (a
// greater type number) than its own, never while logged out. Every logged-in
// account may change its own password. An Administrator may give the service
// password (the master password followed by the local time as "hhMMdd",
// rebuilt for every check from Clock::now()) in place of its own.
//
// Operations that report to the operator put a text-table row in the current
// language into their message. Every write to the database is checked: a
// failed write answers false with row 1080, never the success row.
//
// GUI thread only.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QDateTime;

// The account types; a lower number is a higher rank.
enum UserType {
    UserLogOut = 0, // logged out; also the type of the placeholder "LogOut"
    UserAdministrator = 1,
    UserTechnician = 2,
    UserOperator = 3,
};

constexpr int kPermissionFlags = 7;

class UserManager {
public:
    // The process-wide store; null until its first use.
    static UserManager* instance;
    // Creates the instance when it is missing and returns it.
    static UserManager* Instance();

    UserManager();
    // Closes the connection and removes it; only tests end the store.
    ~UserManager();
    UserManager(const UserManager&) = delete;
    UserManager& operator=(const UserManager&) = delete;

    // Opens the database (a damaged file is set aside and replaced by the
    // default copy "UserDataBaseNULL.db"), creates missing tables with their
    // default rows and logs out.
    void connectDatabase();
    void closeDatabase();

    // Logs in as, or switches to, the account name. Re-selecting the current
    // account succeeds at once and leaves message as it was.
    bool changeUser(const QString& name, const QString& password, QString& message);
    bool addUser(int type, const QString& name, const QString& password, QString& message);
    bool deleteUser(const QString& name, QString& message);
    // Changes the password of the current account. While logged out (no
    // row) it fails and leaves message as it was.
    bool changeUserPassword(const QString& oldPassword, const QString& newPassword, QString& message);
    void LogOut();

    int getUserType() const { return userType; }
    QString getUserName() const { return userName; }
    bool CanAllocate() const { return userType == UserAdministrator; }

    // Appends every account, "LogOut" included, in the store's order.
    void getAllUsersName(QStringList& names, QList<int>& types);
    // Reads the flags of Technician accounts (selector 1) or of Operator
    // accounts (any other selector); a missing row leaves flags unchanged.
    void getallPermission(int* flags, int selector);
    // Writes both permission rows in one transaction; false when that failed.
    bool RecordPermission(const int* technician, const int* operatorFlags);
    // Tests a flag for the current account; asks to log in while logged out.
    // No screen calls it: the flags guard no action.
    bool CheckPermission(int index);

    // The service password at a time: master password + "hhMMdd".
    static QString ServicePassword(const QDateTime& at);

    static constexpr const char* kConnection = "sql_user_database_connection";
    static constexpr const char* kFile = "UserDataBase.db";
    static constexpr const char* kDefaultFile = "UserDataBaseNULL.db";
    static constexpr const char* kMasterPassword = "7391";
    // The message of a failed write.
    static constexpr int kWriteFailedRow = 1080;

private:
    void RepairDamagedFile();
    void CreateMissingTables();
    // The permission row name of a selector.
    static QString PermissionRow(int selector);
    // Parses up to seven blank-separated integers into flags.
    static bool ParseFlags(const QString& text, int* flags);
    bool ReadFlags(const QString& row, int* flags);

    int userType = UserLogOut;
    QString userName = QStringLiteral(" ");
    QSqlDatabase db;
};
