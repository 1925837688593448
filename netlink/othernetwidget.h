#pragma once
// The other-network-settings dialog, opened from the network page of the
// settings. Its parameter pages (alarm notification, alarm video, device
// parameters) hold values that the opener copies from and back into the
// edit block; the product names and the memo list come from the network
// client; the statistics reset and the Wi-Fi, server and port-state pages
// act on the machine at once.
//
// Seven pages, chosen by the column of buttons on the left; the dialog ends
// with Confirm (the base box's yes button) or Return (its no button).

#include "widgets/choosebox.h"

#include <QMap>
#include <QString>

#include <functional>

class CNT_Net;
class CheckBox;
class ColorButton;
class ComboBox;
class Edit;
class EditIP;
class QStandardItemModel;
class QTableView;
class QTimer;

class OtherNetWidget : public ChooseBox {
    Q_OBJECT
public:
    enum type { PageNone = 0, PageTel, PageNgVideo, PageStatistics, PageWifi, PageServer, PageRemind, PagePorts };

    // link: the network link asked for the product and memo lists.
    explicit OtherNetWidget(QWidget* parent, CNT_Net* link);
    ~OtherNetWidget() override;

    // Hides every content control, shows those of page and repaints.
    void hideshow(type page);
    int currentPage() const { return curPage; }

    // Answers of the network client (sessions 14 and 17).
    void cnt_reset_product(const QString& body);
    void cnt_reset_remind(const QString& body);

    // Where the port-state page reads the kernel's card list and the cards'
    // running state; tests give their own.
    std::function<QString()> readProcNetDev;
    std::function<QMap<QString, bool>()> readRunning;

    // The installed Wi-Fi file the Wi-Fi page shows.
    QString installedWifiPath;

    // The message a refused action showed last (a text row), 0 for none.
    int lastRefusal() const { return refusal; }

    // --- Controls, in page order ---
    CheckBox* alarmSmsBox = nullptr;
    Edit* techNameEdit = nullptr;
    Edit* techPhoneEdit = nullptr;
    CheckBox* ngVideoBox = nullptr;
    ComboBox* productCombo = nullptr;
    ColorButton* getProductButton = nullptr;
    Edit* operatorEdit = nullptr;
    Edit* cavityEdit = nullptr;
    Edit* capacityEdit = nullptr;
    Edit* batchEdit = nullptr;
    ColorButton* resetStatisticsButton = nullptr;

    Edit* wifiNameEdit = nullptr;
    Edit* wifiPasswordEdit = nullptr;
    ColorButton* updateWifiButton = nullptr;
    EditIP* infoServerEdit = nullptr;
    EditIP* fileServerEdit = nullptr;
    Edit* infoPortEdit = nullptr;
    Edit* filePortEdit = nullptr;
    ColorButton* updateServerButton = nullptr;

    QTableView* memoTable = nullptr;
    QStandardItemModel* memoModel = nullptr;

    // Port state: running state, received bytes and rate per card.
    QMap<QString, bool> cardRunning;
    QMap<QString, qint64> cardReceived;
    QMap<QString, qint64> cardRate;
    QTimer* portTimer = nullptr;

    ColorButton* pageButtons[7] = {};

public slots:
    void SlotTel();
    void SlotNgVideo();
    void SlotStatistics();
    void SlotGetProductName();
    void SlotRemind();
    void SlotGetRemindList();
    void SlotResetStatistics();
    void SlotCloseWgt();

    void SlotWifi();
    void SlotUpdateWifi();
    void SlotServer();
    void SlotUpdateServer();
    void SlotStartChk();
    void SlotTimerChk();

signals:
    // The Wi-Fi file was installed (true) or could not be (false).
    void wifiInstalled(bool ok);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The client can answer: networking on, the link ready, the client alive.
    bool ClientReachable() const;
    void Refuse(int row);
    void PaintPortState(class QPainter& painter);
    QString ProcNetDev() const;
    void FitMemoColumns();

    CNT_Net* link_;
    int curPage = PageNone;
    int refusal = 0;
    bool large_;
};
