#include "processend.h"

#include "settings/wizardparawidget.h"

#include <QSqlDatabase>

ProcessEnds::ProcessEnds()
    : previous_(WizardParaWidget::endProcess)
{
    WizardParaWidget::endProcess = [this](int status) {
        statuses << status;
        openAtEnd.clear();
        for (const char* name : { "dbIn", "dbRecord", "dbT" }) {
            if (QSqlDatabase::database(QLatin1String(name), false).isOpen())
                openAtEnd << QLatin1String(name);
        }
    };
}

ProcessEnds::~ProcessEnds()
{
    WizardParaWidget::endProcess = previous_;
}
