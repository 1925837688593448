#pragma once
// The one way the system runs other programs.
//
// On the panel a command runs for real. Everywhere else it is only recorded
// and answered from a script, so that no test or demo can reboot, power off,
// mount, set the clock or change the network of the machine it runs on.
//
// Text that comes from an operator, a device or the file system is passed as
// separate arguments to run(); it is never pasted into a shell command line.
// runShell() takes command lines made of fixed text only.

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QHash>
#include <QList>
#include <functional>

struct CommandResult {
    bool started = true;   // false: the program could not be started
    bool timedOut = false; // the program did not finish in time and was killed
    int exitCode = 0;
    QByteArray output;     // standard output
    bool ok() const { return started && !timedOut && exitCode == 0; }
};

struct RecordedCommand {
    QString program;      // "sh" for runShell()
    QStringList arguments;
    // The command as one would type it: program and arguments joined by
    // blanks; for runShell() the command line itself.
    QString line() const;
    // The program the command starts; for runShell() the first word of the line.
    QString key() const;
};

class CommandRunner {
public:
    static CommandRunner& instance();

    // Runs program with its arguments, no shell, waiting at most timeoutMs.
    CommandResult run(const QString& program, const QStringList& arguments = {},
                      int timeoutMs = kDefaultTimeoutMs);
    // Runs a fixed command line through "sh -c". The line must not contain
    // any text from outside the program.
    CommandResult runShell(const QString& fixedCommandLine, int timeoutMs = kDefaultTimeoutMs);
    // Starts a program without waiting for it (the network client process).
    bool startDetached(const QString& program, const QStringList& arguments = {},
                       const QString& workingDirectory = QString());

    // True when commands really run: on the panel, unless forced otherwise.
    bool isLive() const;
    // -1 follows the panel marker, 0 records, 1 runs.
    void setLive(int live);

    // What was asked while recording, oldest first.
    QList<RecordedCommand> recorded() const;
    QStringList recordedLines() const;
    void clearRecorded();

    // Scripted answers while recording. A handler, when set, answers every
    // command; otherwise answers queued for a program (see key()) are used in
    // order, and a program without a queued answer succeeds with empty output.
    using Handler = std::function<CommandResult(const QString& program, const QStringList& arguments)>;
    void setHandler(Handler handler);
    void queueResult(const QString& program, const CommandResult& result);
    void resetScript();

    static constexpr int kDefaultTimeoutMs = 30000;

private:
    CommandRunner() = default;
    CommandResult record(const QString& program, const QStringList& arguments);

    mutable QMutex mutex_;
    int live_ = -1;
    QList<RecordedCommand> recorded_;
    Handler handler_;
    QHash<QString, QList<CommandResult>> queued_;
};
