#include "app/wizardpara.h"

#include "app/atomicfile.h"

#include "app/lanstr.h"
#include "app/linkcalls.h"
#include "app/processglobals.h"
#include "inspection/mojuwizard.h"

#include <QFile>
#include <QTextStream>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVector>

#include <algorithm>
#include <cstring>
#include <type_traits>

WizardPara* gpWPara = nullptr;
WizardPara* gpWParaBak = nullptr;

// Every field in declaration order, for the field-by-field comparison. A
// field missing here fails the size check below.
#define WIZARDPARA_FIELDS(X)                                                                       \
    X(exposeTime) X(adjustPlus) X(sharp) X(contrast) X(gamma) X(trigInDelay) X(detect_input)      \
    X(outputInitState) X(output8InitState) X(semi_auto) X(detect_enable) X(mold_param_sync)       \
    X(enable_stop_mold) X(enable_correct) X(mold_cutoff) X(isPswUsed) X(template_auto_update)     \
    X(enable_prod_detect) X(bound_camera_count) X(max_mold_num) X(ng_max_num)                     \
    X(ok_record_max_num) X(screen_off_time) X(capture_speed) X(difference_multiplier)             \
    X(auto_cancel_timelen) X(front_mold_timelen) X(mold_redetect_times) X(thimble_pulse)          \
    X(mold_pulse) X(input_timeout_len) X(debounce_time) X(timing_alarm) X(skip_detect_times)      \
    X(minimum_size) X(minimum_area) X(prod_no_ejector_ctrl) X(enable_stop_not_alarm)              \
    X(mold_ng_clamp_pulse) X(input4_sync) X(is_cut_ontime) X(is_cut_ontime_thimble)               \
    X(ok_ng_pulse) X(prod_alarm_cut_ejector) X(mold_alarm_cut_clamp) X(enable_pass_protect)       \
    X(template_pass_protect) X(ignore_pass_protect) X(stop_pass_protect)                          \
    X(enable_disarm_before_open) X(enable_defect_detect) X(enable_spot_detect)                    \
    X(enable_ignore_area) X(enable_manual_edit) X(enable_display_detail)                          \
    X(enable_trigger_safety) X(enable_one_not_mold) X(auto_gen_area) X(use_statistics)            \
    X(output4_sync) X(location_adge) X(template_is_ng) X(show_roi_realtime) X(show_mold_no)       \
    X(use_log) X(skip_detect) X(reserved_b) X(camera_lost_optimize) X(io_lost_notice)             \
    X(serial_port) X(enable_color_camera) X(enable_gray_channel) X(prohibit_optimize)             \
    X(min_spot) X(snap_shot) X(factory_param) X(sys_fun) X(sys_fun_pending) X(station_option)     \
    X(pre_cut) X(auto_expose) X(auto_shading) X(save_ok_record) X(reserved_c)                     \
    X(separate_detect_signal) X(enable_black_area) X(enable_white_area) X(enable_white_number)    \
    X(enable_direction) X(enable_similarity) X(enable_distance) X(rotate_angle) X(spare)          \
    X(password) X(enable_network) X(local_ip) X(netmask) X(gateway) X(cnt_net_enable)             \
    X(cnt_card_name) X(video_share_mode) X(video_fps_index) X(ng_video_enable)                    \
    X(alarm_msg_enable) X(msg_tech_name) X(msg_tech_num) X(product_name) X(product_serial)        \
    X(product_moldcavity) X(product_num) X(product_operator) X(reserved_g) X(multi_det_count)     \
    X(multi_det_row) X(multi_row_input) X(multi_row_cut_mode) X(multi_det_row_live)               \
    X(input_name_idx) X(output_name_idx) X(io_detect_count) X(multi_not_sequential)               \
    X(external_trigger) X(reserved_d) X(reserved_e) X(reserved_f) X(hMirror) X(vMirror)           \
    X(para_group_index)

static_assert(std::is_trivially_copyable<WizardPara>::value, "the block is copied as a whole");
#define WIZARDPARA_SIZE(f) +sizeof(WizardPara::f)
static_assert(0 WIZARDPARA_FIELDS(WIZARDPARA_SIZE) == sizeof(WizardPara),
              "every field of WizardPara is listed in WIZARDPARA_FIELDS");
#undef WIZARDPARA_SIZE

