#pragma once
// Driving the simulated cameras while the monitor runs off the panel: the
// program polls the command file "./simcameras.cmd" in its program directory
// every 20 ms, so that a trigger pulse makes its picture about as soon as a
// real camera's exposure and read-out would. Each line is one command:
//   unplug SERIAL    the simulated camera with that serial number is gone
//   replug SERIAL    it comes back (with its configured settings)
//   trigger SERIAL   a pulse on its trigger line: a camera in hardware-trigger
//                    mode takes one picture (a free-running one ignores it)
// A command is carried out as soon as its line is complete. Writers append
// lines (`echo ... >> simcameras.cmd`, the board simulator's machine), write
// the file anew or put a new file in its place, each from its own process
// and without locking; no line that reaches the file is lost, as a trigger
// wire loses no pulse:
// - a poll takes the file away (renames it and keeps it open, so that the
//   name is free for a new file at once); lines appended meanwhile by a
//   writer that opened it before are still read from the taken file, which
//   is let go only once no process has it open for writing any more (a read
//   lease; where the file system grants none, once it has not grown for a
//   second);
// - a last line without its line end is carried out when its file is let go.
// An unknown command or serial number is written to the debug log and
// skipped. A file left from before the program started is removed unread. On
// the panel nothing is polled.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <vector>

class QTimer;

class SimCameraControl : public QObject {
    Q_OBJECT
public:
    explicit SimCameraControl(
        const QString& path = QStringLiteral("./simcameras.cmd"), QObject* parent = nullptr);
    ~SimCameraControl() override;

    // Carries out one command line; false when it was not understood or the
    // camera is not there (or already in that state).
    static bool Execute(const QString& line);

public slots:
    // Carries out the lines that came since the last poll.
    void Poll();

private:
    // A command file taken away by a poll, open until no writer has it open.
    struct Taken {
        int fd = -1;
        QByteArray partial; // the start of a line whose end has not come yet
        int polls = 0; // polls since it was taken
        int quietPolls = 0; // polls in a row without new lines
    };
    // Reads what came into a taken file and carries out its complete lines;
    // true when the file is done with (closed).
    bool Drain(Taken& taken);
    static bool ReadMore(Taken& taken);
    static void CarryOut(const QByteArray& line);

    QString path_;
    QTimer* timer_;
    std::vector<Taken> taken_;
};

// Starts polling when the process is not on the panel; returns the poller
// (owned by parent) or null.
SimCameraControl* StartSimCameraControl(QObject* parent);
