#include "support/parascreencase.h"

#include <QWidget>

const QStringList ParaScreenCase::kCameraBasic { "showMode", "switchCamera", "restoreCamera", "autoExpose",
    "exposure", "gain", "renumber" };
const QStringList ParaScreenCase::kCameraFactory { "clarity", "truth", "gamma", "speed", "colorCamera",
    "grayChannel", "autoShading", "noLens", "defect", "spot", "ignoreArea", "manualLocate", "displayAll",
    "whiteArea", "blackArea", "whiteNumber", "similarity", "distance", "externalTrigger", "hMirror",
    "vMirror" };

QStringList ParaScreenCase::Sorted(QStringList names)
{
    names.sort();
    return names;
}

bool ParaScreenCase::makeDir()
{
    dir_ = std::make_unique<ProgramDir>();
    return dir_->isValid();
}

void ParaScreenCase::closeScreen()
{
    screen_.reset();
    toolkit_.reset();
    gpWParaBak = nullptr;
}

void ParaScreenCase::Build(int width, int height, int lan, int mode)
{
    screen_.reset();
    toolkit_.reset();
    toolkit_ = std::make_unique<ToolkitFixture>(width, height, lan);
    toolkit_->para.sys_fun = mode;
    toolkit_->para.sys_fun_pending = mode;
    bak_ = toolkit_->para;
    gpWParaBak = &bak_;
    screen_ = std::make_unique<WizardParaWidget>(toolkit_->win);
}

void ParaScreenCase::ShowPage(int page, int count, int factory, int displayAll, int network)
{
    bak_.multi_det_count = count;
    bak_.factory_param = factory;
    bak_.enable_display_detail = displayAll;
    bak_.cnt_net_enable = network;
    screen_->WizardParaInit();
    screen_->currentPage = page;
    screen_->DoChangePage();
}

QStringList ParaScreenCase::Visible() const
{
    QStringList visible;
    for (int p = 0; p < 6; ++p) {
        for (QWidget* control : screen_->pageControls(p)) {
            if (!control->isHidden())
                visible << control->objectName();
        }
    }
    return Sorted(visible);
}
