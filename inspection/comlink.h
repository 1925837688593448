#pragma once
// The serial link to the I/O board: port set-up and the request frame.
//
// A request is six bytes: 0x5F, the command, the value's low and high byte,
// the sum of the four bytes before it (modulo 256) and 0xF5. The board answers
// with eight bytes: 0x5F, the reply type, four value bytes, the sum of the six
// bytes before it and 0xF5.

#include "app/processglobals.h"

#include <QString>

class Posix_QextSerialPort;

// Request commands.
enum ComCommand {
    kComSetOutputs = 1,
    kComPollInputs = 2,
    kComTempLow = 3, // temperature channels 0-7
    kComTempHigh = 4, // temperature channels 8-15
};

constexpr unsigned char kComHead = 0x5F;
constexpr unsigned char kComTail = 0xF5;
constexpr int kComFrameLen = 6;
constexpr int kComReplyLen = 8;

// The open port of the board (the I/O thread is its only user).
extern Posix_QextSerialPort* gpCom;
// The number of the serial port (the device is "/dev/ttyS%1") is gisCOM,
// derived from the parameters.

// The folder that holds the serial devices: "/dev/" unless the environment
// variable MONITOR_SERIAL_DIR names another one, where the board simulator
// puts its pseudo-terminal in the device's place.
QString ComDeviceDir();
QString ComDevicePath();

// Creates gpCom on the board's device and sets it to 115200 8N1 without flow
// control. A port that does not open simply never answers; the I/O thread
// then declares the link lost.
void ComInit();
// Closes and deletes gpCom (only when no I/O thread runs).
void ComClose();

// Writes one request with the low byte of cmd and the low 16 bits of value.
void ComSend(int cmd, int value);
// The six bytes of that request.
void ComBuildFrame(unsigned char frame[kComFrameLen], int cmd, int value);

// The 8-bit sum of len bytes (0 for none).
unsigned char calcLRC(const unsigned char* data, unsigned short len);
