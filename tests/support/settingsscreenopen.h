#pragma once
// The settings screen on a test's main window, linked as the side menu links
// it: made hidden, the window shown, and the screen known to the window and
// to the process as the settings screen.

#include "settings/wizardparawidget.h"

#include <memory>

class ZuZeWizard;

std::unique_ptr<WizardParaWidget> LinkedSettingsScreen(ZuZeWizard* win);
