#include "settings/settingschangerecord.h"

#include "app/lanstr.h"
#include "app/wizardpara.h"

namespace {

using Field = int32_t WizardPara::*;

// Texts of the clauses; %1 the name, %2 the old and %3 the new value.
constexpr int kOpening = 235;
constexpr int kValueClause = 245; // ", %1 is changed from %2 to %3"
constexpr int kSwitchClause = 240; // ", %1 is changed to "
constexpr int kDelayClause = 236;
constexpr int kReDetectClause = 239;
constexpr int kPasswordClause = 249;
constexpr int kActive = 250;
constexpr int kDeactive = 251;
constexpr int kProhibitClamp = 252;
constexpr int kAllowClamp = 253;
// The name of the mould choice of the two-station modes.
constexpr int kMouldChoiceName = 1140;

QString Number(int32_t v)
{
    return QString::number(v);
}

class Record {
public:
    Record(const WizardPara& old, const WizardPara& now)
        : old_(old)
        , now_(now)
        , text_(LanStr(kOpening))
    {
    }

    QString text() const { return text_; }

    void value(Field f, int nameRow) { changed(f, kValueClause, LanStr(nameRow)); }
    void delay(Field f, int nameRow) { changed(f, kDelayClause, LanStr(nameRow)); }
    void reDetect(Field f, int nameRow) { changed(f, kReDetectClause, LanStr(nameRow)); }
    void delay(int32_t (WizardPara::*array)[8], int index, int nameRow)
    {
        changed((old_.*array)[index], (now_.*array)[index], kDelayClause, LanStr(nameRow));
    }
    void value(int32_t (WizardPara::*array)[8], int index, int nameRow)
    {
        changed((old_.*array)[index], (now_.*array)[index], kValueClause, LanStr(nameRow));
    }

    // ", <name> is changed to active" (any non-zero) or "deactive".
    void onOff(Field f, int nameRow)
    {
        if (old_.*f != now_.*f)
            text_ += LanStr(kSwitchClause).arg(LanStr(nameRow)) + LanStr(now_.*f != 0 ? kActive : kDeactive);
    }

    // Motion correction stores 0 when on and -1 when off.
    void motion(Field f, int nameRow)
    {
        if (old_.*f != now_.*f)
            text_ += LanStr(kSwitchClause).arg(LanStr(nameRow)) + LanStr(now_.*f == 0 ? kActive : kDeactive);
    }

    void stopClamp(Field f, int nameRow)
    {
        if (old_.*f != now_.*f)
            text_ += LanStr(kSwitchClause).arg(LanStr(nameRow))
                + LanStr(now_.*f != 0 ? kProhibitClamp : kAllowClamp);
    }

    void camera(int32_t (WizardPara::*array)[8], int c, int row)
    {
        const int32_t from = (old_.*array)[c];
        const int32_t to = (now_.*array)[c];
        if (from != to)
            text_ += LanStr(row).arg(Number(c + 1), Number(from), Number(to));
    }

    void password()
    {
        if (WizardPara::Text(old_.password) != WizardPara::Text(now_.password))
            text_ += LanStr(kPasswordClause);
    }

private:
    void changed(Field f, int clause, const QString& name) { changed(old_.*f, now_.*f, clause, name); }
    void changed(int32_t from, int32_t to, int clause, const QString& name)
    {
        if (from != to)
            text_ += LanStr(clause).arg(name, Number(from), Number(to));
    }

    const WizardPara& old_;
    const WizardPara& now_;
    QString text_;
};

} // namespace