const int TriginNo[8] = {1, 3, 4, 5, 6, 7, 8, 9};

const char* const gInName[kInNameCount][3] = {
    {"开模到位", "Mol op", "開模到位"},  {"安全门关", "clo door", "安全門關"},
    {"安全门开", "op door", "安全門開"}, {"顶针退", "Thim O", "頂針退"},
    {"顶针进", "Thim I", "頂針進"},      {"开模阀", "Mol val", "開模閥"},
    {"机械手", "Manip", "機械手"},       {"复位键", "Res but", "復位鍵"},
    {"滑块退", "Slid bac", "滑塊退"},    {"机手上行", "Mac up", "機手上行"},
    {"中子A进", "Neu A I", "中子A進"},   {"中子A退", "Neu A O", "中子A退"},
    {"中子B进", "Neu B I", "中子B進"},   {"中子B退", "Neu B O", "中子B退"},
    {"中子C进", "Neu C I", "中子C進"},   {"中子C退", "Neu C O", "中子C退"},
};

const char* const gOutName[kOutNameCount][3] = {
    {"允许合模", "Al clam", "允許合模"},  {"允许顶针", "Al thim", "允許頂針"},
    {"中子A进", "Neu A I", "中子A進"},    {"中子A退", "Neu A O", "中子A退"},
    {"中子B进", "Neu B I", "中子B進"},    {"中子B退", "Neu B O", "中子B退"},
    {"中子C进", "Neu C I", "中子C進"},    {"中子C退", "Neu C O", "中子C退"},
    {"允许绞牙", "Al thread", "允許絞牙"}, {"允许旋转", "Rot", "允許旋轉"},
    {"允许左移", "L shift", "允許左移"},  {"允许右移", "R shift", "允許右移"},
    {"允许移模", "Mov mol", "允許移模"},  {"机手动作", "Mac mov", "機手動作"},
};

int gDNum = 2;
QString gaName[kTerminalLabels];
char gSerialNB[8][kParaTextSize];

