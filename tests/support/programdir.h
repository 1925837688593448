#pragma once
// A fresh temporary program directory for one test: made on construction,
// made the working directory (the system addresses its files as "./..."),
// and removed with everything in it on destruction.
//
// Construction and destruction also return the clocks to real time and the
// command runner to recording: a test freezes or sets the clock after it has
// made its directory.

#include <QString>
#include <QTemporaryDir>

class ProgramDir {
public:
    ProgramDir();
    ~ProgramDir();
    ProgramDir(const ProgramDir&) = delete;
    ProgramDir& operator=(const ProgramDir&) = delete;

    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& relative) const { return dir_.filePath(relative); }

    // The databases as a fresh installation has them, made from the SQL the
    // build uses. Each returns an empty text on success, else what failed.
    QString createParamDb(const QString& relative = QStringLiteral("PARAM.db"));
    QString createSnDb(const QString& relative = QStringLiteral("SN.db"));
    QString createRecordDb(const QString& relative = QStringLiteral("RECORD.db"));
    // PARAM.db, SN.db and RECORD.db, and the default copies the system
    // repairs from (paraGroup/default/PARAM.db and SN.db, RECORDNULL.db).
    QString createDatabases();

    // Writes a file below the program directory, making its folders.
    bool writeFile(const QString& relative, const QByteArray& content);
    QByteArray readFile(const QString& relative) const;

private:
    QTemporaryDir dir_;
    QString previousDir_;
};
