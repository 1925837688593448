#pragma once
// The names of the multi-detection mode's terminals: the fixed label of each
// input and output slot, and the standard signal names chosen for them
// (gInName, gOutName). Stored name indexes come from PARAM.db and are
// checked here before they index a table.

#include <QString>

// The terminal label of input slot i and output slot i (0 to 7), column 0
// Simplified Chinese, column 1 English.
extern const char* const gCustomInputName[8][2];
extern const char* const gCustomOutputName[8][2];

// The terminal labels in the current language; the Traditional Chinese
// interface shows the Chinese column. Empty outside 0 to 7.
QString CustomInputLabel(int slot);
QString CustomOutputLabel(int slot);

// Whether a stored name index may index its table.
bool ValidInName(int index);
bool ValidOutName(int index);

// The standard input (output) name of a stored index in the current
// language; an index outside the table gives an empty text.
QString InNameText(int index);
QString OutNameText(int index);

// The output slot that detection k drives when count detections are in use:
// slot k + 1 below the last detection, slot 0 (terminal 1) for the last.
int DetectionOutputSlot(int k, int count);

// The 1-based output terminal of output slot s (0 to 7).
int OutputSlotTerminal(int s);

// The I/O status panel's label of the output that detection k drives, in the
// multi-detection mode with count detections; empty when it has none.
QString DetectionOutputLabel(int k, int count);