namespace {

const char* const kParamDb = "dbIn";
const char* const kSerialDb = "dbT";

// The stored rows in the order they are saved.
const char* const kSaveOrder[] = {
    "trigInDelay", "exposeTime", "sharp", "contrast", "adjustPlus", "numFailDetect",
    "numAllDetect", "isPswUsed", "password", "system1", "system2", "system3", "system4",
    "system5", "system6", "system7", "system8", "system9", "system10", "system11", "system12",
    "CntNet", "CntNet_UseName", "CntNet_MsgTechName", "CntNet_MsgTechNum", "CntNet_ProName",
    "CntNet_Operator"};

// The stored rows in the order they are loaded.
const char* const kLoadOrder[] = {
    "trigInDelay", "exposeTime", "adjustPlus", "numFailDetect", "numAllDetect", "isPswUsed",
    "password", "system1", "system2", "system3", "system4", "sharp", "contrast", "system5",
    "system6", "system7", "system8", "system9", "system10", "system11", "system12", "CntNet",
    "CntNet_UseName", "CntNet_MsgTechName", "CntNet_MsgTechNum", "CntNet_ProName",
    "CntNet_Operator"};

using TextFieldPtr = char (*)[kParaTextSize];

// The text field behind a text row, or nullptr for a numeric row.
TextFieldPtr TextField(WizardPara& p, const QString& row)
{
    if (row == QLatin1String("password"))
        return &p.password;
    if (row == QLatin1String("CntNet_UseName"))
        return &p.cnt_card_name;
    if (row == QLatin1String("CntNet_MsgTechName"))
        return &p.msg_tech_name;
    if (row == QLatin1String("CntNet_MsgTechNum"))
        return &p.msg_tech_num;
    if (row == QLatin1String("CntNet_ProName"))
        return &p.product_name;
    if (row == QLatin1String("CntNet_Operator"))
        return &p.product_operator;
    return nullptr;
}

// The fields behind the positions of a numeric row, position 1 first.
// Loading reads the stored mode into sys_fun, saving writes sys_fun_pending;
// position 13 of "system2" is the process-wide language.
QVector<int32_t*> Positions(WizardPara& p, const QString& row, bool loading)
{
    QVector<int32_t*> v;
    auto add = [&v](int32_t* first, int count = 1) {
        for (int i = 0; i < count; ++i)
            v.append(first + i);
    };
    if (row == QLatin1String("trigInDelay")) {
        add(p.trigInDelay, 8);
    } else if (row == QLatin1String("exposeTime")) {
        add(p.exposeTime, 4);
    } else if (row == QLatin1String("sharp")) {
        add(p.sharp, 4);
    } else if (row == QLatin1String("contrast")) {
        add(p.contrast, 4);
    } else if (row == QLatin1String("adjustPlus")) {
        add(p.adjustPlus, 4);
    } else if (row == QLatin1String("numFailDetect")) {
        add(loading ? &p.sys_fun : &p.sys_fun_pending);
        add(&p.station_option);
        add(&p.auto_expose);
        add(&p.auto_shading);
        add(&p.save_ok_record);
        add(&p.enable_black_area);
        add(&p.enable_white_area);
        add(&p.enable_similarity);
    } else if (row == QLatin1String("numAllDetect")) {
        add(p.gamma, 8);
    } else if (row == QLatin1String("isPswUsed")) {
        add(&p.isPswUsed);
    } else if (row == QLatin1String("system1")) {
        for (int32_t* f : {&p.semi_auto, &p.enable_prod_detect, &p.mold_param_sync,
                           &p.enable_correct, &p.enable_stop_mold, &p.pre_cut,
                           &p.mold_redetect_times, &p.ok_record_max_num, &p.auto_gen_area})
            add(f);
    } else if (row == QLatin1String("system2")) {
        for (int32_t* f : {&p.mold_cutoff, &p.max_mold_num, &p.min_spot, &p.ng_max_num,
                           &p.thimble_pulse, &p.mold_pulse, &p.enable_stop_not_alarm,
                           &p.is_cut_ontime, &p.prod_no_ejector_ctrl, &p.enable_pass_protect,
                           &p.template_pass_protect, &p.ignore_pass_protect, &gLan,
                           &p.output4_sync, &p.location_adge, &p.screen_off_time,
                           &p.capture_speed, &p.input_timeout_len})
            add(f);
    } else if (row == QLatin1String("system3")) {
        for (int32_t* f : {&p.input4_sync, &p.enable_disarm_before_open,
                           &p.difference_multiplier, &p.enable_defect_detect,
                           &p.enable_spot_detect, &p.enable_ignore_area, &p.enable_manual_edit,
                           &p.enable_display_detail, &p.auto_cancel_timelen,
                           &p.enable_one_not_mold, &p.enable_trigger_safety})
            add(f);
    } else if (row == QLatin1String("system4")) {
        add(&p.template_auto_update);
        add(p.local_ip, 4);
        add(p.netmask, 4);
        add(p.gateway, 4);
        add(&p.minimum_size);
        add(&p.minimum_area);
    } else if (row == QLatin1String("system5") || row == QLatin1String("system6")) {
        const int c = row == QLatin1String("system5") ? 4 : 6;
        add(&p.exposeTime[c], 2);
        add(&p.adjustPlus[c], 2);
        add(&p.sharp[c], 2);
        add(&p.contrast[c], 2);
        if (c == 4) {
            for (int32_t* f : {&p.ok_ng_pulse, &p.rotate_angle, &p.prod_alarm_cut_ejector,
                               &p.external_trigger, &p.mold_alarm_cut_clamp})
                add(f);
        } else {
            for (int32_t* f : {&p.debounce_time, &p.use_statistics, &p.reserved_b,
                               &p.stop_pass_protect})
                add(f);
        }
    } else if (row == QLatin1String("system7")) {
        for (int32_t* f : {&p.serial_port, &p.enable_color_camera, &p.enable_gray_channel,
                           &p.snap_shot, &p.outputInitState[0], &p.outputInitState[1],
                           &p.outputInitState[2], &p.prohibit_optimize, &p.outputInitState[3],
                           &p.factory_param, &p.template_is_ng, &p.reserved_g,
                           &p.show_roi_realtime, &p.show_mold_no})
            add(f);
        add(&p.outputInitState[4], 4);
        add(&p.output8InitState);
        add(&p.enable_white_number);
    } else if (row == QLatin1String("system8")) {
        add(&p.multi_det_count);
        add(p.multi_row_input, 8);
        add(p.multi_row_cut_mode, 8);
        add(&p.is_cut_ontime_thimble);
        add(&p.use_log);
        add(&p.enable_direction);
    } else if (row == QLatin1String("system9")) {
        add(p.multi_det_row, 8);
        for (int32_t* f : {&p.timing_alarm, &p.skip_detect_times, &p.skip_detect,
                           &p.separate_detect_signal, &p.enable_distance})
            add(f);
        for (int i = 0; i < 7; ++i)
            add(&p.spare);
    } else if (row == QLatin1String("system10")) {
        add(p.input_name_idx, 8);
        add(p.output_name_idx, 8);
        add(&p.reserved_d);
        add(&p.mold_ng_clamp_pulse);
        add(&p.spare);
        add(&p.spare);
    } else if (row == QLatin1String("system11")) {
        add(p.reserved_e, 8);
        add(p.reserved_f, 8);
        add(&p.camera_lost_optimize);
        add(&p.io_lost_notice);
        add(&p.multi_not_sequential);
        add(&p.reserved_c);
    } else if (row == QLatin1String("system12")) {
        add(p.hMirror, 8);
        add(p.vMirror, 8);
        for (int i = 0; i < 4; ++i)
            add(&p.spare);
    } else if (row == QLatin1String("CntNet")) {
        for (int32_t* f : {&p.cnt_net_enable, &p.video_share_mode, &p.video_fps_index,
                           &p.ng_video_enable, &p.alarm_msg_enable, &p.product_moldcavity,
                           &p.product_num, &p.product_serial})
            add(f);
    }
    return v;
}

// The text a row gets when loading finds it missing; empty: not inserted.
QString MissingRowDefault(const QString& row)
{
    if (row == QLatin1String("system7"))
        return QStringLiteral("0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0");
    static const QStringList zeros{QStringLiteral("system8"), QStringLiteral("system9"),
                                   QStringLiteral("system10"), QStringLiteral("system11"),
                                   QStringLiteral("system12")};
    if (zeros.contains(row))
        return QStringLiteral("0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
    return QString();
}

bool InsertRow(QSqlDatabase db, const QString& name, const QString& value)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into sysparam values(:name, :value)"));
    q.bindValue(QStringLiteral(":name"), name);
    q.bindValue(QStringLiteral(":value"), value);
    return q.exec();
}

// Looks a row up. True when the query ran; found tells whether a row came.
bool SelectRow(QSqlDatabase db, const QString& name, bool* found, QString* value)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select value from sysparam where name=:name"));
    q.bindValue(QStringLiteral(":name"), name);
    *found = false;
    if (!q.exec())
        return false;
    if (q.next()) {
        *found = true;
        if (value != nullptr)
            *value = q.value(0).toString();
    }
    return true;
}

