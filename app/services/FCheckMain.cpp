#include "app/services/FCheckMain.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccStatus.h"
#include "base/schema/DBUtils.h"
#include "base/utils/Collect.h"
#include "base/utils/LogUtils.h"
#include "base/utils/VersionUtils.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

struct TPruefArt {
    const char* text;
    const char* wert;
    TCheckOptions optionen;
};

const TPruefArt Arten[] = {
    {"Physisch, Primär- und Sekundärschlüssel", "", 35},
    {"Nur Primärschlüssel mit RI und Denormalisierungen", "RI", 30},
    {"Nur Physisch", "FAST", 1},
    {"Komplett", "FULL", 63},
};

TDateTime jetzt()
{
    return TDateTime::FromDateTime(UiServices().Now());
}

// A failure as the log shows it: its class and its message.
QString fehlerText(const std::exception& e)
{
    const auto* ex = dynamic_cast<const Exception*>(&e);
    return ClassNameOf(typeid(e)) + QStringLiteral(": ") + (ex ? ex->Message() : QString::fromLocal8Bit(e.what()));
}

} // namespace

TCheckOptions TfmCheckMain::ArtOptionen(int index)
{
    return Arten[std::clamp(index, 0, int(std::size(Arten)) - 1)].optionen;
}

int TfmCheckMain::ArtIndex(const QString& wert)
{
    for (int i = 1; i < int(std::size(Arten)); ++i)
        if (wert.compare(QLatin1String(Arten[i].wert), Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

TfmCheckMain::TfmCheckMain(QWidget* owner) : TWaitProxy(owner)
{
    setObjectName(QStringLiteral("fmCheckMain"));
    auto* box = new QVBoxLayout(this);
    lbTitle = new QLabel(this);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbInfo = new QLabel(this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    pbWait = new QProgressBar(this);
    pbWait->setObjectName(QStringLiteral("pbWait"));
    pbWait->hide();
    cxDBCheckFlags = new QComboBox(this);
    cxDBCheckFlags->setObjectName(QStringLiteral("cxDBCheckFlags"));
    for (const TPruefArt& a : Arten)
        cxDBCheckFlags->addItem(QString::fromUtf8(a.text));
    lxDBs = new QListWidget(this);
    lxDBs->setObjectName(QStringLiteral("lxDBs"));
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    sbInfo = new QStatusBar(this);
    sbInfo->setObjectName(QStringLiteral("sbInfo"));
    sbProgramm = new QLabel(sbInfo);
    sbTabellen = new QLabel(sbInfo);
    sbInfo->addWidget(sbProgramm, 1);
    sbInfo->addWidget(sbTabellen);
    box->addWidget(lbTitle);
    box->addWidget(lbInfo);
    box->addWidget(pbWait);
    box->addWidget(cxDBCheckFlags);
    box->addWidget(lxDBs, 1);
    auto* knopf = new QHBoxLayout;
    knopf->addStretch();
    knopf->addWidget(nbCancel);
    box->addLayout(knopf);
    box->addWidget(sbInfo);
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { nbCancelClick(); });
    // The list shows which folder is being checked: a click elsewhere goes back to it.
    ConnectGuarded(lxDBs, &QListWidget::currentRowChanged, [this] {
        if (FCurrDBIndex >= 0 && lxDBs->currentRow() != FCurrDBIndex)
            lxDBs->setCurrentRow(FCurrDBIndex);
    });
}

void TfmCheckMain::Create()
{
    TWaitProxy::Create();
    SetCaption(QStringLiteral("Datenbanken prüfen"));
}

int TfmCheckMain::Ausfuehren(const QStringList& ordner, const QString& art, const QString& logDatei)
{
    // Nobody waits at the screen of a scheduled check: errors go to the log, never into a dialog.
    TSystemProxy::SetNoErrMsg(true);
    Application().SetTitle(QStringLiteral("DB Prüfen"));
    std::unique_ptr<TfmCheckMain> f(TFormBase::CreateForm<TfmCheckMain>());
    f->fOrdner = ordner;
    f->fLogDatei = logDatei.trimmed().isEmpty() ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("DBCheck.log"))
                                                : QDir::cleanPath(logDatei.trimmed());
    // The ordinary wait window gives way: this form is the wait window of the run.
    while (GetWaitCount() > 0)
        WaitStop();
    for (const QString& o : ordner)
        f->lxDBs->addItem(QDir::toNativeSeparators(o));
    f->cxDBCheckFlags->setCurrentIndex(ArtIndex(art));
    const QString programm = QCoreApplication::applicationFilePath();
    f->sbProgramm->setText(QFileInfo(programm).fileName() + u' ' + TFileVersionInfo(programm).infoLong());
    f->show();
    QCoreApplication::processEvents();
    f->pruefen();
    return f->fExitCode;
}

void TfmCheckMain::log(const QString& text)
{
    StdLog().AddData(jetzt(), text);
}

void TfmCheckMain::warten(int ms)
{
    QEventLoop schleife;
    QTimer::singleShot(ms, &schleife, &QEventLoop::quit);
    schleife.exec();
}

void TfmCheckMain::pruefen()
{
    fErrorCount = 0;
    const int art = cxDBCheckFlags->currentIndex();
    PlugInWaitForm(this);
    WaitStart();
    EnableAbort();
    TLogHeader& std = StdLog();
    try {
        warten(500);
        std.Clear();
        std.setBezeichnung(windowTitle());
        std.setZeitpunkt(jetzt());
        std.AppendToFileContinuously(fLogDatei);
        log(QStringLiteral("Optionen: ") + cxDBCheckFlags->itemText(art));
        fExitCode = 0;
        for (int i = 0; i < fOrdner.size(); ++i) {
            FCurrDBIndex = i;
            lxDBs->setCurrentRow(i);
            const QString ordner = fOrdner[i];
            log(QStringLiteral("Start: ") + ordner);
            try {
                ordnerPruefen(ordner);
            } catch (EAbortWithTransaction&) {
                ++fErrorCount;
                AbortAnyTransaction();
                break;
            } catch (std::exception& e) {
                ++fErrorCount;
                log(fehlerText(e));
                AbortAnyTransaction();
            }
            log(QStringLiteral("Ende: ") + ordner);
        }
    } catch (std::exception& e) {
        ++fErrorCount;
        log(fehlerText(e));
        AbortAnyTransaction();
    }
    if (fErrorCount > 0)
        fExitCode = ExitFehler;
    DisableAbort();
    WaitStop();
    PlugOutWaitForm(this);
    FCurrDBIndex = -1;
    log(QStringLiteral("%1 Datenbanken überprüft.").arg(fOrdner.size()));
    std.StopContinuous();
    lbTitle->clear();
    lbInfo->clear();
    warten(500);
}

void TfmCheckMain::ordnerPruefen(const QString& ordner)
{
    if (!QDir(ordner).exists()) {
        log(QStringLiteral("Dieser Ordner existiert nicht."));
        return;
    }
    if (!TDBState::HasDB(ordner)) {
        log(QStringLiteral("Im Ordner '%1' befindet sich keine Datenbank.").arg(ordner));
        return;
    }
    {
        // The state's lock and the administration lock keep the check from a database someone
        // has open. A half-done rebuild or conversion stays as it is: marking it complete would
        // throw away what its next opening needs to finish or undo it.
        TDBState state(ordner);
        state.Read();
        if (!state.complete() || !state.FilesToDelete().isEmpty() || !state.FilesInBackup().isEmpty() || state.ReorgCount() > 0) {
            ++fErrorCount;
            log(QStringLiteral("Die Datenbank ist nach einem unterbrochenen Umbau nicht abgeschlossen; sie wird nicht geprüft."));
            return;
        }
        // A folder on a read-only medium can be checked, only its state cannot be written.
        if (QFileInfo(ordner).isWritable()) {
            state.Lock();
            state.SetAdminMode();
            state.Completed();
            state.ReleaseAdminMode();
        }
    }
    std::unique_ptr<TDictionary> d(TDictionary::Create(QStringLiteral("CHECK"), ordner, -2));
    sbTabellen->setText(QStringLiteral("%1 Tabelle(n)").arg(d->GetTableCount()));
    d->CheckEx(ArtOptionen(cxDBCheckFlags->currentIndex()), [this](TRecord*, Exception& e, bool&, bool&) {
        ++fErrorCount;
        log(e.Message());
    });
}

void TfmCheckMain::Start()
{
    FAbortProgress = apRunning;
    if (!isVisible()) {
        lbTitle->clear();
        lbInfo->clear();
    }
}

void TfmCheckMain::Init(int32_t min, int32_t max, const QString& text)
{
    if (!text.isEmpty()) {
        lbTitle->setText(text);
        lbInfo->clear();
    }
    if (min != -1 && max != -1) {
        // Set in the order that never puts the minimum above the maximum.
        if (max < pbWait->minimum()) {
            pbWait->setMinimum(min);
            pbWait->setMaximum(max);
        } else {
            pbWait->setMaximum(max);
            pbWait->setMinimum(min);
        }
        pbWait->setVisible(max != 0);
    }
    if (!isVisible())
        show();
    repaint();
    CheckAbort();
}

void TfmCheckMain::Info(int32_t position, const QString& text)
{
    if (position != -1)
        pbWait->setValue(position);
    if (!text.isEmpty())
        lbInfo->setText(text);
    CheckAbort();
}

void TfmCheckMain::StepIt()
{
    pbWait->setValue(pbWait->value() + 1);
    CheckAbort();
}

void TfmCheckMain::DisableAbort()
{
    if (--fEnableCount <= 0) {
        fEnableCount = 0;
        FAbortProgress = apRunning;
    }
}

void TfmCheckMain::CheckAbort()
{
    UiServices().ProcessMessages();
    if (FAbortProgress == apAbortRequested || Application().Terminated()) {
        FAbortProgress = apAborted;
        throw EAbortWithTransaction(QStringLiteral("TfmCheckMain.CheckAbort"));
    }
}

void TfmCheckMain::nbCancelClick()
{
    if (fEnableCount <= 0 || FAbortProgress != apRunning) {
        close();
        return;
    }
    ++fErrorCount;
    log(QStringLiteral("Abbruch"));
    FAbortProgress = apAbortRequested;
}

void TfmCheckMain::hideEvent(QHideEvent* e)
{
    if (fEnableCount > 0) {
        fEnableCount = 0;
        FAbortProgress = apRunning;
    }
    TWaitProxy::hideEvent(e);
}
