#include "toolkitfixture.h"

#include <QApplication>
#include <cstring>

#include "app/lanstr.h"
#include "inspection/mojuwizard.h"
#include "platform/kolv.h"
#include "widgets/choosebox.h"
#include "widgets/modalscript.h"
#include "widgets/numberinput.h"
#include "widgets/numcharinput.h"
#include "widgets/passwordbox.h"
#include "widgets/toolkithooks.h"
#include "widgets/toolkitpixmaps.h"
#include "widgets/warnbox.h"

const QRgb kFixtureBackground = qRgb(0, 0, 128);
const QRgb kFixtureButtonUp = qRgb(0, 0, 255);
const QRgb kFixtureButtonDown = qRgb(0, 160, 0);

namespace {

QPixmap Solid(QRgb colour)
{
    QPixmap pixmap(8, 8);
    pixmap.fill(QColor(colour));
    return pixmap;
}

} // namespace

ToolkitFixture::ToolkitFixture(int showW, int showH, int language)
    : background(Solid(kFixtureBackground))
    , buttonUp(Solid(kFixtureButtonUp))
    , buttonDown(Solid(kFixtureButtonDown))
{
    InitLanStr();
    gLan = language;
    gShowW = showW;
    gShowH = showH;
    gpWPara = &para;
    gpPixmapBG = &background;
    gpPixmapButton[0] = &buttonUp;
    gpPixmapButton[1] = &buttonDown;

    win = new ZuZeWizard(ZuZeWizard::Bare {});
    win->resize(showW, showH);

    // The order of start-up: the keypad exists before any password box.
    gpWarnBox = new WarnBox(nullptr);
    gpTimingWarnBox = new TimingWarnBox(nullptr);
    gpLostCameraWarnBox = new LostCameraWarnBox(nullptr);
    gpReconnectCameraWarnBox = new ReconnectCameraWarnBox(nullptr);
    gpLostComWarnBox = new LostComWarnBox(nullptr);
    gpCameraLossWarnBox = new WarnBox(nullptr);
    gpNoInputWarnBox = new WarnBox(nullptr);
    gpChooseBox = new ChooseBox(nullptr);
    gpNumPad = new NumberInput(nullptr);
    gpNumCharPad = new NumCharInput(nullptr);
    gpPasswordBox = new PasswordBox(nullptr);
    made_ = { gpWarnBox, gpTimingWarnBox, gpLostCameraWarnBox, gpReconnectCameraWarnBox, gpLostComWarnBox,
        gpCameraLossWarnBox, gpNoInputWarnBox, gpChooseBox, gpNumPad, gpNumCharPad, gpPasswordBox };

    ModalScript::instance().setScripted(true);
    ModalScript::instance().clear();
}

ToolkitFixture::~ToolkitFixture()
{
    ModalScript::instance().clear();
    ModalScript::instance().setScripted(false);
    ToolkitHooks::lcdOnOff = nullptr;
    ToolkitHooks::insertRecord = nullptr;
    ToolkitHooks::stopWTD = nullptr;
    ToolkitHooks::flushAll = nullptr;
    ToolkitHooks::powerOff = nullptr;
    ToolkitHooks::lostCom = nullptr;
    ToolkitHooks::cameraLost = nullptr;

    for (int i = made_.size() - 1; i >= 0; --i)
        delete made_[i].data();
    gpPasswordBox = nullptr;
    gpNumCharPad = nullptr;
    gpNumPad = nullptr;
    gpChooseBox = nullptr;
    gpNoInputWarnBox = nullptr;
    gpCameraLossWarnBox = nullptr;
    gpLostComWarnBox = nullptr;
    gpReconnectCameraWarnBox = nullptr;
    gpLostCameraWarnBox = nullptr;
    gpTimingWarnBox = nullptr;
    gpWarnBox = nullptr;
    delete win;
    gpWin = nullptr;
    gpWPara = nullptr;
    gpPixmapBG = nullptr;
    gpPixmapButton[0] = nullptr;
    gpPixmapButton[1] = nullptr;
    gShowW = 0;
    gShowH = 0;
    gLan = 0;
}

void ToolkitFixture::setUserPassword(const QByteArray& password)
{
    std::memset(para.password, 0, sizeof para.password);
    std::memcpy(para.password, password.constData(), std::min<size_t>(password.size(), sizeof para.password));
}
