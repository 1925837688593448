#pragma once
// The debug log: one text file per run in "RECORD/LOG" below the program
// directory, into which every Qt message of the process is written while the
// system parameter use_log is set.

#include <QObject>
#include <QString>
#include <QtGlobal>

class LogManager : public QObject {
    Q_OBJECT
public:
    // Names this run's file, creates the folder, installs the message handler
    // and removes the oldest file when 50 or more are kept.
    explicit LogManager(QObject* parent = nullptr,
                        const QString& programDir = QString());

    // The process-wide Qt message handler. Any thread may call it.
    static void outputMessage(QtMsgType type, const char* msg);
    // Closes the file for good: later messages are not written (Qt's go to
    // the error output). Runs by itself when the process ends, after its
    // threads have stopped and before the log's names are destroyed; a new
    // LogManager opens the log again.
    static void Close();

    static LogManager* __instance;
    static QString __CurTaskPath;
    static QString __CurName;

    // The folder keeps at most this many files before a start removes one.
    static constexpr int kMaxFiles = 50;
    static constexpr const char* kVersion = "15.0.2.6";

    // The line written for one message at a time stamp.
    static QString FormatLine(QtMsgType type, const QString& msg, const QDateTime& time);

private:
    static void QtHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg);
};
