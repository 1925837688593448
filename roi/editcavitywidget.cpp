#include "roi/editcavitywidget.h"

#include "app/lanstr.h"
#include "camera/cameraframe.h"
#include "camera/cammerwidget.h"
#include "inspection/mojuwizard.h"
#include "widgets/checkbox.h"
#include "widgets/colorbutton.h"
#include "widgets/combobox.h"
#include "widgets/edit.h"
#include "widgets/numcharinput.h"
#include "widgets/toolkitpixmaps.h"
#include "widgets/toolkitstyle.h"
#include "widgets/warnbox.h"

#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const char* const kConnection = "sql_CavityDatabase_connection";
const char* const kFile = "CavityDatabase.db";
const QChar kNameSeparator = QLatin1Char(' ');
const QChar kBlankInName = QChar(0x00A0);

QString CameraKey(int camera)
{
    return QStringLiteral("Camera%1").arg(camera);
}

int DefaultRow(int cavity)
{
    return cavity < 8 ? 460 + cavity : 596 + (cavity - 8);
}

} // namespace

EditCavitywidget::EditCavitywidget(ZuZeWizard* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint)
    , win(parent)
{
    for (int k = 0; k < kCavities; ++k)
        editNames << QString();

    grid = new QGridLayout(this);
    const QFont font = UiFont(30);

    cameraCombo = new ComboBox(this);
    for (int c = 0; c < qMin(numCamera, kCameras); ++c)
        cameraCombo->addItem(LanStr(595).arg(c + 1), c);
    cameraCombo->setFixedSize(180, 60);
    cameraCombo->setFont(font);
    cameraCombo->setItemHeight(60);
    cameraCombo->setCurrentIndex(0);
    connect(cameraCombo, &QComboBox::currentIndexChanged, this, &EditCavitywidget::SlotChangeCam);
    grid->addWidget(cameraCombo, 0, 0);

    for (int k = 0; k < kCavities; ++k) {
        nameLabel[k] = new QLabel(LanStr(DefaultRow(k)), this);
        nameLabel[k]->setFixedSize(180, 60);
        nameLabel[k]->setFont(font);
        QPalette palette = nameLabel[k]->palette();
        palette.setColor(QPalette::WindowText, Qt::yellow);
        nameLabel[k]->setPalette(palette);
        nameLabel[k]->setAlignment(Qt::AlignCenter);
        grid->addWidget(nameLabel[k], 2 * (k / 4) + 1, k % 4);

        nameEdit[k] = new Edit(6, this, 1);
        nameEdit[k]->setFixedSize(180, 60);
        nameEdit[k]->setFont(font);
        grid->addWidget(nameEdit[k], 2 * (k / 4) + 2, k % 4);
    }

    cancelButton = new ColorButton(LanStr(124), this, 3);
    cancelButton->setFixedSize(180, 70);
    connect(cancelButton, &QPushButton::clicked, this, &EditCavitywidget::Reject);
    grid->addWidget(cancelButton, 0, 2);
    confirmButton = new ColorButton(LanStr(121), this, 3);
    confirmButton->setFixedSize(180, 70);
    connect(confirmButton, &QPushButton::clicked, this, &EditCavitywidget::Accept);
    grid->addWidget(confirmButton, 0, 3);

    grid->setSpacing(10);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

EditCavitywidget::~EditCavitywidget()
{
    const bool added = db.isValid();
    db.close();
    db = QSqlDatabase();
    if (added)
        QSqlDatabase::removeDatabase(QLatin1String(kConnection));
}

QString EditCavitywidget::JoinNames(const QStringList& names)
{
    QStringList stored;
    for (int k = 0; k < kCavities; ++k) {
        QString name = k < names.size() ? names.at(k) : QString();
        stored << name.replace(kNameSeparator, kBlankInName);
    }
    return stored.join(kNameSeparator);
}

QStringList EditCavitywidget::SplitNames(const QString& row)
{
    QStringList names = row.split(kNameSeparator);
    while (names.size() < kCavities)
        names << QString();
    names = names.mid(0, kCavities);
    for (QString& name : names)
        name.replace(kBlankInName, kNameSeparator);
    return names;
}

QStringList EditCavitywidget::DefaultNames()
{
    QStringList names;
    for (int k = 0; k < kCavities; ++k)
        names << LanStr(DefaultRow(k), LanZhCN);
    return names;
}

bool EditCavitywidget::Databaseinit()
{
    db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QLatin1String(kConnection));
    db.setDatabaseName(QLatin1String(kFile));
    if (!db.open()) {
        qWarning() << "cavity names: cannot open" << kFile << db.lastError().text();
        return false;
    }
    const QStringList tables = db.tables();
    const QString defaults = JoinNames(DefaultNames());
    bool ok = db.transaction();
    for (const QString& table : { committedTable, workingTable }) {
        if (!ok)
            break;
        if (!tables.contains(table)) {
            QSqlQuery create(db);
            ok = create.exec(
                QStringLiteral("create table %1(Camera varchar(32) primary key,CavityName varchar(32))")
                    .arg(table));
        }
        for (int c = 0; c < kCameras && ok; ++c) {
            QString row;
            if (readRow(table, c, &row))
                continue;
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral("insert into %1 values(:Camera,:CavityName)").arg(table));
            insert.bindValue(QStringLiteral(":Camera"), CameraKey(c));
            insert.bindValue(QStringLiteral(":CavityName"), defaults);
            ok = insert.exec();
        }
    }
    if (!ok || !db.commit()) {
        qWarning() << "cavity names: cannot set up" << kFile << db.lastError().text();
        db.rollback();
        return false;
    }
    for (int c = 0; c < kCameras; ++c) {
        QString row;
        committed_[c] = readRow(committedTable, c, &row) ? SplitNames(row) : QStringList();
    }
    return true;
}

