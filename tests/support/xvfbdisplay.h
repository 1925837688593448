#pragma once
// An X server of its own for a test that needs real windows (the xcb
// platform): Xvfb on the first free display number from 90, with one screen
// of the given size, and no window manager. Made before the application
// object; the server ends with the object.

#include <QByteArray>
#include <QSize>
#include <QString>

#include <sys/types.h>

class XvfbDisplay {
public:
    explicit XvfbDisplay(const QSize& screen);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool isRunning() const { return pid_ > 0; }
    // The display name (":91"), empty when the server did not start.
    QByteArray name() const { return name_; }
    // Why there is no server, empty while it runs.
    QString error() const { return error_; }

    // Points the process at the server (DISPLAY and the xcb platform); does
    // nothing when it does not run.
    void use() const;

private:
    pid_t pid_ = -1;
    QByteArray name_;
    QString error_;
};
