#pragma once
// Unplugging and replugging the simulated cameras while the monitor runs off
// the panel: the program polls the command file "./simcameras.cmd" in its
// program directory every 500 ms. Each line is one command:
//   unplug SERIAL    the simulated camera with that serial number is gone
//   replug SERIAL    it comes back (with its configured settings)
// The file is removed once read; an unknown command or serial number is
// written to the debug log and skipped. On the panel nothing is polled.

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
