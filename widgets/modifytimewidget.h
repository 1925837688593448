#pragma once
// The set-time dialog of the settings screen: a date-time editor with
// Confirm and Cancel.

#include "widgets/choosebox.h"

class EditDateTime;

class ModifyTimeWidget : public ChooseBox {
    Q_OBJECT
public:
    explicit ModifyTimeWidget(QWidget* parent);

    // The editor the settings screen loads (ShowDateTime) before running the
    // box and reads (setSysDateTime) after Confirm.
    EditDateTime* dateTimeEdit;

protected:
    void paintEvent(QPaintEvent* event) override;
};
