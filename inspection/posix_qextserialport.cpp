#include "inspection/posix_qextserialport.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

Posix_QextSerialPort::Posix_QextSerialPort(const QString& name, QueryMode)
    : name_(name)
{
}

Posix_QextSerialPort::~Posix_QextSerialPort()
{
    close();
}

bool Posix_QextSerialPort::open()
{
    close();
    fd_ = ::open(name_.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        return false;
    apply();
    return true;
}

void Posix_QextSerialPort::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

// The board speaks only 115200 8N1 without flow control, so every setter
// writes the same complete line setting.
void Posix_QextSerialPort::apply()
{
    if (fd_ < 0)
        return;
    termios tio {};
    if (::tcgetattr(fd_, &tio) != 0)
        return;
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CREAD | CLOCAL;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, B115200);
    ::cfsetospeed(&tio, B115200);
    ::tcsetattr(fd_, TCSANOW, &tio);
}

void Posix_QextSerialPort::setBaudRate(BaudRateType)
{
    apply();
}

void Posix_QextSerialPort::setDataBits(DataBitsType)
{
    apply();
}

void Posix_QextSerialPort::setParity(ParityType)
{
    apply();
}

void Posix_QextSerialPort::setStopBits(StopBitsType)
{
    apply();
}

void Posix_QextSerialPort::setFlowControl(FlowType)
{
    apply();
}

void Posix_QextSerialPort::setTimeout(long) { }

int Posix_QextSerialPort::bytesAvailable() const
{
    if (fd_ < 0)
        return 0;
    int waiting = 0;
    if (::ioctl(fd_, FIONREAD, &waiting) != 0)
        return 0;
    return waiting;
}

int Posix_QextSerialPort::read(unsigned char* data, int max)
{
    if (fd_ < 0 || max <= 0)
        return 0;
    const ssize_t got = ::read(fd_, data, size_t(max));
    return got > 0 ? int(got) : 0;
}

int Posix_QextSerialPort::write(const unsigned char* data, int len)
{
    if (fd_ < 0)
        return 0;
    int done = 0;
    while (done < len) {
        const ssize_t put = ::write(fd_, data + done, size_t(len - done));
        if (put > 0) {
            done += int(put);
        } else if (put < 0 && errno == EINTR) {
            continue;
        } else {
            break; // the line is full or gone: the frame is lost, the loop goes on
        }
    }
    return done;
}
