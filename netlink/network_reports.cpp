// The link's configuration and event reports.

#include "app/counters.h"
#include "app/lanstr.h"
#include "app/wizardpara.h"
#include "detection/cammersingleton.h"
#include "netlink/network.h"
#include "platform/clock.h"

#include <cjson/cJSON.h>
#include <glog/logging.h>

namespace {

qint64 NowUtc()
{
    return Clock::now().toMSecsSinceEpoch();
}

void AddNumber(cJSON* object, const char* name, qint64 value)
{
    CNT_Net::ccJSON_AddItemToObject(object, name, value);
}

void AddText(cJSON* object, const char* name, const QString& value)
{
    CNT_Net::ccJSON_AddItemToObject(object, name, value);
}

QString Text(const char (&field)[kParaTextSize])
{
    return WizardPara::Text(field);
}

QString Address(const int32_t* octets)
{
    return QStringLiteral("%1.%2.%3.%4").arg(octets[0]).arg(octets[1]).arg(octets[2]).arg(octets[3]);
}

// Form body: "key=value" pairs joined by "&", values as they are.
QString Form(std::initializer_list<std::pair<const char*, QString>> pairs)
{
    QStringList parts;
    for (const auto& [key, value] : pairs)
        parts << QStringLiteral("%1=%2").arg(QLatin1String(key), value);
    return parts.join(QLatin1Char('&'));
}

QString RunStateText(int state)
{
    switch (state) {
    case 1:
        return QString::fromUtf8("正在检测");
    case 2:
        return QString::fromUtf8("模板训练中");
    case 3:
        return QString::fromUtf8("停止检测");
    default:
        return QString();
    }
}

QString MethodText(int method)
{
    switch (method) {
    case 1:
        return QString::fromUtf8("开模到位");
    case 2:
        return QString::fromUtf8("安全门");
    case 3:
        return QString::fromUtf8("顶针");
    case -1:
        return QString::fromUtf8("成品手动抓拍");
    case -2:
        return QString::fromUtf8("模腔手动抓拍");
    default:
        return QString();
    }
}

QString ReleaseText(int state)
{
    switch (state) {
    case 4:
        return QString::fromUtf8("不检测此模解除");
    case 5:
        return QString::fromUtf8("添加为模板解除");
    case 6:
        return QString::fromUtf8("重新检测切换到模腔检测");
    case 7:
        return QString::fromUtf8("进行重检检测");
    case 8:
        return QString::fromUtf8("重检检测OK");
    default:
        return QString();
    }
}

} // namespace

int CNT_Net::RunStateNow() const
{
    return sources.runState ? sources.runState() : 0;
}

int CNT_Net::CameraCount() const
{
    return sources.numCamera ? qBound(0, sources.numCamera(), 8) : 8;
}

int CNT_Net::StateNumber() const
{
    const int state = RunStateNow();
    return state == 3 ? 1 : state == 1 ? 0 : 2;
}

void CNT_Net::CNT_SendRecord(QDateTime const& time, QString const& level, QString const& remark)
{
    if (!IsSendOn(SendRecord))
        return;
    QueueFrame(SendRecord,
        Form({ { "device_id", DeviceId() }, { "operater", level },
            { "utc", QString::number(time.toMSecsSinceEpoch()) }, { "description", remark } }));
}

