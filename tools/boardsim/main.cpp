// boardsim: a simulated serial I/O board for running the monitor on a machine
// without the board.
//
//   boardsim [--dir DIR] [--port N] [--stamp] [--machine MS [--trigger SERIAL]... [options]]
//
// It links DIR/ttyS<N> (default: ./simdev/ttyS0) to its pseudo-terminal; start
// the monitor with MONITOR_SERIAL_DIR=DIR and the same port number. Output
// changes are printed as they happen. Commands, one a line on standard input:
//
//   in N 0|1         drop or raise input N (0-9: Open Safety Back RSV 4..9)
//   inputs HEX       set the whole input word
//   temp CH VALUE    set temperature channel CH (0-15)
//   silent|garbage|split|badsum|freeze on|off
//                    faults: no answers, noise, replies in two parts, wrong
//                    checksums, outputs echo frozen
//   around|pieces|bursts|halfbad|flood|unused on|off
//                    faults of a noisy line: noise around replies, replies in
//                    small pieces, late replies in bursts, every second sum
//                    wrong, floods of noise, unused bits set
//   raw HEX          send bytes as they are, e.g. "raw 00 5F 02 01 00 00 00 62 F5"
//   show             print inputs and outputs
//   wait MS          pause (for scripts)
//   quit
//
// --machine MS runs a simple moulding machine: every MS milliseconds the mould
// opens (input 0 rises) and closes again half-way through the cycle, unless
// the monitor blocks closing (output 0): then it waits, and every 3 s an
// operator opens the safety door (input 1) for a second.
//
// --trigger SERIAL (repeatable) wires the machine to the trigger input of
// that simulated camera: as the mould opens, the line "trigger SERIAL" is
// appended to the monitor's command file (./simcameras.cmd; --trigger-file
// PATH names another). A camera in hardware-trigger mode takes one picture
// then; a free-running one ignores it.
//
// Other kinds of machine, each time in milliseconds after the mould opened
// (all within the first half of the cycle):
//   --open-pulse MS     the mould-open input is a pulse: it drops MS after it
//                       rose, not when the mould closes
//   --ejector-back AT[:LEN]
//                       the ejector comes back at AT: input 2 rises for LEN
//                       (500); while the monitor blocks the ejector (output
//                       1) the machine does not eject and waits
//   --door AT[:LEN]     an operator opens the safety door at AT for LEN (500)
//   --cycles N          the machine stops after N cycles and boardsim ends
//   --start-file PATH   the first opening comes once PATH exists (a script
//                       creates it when the monitor has started)
//   --give-up MS        an operator overrides a block of closing or ejection
//                       that lasted MS and the machine goes on (a run that
//                       counts cycles goes on past a machine that stands)
//   --stamp             every printed line starts with the seconds since
//                       boardsim started, for scripts that time what happens
//
// As it ends it prints the requests it received, the set-outputs frames
// among them and those out of the protocol's shape (one right after another
// set-outputs frame, or one repeating the word the echo already showed),
// the first ten of these on lines of their own.

#include "tools/boardsim/boardsimulator.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <poll.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<bool> gQuit { false };
std::mutex gPrintMutex;
bool gStamp = false;
const std::chrono::steady_clock::time_point gStart = std::chrono::steady_clock::now();

void OnSignal(int)
{
    gQuit = true;
}

const char* const kOutputNames[] = { "Clmp", "Thim", "Alrm", "RSV", "NG1", "NG2", "NG3", "NG4", "O8" };
const char* const kInputNames[] = { "Open", "Safety", "Back", "RSV", "I4", "I5", "I6", "I7", "I8", "I9" };

std::string Bits(int word, const char* const* names, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += ' ';
        text += names[i];
        text += (word >> i) & 1 ? "=1" : "=0";
    }
    return text;
}

void Print(const std::string& line)
{
    std::lock_guard<std::mutex> lock(gPrintMutex);
    if (gStamp) {
        const auto ms
            = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - gStart)
                  .count();
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%lld.%03lld ", static_cast<long long>(ms / 1000),
            static_cast<long long>(ms % 1000));
        std::cout << stamp;
    }
    std::cout << line << std::endl;
}

std::string Hex(int word)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%03X", unsigned(word));
    return buf;
}

void Show(const BoardSimulator& sim)
{
    Print("inputs  " + Hex(sim.inputs()) + Bits(sim.inputs(), kInputNames, 10));
    Print("outputs " + Hex(sim.outputs()) + Bits(sim.outputs(), kOutputNames, 9));
}

