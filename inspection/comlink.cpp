#include "inspection/comlink.h"

#include "inspection/posix_qextserialport.h"

#include <QByteArray>
#include <QDir>

Posix_QextSerialPort* gpCom = nullptr;

QString ComDeviceDir()
{
    const QByteArray dir = qgetenv("MONITOR_SERIAL_DIR");
    if (dir.isEmpty())
        return QStringLiteral("/dev/");
    QString path = QString::fromLocal8Bit(dir);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString ComDevicePath()
{
    return ComDeviceDir() + QStringLiteral("ttyS%1").arg(gisCOM);
}

void ComInit()
{
    ComClose();
    gpCom = new Posix_QextSerialPort(ComDevicePath(), Posix_QextSerialPort::Polling);
    gpCom->open();
    gpCom->setBaudRate(Posix_QextSerialPort::BAUD115200);
    gpCom->setDataBits(Posix_QextSerialPort::DATA_8);
    gpCom->setParity(Posix_QextSerialPort::PAR_NONE);
    gpCom->setStopBits(Posix_QextSerialPort::STOP_1);
    gpCom->setFlowControl(Posix_QextSerialPort::FLOW_OFF);
    gpCom->setTimeout(1);
}

void ComClose()
{
    delete gpCom;
    gpCom = nullptr;
}

void ComBuildFrame(unsigned char frame[kComFrameLen], int cmd, int value)
{
    frame[0] = kComHead;
    frame[1] = static_cast<unsigned char>(cmd & 0xFF);
    frame[2] = static_cast<unsigned char>(value & 0xFF);
    frame[3] = static_cast<unsigned char>((value >> 8) & 0xFF);
    frame[4] = calcLRC(frame, 4);
    frame[5] = kComTail;
}

void ComSend(int cmd, int value)
{
    if (!gpCom)
        return;
    unsigned char frame[kComFrameLen];
    ComBuildFrame(frame, cmd, value);
    gpCom->write(frame, kComFrameLen);
}

unsigned char calcLRC(const unsigned char* data, unsigned short len)
{
    unsigned char sum = 0;
    for (unsigned short i = 0; i < len; ++i)
        sum = static_cast<unsigned char>(sum + data[i]);
    return sum;
}