void CNT_Net::CNT_SendParam()
{
    if (!IsSendOn(SendParam) || gpWPara == nullptr)
        return;
    const WizardPara& p = *gpWPara;
    cJSON* root = cJSON_CreateObject();
    AddText(root, "device_id", DeviceId());
    AddNumber(root, "finished_product_detect", p.trigInDelay[0]);
    AddNumber(root, "cavity_detect", p.trigInDelay[1]);
    AddNumber(root, "neutron_detect", p.trigInDelay[2]);
    AddNumber(root, "fourth_detect", p.trigInDelay[3]);
    AddNumber(root, "is_psw_used", p.isPswUsed);
    AddText(root, "password", Text(p.password));
    AddNumber(root, "semi_auto", p.semi_auto);
    AddNumber(root, "enabe_one_test", p.detect_enable[0]);
    AddNumber(root, "enabe_two_test", p.mold_param_sync);
    AddNumber(root, "enable_correct", p.enable_correct);
    AddNumber(root, "enable_stop_mold", p.enable_stop_mold);
    AddNumber(root, "front_mold_timelen", p.front_mold_timelen);
    AddNumber(root, "front_auto_check_time", p.mold_redetect_times);
    AddNumber(root, "ok_record_max_num", p.ok_record_max_num);
    AddNumber(root, "enable_watch_dog", 1);
    AddNumber(root, "mold_cutoff", p.mold_cutoff);
    AddNumber(root, "max_mold_num", p.max_mold_num);
    AddNumber(root, "enable_stop_check", p.min_spot);
    AddNumber(root, "ng_max_num", p.ng_max_num);
    AddNumber(root, "thimble_pulse", p.thimble_pulse);
    AddNumber(root, "mold_pulse", p.mold_pulse);
    AddNumber(root, "enable_stop_not_alarm", p.enable_stop_not_alarm);
    AddNumber(root, "is_cut_ontime", p.is_cut_ontime);
    AddNumber(root, "is_cut_ontime_thimble", p.is_cut_ontime_thimble);
    AddNumber(root, "enable_cutoff_ontime", p.prod_no_ejector_ctrl);
    AddNumber(root, "enable_pass_protect", p.enable_pass_protect);
    AddNumber(root, "language", gLan);
    AddNumber(root, "enable_mold_backup", p.output4_sync);
    AddNumber(root, "location_adge", p.location_adge);
    AddNumber(root, "location_level", p.screen_off_time);
    AddNumber(root, "capture_speed", p.capture_speed);
    AddNumber(root, "input_timeout_len", p.input_timeout_len);
    AddNumber(root, "enable_output_thimble_pulse", p.input4_sync);
    AddNumber(root, "enable_disarm_before_open", p.enable_disarm_before_open);
    AddNumber(root, "difference_multiplier", p.difference_multiplier);
    AddNumber(root, "enable_defect_detect", p.enable_defect_detect);
    AddNumber(root, "enable_spot_detect", p.enable_spot_detect);
    AddNumber(root, "enable_ignore_area", p.enable_ignore_area);
    AddNumber(root, "enable_manual_edit", p.enable_manual_edit);
    AddNumber(root, "enable_display_detail", p.enable_display_detail);
    AddNumber(root, "auto_cancel_timelen", p.auto_cancel_timelen);
    AddNumber(root, "enable_one_not_mold", p.enable_one_not_mold);
    AddNumber(root, "enable_trigger_safety", p.enable_trigger_safety);
    AddNumber(root, "enable_network", p.enable_network);
    const QString none = QStringLiteral("0.0.0.0");
    AddText(root, "local_addr_1", Address(p.local_ip));
    AddText(root, "local_addr_2", none);
    AddText(root, "local_addr_3", none);
    AddText(root, "local_addr_4", none);
    AddText(root, "mask_1", Address(p.netmask));
    AddText(root, "mask_2", none);
    AddText(root, "mask_3", none);
    AddText(root, "mask_4", none);
    AddText(root, "gateway_1", Address(p.gateway));
    AddText(root, "gateway_2", none);
    AddText(root, "gateway_3", none);
    AddText(root, "gateway_4", none);
    AddNumber(root, "minimum_size", p.minimum_size);
    AddNumber(root, "minimum_area", p.minimum_area);
    AddNumber(root, "serial_port", p.serial_port);
    AddNumber(root, "enable_color_camera", p.enable_color_camera);
    AddNumber(root, "enable_gray_channel", p.enable_gray_channel);
    AddNumber(root, "snap_shot", p.snap_shot);
    AddNumber(root, "min_spot", p.min_spot);
    AddNumber(root, "factory_param", p.factory_param);
    AddNumber(root, "report_alarm", p.outputInitState[2]);
    AddNumber(root, "prohibit_optimize", p.prohibit_optimize);

    cJSON* cameras = cJSON_CreateArray();
    for (int i = 0; i < 8; ++i) {
        // Slots 5 to 8 keep their settings in system5 and system6, which
        // load into the same per-camera fields.
        cJSON* camera = cJSON_CreateObject();
        AddText(camera, "camera_id", QString::number(i + 1));
        AddNumber(camera, "expose_time", p.exposeTime[i]);
        AddNumber(camera, "adjust_plus", p.adjustPlus[i]);
        AddNumber(camera, "num_fail_detect", gFailNum[i].load());
        AddNumber(camera, "num_all_detect", gAllNum[i].load());
        AddNumber(camera, "sharp", p.sharp[i]);
        AddNumber(camera, "contrast", p.contrast[i]);
        AddText(camera, "camera_serial", QString::fromUtf8(gSerialNB[i]));
        cJSON_AddItemToArray(cameras, camera);
    }
    cJSON_AddItemToObject(root, "camera", cameras);
    const QString body = PrintJson(root);
    cJSON_Delete(root);
    QueueFrame(SendParam, body);
}

void CNT_Net::CNT_SendAlarmPic(QString const& path)
{
    QueueFrame(SendAlarmPic, path);
}

void CNT_Net::CNT_SendTempPic(QString const& path)
{
    QueueFrame(SendTempPic, path);
}

