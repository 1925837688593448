#pragma once
// The system-parameter block: one flat record that every subsystem reads to
// know how the monitor is set up. The live block gpWPara drives the system;
// the settings screens change the edit block gpWParaBak until confirmed.
//
// The block is a plain value: copying it copies every field, and two blocks
// are equal when every field is. It is stored as rows of table "sysparam" in
// PARAM.db, one row per group of fields, each row one text of blank-separated
// decimal integers or one text field. Times are tenths of a second unless a
// field says otherwise.

#include <QString>
#include <QStringList>

#include <cstdint>

// Size of a text field in bytes, its terminating NUL included.
constexpr int kParaTextSize = 100;

struct WizardPara {
    WizardPara();

    int32_t exposeTime[8];            // exposure of camera c, ms
    int32_t adjustPlus[8];            // gain of camera c
    int32_t sharp[8];                 // sharpness of camera c ("Clarity")
    int32_t contrast[8];              // contrast of camera c ("Truth")
    int32_t gamma[8];                 // gamma of camera c
    int32_t trigInDelay[8];           // delay from the trigger to detection d
    int32_t detect_input[8];          // derived: input channel starting detection d, -1 none, 255 both moulds
    int32_t outputInitState[8];       // level of output k while inactive: 0 open, 1 closed; [2] alarm
    int32_t output8InitState;         // the same for output 8 (the ninth)
    int32_t semi_auto;                // the machine runs semi-automatic
    int32_t detect_enable[8];         // derived: detection d is in use
    int32_t mold_param_sync;          // the mould detection uses the product detection's parameters
    int32_t enable_stop_mold;         // clamping stays blocked while detection is stopped
    int32_t enable_correct;           // motion correction: 0 on, -1 off
    int32_t mold_cutoff;              // the ejector output is cut while clamping
    int32_t isPswUsed;                // password protection on
    int32_t template_auto_update;     // templates update automatically
    int32_t enable_prod_detect;       // detection 0 (product detection) in use
    int32_t bound_camera_count;       // derived: camera slots with a loaded serial number
    int32_t max_mold_num;             // templates per detection
    int32_t ng_max_num;               // NG result images kept per folder
    int32_t ok_record_max_num;        // OK result images kept per folder
    int32_t screen_off_time;          // seconds without a touch before the backlight goes off; 0 never
    int32_t capture_speed;            // camera frame-speed setting
    int32_t difference_multiplier;    // "Amplify", 0..4
    int32_t auto_cancel_timelen;      // seconds without a touch before automatic logout; 0 never
    int32_t front_mold_timelen;       // not stored, always 0; reported to the network client
    int32_t mold_redetect_times;      // re-detections of the mould detection before the alarm
    int32_t thimble_pulse;            // ejector output pulse
    int32_t mold_pulse;               // clamp output pulse
    int32_t input_timeout_len;        // input time-out, seconds
    int32_t debounce_time;            // input debounce time
    int32_t timing_alarm;             // "timing alarm" value, stored and shown only
    int32_t skip_detect_times;        // number of cycles not detected
    int32_t minimum_size;             // filter size of automatic ROI generation
    int32_t minimum_area;             // alarm area of automatic ROI generation
    int32_t prod_no_ejector_ctrl;     // the product detection does not control the ejector
    int32_t enable_stop_not_alarm;    // a product NG pulses the ejector instead of the alarm stop
    int32_t mold_ng_clamp_pulse;      // a mould NG pulses the clamp instead of the alarm stop
    int32_t input4_sync;              // input 4 follows input 1..3; 0 none
    int32_t is_cut_ontime;            // clamping is cut a fixed time after mould OK
    int32_t is_cut_ontime_thimble;    // the ejector is cut a fixed time after product OK
    int32_t ok_ng_pulse;              // outputs pulse on OK and on NG
    int32_t prod_alarm_cut_ejector;   // a product alarm cuts the ejector signal
    int32_t mold_alarm_cut_clamp;     // a mould alarm cuts the clamp signal
    int32_t enable_pass_protect;      // skipping the mould needs the password
    int32_t template_pass_protect;    // adding a template needs the password
    int32_t ignore_pass_protect;      // ignoring an alarm point needs the password
    int32_t stop_pass_protect;        // stopping detection needs the password
    int32_t enable_disarm_before_open; // the alarm resets only after the safety door opened
    int32_t enable_defect_detect;     // ROI function defect allowed
    int32_t enable_spot_detect;       // ROI function spot allowed
    int32_t enable_ignore_area;       // ROI function ignore area allowed
    int32_t enable_manual_edit;       // manual editing of the positioning area allowed
    int32_t enable_display_detail;    // all algorithm parameters are shown
    int32_t enable_trigger_safety;    // opening the safety door triggers detection
    int32_t enable_one_not_mold;      // stored and reported only
    int32_t auto_gen_area;            // automatic ROI generation offered
    int32_t use_statistics;           // result statistics on
    int32_t output4_sync;             // output 4 follows output 1..3; 0 none
    int32_t location_adge;            // maximum offset of motion correction
    int32_t template_is_ng;           // "NG image" flag of the templates
    int32_t show_roi_realtime;        // ROIs drawn on the live image
    int32_t show_mold_no;             // the cavity number is displayed
    int32_t use_log;                  // the debug log file is written
    int32_t skip_detect;              // "skipDetect" flag
    int32_t reserved_b;               // reserved, stored and read back
    int32_t camera_lost_optimize;     // "camera disconnect" option
    int32_t io_lost_notice;           // a notice is shown when the I/O-board link fails
    int32_t serial_port;              // serial port of the I/O board
    int32_t enable_color_camera;      // colour processing instead of grey
    int32_t enable_gray_channel;      // grey channel instead of hue for colour frames
    int32_t prohibit_optimize;        // no lens optimization (no crop of the sensor image)
    int32_t min_spot;                 // minimum spot size
    int32_t snap_shot;                // the manual snapshot buttons are shown
    int32_t factory_param;            // factory parameters are shown
    int32_t sys_fun;                  // machine mode in force (0..4)
    int32_t sys_fun_pending;          // machine mode chosen in the settings; the stored mode
    int32_t station_option;           // modes 1, 2: 0 left mould, 1 right mould, 2 both
    int32_t pre_cut;                  // "Pre-Cut" value
    int32_t auto_expose;              // camera auto exposure on
    int32_t auto_shading;             // automatic shading on
    int32_t save_ok_record;           // the finished-product OK record is saved
    int32_t reserved_c;               // reserved, stored and read back
    int32_t separate_detect_signal;   // separate detection signals
    int32_t enable_black_area;        // ROI function black area allowed
    int32_t enable_white_area;        // ROI function white area allowed
    int32_t enable_white_number;      // ROI function white count allowed
    int32_t enable_direction;         // ROI function direction allowed
    int32_t enable_similarity;        // ROI function similarity allowed
    int32_t enable_distance;          // ROI function distance allowed
    int32_t rotate_angle;             // rotation-correction angle, degrees
    int32_t spare;                    // written into every reserved position of system9, 10, 12
    char password[kParaTextSize];     // operator password (UTF-8)
    int32_t enable_network;           // not stored, always 0; reported to the network client
    int32_t local_ip[4];              // stored IPv4 address octets, reported only
    int32_t netmask[4];               // stored netmask octets, reported only
    int32_t gateway[4];               // stored gateway octets, reported only
    int32_t cnt_net_enable;           // the data-network link is on
    char cnt_card_name[kParaTextSize]; // network card of the link, "null" for none
    int32_t video_share_mode;         // 0 no video, 1 screen image, 2 camera images
    int32_t video_fps_index;          // 0..4 for 5, 10, 15, 20, 25 frames per second
    int32_t ng_video_enable;          // an NG asks the network client to save a video
    int32_t alarm_msg_enable;         // an alarm sends the technician message
    char msg_tech_name[kParaTextSize]; // technician name (UTF-8)
    char msg_tech_num[kParaTextSize];  // technician phone number
    char product_name[kParaTextSize];  // product name (UTF-8)
    int32_t product_serial;           // product serial number
    int32_t product_moldcavity;       // number of mould cavities
    int32_t product_num;              // product number
    char product_operator[kParaTextSize]; // operator name (UTF-8)
    int32_t reserved_g;               // reserved, stored and read back
    int32_t multi_det_count;          // detections of the multi-detection mode, 2..8
    int32_t multi_det_row[8];         // trigger row starting detection d, -1 none
    int32_t multi_row_input[8];       // input choice of trigger row r (index into TriginNo)
    int32_t multi_row_cut_mode[8];    // cut mode of trigger row r, 0..5
    int32_t multi_det_row_live[8];    // derived: multi_det_row when the set-up was derived
    int32_t input_name_idx[8];        // standard input name of input terminal k (index into gInName)
    int32_t output_name_idx[8];       // standard output name of output terminal k (index into gOutName)
    int32_t io_detect_count;          // derived: detection columns of the I/O status panel
    int32_t multi_not_sequential;     // multi-detection runs without a fixed order
    int32_t external_trigger;         // the cameras run on their external trigger
    int32_t reserved_d;               // reserved, stored and read back
    int32_t reserved_e[16];           // reserved; 0..7 stored and read back
    int32_t reserved_f[16];           // reserved; 0..7 stored and read back
    int32_t hMirror[8];               // horizontal mirror of camera c
    int32_t vMirror[8];               // vertical mirror of camera c
    int32_t para_group_index;         // selected parameter group, kept in sysadd.txt

