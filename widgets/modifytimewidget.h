#pragma once
// The set-time dialog of the settings screen: a date-time editor with
// Confirm and Cancel.

#include "widgets/choosebox.h"

class EditDateTime;

class ModifyTimeWidget : public ChooseBox {
    Q_OBJECT
public:
    explicit ModifyTimeWidget(QWidget* parent);

    // Built through ToolkitHooks::createDateTimeEdit; null while no editor
    // has been provided.
    EditDateTime* dateTimeEdit;

protected:
    void paintEvent(QPaintEvent* event) override;
};
