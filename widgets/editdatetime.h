#pragma once
// The date and time editor of the set-time dialog: a title, a date field
// "yyyy-MM-dd" and a time field "HH:mm:ss", each stepped with the arrow
// pictures "./images/left.png" and "./images/right.png" (the fields work
// without them). It loads the current date and time on request and sets the
// system clock and the hardware clock from the fields.

#include <QString>
#include <QWidget>

class QDateEdit;
class QDateTime;
class QLabel;
class QTimeEdit;

class EditDateTime : public QWidget {
    Q_OBJECT
public:
    EditDateTime(const QString& title, QWidget* parent);
    ~EditDateTime() override;

    // Loads the current date and time (Clock::now()) into the fields.
    void ShowDateTime();
    // Sets the system clock to the fields' date and time ("date -s"), then
    // the hardware clock from it ("hwclock --systohc"), each given 3 s.
    // Returns false, and says which command failed in the debug log, when a
    // command could not start, failed or timed out; the hardware clock is
    // not written after the system clock failed. The caller then leaves the
    // machine running instead of rebooting into the old time.
    bool setSysDateTime();

    QDateEdit* dateEdit;
    QTimeEdit* timeEdit;
    QLabel* titleLabel;
    // The date and time last set; the current ones at construction.
    QDateTime* dateTime;

    // How long each clock command may take.
    static constexpr int kCommandTimeoutMs = 3000;
};