void Clamp(int32_t& v, int32_t low, int32_t high, int32_t replacement)
{
    if (v < low || v > high)
        v = replacement;
}

// The entry of the current language in a name table row.
QString NameOf(const char* const (&names)[3])
{
    const int column = gLan >= 0 && gLan < 3 ? gLan : 0;
    return QString::fromUtf8(names[column]);
}

QString InName(int32_t index)
{
    return index >= 0 && index < kInNameCount ? NameOf(gInName[index]) : QString();
}

QString OutName(int32_t index)
{
    return index >= 0 && index < kOutNameCount ? NameOf(gOutName[index]) : QString();
}

}  // namespace

WizardPara::WizardPara()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    detect_enable[1] = 1;
    video_share_mode = 1;
    video_fps_index = 3;
    product_serial = 10000;
    product_moldcavity = 6;
    product_num = 1;
    multi_det_count = 2;
}

bool WizardPara::operator==(const WizardPara& other) const
{
    return Differences(*this, other).isEmpty();
}

namespace {

// A field compares by its values: a number by its value, a list element by
// element, a text by its characters up to the terminating NUL (whatever
// follows that is not part of the text).
bool SameField(int32_t a, int32_t b)
{
    return a == b;
}

template <size_t N> bool SameField(const int32_t (&a)[N], const int32_t (&b)[N])
{
    return std::equal(std::begin(a), std::end(a), std::begin(b));
}

bool SameField(const char (&a)[kParaTextSize], const char (&b)[kParaTextSize])
{
    return std::strncmp(a, b, kParaTextSize) == 0;
}

} // namespace

