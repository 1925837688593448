#include "app/wizardpara.h"

WizardPara* gpWPara = nullptr;
WizardPara* gpWParaBak = nullptr;
