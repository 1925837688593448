#pragma once
// Calls the toolkit makes into other parts of the monitor: the backlight of
// the digital I/O, the operation log, the watchdog and the databases of the
// main window, and the link and camera loss flags.
// An unset hook makes the monitor's own call; tests set hooks to watch the
// calls.

#include <QString>
#include <functional>

namespace ToolkitHooks {

// LCDOnOff(on) of the digital I/O: switches the backlight and sets the main
// window's isLCDOff.
extern std::function<void(int on)> lcdOnOff;
// ZuZeWizard::InsertRecord: appends a line to the operation log.
extern std::function<void(const QString& remark)> insertRecord;
// StopWTD: stops the watchdog before an orderly power-off.
extern std::function<void()> stopWTD;
// ZuZeWizard::FLushAll: closes the databases before a power-off.
extern std::function<void()> flushAll;
// WizardParaWidget::RestartMachine("init 0"): powers the machine off, or
// off the panel ends the monitor in its place.
extern std::function<void()> powerOff;
// gisLostCom: the serial I/O board has stopped answering.
extern std::function<int()> lostCom;
// gisLost: a camera loss is being handled (unset: gisLost itself).
extern std::function<int()> cameraLost;

// The calls the toolkit makes; each tolerates an unset hook.
void LCDOnOff(int on);
void InsertRecord(const QString& remark);
void StopWTD();
void FLushAll();
void PowerOff();
int IsLostCom();
int IsCameraLost();

} // namespace ToolkitHooks