QStringList WizardPara::Differences(const WizardPara& a, const WizardPara& b)
{
    QStringList names;
#define WIZARDPARA_COMPARE(f)                                                                      \
    if (!SameField(a.f, b.f))                                                                      \
        names << QStringLiteral(#f);
    WIZARDPARA_FIELDS(WIZARDPARA_COMPARE)
#undef WIZARDPARA_COMPARE
    return names;
}

void WizardPara::SetText(char (&field)[kParaTextSize], const QString& text)
{
    QByteArray bytes = text.toUtf8();
    int length = qMin<int>(bytes.size(), kParaTextSize - 1);
    // Never cut a character in two: step back over continuation bytes.
    if (length < bytes.size()) {
        while (length > 0 && (static_cast<unsigned char>(bytes.at(length)) & 0xC0) == 0x80)
            --length;
    }
    std::memset(field, 0, kParaTextSize);
    std::memcpy(field, bytes.constData(), static_cast<size_t>(length));
}

QString WizardPara::Text(const char (&field)[kParaTextSize])
{
    return QString::fromUtf8(field, static_cast<int>(qstrnlen(field, kParaTextSize)));
}

QStringList WizardPara::RowNames()
{
    QStringList names;
    for (const char* n : kSaveOrder)
        names << QLatin1String(n);
    return names;
}

QString WizardPara::RowText(const QString& name) const
{
    WizardPara& self = const_cast<WizardPara&>(*this);
    if (TextFieldPtr text = TextField(self, name))
        return Text(*text);
    QStringList values;
    for (const int32_t* v : Positions(self, name, false))
        values << QString::number(*v);
    return values.join(QLatin1Char(' '));
}

bool WizardPara::SaveChkDBItem(const QString& name)
{
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(kParamDb), false);
    bool found = false;
    if (!SelectRow(db, name, &found, nullptr))
        return false;
    return found || InsertRow(db, name, QStringLiteral("0"));
}

bool WizardPara::SaveDatatoFile()
{
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(kParamDb), false);
    if (!db.isOpen() || !db.transaction())
        return false;
    bool ok = true;
    for (const QString& name : RowNames()) {
        // Every row is made sure of, so that a row lost from the table comes
        // back instead of the value being dropped without a word.
        ok = SaveChkDBItem(name);
        if (ok) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("update sysparam set value=:value where name=:name"));
            q.bindValue(QStringLiteral(":value"), RowText(name));
            q.bindValue(QStringLiteral(":name"), name);
            ok = q.exec() && q.numRowsAffected() >= 1;
        }
        if (!ok)
            break;
    }
    if (!ok || !db.commit()) {
        db.rollback();
        return false;
    }

    LinkCalls& link = FoundationLink();
    if (cnt_net_enable != 0 && link.ready && link.ready() && link.clientAlive && link.clientAlive()
        && link.sendParam)
        link.sendParam();
    return true;
}

bool WizardPara::SaveAddFile()
{
    return WriteFileAtomically(QStringLiteral("sysadd.txt"),
                               QByteArray::number(para_group_index) + '\n');
}

void WizardPara::LoadDatafromFile()
{
    LoadGroupIndex();
    // The settings offer a gamma and an alarm area of 0: one that is stored
    // stays. A row that is not stored leaves -1, replaced by the default.
    for (int32_t& g : gamma)
        g = -1;
    minimum_area = -1;
    LoadRows();
    bool zeroGamma[8];
    for (int c = 0; c < 8; ++c)
        zeroGamma[c] = gamma[c] == 0;
    const bool zeroArea = minimum_area == 0;
    ApplyClamps();
    for (int c = 0; c < 8; ++c) {
        if (zeroGamma[c])
            gamma[c] = 0;
    }
    if (zeroArea)
        minimum_area = 0;
    DeriveDetections();
    LoadTerminalLabels();
    LoadSerialNumbers();
}

void WizardPara::LoadGroupIndex()
{
    para_group_index = 0;
    QFile file(QStringLiteral("sysadd.txt"));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray text = file.readAll().trimmed();
        // The leading decimal number; anything else leaves 0.
        int end = 0;
        if (end < text.size() && (text.at(end) == '-' || text.at(end) == '+'))
            ++end;
        while (end < text.size() && text.at(end) >= '0' && text.at(end) <= '9')
            ++end;
        bool ok = false;
        const int value = text.left(end).toInt(&ok);
        if (ok)
            para_group_index = value;
        return;
    }
    WriteFileAtomically(QStringLiteral("sysadd.txt"), QByteArrayLiteral("0"));
}