void CNT_Net::CNT_SendROIParam(int camera, int detection)
{
    if (!IsSendOn(SendROIParam))
        return;
    const CammerSingleton* store = sources.workingStore ? sources.workingStore(camera) : nullptr;
    if (store == nullptr || detection < 0 || detection >= kDetections) {
        LOG(WARNING) << "CNT: no ROI store of camera " << camera << " detection " << detection;
        return;
    }
    const int d = detection;
    const int count = qBound(0, int(store->count[d]), kMaxRois);
    cJSON* root = cJSON_CreateObject();
    AddText(root, "device_id", DeviceId());
    AddText(root, "camera_id", QString::number(store->cameraIndex + 1));
    AddNumber(root, "detect", d + 1);
    AddNumber(root, "count", count);
    cJSON* rois = cJSON_CreateArray();
    for (int i = 0; i < count; ++i) {
        cJSON* roi = cJSON_CreateObject();
        AddNumber(roi, "roi_idx", i + 1);
        AddNumber(roi, "min_size", store->min_size[d][i]);
        AddNumber(roi, "sensibility", store->sensibility[d][i]);
        AddNumber(roi, "max_area", store->max_area[d][i]);
        AddNumber(roi, "algorithm", store->algorithm[d][i]);
        AddNumber(roi, "output_point", store->output_point[i]);
        QList<QPoint> points;
        int wireType = -1;
        qint64 inner = 0;
        qint64 outer = 0;
        switch (store->roi_type[d][i]) {
        case RoiRect: {
            const ClustomRect& r = store->rect[d][i];
            wireType = 0;
            points = { QPoint(r.x1, r.y1), QPoint(r.x2, r.y2) };
            break;
        }
        case RoiCircle: {
            const Circle& c = store->circle[d][i];
            wireType = 1;
            points = { QPoint(c.x, c.y) };
            inner = c.inner_radius;
            outer = c.radius;
            break;
        }
        case RoiPolygon:
            wireType = 2;
            for (const QPoint& v : store->polygon[d][i].points)
                points.append(v);
            break;
        default:
            break;
        }
        AddNumber(roi, "roi_type", wireType);
        AddNumber(roi, "top_point_count", points.size());
        for (int n = 0; n < points.size(); ++n) {
            AddNumber(roi, QStringLiteral("top_%1_x").arg(n).toLatin1().constData(), points.at(n).x());
            AddNumber(roi, QStringLiteral("top_%1_y").arg(n).toLatin1().constData(), points.at(n).y());
        }
        AddNumber(roi, "in_r", inner);
        AddNumber(roi, "out_r", outer);
        cJSON_AddItemToArray(rois, roi);
    }
    cJSON_AddItemToObject(root, "roi", rois);
    const QString body = PrintJson(root);
    cJSON_Delete(root);
    QueueFrame(SendROIParam, body);
}

void CNT_Net::CNT_SendDelTempPic(int camera, int detect, QString const& templateName)
{
    if (!IsSendOn(SendDelTempPic))
        return;
    QString operatorId;
    {
        QMutexLocker lock(&statisticsMutex);
        operatorId = manualStop.operator_id;
    }
    // These texts carry their own "&".
    const QString body = QStringLiteral("deviceId=%1&").arg(DeviceId())
        + QStringLiteral("cameraId=%1&").arg(camera) + QStringLiteral("detectId=%1&").arg(detect)
        + QStringLiteral("template=%1&").arg(templateName) + QStringLiteral("utc=%1&").arg(NowUtc())
        + QStringLiteral("operator=%1").arg(operatorId);
    QueueFrame(SendDelTempPic, body);
}

void CNT_Net::CNT_SendGetProduct()
{
    QueueFrame(SendGetProduct, QString());
}

void CNT_Net::CNT_SendGetRemindList()
{
    QueueFrame(SendGetRemindList, QString());
}

void CNT_Net::CNT_SendSaveNgVideo(int camera, int isng)
{
    if (!IsSendOn(SendSaveNgVideo))
        return;
    QString product;
    {
        QMutexLocker lock(&statisticsMutex);
        product = statistics.product_name;
    }
    QueueFrame(SendSaveNgVideo,
        Form({ { "device_id", DeviceId() }, { "camera_id", QString::number(camera) }, { "product", product },
            { "isng", QString::number(isng) } }));
}

void CNT_Net::CNT_SendTelInfo(int slot, int count)
{
    if (!IsSendOn(SendTelInfo))
        return;
    const QString name = gpWPara != nullptr ? Text(gpWPara->msg_tech_name) : QString();
    const QString mobile = gpWPara != nullptr ? Text(gpWPara->msg_tech_num) : QString();
    QueueFrame(SendTelInfo,
        Form({ { "device_id", DeviceId() }, { "check_id", QString::number(slot + 1) },
            { "product_count", QString::number(count) }, { "worker_name", name }, { "mobile", mobile } }));
}