QString SettingsChangeRecord(const WizardPara& old, const WizardPara& now)
{
    Record r(old, now);
    r.delay(&WizardPara::trigInDelay, 0, 263);
    r.delay(&WizardPara::trigInDelay, 1, 264);
    r.reDetect(&WizardPara::mold_redetect_times, 264);
    r.value(&WizardPara::minimum_size, 22);
    r.value(&WizardPara::minimum_area, 24);
    r.onOff(&WizardPara::semi_auto, 174);
    r.onOff(&WizardPara::enable_prod_detect, 175);
    r.motion(&WizardPara::enable_correct, 176);
    r.onOff(&WizardPara::mold_param_sync, 177);
    r.onOff(&WizardPara::template_auto_update, 400);
    for (int c = 0; c < 8; ++c) {
        r.camera(&WizardPara::exposeTime, c, 237);
        r.camera(&WizardPara::adjustPlus, c, 238);
        r.camera(&WizardPara::sharp, c, 246);
        r.camera(&WizardPara::contrast, c, 247);
        r.camera(&WizardPara::gamma, c, 365);
    }
    r.value(&WizardPara::capture_speed, 244);
    r.onOff(&WizardPara::enable_color_camera, 270);
    r.onOff(&WizardPara::enable_gray_channel, 271);
    r.onOff(&WizardPara::auto_expose, 387);
    r.onOff(&WizardPara::auto_shading, 388);
    r.onOff(&WizardPara::prohibit_optimize, 337);
    r.onOff(&WizardPara::external_trigger, 519);
    r.onOff(&WizardPara::enable_defect_detect, 196);
    r.onOff(&WizardPara::enable_spot_detect, 197);
    r.onOff(&WizardPara::enable_ignore_area, 198);
    r.onOff(&WizardPara::enable_manual_edit, 199);
    r.onOff(&WizardPara::enable_display_detail, 200);
    r.onOff(&WizardPara::enable_black_area, 390);
    r.onOff(&WizardPara::enable_white_area, 391);
    r.onOff(&WizardPara::enable_white_number, 520);
    r.onOff(&WizardPara::enable_similarity, 397);
    r.value(&WizardPara::serial_port, 269);
    r.value(&WizardPara::input_timeout_len, 336);
    r.value(&WizardPara::pre_cut, 166);
    r.value(&WizardPara::thimble_pulse, 168);
    r.value(&WizardPara::mold_pulse, 169);
    r.value(&WizardPara::input4_sync, 203);
    r.value(&WizardPara::output4_sync, 334);
    r.value(&WizardPara::outputInitState, 0, 273);
    r.value(&WizardPara::outputInitState, 1, 274);
    r.value(&WizardPara::outputInitState, 2, 275);
    r.value(&WizardPara::outputInitState, 3, 281);
    r.value(&WizardPara::station_option, kMouldChoiceName);
    r.value(&WizardPara::timing_alarm, 1010);
    r.value(&WizardPara::skip_detect_times, 571);
    r.onOff(&WizardPara::mold_cutoff, 178);
    r.stopClamp(&WizardPara::enable_stop_mold, 179);
    r.onOff(&WizardPara::prod_no_ejector_ctrl, 192);
    r.onOff(&WizardPara::enable_stop_not_alarm, 190);
    r.onOff(&WizardPara::mold_ng_clamp_pulse, 642);
    r.onOff(&WizardPara::is_cut_ontime, 193);
    r.onOff(&WizardPara::enable_disarm_before_open, 195);
    r.onOff(&WizardPara::enable_trigger_safety, 265);
    r.onOff(&WizardPara::ok_ng_pulse, 202);
    r.value(&WizardPara::max_mold_num, 185);
    r.value(&WizardPara::ng_max_num, 186);
    r.value(&WizardPara::ok_record_max_num, 187);
    r.value(&WizardPara::difference_multiplier, 188);
    r.value(&WizardPara::auto_cancel_timelen, 189);
    r.value(&WizardPara::location_adge, 213);
    r.value(&WizardPara::screen_off_time, 243);
    r.value(&WizardPara::min_spot, 181);
    r.value(&WizardPara::rotate_angle, 403);
    r.onOff(&WizardPara::camera_lost_optimize, 586);
    r.onOff(&WizardPara::io_lost_notice, 591);
    r.onOff(&WizardPara::skip_detect, 572);
    r.onOff(&WizardPara::enable_pass_protect, 194);
    r.onOff(&WizardPara::template_pass_protect, 341);
    r.onOff(&WizardPara::ignore_pass_protect, 342);
    r.onOff(&WizardPara::auto_gen_area, 191);
    r.onOff(&WizardPara::save_ok_record, 389);
    r.onOff(&WizardPara::isPswUsed, 170);
    r.password();
    return r.text();
}
