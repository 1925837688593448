// boardsim: a simulated serial I/O board for running the monitor on a machine
// without the board.
//
//   boardsim [--dir DIR] [--port N] [--machine MS [--trigger SERIAL]...]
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

#include "tools/boardsim/boardsimulator.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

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

namespace {

std::atomic<bool> gQuit { false };
std::mutex gPrintMutex;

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
    for (int t = 0; t < ms && !gQuit; t += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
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

void Machine(BoardSimulator& sim, int periodMs, const QString& triggerFile, const QStringList& triggers)
{
    constexpr int kClamp = 1; // output 0: closing blocked
    constexpr int kOperatorMs = 3000;
    while (!gQuit) {
        sim.setInput(0, true);
        TriggerCameras(triggerFile, triggers);
        Print("machine: mould open");
        if (!Pause(periodMs / 2))
            break;
        // Closing waits while the monitor blocks it; an operator comes, opens
        // the safety door for a second and closes it again.
        int blockedMs = 0;
        while (!gQuit && (sim.outputs() & kClamp)) {
            Pause(100);
            blockedMs += 100;
            if (blockedMs % kOperatorMs == 0) {
                Print("machine: closing blocked, the operator opens the safety door");
                sim.setInput(1, true);
                Pause(1000);
                sim.setInput(1, false);
                Print("machine: safety door closed");
            }
        }
        sim.setInput(0, false);
        Print("machine: mould closing");
        if (!Pause(periodMs / 2))
            break;
    }
}

int Usage()
{
    std::cerr << "usage: boardsim [--dir DIR] [--port N] [--machine MS [--trigger SERIAL]... "
                 "[--trigger-file PATH]]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QString dir = QDir::current().filePath(QStringLiteral("simdev"));
    int port = 0;
    int machineMs = 0;
    QString triggerFile = QStringLiteral("simcameras.cmd");
    QStringList triggers;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return Usage();
        if (arg == "--dir")
            dir = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--port")
            port = std::atoi(argv[++i]);
        else if (arg == "--machine")
            machineMs = std::atoi(argv[++i]);
        else if (arg == "--trigger")
            triggers << QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--trigger-file")
            triggerFile = QString::fromLocal8Bit(argv[++i]);
        else
            return Usage();
    }
    if (port < 0 || machineMs < 0)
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
    if (machineMs > 0)
        machine = std::thread([&] { Machine(sim, machineMs, triggerFile, triggers); });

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
    return 0;
}
