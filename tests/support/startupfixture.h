#pragma once
// The main window's whole start-up, run in the current program directory for
// one test, and taken down again: the threads it started are stopped, the
// objects it made are deleted, its database connections are removed and the
// globals go back to null. Modal boxes are answered from the modal script,
// commands are recorded, and the I/O board is a simulator (BoardFixture).
// Where the monitor would end its process, ends notes it (ProcessEnds).

#include "processend.h"

#include <QString>

#include <memory>

class BoardFixture;
class ZuZeWizard;

class StartupFixture {
public:
    StartupFixture();
    ~StartupFixture();
    StartupFixture(const StartupFixture&) = delete;
    StartupFixture& operator=(const StartupFixture&) = delete;

    bool boardIsValid() const;
    BoardFixture& board() { return *board_; }

    // Runs the constructor. A window of an earlier start() is taken down first.
    ZuZeWizard* start();
    // Takes the running window down (the destructor does too).
    void stop();

    ZuZeWizard* win = nullptr;
    ProcessEnds ends;

private:
    std::unique_ptr<BoardFixture> board_;
};

// Deletes the account dialogs (they have no parent) and the account store,
// and sets them back to null.
void DeleteAccountScreens();

// The serial number stored for slot in SN.db of the current program
// directory; empty when there is none.
QString StoredSerial(int slot);
// Stores serial for slot in SN.db of the current program directory; false
// when the row is missing or the write fails.
bool StoreSerial(int slot, const QString& serial);