    bool operator==(const WizardPara& other) const;
    bool operator!=(const WizardPara& other) const { return !(*this == other); }
    // The names of the fields in which two blocks differ, in declaration order.
    // Fields compare by value, texts up to their terminating NUL.
    static QStringList Differences(const WizardPara& a, const WizardPara& b);

    // Makes sure a "sysparam" row of that name exists (inserting "0").
    // False when the row is missing and could not be inserted.
    bool SaveChkDBItem(const QString& name);
    // Writes every stored field into its row, inserting missing rows, in one
    // transaction; then sends the parameter report when the link is up.
    // False, with the stored rows unchanged, when anything failed.
    bool SaveDatatoFile();
    // Writes para_group_index to sysadd.txt. False when it could not.
    bool SaveAddFile();
    // Reads the block and the start-up data derived from it.
    void LoadDatafromFile();

    // The steps of loading, in their order; the settings confirmation runs
    // DeriveDetections and LoadTerminalLabels again on a confirmed block.
    // DeriveDetections sets gDNum and the main window's leftStation; in the
    // multi-detection mode the caller rebuilds the detection engines of the
    // open cameras afterwards (at start-up none is open yet).
    void LoadGroupIndex();
    void LoadRows();
    void ApplyClamps();
    void DeriveDetections();
    void LoadTerminalLabels();
    void LoadSerialNumbers();

