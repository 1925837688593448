// Page 4 of the settings screen, "Advanced Param": image limits, times and
// detection settings, the password and the parameter groups on the left; the
// switches of the system on the right; the program's maintenance actions in
// the rows above the tabs.

#include "settings/wizardparawidget.h"

#include "app/lanstr.h"
#include "settings/settingslayout.h"
#include "widgets/checkbox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/edit.h"
#include "widgets/editbox.h"

void WizardParaWidget::BuildAdvancedPage(const SettingsMetrics& screen)
{
    // The page holds one row more than the others and two headings with
    // their lines: its rows are a little closer, and the headings of the
    // password and the parameter groups take a strip above their rows.
    SettingsMetrics m = screen;
    m.row = screen.large ? 48 : 28;
    m.gap = screen.large ? 8 : 4;
    const int headingH = screen.large ? 36 : 22;
    const int afterGroup = screen.large ? 10 : 4;
    constexpr int kLeftX = 10;
    // Number boxes fill rows 0 to boxRows - 1 of the left column; then the
    // password row, the group row and the rows of buttons.
    const int boxRows = m.large ? 9 : 8;
    const int passwordRow = boxRows;
    const int groupRow = boxRows + 1;
    const int leftW = m.large ? 900 : 310;
    const int rightX = kLeftX + leftW + 10;
    const int rightW = m.width - rightX - 10;
    auto rowY = [&](int r) {
        return m.y(r) + (r >= passwordRow ? headingH : 0) + (r >= groupRow ? headingH : 0)
            + (r > groupRow ? afterGroup : 0);
    };
    auto cell = [&](int x, int r, int w) { return QRect(x, rowY(r), w, m.row); };

    const QList<ColorButton*> actions {
        exportButton = Add(PageAdvanced, new ColorButton(LanStr(326), this, 3), "export"),
        updateButton = Add(PageAdvanced, new ColorButton(LanStr(325), this, 3), "update"),
    };

    groupNameEdit = Add(PageAdvanced, new Edit(Edit::kAlphanumeric, this, 1), "groupName");
    const int groupEditW = leftW * 2 / 5;
    groupNameEdit->setGeometry(cell(kLeftX, groupRow, groupEditW));
    const QList<ColorButton*> groupButtons {
        groupBackupButton = Add(PageAdvanced, new ColorButton(LanStr(182), this, 3), "groupBackup"),
    };
    Add(PageAdvanced, groupCombo, "group");
    groupCombo->setItemHeight(50);
    groupCombo->setGeometry(cell(kLeftX + groupEditW + m.gap, groupRow, leftW - groupEditW - m.gap));
    const QList<ColorButton*> groupButtons2 {
        groupRestoreButton = Add(PageAdvanced, new ColorButton(LanStr(183), this, 3), "groupRestore"),
        groupDeleteButton = Add(PageAdvanced, new ColorButton(LanStr(184), this, 3), "groupDelete"),
    };
    // The three group buttons beside the group controls.
    const int groupButtonW = (rightW - 2 * m.gap) / 3;
    const QList<ColorButton*> groupRowButtons = groupButtons + groupButtons2;
    for (int i = 0; i < groupRowButtons.size(); ++i)
        FitButton(groupRowButtons[i], cell(rightX + i * (groupButtonW + m.gap), groupRow, groupButtonW));

    const QStringList titles { LanStr(213), LanStr(188), LanStr(181), LanStr(403), LanStr(243), LanStr(189),
        LanStr(185), LanStr(186), LanStr(187) };
    const int titleWidth = NumberTitleWidth(titles);
    // Rows of the boxes: the offset, shown only on wide displays, last.
    auto number = [&](int min, int max, int title, const char* name, int row) {
        auto* box = Add(PageAdvanced, new EditBox(min, max, this, LanStr(title), QString(), 0, 1), name);
        PlaceNumberBox(box, kLeftX, rowY(row), titleWidth);
        return box;
    };
    offsetBox = number(1, 8000, 213, "offset", 8);
    Bind(offsetBox, ParamBinding::Number, [](WizardPara& p) { return &p.location_adge; });
    amplifyBox = number(0, 4, 188, "amplify", 4);
    Bind(amplifyBox, ParamBinding::Number, [](WizardPara& p) { return &p.difference_multiplier; });
    minSpotBox = number(1, 20, 181, "minSpot", 6);
    Bind(minSpotBox, ParamBinding::Number, [](WizardPara& p) { return &p.min_spot; });
    angleBox = number(0, 180, 403, "angle", 7);
    Bind(angleBox, ParamBinding::Number, [](WizardPara& p) { return &p.rotate_angle; });
    screenOffBox = number(30, 9999, 243, "screenOff", 3);
    // 0: the backlight never goes off.
    screenOffBox->setUse0(true);
    Bind(screenOffBox, ParamBinding::Number, [](WizardPara& p) { return &p.screen_off_time; });
    autoLogoutBox = number(0, 1000, 189, "autoLogout", 5);
    Bind(autoLogoutBox, ParamBinding::Number, [](WizardPara& p) { return &p.auto_cancel_timelen; });
    templateCountBox = number(1, 100, 185, "templateCount", 0);
    Bind(templateCountBox, ParamBinding::Number, [](WizardPara& p) { return &p.max_mold_num; });
    ngLimitBox = number(0, 500, 186, "ngLimit", 1);
    Bind(ngLimitBox, ParamBinding::Number, [](WizardPara& p) { return &p.ng_max_num; });
    okLimitBox = number(0, 500, 187, "okLimit", 2);
    Bind(okLimitBox, ParamBinding::Number, [](WizardPara& p) { return &p.ok_record_max_num; });

    // The password row: painted labels "New:" and "Confirm:" before the edits.
    const int newLabelW = m.large ? 90 : 45;
    const int confirmLabelW = m.large ? 130 : 65;
    const int passwordW = (leftW - newLabelW - confirmLabelW - m.gap) / 2;
    newPasswordEdit = Add(PageAdvanced, new Edit(0, this, 1), "newPassword");
    newPasswordEdit->setEchoMode(QLineEdit::Password);
    newPasswordEdit->setGeometry(cell(kLeftX + newLabelW, passwordRow, passwordW));
    confirmPasswordEdit = Add(PageAdvanced, new Edit(0, this, 1), "confirmPassword");
    confirmPasswordEdit->setEchoMode(QLineEdit::Password);
    confirmPasswordEdit->setGeometry(
        cell(kLeftX + newLabelW + passwordW + m.gap + confirmLabelW, passwordRow, passwordW));
    changePasswordButton = Add(PageAdvanced, new ColorButton(LanStr(171), this, 3), "changePassword");

    // The switches, two to a row on the right.
    const int checkW = (rightW - m.gap) / 2;
    int slot = 0;
    auto check = [&](CheckBox*& box, int text, const char* name) {
        box = Add(PageAdvanced, new CheckBox(this, LanStr(text)), name);
        FitCheckBox(box, cell(rightX + (slot % 2) * (checkW + m.gap), slot / 2, checkW));
        ++slot;
    };
    check(factoryParamBox, 254, "factoryParam");
    Bind(factoryParamBox, ParamBinding::Check, [](WizardPara& p) { return &p.factory_param; });
    check(manualSnapshotBox, 272, "manualSnapshot");
    Bind(manualSnapshotBox, ParamBinding::Check, [](WizardPara& p) { return &p.snap_shot; });
    check(autoAreaBox, 191, "autoArea");
    Bind(autoAreaBox, ParamBinding::Check, [](WizardPara& p) { return &p.auto_gen_area; });
    check(detectPassBox, 194, "detectPass");
    Bind(detectPassBox, ParamBinding::Check, [](WizardPara& p) { return &p.enable_pass_protect; });
    check(templatePassBox, 341, "templatePass");
    Bind(templatePassBox, ParamBinding::Check, [](WizardPara& p) { return &p.template_pass_protect; });
    check(ignorePassBox, 342, "ignorePass");
    Bind(ignorePassBox, ParamBinding::Check, [](WizardPara& p) { return &p.ignore_pass_protect; });
    check(stopPassBox, 556, "stopPass");
    Bind(stopPassBox, ParamBinding::Check, [](WizardPara& p) { return &p.stop_pass_protect; });
    check(ngImageBox, 457, "ngImage");
    Bind(ngImageBox, ParamBinding::Check, [](WizardPara& p) { return &p.template_is_ng; });
    // Not a parameter: the main window's flag, taken over at confirmation.
    check(testImagesBox, 201, "testImages");
    check(realtimeRoiBox, 470, "realtimeRoi");
    Bind(realtimeRoiBox, ParamBinding::Check, [](WizardPara& p) { return &p.show_roi_realtime; });
    check(templateUpdateBox, 400, "templateUpdate");
    Bind(templateUpdateBox, ParamBinding::Check, [](WizardPara& p) { return &p.template_auto_update; });
    check(statisticsBox, 554, "statistics");
    Bind(statisticsBox, ParamBinding::Check, [](WizardPara& p) { return &p.use_statistics; });
    check(mouldNoBox, 471, "mouldNo");
    Bind(mouldNoBox, ParamBinding::Check, [](WizardPara& p) { return &p.show_mold_no; });
    check(useLogBox, 558, "useLog");
    Bind(useLogBox, ParamBinding::Check, [](WizardPara& p) { return &p.use_log; });
    check(skipDetectBox, 572, "skipDetect");
    Bind(skipDetectBox, ParamBinding::Check, [](WizardPara& p) { return &p.skip_detect; });
    check(separateSignalBox, 1007, "separateSignal");
    Bind(separateSignalBox, ParamBinding::Check, [](WizardPara& p) { return &p.separate_detect_signal; });
    check(cameraDisconnectBox, 586, "cameraDisconnect");
    Bind(cameraDisconnectBox, ParamBinding::Check, [](WizardPara& p) { return &p.camera_lost_optimize; });
    check(ioDisconnectBox, 591, "ioDisconnect");
    Bind(ioDisconnectBox, ParamBinding::Check, [](WizardPara& p) { return &p.io_lost_notice; });

    const QList<ColorButton*> maintenance {
        factoryResetButton = Add(PageAdvanced, new ColorButton(LanStr(551), this, 3), "factoryReset"),
        hardwareButton = Add(PageAdvanced, new ColorButton(LanStr(568), this, 3), "hardware"),
        cavityButton = Add(PageAdvanced, new ColorButton(LanStr(594), this, 3), "cavity"),
        recordButton = Add(PageAdvanced, new ColorButton(LanStr(206), this, 3), "record"),
        exitButton = Add(PageAdvanced, new ColorButton(LanStr(210), this, 3), "exit"),
        modifyTimeButton = Add(PageAdvanced, new ColorButton(LanStr(401), this, 3), "modifyTime"),
        calibrateButton = Add(PageAdvanced, new ColorButton(LanStr(458), this, 3), "calibrate"),
    };

    // The two rows of buttons between the group row and the tabs, five to a
    // row, and the touch calibration, whose caption has two lines, over both
    // rows at their end.
    const QList<ColorButton*> rowButtons
        = QList<ColorButton*> { changePasswordButton } + actions + maintenance;
    const int perRow = 5;
    const int calibrateW = m.large ? 170 : 85;
    const int buttonW = (m.width - 20 - calibrateW - perRow * m.gap) / perRow;
    for (int i = 0; i < rowButtons.size() - 1; ++i)
        FitButton(
            rowButtons[i], cell(10 + (i % perRow) * (buttonW + m.gap), groupRow + 1 + i / perRow, buttonW));
    QRect twoRows = cell(10 + perRow * (buttonW + m.gap), groupRow + 1, calibrateW);
    twoRows.setHeight(2 * m.row + m.gap);
    FitButton(calibrateButton, twoRows);

    for (QWidget* control : QList<QWidget*> { groupNameEdit, groupCombo })
        Inactive(control);
    // Every other button waits disabled until the code that connects its
    // command enables it (parameter groups, update and export, calibration,
    // cavity names, hardware); the password change, "Exit" and "Modify Time"
    // are connected here.
    const QList<ColorButton*> working { changePasswordButton, exitButton, modifyTimeButton };
    for (ColorButton* button : rowButtons + groupRowButtons) {
        if (!working.contains(button))
            Inactive(button);
    }
    ConnectAdvancedActions();
}

void WizardParaWidget::ShowAdvancedPage()
{
    const SettingsMetrics m = SettingsMetrics::Current();
    if (m.large)
        offsetBox->show();
    for (QWidget* control : pageControls_[PageAdvanced]) {
        if (control != offsetBox)
            control->show();
    }
}