void CNT_Net::CNT_SendRoiResults(QList<CNT_RoiResult> const& results, bool flag, int method)
{
    if (!IsSendOn(SendStatisticsOnce))
        return;
    const qint64 utc = NowUtc();
    bindUtc = utc;
    cJSON* root = cJSON_CreateObject();
    AddText(root, "device_id", DeviceId());
    AddNumber(root, "utc", utc);
    AddText(root, "state", RunStateText(RunStateNow()));
    AddText(root, "detect_method", MethodText(method));
    if (gpWPara != nullptr) {
        AddText(root, "product_name", Text(gpWPara->product_name));
        AddText(root, "product_serial", QString::number(gpWPara->product_serial));
        AddNumber(root, "product_num", gpWPara->product_num);
        AddNumber(root, "product_moldcavity", gpWPara->product_moldcavity);
        AddText(root, "product_operator", Text(gpWPara->product_operator));
    } else {
        AddText(root, "product_name", QString());
        AddText(root, "product_serial", QStringLiteral("0"));
        AddNumber(root, "product_num", 0);
        AddNumber(root, "product_moldcavity", 0);
        AddText(root, "product_operator", QString());
    }
    AddNumber(root, "result", flag ? 1 : 0);

    cJSON* array = cJSON_CreateArray();
    const int cameras = CameraCount();
    for (const CNT_RoiResult& r : results) {
        if (r.camera < 0 || r.camera >= cameras)
            continue;
        cJSON* camera = nullptr;
        const cJSON* element = nullptr;
        cJSON_ArrayForEach(element, array)
        {
            if (cJSON_GetObjectItemCaseSensitive(element, "camera_id")->valueint == r.camera + 1)
                camera = const_cast<cJSON*>(element);
        }
        if (camera == nullptr) {
            camera = cJSON_CreateObject();
            AddNumber(camera, "camera_id", r.camera + 1);
            AddNumber(camera, "device_ng", gFailNum[r.camera].load());
            AddNumber(camera, "device_all", gAllNum[r.camera].load());
            cJSON_AddItemToObject(camera, "detect_array", cJSON_CreateArray());
            cJSON_AddItemToArray(array, camera);
        }
        if (r.detection < 0 || r.detection > 4)
            continue;
        cJSON* detects = cJSON_GetObjectItemCaseSensitive(camera, "detect_array");
        cJSON* detect = nullptr;
        cJSON_ArrayForEach(element, detects)
        {
            if (cJSON_GetObjectItemCaseSensitive(element, "detect_id")->valueint == r.detection + 1)
                detect = const_cast<cJSON*>(element);
        }
        if (detect == nullptr) {
            detect = cJSON_CreateObject();
            AddNumber(detect, "detect_id", r.detection + 1);
            cJSON_AddItemToObject(detect, "roi_array", cJSON_CreateArray());
            cJSON_AddItemToArray(detects, detect);
        }
        cJSON* roi = cJSON_CreateObject();
        AddNumber(roi, "roi_id", r.roi + 1);
        AddNumber(roi, "algorithm_type", r.algorithm);
        AddNumber(roi, "algorithm_result", r.value);
        AddNumber(roi, "algorithm_premin", r.lower);
        AddNumber(roi, "algorithm_premax", r.upper);
        AddNumber(roi, "is_alarm", r.ok);
        cJSON_AddItemToArray(cJSON_GetObjectItemCaseSensitive(detect, "roi_array"), roi);
    }
    cJSON_AddItemToObject(root, "array", array);
    const QString body = PrintJson(root);
    cJSON_Delete(root);
    QueueFrame(SendStatisticsOnce, body);
}

void CNT_Net::CNT_SendRunState()
{
    if (!IsSendOn(SendRunState))
        return;
    cJSON* root = cJSON_CreateObject();
    AddText(root, "device_id", DeviceId());
    AddText(root, "state", RunStateText(RunStateNow()));
    AddNumber(root, "utc", NowUtc());
    const QString body = PrintJson(root);
    cJSON_Delete(root);
    QueueFrame(SendRunState, body);
}

void CNT_Net::CNT_SendCancle()
{
    if (!IsSendOn(SendCancle))
        return;
    cJSON* root = cJSON_CreateObject();
    AddText(root, "device_id", DeviceId());
    AddNumber(root, "bind_utc", bindUtc.load());
    AddNumber(root, "utc", NowUtc());
    AddText(root, "method", ReleaseText(sources.releaseState ? sources.releaseState() : 0));
    AddText(root, "product_operator", gpWPara != nullptr ? Text(gpWPara->product_operator) : QString());
    const QString body = PrintJson(root);
    cJSON_Delete(root);
    QueueFrame(SendCancle, body);
}