void WizardPara::LoadRows()
{
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(kParamDb), false);
    for (const char* rowName : kLoadOrder) {
        const QString name = QLatin1String(rowName);
        bool found = false;
        QString value;
        SelectRow(db, name, &found, &value);
        if (!found) {
            const QString fallback = MissingRowDefault(name);
            if (!fallback.isEmpty())
                InsertRow(db, name, fallback);
            continue;
        }
        if (TextFieldPtr text = TextField(*this, name)) {
            SetText(*text, value);
            continue;
        }
        const QStringList words = value.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool ok = true;
        const QVector<int32_t*> positions = Positions(*this, name, true);
        for (int i = 0; i < positions.size(); ++i) {
            int32_t v = 0;
            if (ok && i < words.size())
                v = words.at(i).toInt(&ok, 10);
            else
                ok = false;
            // From the first missing or unreadable value on, every position is 0.
            *positions[i] = ok ? v : 0;
        }
    }
}

void WizardPara::ApplyClamps()
{
    for (int c = 0; c < 8; ++c) {
        Clamp(exposeTime[c], 0, 10000, 30);
        Clamp(adjustPlus[c], 0, 10000, 32);
        Clamp(sharp[c], 0, 10000, 0);
        Clamp(contrast[c], 1, 10000, 100);
        Clamp(gamma[c], 1, 10000, 100);
    }
    Clamp(multi_det_count, 2, 8, 2);
    Clamp(sys_fun, 0, 4, 0);
    sys_fun_pending = sys_fun;
    Clamp(pre_cut, 0, 10000, 0);
    Clamp(mold_redetect_times, 0, 10000, 0);
    Clamp(minimum_size, 1, 100, 3);
    Clamp(minimum_area, 1, 100000, 100);
    Clamp(max_mold_num, 1, 100, 10);
    Clamp(ng_max_num, 0, 10000, 0);
    Clamp(ok_record_max_num, 0, 10000, 0);
    Clamp(thimble_pulse, 0, 10000, 0);
    Clamp(mold_pulse, 0, 10000, 0);
    if (enable_correct != -1 && enable_correct != 0)
        enable_correct = -1;
    Clamp(rotate_angle, 0, 180, 0);
    Clamp(auto_cancel_timelen, 0, 10000, 0);
    Clamp(difference_multiplier, 0, 4, 0);
    Clamp(location_adge, 1, 8000, 8000);
    if (screen_off_time != 0)
        Clamp(screen_off_time, 30, 9999, 600);
    Clamp(capture_speed, 0, 100, 12);
    Clamp(input_timeout_len, 0, 100000000, 60);
    Clamp(gLan, 0, 2, 0);
    Clamp(serial_port, 0, 100, 0);
    Clamp(min_spot, 1, 100, 3);
    Clamp(skip_detect_times, 0, 100, 0);
    Clamp(spare, 0, 100000000, 0);

    // With only direction and distance allowed the operator could not draw
    // an ordinary ROI at all; defect detection is offered again then.
    if (!enable_defect_detect && !enable_spot_detect && !enable_black_area && !enable_white_area
        && !enable_white_number && !enable_similarity && enable_direction && enable_distance)
        enable_defect_detect = 1;
}