    // Copies text into a text field as UTF-8, cut at a character boundary so
    // that it fits with its terminating NUL; the rest of the field is zeroed.
    static void SetText(char (&field)[kParaTextSize], const QString& text);
    static QString Text(const char (&field)[kParaTextSize]);

    // The value text of a stored row as saving writes it (empty for an unknown
    // name); the names of the stored rows in the order they are saved.
    QString RowText(const QString& name) const;
    static QStringList RowNames();
};

extern WizardPara* gpWPara;
extern WizardPara* gpWParaBak;

// The 1-based input terminal of each input choice of the multi-detection table.
extern const int TriginNo[8];
constexpr int kInNameCount = 16;
constexpr int kOutNameCount = 14;
// The standard input and output names in the three languages.
extern const char* const gInName[kInNameCount][3];
extern const char* const gOutName[kOutNameCount][3];

// Number of detections of the machine mode in force.
extern int gDNum;
// Labels of the I/O terminals shown by the I/O status panel.
constexpr int kTerminalLabels = 18;
extern QString gaName[kTerminalLabels];
// Per camera slot, the serial number of the camera bound to it.
extern char gSerialNB[8][kParaTextSize];

// Copies the process-wide settings from the live block after it is loaded;
// they keep their values until the next start. Also sets save_ok_record.
void DeriveProcessSettings(WizardPara& live);
