#include "support/reportlink.h"

#include "support/netlinkfixture.h"

#include <QDir>

#include <cjson/cJSON.h>

ReportLink::ReportLink(const QByteArray& whichSend)
{
    dir.createParamDb();
    WriteCntNetRow(QStringLiteral("1 0 3 0 0 6 1 10000"));
    if (!whichSend.isEmpty()) {
        QDir().mkpath(QStringLiteral("./cnt_net"));
        dir.writeFile(QStringLiteral("cnt_net/whichsend.config"), whichSend);
    }
    para.cnt_net_enable = 1;
    para.video_share_mode = 0;
    gpWPara = &para;
}

ReportLink::~ReportLink()
{
    stop();
    gpWPara = nullptr;
}

bool ReportLink::start()
{
    stop();
    net = std::make_unique<CNT_Net>(TestNetOptions());
    gpNet = net.get();
    return net->isReady();
}

void ReportLink::stop()
{
    if (gpNet == net.get())
        gpNet = nullptr;
    net.reset();
}

QList<NetFrame> ReportLink::frames() const
{
    NetFrameReader reader;
    QList<NetFrame> result;
    if (net)
        for (const QByteArray& bytes : net->QueuedFrames())
            result += reader.append(bytes);
    return result;
}

QList<NetFrame> ReportLink::frames(int kind) const
{
    QList<NetFrame> result;
    for (const NetFrame& f : frames())
        if (f.kind == kind)
            result << f;
    return result;
}

JsonBody::JsonBody(const QByteArray& body)
    : root(cJSON_ParseWithLength(body.constData(), size_t(body.size())))
{
}

JsonBody::~JsonBody()
{
    cJSON_Delete(root);
}

QStringList JsonBody::Keys(const cJSON* object)
{
    QStringList keys;
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, object) keys << QString::fromUtf8(item->string);
    return keys;
}
