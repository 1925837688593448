#pragma once
// Driving the simulated cameras while the monitor runs off the panel: the
// program polls the command file "./simcameras.cmd" in its program directory
// every 100 ms. Each line is one command:
//   unplug SERIAL    the simulated camera with that serial number is gone
//   replug SERIAL    it comes back (with its configured settings)
//   trigger SERIAL   a pulse on its trigger line: a camera in hardware-trigger
//                    mode takes one picture (a free-running one ignores it)
// The file is taken away (renamed) before it is read, so that lines a writer
// appends meanwhile land in a new file for the next poll; an unknown command
// or serial number is written to the debug log and skipped. A file left from
// before the program started is removed unread. On the panel nothing is
// polled.

#include <QObject>
#include <QString>

class QTimer;

class SimCameraControl : public QObject {
    Q_OBJECT
public:
    explicit SimCameraControl(
        const QString& path = QStringLiteral("./simcameras.cmd"), QObject* parent = nullptr);

    // Carries out one command line; false when it was not understood or the
    // camera is not there (or already in that state).
    static bool Execute(const QString& line);

public slots:
    // Reads, removes and carries out the command file when it exists.
    void Poll();

private:
    QString path_;
    QTimer* timer_;
};

// Starts polling when the process is not on the panel; returns the poller
// (owned by parent) or null.
SimCameraControl* StartSimCameraControl(QObject* parent);
