#pragma once
// A listening link in a fresh program directory for the tests of the link's
// reports: networking on in PARAM.db and in a live parameter block of its
// own, every kind switched on unless whichsend.config says otherwise. With
// no client connected the frames stay in the send queue, where frames()
// reads them.

#include "app/wizardpara.h"
#include "netlink/network.h"
#include "support/programdir.h"
#include "tools/netclient/framereader.h"

#include <QByteArray>
#include <QList>

#include <memory>

class ReportLink {
public:
    // whichSend: the content of "./cnt_net/whichsend.config", empty for none.
    explicit ReportLink(const QByteArray& whichSend = QByteArray());
    ~ReportLink();

    // Makes the link (again, as after a restart of the program); it becomes
    // gpNet until stop().
    bool start();
    void stop();

    // The queued frames, oldest first, and those of one kind.
    QList<NetFrame> frames() const;
    QList<NetFrame> frames(int kind) const;

    ProgramDir dir;
    WizardPara para;
    std::unique_ptr<CNT_Net> net;
};

// The JSON object of a frame's body, deleted with the holder.
struct JsonBody {
    explicit JsonBody(const QByteArray& body);
    ~JsonBody();
    JsonBody(const JsonBody&) = delete;
    JsonBody& operator=(const JsonBody&) = delete;
    // The member names of an object in their order.
    static QStringList Keys(const struct cJSON* object);
    struct cJSON* root = nullptr;
};