bool ParseOnOff(std::istringstream& in, bool& on)
{
    std::string word;
    in >> word;
    if (word == "on" || word == "1") {
        on = true;
        return true;
    }
    if (word == "off" || word == "0") {
        on = false;
        return true;
    }
    return false;
}

// Runs one command line; false when the line asks to quit.
bool Command(BoardSimulator& sim, const std::string& line)
{
    std::istringstream in(line);
    std::string cmd;
    if (!(in >> cmd))
        return true;
    bool on = false;
    if (cmd == "quit" || cmd == "exit")
        return false;
    if (cmd == "in") {
        int index = -1;
        int level = -1;
        in >> index >> level;
        if (index < 0 || index >= BoardSimulator::kInputCount || (level != 0 && level != 1)) {
            Print("usage: in N 0|1 (N 0-9)");
            return true;
        }
        sim.setInput(index, level == 1);
        Show(sim);
    } else if (cmd == "inputs") {
        std::string hex;
        in >> hex;
        bool ok = false;
        const int word = QString::fromStdString(hex).toInt(&ok, 16);
        if (!ok) {
            Print("usage: inputs HEX");
            return true;
        }
        sim.setInputs(word);
        Show(sim);
    } else if (cmd == "temp") {
        int channel = -1;
        long value = 0;
        if (!(in >> channel >> value) || channel < 0 || channel > 15) {
            Print("usage: temp CH VALUE (CH 0-15)");
            return true;
        }
        sim.setTemperature(channel, int32_t(value));
    } else if (cmd == "silent" || cmd == "garbage" || cmd == "split" || cmd == "badsum" || cmd == "freeze"
        || cmd == "around" || cmd == "pieces" || cmd == "bursts" || cmd == "halfbad" || cmd == "flood"
        || cmd == "unused") {
        if (!ParseOnOff(in, on)) {
            Print("usage: " + cmd + " on|off");
            return true;
        }
        if (cmd == "silent")
            sim.setSilent(on);
        else if (cmd == "garbage")
            sim.setGarbage(on);
        else if (cmd == "split")
            sim.setSplit(on);
        else if (cmd == "badsum")
            sim.setBadChecksum(on);
        else if (cmd == "around")
            sim.setGarbageAround(on);
        else if (cmd == "pieces")
            sim.setPieces(on);
        else if (cmd == "bursts")
            sim.setLateBursts(on);
        else if (cmd == "halfbad")
            sim.setHalfBadChecksums(on);
        else if (cmd == "flood")
            sim.setFlood(on);
        else if (cmd == "unused")
            sim.setUnusedBits(on);
        else
            sim.setFrozenEcho(on);
        Print(cmd + (on ? " on" : " off"));
    } else if (cmd == "raw") {
        std::string rest;
        std::getline(in, rest);
        const QByteArray bytes = QByteArray::fromHex(QByteArray::fromStdString(rest));
        sim.sendRaw(bytes);
    } else if (cmd == "show") {
        Show(sim);
    } else if (cmd == "wait") {
        int ms = 0;
        in >> ms;
        for (int waited = 0; waited < ms && !gQuit; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } else {
        Print("unknown command: " + cmd);
    }
    return true;
}

// Waits up to ms, in small steps; false when the simulator is to stop.
bool Pause(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (auto now = std::chrono::steady_clock::now(); now < end && !gQuit;
         now = std::chrono::steady_clock::now())
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(10)));
    return !gQuit;
}

// The machine's pulse on the cameras' trigger inputs.
void TriggerCameras(const QString& file, const QStringList& serials)
{
    if (serials.isEmpty())
        return;
    QByteArray lines;
    for (const QString& serial : serials)
        lines += "trigger " + serial.toUtf8() + "\n";
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append) || out.write(lines) != lines.size())
        Print("machine: cannot write " + file.toStdString());
}

// The kind of machine --machine runs. Times are milliseconds after the mould
// opened.
struct MachineKind {
    int periodMs = 0;
    int openPulseMs = 0; // 0: the mould-open input stays up until the mould closes
    int backAtMs = -1; // -1: no ejector-back signal
    int backLenMs = 500;
    int doorAtMs = -1; // -1: the door opens only while the machine waits
    int doorLenMs = 500;
    int cycles = 0; // 0: until stopped
    QString startFile; // not empty: the first opening waits for this file
    int giveUpMs = 0; // > 0: the operator overrides a block of closing this old
};

constexpr int kClampBlocked = 1; // output 0
constexpr int kEjectorBlocked = 2; // output 1
constexpr int kOperatorMs = 3000;

