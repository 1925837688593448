#pragma once
// The serial port of the I/O board: a termios port with just the calls the
// board link makes. Reads never wait: the I/O thread asks how many bytes are
// waiting and takes them.

#include <QString>

class Posix_QextSerialPort {
public:
    enum QueryMode { Polling };
    enum BaudRateType { BAUD115200 };
    enum DataBitsType { DATA_8 };
    enum ParityType { PAR_NONE };
    enum StopBitsType { STOP_1 };
    enum FlowType { FLOW_OFF };

    explicit Posix_QextSerialPort(const QString& name, QueryMode mode = Polling);
    ~Posix_QextSerialPort();
    Posix_QextSerialPort(const Posix_QextSerialPort&) = delete;
    Posix_QextSerialPort& operator=(const Posix_QextSerialPort&) = delete;

    // Opens the device read-write; false when it is missing or refuses.
    bool open();
    bool isOpen() const { return fd_ >= 0; }
    // The open device (-1 when closed), for a caller that waits on it.
    int handle() const { return fd_; }
    void close();
    QString portName() const { return name_; }

    // Each setter applies at once to an open port (raw mode, no translation
    // of any byte, receiver on, no modem control).
    void setBaudRate(BaudRateType rate);
    void setDataBits(DataBitsType bits);
    void setParity(ParityType parity);
    void setStopBits(StopBitsType stop);
    void setFlowControl(FlowType flow);
    // Accepted for the caller's sake: reads return at once whatever the time-out.
    void setTimeout(long ms);

    // Bytes waiting to be read; 0 when the port is closed.
    int bytesAvailable() const;
    // Reads at most max bytes that are waiting; returns the count (0 if none).
    int read(unsigned char* data, int max);
    // Writes all len bytes unless the line refuses; returns the count written.
    int write(const unsigned char* data, int len);

private:
    void apply();

    QString name_;
    int fd_ = -1;
};
