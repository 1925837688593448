#pragma once
// Takes the place of the monitor's end of the process for as long as it
// lives: where the monitor would end (after "Exit", or in place of a reboot
// or power-off that off the panel is only recorded), the status is noted,
// with the database connections of the main window still open at that
// moment, and the test goes on. The end the monitor had before comes back
// with the destructor.

#include <QList>
#include <QStringList>

#include <functional>

class ProcessEnds {
public:
    ProcessEnds();
    ~ProcessEnds();
    ProcessEnds(const ProcessEnds&) = delete;
    ProcessEnds& operator=(const ProcessEnds&) = delete;

    // The statuses of the ends asked for, in order.
    QList<int> statuses;
    // Of "dbIn", "dbRecord" and "dbT", those open when the last end was
    // asked for.
    QStringList openAtEnd;

private:
    std::function<void(int)> previous_;
};