// Waits while the monitor blocks what mask names; every 3 s an operator
// comes, opens the safety door for a second and closes it again. With
// giveUpMs, an operator overrides a block that lasted that long and the
// machine goes on. False when the simulator is to stop.
bool WaitWhileBlocked(BoardSimulator& sim, int mask, const std::string& what, int giveUpMs)
{
    const auto since = std::chrono::steady_clock::now();
    const auto waited = [since] {
        return int(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since)
                .count());
    };
    int doorAtMs = kOperatorMs;
    while (!gQuit && (sim.outputs() & mask)) {
        if (giveUpMs > 0 && waited() >= giveUpMs) {
            Print("machine: " + what + " blocked for " + std::to_string(waited())
                + " ms, the operator overrides the block");
            break;
        }
        Pause(100);
        if (waited() >= doorAtMs && (sim.outputs() & mask)) {
            Print("machine: " + what + " blocked, the operator opens the safety door");
            sim.setInput(1, true);
            Pause(1000);
            sim.setInput(1, false);
            Print("machine: safety door closed");
            doorAtMs = waited() + kOperatorMs;
        }
    }
    return !gQuit;
}

// One cycle's signals after the opening, in the order they come.
void RunOpening(BoardSimulator& sim, const MachineKind& kind)
{
    using Clock = std::chrono::steady_clock;
    enum Step { OpenDrops, BackRises, BackDrops, DoorOpens, DoorCloses };
    struct Due {
        Clock::time_point at;
        Step step;
    };
    const Clock::time_point opened = Clock::now();
    const auto after = [opened](int ms) { return opened + std::chrono::milliseconds(ms); };
    std::vector<Due> due;
    if (kind.openPulseMs > 0)
        due.push_back({ after(kind.openPulseMs), OpenDrops });
    if (kind.backAtMs >= 0)
        due.push_back({ after(kind.backAtMs), BackRises });
    if (kind.doorAtMs >= 0)
        due.push_back({ after(kind.doorAtMs), DoorOpens });
    while (!gQuit && !due.empty()) {
        const auto next = std::min_element(
            due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
        const Due now = *next;
        due.erase(next);
        const auto wait
            = std::chrono::duration_cast<std::chrono::milliseconds>(now.at - Clock::now()).count();
        if (wait > 0 && !Pause(int(wait)))
            return;
        switch (now.step) {
        case OpenDrops:
            Print("machine: mould-open signal ends");
            sim.setInput(0, false);
            break;
        case BackRises:
            // A machine ejects only while the monitor lets it.
            if (!WaitWhileBlocked(sim, kEjectorBlocked, "ejection", kind.giveUpMs))
                return;
            Print("machine: ejector back");
            sim.setInput(2, true);
            due.push_back({ Clock::now() + std::chrono::milliseconds(kind.backLenMs), BackDrops });
            break;
        case BackDrops:
            Print("machine: ejector back signal ends");
            sim.setInput(2, false);
            break;
        case DoorOpens:
            Print("machine: the operator opens the safety door");
            sim.setInput(1, true);
            due.push_back({ Clock::now() + std::chrono::milliseconds(kind.doorLenMs), DoorCloses });
            break;
        case DoorCloses:
            Print("machine: safety door closed");
            sim.setInput(1, false);
            break;
        }
    }
    const auto rest
        = std::chrono::duration_cast<std::chrono::milliseconds>(after(kind.periodMs / 2) - Clock::now())
              .count();
    if (rest > 0)
        Pause(int(rest));
}

void Machine(
    BoardSimulator& sim, const MachineKind& kind, const QString& triggerFile, const QStringList& triggers)
{
    if (!kind.startFile.isEmpty()) {
        while (!gQuit && !QFile::exists(kind.startFile))
            Pause(50);
        if (gQuit)
            return;
        Print("machine: starts");
    }
    for (int cycle = 1; !gQuit; ++cycle) {
        // Each signal is printed before it changes, so that a script sees
        // the cause before what the monitor does about it.
        Print("machine: mould open");
        sim.setInput(0, true);
        TriggerCameras(triggerFile, triggers);
        RunOpening(sim, kind);
        // Closing waits while the monitor blocks it.
        if (!WaitWhileBlocked(sim, kClampBlocked, "closing", kind.giveUpMs))
            break;
        Print("machine: mould closing");
        sim.setInput(0, false);
        if (!Pause(kind.periodMs / 2))
            break;
        if (kind.cycles > 0 && cycle >= kind.cycles) {
            Print("machine: " + std::to_string(cycle) + " cycles done");
            gQuit = true;
        }
    }
}

// "AT" or "AT:LEN" in milliseconds.
bool ParseTimes(const char* text, int& at, int& len)
{
    const QStringList parts = QString::fromLocal8Bit(text).split(QLatin1Char(':'));
    bool ok = parts.size() <= 2;
    if (ok)
        at = parts[0].toInt(&ok);
    if (ok && parts.size() == 2)
        len = parts[1].toInt(&ok);
    return ok && at >= 0 && len > 0;
}

int Usage()
{
    std::cerr << "usage: boardsim [--dir DIR] [--port N] [--stamp] [--machine MS [--trigger SERIAL]... "
                 "[--trigger-file PATH] [--open-pulse MS] [--ejector-back AT[:LEN]] [--door AT[:LEN]] "
                 "[--cycles N] [--start-file PATH] [--give-up MS]]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QString dir = QDir::current().filePath(QStringLiteral("simdev"));
    int port = 0;
    MachineKind kind;
    QString triggerFile = QStringLiteral("simcameras.cmd");
    QStringList triggers;
    bool ok = true;
    for (int i = 1; i < argc && ok; ++i) {
        const std::string arg = argv[i];
        if (arg == "--stamp") {
            gStamp = true;
            continue;
        }
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        if (arg == "--dir")
            dir = QString::fromLocal8Bit(value);
        else if (arg == "--port")
            port = std::atoi(value);
        else if (arg == "--machine")
            kind.periodMs = std::atoi(value);
        else if (arg == "--trigger")
            triggers << QString::fromLocal8Bit(value);
        else if (arg == "--trigger-file")
            triggerFile = QString::fromLocal8Bit(value);
        else if (arg == "--open-pulse")
            ok = (kind.openPulseMs = std::atoi(value)) > 0;
        else if (arg == "--ejector-back")
            ok = ParseTimes(value, kind.backAtMs, kind.backLenMs);
        else if (arg == "--door")
            ok = ParseTimes(value, kind.doorAtMs, kind.doorLenMs);
        else if (arg == "--cycles")
            ok = (kind.cycles = std::atoi(value)) > 0;
        else if (arg == "--give-up")
            ok = (kind.giveUpMs = std::atoi(value)) > 0;
        else if (arg == "--start-file")
            ok = !(kind.startFile = QString::fromLocal8Bit(value)).isEmpty();
        else
            return Usage();
    }
    // The signals of a cycle come while the mould is open, in the first half
    // of the cycle, and only a running machine gives them.
    const int half = kind.periodMs / 2;
    const bool machineOptions = kind.openPulseMs > 0 || kind.backAtMs >= 0 || kind.doorAtMs >= 0
        || kind.cycles > 0 || !kind.startFile.isEmpty() || kind.giveUpMs > 0;
    if (!ok || port < 0 || kind.periodMs < 0 || (machineOptions && kind.periodMs == 0)
        || (kind.openPulseMs > 0 && kind.openPulseMs >= half)
        || (kind.backAtMs >= 0 && kind.backAtMs + kind.backLenMs > half)
        || (kind.doorAtMs >= 0 && kind.doorAtMs + kind.doorLenMs > half))
        return Usage();

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    BoardSimulator sim;
    if (!sim.isValid() || !sim.linkAs(dir, port)) {
        std::cerr << "boardsim: cannot open a pseudo-terminal or link it in " << dir.toStdString() << "\n";
        return 1;
    }
    sim.setOutputsListener([](int word) { Print("outputs " + Hex(word) + Bits(word, kOutputNames, 9)); });
    Print("board simulator on " + sim.devicePath().toStdString() + ", linked as "
        + sim.linkPath().toStdString());
    Print("start the monitor with MONITOR_SERIAL_DIR=" + QDir(dir).absolutePath().toStdString());

    std::thread machine;
    if (kind.periodMs > 0)
        machine = std::thread([&] { Machine(sim, kind, triggerFile, triggers); });

    // Commands until quit; without a terminal or script on standard input the
    // board simply runs until it is stopped by a signal.
    bool input = true;
    std::string pending;
    while (!gQuit) {
        if (!input) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        pollfd p { STDIN_FILENO, POLLIN, 0 };
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buf[256];
        const ssize_t got = ::read(STDIN_FILENO, buf, sizeof buf);
        if (got <= 0) {
            input = false;
            continue;
        }
        pending.append(buf, size_t(got));
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            if (!Command(sim, line))
                gQuit = true;
        }
    }
    if (machine.joinable())
        machine.join();
    // What the monitor sent, for scripts that check the board's protocol.
    const QStringList faults = sim.writesOutOfShape();
    Print("frames: " + std::to_string(sim.requestCount()) + " requests, " + std::to_string(sim.countOf(1))
        + " set-outputs, " + std::to_string(faults.size()) + " out of shape");
    for (const QString& fault : faults.mid(0, 10))
        Print("frames: " + fault.toStdString());
    return 0;
}