void WizardPara::DeriveDetections()
{
    const int p = enable_prod_detect != 0 ? 1 : 0;
    switch (sys_fun) {
    case 0:
    case 3:
        io_detect_count = 4;
        gDNum = 2;
        detect_enable[0] = enable_prod_detect;
        detect_enable[1] = 1;
        detect_input[0] = 0;
        detect_input[1] = semi_auto != 0 ? 2 : 0;
        for (int k = 4; k < 8; ++k)
            outputInitState[k] = enable_stop_not_alarm != 0 ? 0 : 1;
        break;
    case 1:
    case 2: {
        io_detect_count = 4;
        gDNum = 4;
        if (station_option < 0 || station_option > 3)
            station_option = 0;
        const bool turntable = sys_fun == 2;
        int productInput = 0;
        int moldInput = 0;
        if (station_option == 0) {
            const int enable[4] = {p, 1, 0, 0};
            std::copy(enable, enable + 4, detect_enable);
            if (gpWin != nullptr)
                gpWin->leftStation = 1;
            productInput = 0;
            moldInput = turntable ? 0 : 2;
        } else if (station_option == 1) {
            const int enable[4] = {0, 0, p, 1};
            std::copy(enable, enable + 4, detect_enable);
            if (gpWin != nullptr)
                gpWin->leftStation = 0;
            productInput = turntable ? 3 : 0;
            moldInput = 3;
        } else {
            const int enable[4] = {p, 1, p, 1};
            std::copy(enable, enable + 4, detect_enable);
            productInput = turntable ? 255 : 0;
            moldInput = 255;
        }
        if (turntable && semi_auto != 0)
            moldInput = 2;
        detect_input[0] = productInput;
        detect_input[1] = moldInput;
        break;
    }
    case 4:
        gDNum = io_detect_count = multi_det_count;
        for (int d = 0; d < 8; ++d) {
            bool on = false;
            if (d < multi_det_count) {
                const int r = multi_det_row[d];
                multi_det_row_live[d] = r;
                // A stored row or input choice outside its table leaves the
                // detection off rather than reading past the table.
                const bool rowValid = r >= 0 && r < 8;
                const bool inputValid = rowValid && multi_row_input[r] >= 0 && multi_row_input[r] < 8;
                on = inputValid && !(d == 0 && enable_prod_detect == 0);
                if (on) {
                    detect_enable[d] = 1;
                    detect_input[d] = TriginNo[multi_row_input[r]] - 1;
                }
            }
            if (!on) {
                detect_enable[d] = 0;
                detect_input[d] = -1;
            }
        }
        break;
    default:
        break;
    }
}

void WizardPara::LoadTerminalLabels()
{
    QFile file(QStringLiteral("name.txt"));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&file);
        for (int i = 0; i < 8; ++i)
            gaName[i] = in.atEnd() ? QString() : in.readLine();
        return;
    }
    if (sys_fun == 4) {
        gaName[0] = InName(input_name_idx[0]);
        gaName[1] = LanStr(302);
        for (int k = 1; k < 8; ++k)
            gaName[1 + k] = InName(input_name_idx[k]);
        gaName[9] = OutName(output_name_idx[0]);
        gaName[10] = OutName(output_name_idx[1]);
        gaName[11] = LanStr(307);
        for (int k = 2; k < 8; ++k)
            gaName[10 + k] = OutName(output_name_idx[k]);
        return;
    }
    static const int kStandard[8] = {301, 302, 303, 304, 305, 306, 307, 304};
    static const int kTwoColour[8] = {301, 302, 376, 377, 305, 378, 307, 304};
    static const int kTurntable[8] = {379, 380, 381, 382, 378, 306, 307, 304};
    const int* rows = sys_fun == 1 ? kTwoColour : sys_fun == 2 ? kTurntable : kStandard;
    for (int i = 0; i < 8; ++i)
        gaName[i] = LanStr(rows[i]);
}

void WizardPara::LoadSerialNumbers()
{
    QSqlDatabase db = QSqlDatabase::database(QLatin1String(kSerialDb), false);
    bound_camera_count = 0;
    for (int s = 0; s < 8; ++s) {
        const QString name = QStringLiteral("serialNB%1").arg(s);
        bool found = false;
        QString value;
        SelectRow(db, name, &found, &value);
        if (!found) {
            qstrncpy(gSerialNB[s], "0", kParaTextSize);
            InsertRow(db, name, QStringLiteral("0"));
            continue;
        }
        const QByteArray bytes = value.toLatin1();
        if (bytes.size() >= 9 && bytes.size() <= kParaTextSize - 1) {
            ++bound_camera_count;
            std::memset(gSerialNB[s], 0, kParaTextSize);
            std::memcpy(gSerialNB[s], bytes.constData(), static_cast<size_t>(bytes.size()));
        }
    }
}

void DeriveProcessSettings(WizardPara& live)
{
    live.save_ok_record = 1;
    gisUseStatistics = live.use_statistics;
    gTempNum = live.max_mold_num;
    gPicNumNG = live.ng_max_num;
    gPicNumOK = live.ok_record_max_num;
    gisCOM = live.serial_port;
    gisGrayHue = live.enable_gray_channel;
    gisCut = 1 - live.prohibit_optimize;
    gisColor = live.enable_color_camera;
}