bool EditCavitywidget::readRow(const QString& table, int camera, QString* row)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select CavityName from %1 where Camera=:Camera").arg(table));
    q.bindValue(QStringLiteral(":Camera"), CameraKey(camera));
    if (!q.exec() || !q.next())
        return false;
    *row = q.value(0).toString();
    return true;
}

bool EditCavitywidget::writeRow(const QString& table, int camera, const QString& row)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("update %1 set CavityName=:CavityName where Camera=:Camera").arg(table));
    q.bindValue(QStringLiteral(":CavityName"), row);
    q.bindValue(QStringLiteral(":Camera"), CameraKey(camera));
    if (!q.exec()) {
        qWarning() << "cavity names: cannot write" << table << CameraKey(camera) << q.lastError().text();
        return false;
    }
    return true;
}

bool EditCavitywidget::Initialize(const QString& from, const QString& to)
{
    if (!db.isOpen() || !db.transaction())
        return false;
    QString rows[kCameras];
    bool found[kCameras] = {};
    bool ok = true;
    for (int c = 0; c < kCameras && ok; ++c) {
        found[c] = readRow(from, c, &rows[c]);
        if (found[c])
            ok = writeRow(to, c, rows[c]);
    }
    if (!ok || !db.commit()) {
        db.rollback();
        return false;
    }
    for (int c = 0; c < kCameras; ++c) {
        if (!found[c])
            continue;
        const QStringList names = SplitNames(rows[c]);
        if (from == committedTable || to == committedTable)
            committed_[c] = names;
        if (c < numCamera)
            relabel(c, names);
    }
    return true;
}

void EditCavitywidget::relabel(int camera, const QStringList& names)
{
    CammerWidget* view = win ? win->View(camera) : nullptr;
    if (!view)
        return;
    for (int k = 0; k < kCavities; ++k) {
        if (view->cavityBox[k])
            view->cavityBox[k]->setText(names.value(k));
    }
}

void EditCavitywidget::init()
{
    Initialize(committedTable, workingTable);
    changeCamera();
}

void EditCavitywidget::changeCamera()
{
    QString row;
    if (!readRow(workingTable, currentCamera, &row))
        return;
    editNames = SplitNames(row);
    for (int k = 0; k < kCavities; ++k)
        nameEdit[k]->setText(editNames.at(k));
}

bool EditCavitywidget::storeEdits()
{
    QStringList names;
    for (Edit* edit : nameEdit)
        names << edit->text();
    return db.isOpen() && writeRow(workingTable, currentCamera, JoinNames(names));
}

QString EditCavitywidget::getResult(int camera, int cavity) const
{
    if (camera < 0 || camera >= qMin(numCamera, kCameras) || cavity < 0 || cavity >= kCavities)
        return QString();
    return committed_[camera].value(cavity);
}

void EditCavitywidget::SlotChangeCam(int c)
{
    const int camera = cameraCombo->itemData(c).toInt();
    if (camera == currentCamera)
        return;
    if (!storeEdits()) {
        // Switching would drop the edits of the current camera.
        const QSignalBlocker block(cameraCombo);
        cameraCombo->setCurrentIndex(cameraCombo->findData(currentCamera));
        showSaveFailure();
        return;
    }
    currentCamera = camera;
    changeCamera();
}

void EditCavitywidget::Accept()
{
    if (!storeEdits() || !Initialize(workingTable, committedTable)) {
        showSaveFailure();
        return;
    }
    leave();
}

void EditCavitywidget::Reject()
{
    leave();
}

void EditCavitywidget::leave()
{
    hide();
    if (returnScreen)
        returnScreen->show();
}

void EditCavitywidget::showSaveFailure()
{
    ShowWarning(LanStr(1040));
}

void EditCavitywidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (gpNumCharPad)
        gpNumCharPad->hide();
    QWidget::mouseReleaseEvent(event);
}

void EditCavitywidget::paintEvent(QPaintEvent*)
{
    if (!gpPixmapBG || gpPixmapBG->isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(rect(), *gpPixmapBG);
}

void EditCavitywidget::showEvent(QShowEvent* event)
{
    if (win)
        move(win->x() + (win->width() - width()) / 2, win->y() + (win->height() - height()) / 2);
    QWidget::showEvent(event);
}

void EditCavitywidget::hideEvent(QHideEvent* event)
{
    if (win && win->focusEdit) {
        win->focusEdit->clearFocus();
        win->focusEdit = nullptr;
    }
    if (gpNumCharPad)
        gpNumCharPad->hide();
    QWidget::hideEvent(event);
}
