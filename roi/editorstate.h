#pragma once
// Process-wide state of the camera views and the ROI editor.

#include <QString>

// The picture source of the camera views (ImageSource): -1 live monitoring
// outside the editor, 0 template, 1 live image, 2 recent NG, 3 OK record,
// 4 NG record.
enum ImageSource {
    SourceMonitoring = -1,
    SourceTemplate = 0,
    SourceLive = 1,
    SourceRecentNg = 2,
    SourceOkRecord = 3,
    SourceNgRecord = 4,
};
extern int gSource;
// Editing was entered from the resampling path.
extern bool gFromTrain;
// Cleared when editing starts.
extern bool gDrawHint;
// The help page the help screen opens on.
extern int gHelpC;
// Modification time of the template file shown, "yyyy-MM-dd hh.mm.ss".
extern QString gTempTime;

// The name of detection d in the machine mode in force: "Prod", "Mold"
// (modes 0, 3), "Left prod" .. "Right mold" (modes 1, 2), "1st" .. "8th"
// (mode 4 and any other mode).
QString DetectionName(int d);
