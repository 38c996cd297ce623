/*
 * Shows the dialog that checks open databases and acts as the wait window for its own run. The
 * edits and boxes settle fDictionary, fTable and the options; nbOkClick then plugs the form in as
 * wait window, calls the virtual Pruefen and reports the outcome. During the check, progress comes
 * back through Init and Info, which process messages so that a click on the cancel button can set
 * fAborted and CheckAbort can throw. fEnableCount doubles as the running flag: above zero,
 * aborting is possible and starting or closing is blocked.
 */
#include "app/services/FDBPruefenD.h"

#include "app/services/FProtokollD.h"

#include "base/controls/CCtrlsSpeed.h"
#include "base/dictforms/FDictionaryB.h"
#include "base/dictforms/FTableB.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/LogUtils.h"
#include "datamodel/core/DBSecurityFilter.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

namespace {

const QString Sterne = QStringLiteral("*****");
} // namespace

TfmDBPruefenD::TfmDBPruefenD(QWidget* owner) : TWaitProxy(owner)
{
    setObjectName(QStringLiteral("fmDBPruefenD"));
    auto box = [this](const char* name, const QString& text, bool an) {
        auto* c = new QCheckBox(text, this);
        c->setObjectName(QString::fromLatin1(name));
        c->setChecked(an);
        return c;
    };
    auto* grid = new QGridLayout(this);
    lbTitel = new QLabel(this);
    lbTitel->setObjectName(QStringLiteral("lbTitel"));
    cxAlleDB = box("cxAlleDB", QStringLiteral("Alle Datenbanken"), true);
    edDictionary = new TSpeedEdit(this);
    edDictionary->setObjectName(QStringLiteral("edDictionary"));
    cxAlleTabellen = box("cxAlleTabellen", QStringLiteral("Alle Tabellen"), true);
    edTable = new TSpeedEdit(this);
    edTable->setObjectName(QStringLiteral("edTable"));
    cxPhysical = box("cxPhysical", QStringLiteral("Physisch"), true);
    cxAttribs = box("cxAttribs", QStringLiteral("Datenfelder"), true);
    cxPrimary = box("cxPrimary", QStringLiteral("Primärschlüssel"), true);
    cxRI = box("cxRI", QStringLiteral("Referentielle Integrität"), false);
    cxDenorm = box("cxDenorm", QStringLiteral("Denormalisierung"), false);
    cxSecondary = box("cxSecondary", QStringLiteral("Sekundärschlüssel"), true);
    cbLog = box("cbLog", QStringLiteral("Protokoll erstellen"), true);
    lbInfo = new QLabel(this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbFehler = new QLabel(this);
    lbFehler->setObjectName(QStringLiteral("lbFehler"));
    pbWait = new QProgressBar(this);
    pbWait->setObjectName(QStringLiteral("pbWait"));
    pbWait->setRange(0, 100);
    pbWait->hide();
    nbOk = new QPushButton(QStringLiteral("&Prüfen"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    grid->addWidget(lbTitel, 0, 0, 1, 2);
    grid->addWidget(cxAlleDB, 1, 0);
    grid->addWidget(edDictionary, 1, 1);
    grid->addWidget(cxAlleTabellen, 2, 0);
    grid->addWidget(edTable, 2, 1);
    grid->addWidget(cxPhysical, 3, 0);
    grid->addWidget(cxAttribs, 3, 1);
    grid->addWidget(cxPrimary, 4, 0);
    grid->addWidget(cxRI, 4, 1);
    grid->addWidget(cxDenorm, 5, 1);
    grid->addWidget(cxSecondary, 5, 0);
    grid->addWidget(cbLog, 6, 0);
    grid->addWidget(lbInfo, 7, 0, 1, 2);
    grid->addWidget(pbWait, 8, 0, 1, 2);
    grid->addWidget(lbFehler, 9, 0, 1, 2);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    grid->addLayout(knoepfe, 10, 0, 1, 2);
    // These four boxes decide which other controls are usable, so they refresh the state. The
    // remaining boxes are simply read by Optionen when the run starts.
    for (QCheckBox* c : {cxAlleDB, cxAlleTabellen, cxPrimary, cxRI})
        ConnectGuarded(c, &QCheckBox::toggled, [this] { StatusSetzen(); });
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    // F4, the arrow or its button picks from the open databases and from the chosen one's tables.
    edDictionary->onSelect = TNotifyEvent(this, edDictionary, [this](QObject*) { dictionaryAuswaehlen(); });
    edTable->onSelect = TNotifyEvent(this, edTable, [this](QObject*) { tabelleAuswaehlen(); });
    ConnectGuarded(edDictionary, &QLineEdit::editingFinished, [this] { dictionaryWaehlen(); });
    ConnectGuarded(edTable, &QLineEdit::editingFinished, [this] { tabelleWaehlen(); });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { nbCancelClick(); });
}

void TfmDBPruefenD::Create()
{
    TWaitProxy::Create();
    SetCaption(QStringLiteral("Daten prüfen"));
}

void TfmDBPruefenD::FormShow()
{
    TWaitProxy::FormShow();
    StatusSetzen();
}

// Escape goes through the cancel button, so it closes an idle dialog but requests an abort while a
// check runs.
bool TfmDBPruefenD::FormShortCut(QKeyEvent* key)
{
    if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Escape) {
        nbCancel->click();
        return true;
    }
    return TWaitProxy::FormShortCut(key);
}

// Derives the enabled state from the choices and must run after any change to them or to
// fEnableCount. With "Alle Datenbanken" off, a chosen database and "Alle Tabellen" off, the start
// button stays grey until fTable is set.
void TfmDBPruefenD::StatusSetzen()
{
    const bool alle = cxAlleDB->isChecked();
    edDictionary->setEnabled(!alle && fEnableCount <= 0);
    cxAlleTabellen->setEnabled(!alle);
    edTable->setEnabled(!alle && fDictionary && !cxAlleTabellen->isChecked());
    cxRI->setEnabled(cxPrimary->isChecked());
    cxDenorm->setEnabled(cxPrimary->isChecked() && cxRI->isChecked());
    nbOk->setEnabled(fEnableCount <= 0 && (alle || (fDictionary && (cxAlleTabellen->isChecked() || fTable))));
}

// Turns the typed name into fDictionary: first by the dictionary lookup, then by comparing fName
// without regard to case. An unknown or empty name leaves it null, which disables the start button
// unless all databases are ticked.
void TfmDBPruefenD::dictionaryWaehlen()
{
    const QString name = edDictionary->text().trimmed();
    TDictionary* d = name.isEmpty() ? nullptr : Dictionaries()->GetDictByName(name);
    if (!d)
        for (int i = 0; d == nullptr && i < Dictionaries()->GetDictCount(); ++i)
            if (Dictionaries()->GetDictionary(i)->fName.compare(name, Qt::CaseInsensitive) == 0)
                d = Dictionaries()->GetDictionary(i);
    // fTable points into the previous dictionary, so it has to go when another one is chosen.
    if (d != fDictionary) {
        fTable = nullptr;
        edTable->clear();
    }
    fDictionary = d;
    if (d)
        edDictionary->setText(d->fName);
    StatusSetzen();
}

// Text set by code does not raise editingFinished in Qt, so a successful pick is taken over by an
// explicit call.
void TfmDBPruefenD::dictionaryAuswaehlen()
{
    if (DictionaryWaehlen(edDictionary, this))
        dictionaryWaehlen();
}

void TfmDBPruefenD::tabelleAuswaehlen()
{
    if (fDictionary && TabelleWaehlen(edTable, fDictionary, false, this))
        tabelleWaehlen();
}

// The low four bits of a system command are used by Windows itself and are masked off before
// comparing: 0xF063 becomes 0xF060, which is SC_CLOSE.
void TfmDBPruefenD::SysCommand(int command)
{
    // While the check runs the window stays: only "Abbrechen" ends it.
    if ((command & 0xFFF0) == SC_CLOSE && fEnableCount > 0)
        return;
    TWaitProxy::SysCommand(command);
    if ((command & 0xFFF0) == SC_MINIMIZE)
        Application().Minimize();
}

// Needs fDictionary to be settled first. The name is upper-cased for the lookup, and a hit puts
// the table's own spelling back into the edit.
void TfmDBPruefenD::tabelleWaehlen()
{
    const QString name = edTable->text().trimmed();
    fTable = fDictionary && !name.isEmpty() ? fDictionary->GetTableByUpcaseName(name.toUpper()) : nullptr;
    if (fTable)
        edTable->setText(fTable->fName);
    StatusSetzen();
}

// Builds the option bits with the same dependencies that StatusSetzen shows. A greyed box can
// still be ticked: with primary off and RI and Denorm ticked, neither of the two bits is set.
TCheckOptions TfmDBPruefenD::Optionen() const
{
    TCheckOptions o = 0;
    if (cxPhysical->isChecked())
        o |= CheckOption(coPhysical);
    if (cxAttribs->isChecked())
        o |= CheckOption(coAttribs);
    if (cxPrimary->isChecked()) {
        o |= CheckOption(coPrimary);
        if (cxRI->isChecked()) {
            o |= CheckOption(coRI);
            if (cxDenorm->isChecked())
                o |= CheckOption(coDenorm);
        }
    }
    if (cxSecondary->isChecked())
        o |= CheckOption(coSecondary);
    return o;
}

// Leaves the skip and stop flags of the check event untouched, so logging an error does not itself
// ask the check to leave the table or end.
void TfmDBPruefenD::FehlerLoggen(Exception& e)
{
    FProtokollD::GlobalLogZeile(e.Message());
    ++fDBErrorCount;
    lbFehler->setText(QStringLiteral("Anzahl Fehler: %1").arg(fDBErrorCount));
}

// Derived dialogs replace this step to widen what is checked; nbOkClick supplies the options and
// the error handler. With neither a database nor a table to work on it does nothing.
void TfmDBPruefenD::Pruefen(TCheckOptions optionen, const TCheckEvent& fehler)
{
    if (cxAlleDB->isChecked()) {
        // A copy: the check may open and close helper dictionaries.
        QList<TDictionary*> alle;
        for (int i = 0; i < Dictionaries()->GetDictCount(); ++i)
            alle << Dictionaries()->GetDictionary(i);
        // The copied pointers may be stale by the time their turn comes, so Contains is asked
        // before d is touched.
        for (TDictionary* d : alle)
            if (Dictionaries()->Contains(d))
                d->CheckEx(optionen, fehler);
    } else if (fDictionary && cxAlleTabellen->isChecked()) {
        fDictionary->CheckEx(optionen, fehler);
    } else if (fDictionary && fTable) {
        fTable->Check(optionen, fDictionary, fehler);
    }
}

void TfmDBPruefenD::nbOkClick()
{
    if (!nbOk->isEnabled())
        return;
    fErrorCount = 0;
    fDBErrorCount = 0;
    fAborted = false;
    lbFehler->clear();
    const bool mitLog = cbLog->isChecked();
    TLogHeader& log = TLogHeader::GlobalLog();
    TCheckEvent fehler;
    if (mitLog) {
        // Emptied before the run, so the log shown at the end holds this check's entries and not
        // those of an earlier one.
        log.Clear();
        log.setBezeichnung(QStringLiteral("Datenbank prüfen"));
        log.setZeitpunkt(TDateTime::FromDateTime(UiServices().Now()));
        fehler = [this](TRecord*, Exception& e, bool&, bool&) { FehlerLoggen(e); };
    } else {
        // Without a log, errors appear at once as messages. Setting skipTable asks for the rest of
        // that table to be skipped, which spares the user a message per broken record, while stop
        // stays false so that the check goes on.
        fehler = [this](TRecord*, Exception& e, bool& skipTable, bool& stop) {
            ++fErrorCount;
            Application().ShowException(e);
            skipTable = true;
            stop = false;
        };
    }
    QString ende = QStringLiteral("Die Datenprüfung wurde fehlerfrei beendet.");
    // The form is plugged in before the wait begins, so that progress calls arrive here.
    PlugInWaitForm(this);
    WaitStart();
    nbOk->setEnabled(false);
    nbCancel->setText(QStringLiteral("Abbrechen"));
    // Raises fEnableCount above zero; from here CheckAbort may throw, and the StatusSetzen that
    // follows sees a running check.
    EnableAbort();
    StatusSetzen();
    {
        // The wait window and the abort end before the result is shown.
        const auto danach = qScopeGuard([this] {
            // Undoes the setup on success and on failure alike. DisableAbort must have run before
            // the StatusSetzen further down, or the start button would stay disabled.
            WaitStop();
            PlugOutWaitForm(this);
            DisableAbort();
            pbWait->hide();
        });
        try {
            DBSecurityFilter::SetDBPruefenLaeuft(true);
            Pruefen(Optionen(), fehler);
            DBSecurityFilter::SetDBPruefenLaeuft(false);
            if (fDBErrorCount + fErrorCount > 0)
                ende = QStringLiteral("Die Datenprüfung erkannte Fehler.");
        } catch (std::exception& e) {
            // The flag is global and is reset on the exception path too, since the line after
            // Pruefen is skipped when it throws.
            DBSecurityFilter::SetDBPruefenLaeuft(false);
            if (mitLog)
                FProtokollD::GlobalLogZeile(Sterne);
            // A cancelled run is reported as such and not counted as an error; other exceptions
            // raise the count by one.
            if (dynamic_cast<EAbort*>(&e) || dynamic_cast<EAbortWithTransaction*>(&e)) {
                ende = QStringLiteral("Die Datenprüfung wurde abgebrochen.");
            } else {
                ++fDBErrorCount;
                ende = QStringLiteral("Die Datenprüfung erkannte Fehler.");
                if (mitLog)
                    FProtokollD::GlobalLogZeile(QString::fromUtf8(e.what()));
            }
            if (mitLog)
                FProtokollD::GlobalLogZeile(Sterne);
            if (!dynamic_cast<EAbort*>(&e))
                Application().ShowException(e);
        }
    }
    // Written after the wait has ended, so the closing text replaces the last progress text.
    lbInfo->setText(ende);
    nbCancel->setText(QStringLiteral("Schließen"));
    nbOk->setEnabled(true);
    StatusSetzen();
    if (mitLog) {
        UiServices().MessageDlg(QStringLiteral("Es sind %1 Fehler aufgetreten!").arg(fDBErrorCount), mtInformation, mbOKOnly, 0);
        FProtokollD::ProtokollAnzeigen(log);
    }
}

// A maximum of -1 means that no end is known, and the bar is hidden.
void TfmDBPruefenD::Init(int32_t min, int32_t max, const QString& text)
{
    FValueMin = min;
    // Holds the upper bound and not the width of the range; Info subtracts the minimum itself.
    FValueRange = max;
    lbTitel->setText(text);
    lbInfo->clear();
    pbWait->setVisible(max != -1);
    // Zero switches off the one-second limit for the next Info, so a new step is shown
    // immediately.
    FLastCheck = 0;
    Info(min, QString());
}

void TfmDBPruefenD::Info(int32_t position, const QString& text)
{
    // Repainted at most once a second; each repaint lets the user's "Abbrechen" through.
    const qint64 jetzt = UiServices().TickCount();
    if (FLastCheck != 0 && jetzt - FLastCheck < 1000)
        return;
    FLastCheck = jetzt;
    // An empty range is taken as 1 to avoid dividing by zero. With minimum 0, maximum 200 and
    // position 50 the bar shows 50 * 100 / 200 = 25. The product is formed in 64 bits because
    // large record counts times 100 would overflow 32, and positions outside the range are clamped
    // to 0 or 100.
    const int32_t spanne = FValueRange == FValueMin ? 1 : FValueRange - FValueMin;
    pbWait->setValue(int(std::clamp<int64_t>(int64_t(position - FValueMin) * 100 / spanne, 0, 100)));
    if (!text.isEmpty())
        lbInfo->setText(text);
    // Pending clicks are handled here and may set fAborted; CheckAbort comes after it so that the
    // request takes effect in the same call.
    UiServices().ProcessMessages();
    CheckAbort();
}

// Throws EAbort from within the check's own call stack, which unwinds to the handler in nbOkClick.
// The end of the program counts as an abort too; outside a run the call has no effect.
void TfmDBPruefenD::CheckAbort()
{
    if (fEnableCount > 0 && (fAborted || Application().Terminated()))
        throw EAbort(QStringLiteral("TfmDBPruefenD.CheckAbort"));
}

void TfmDBPruefenD::nbCancelClick()
{
    if (fEnableCount <= 0 || fAborted) {
        SetModalResult(TModalResult(2));
        return;
    }
    if (!TLogHeader::GlobalLog().empty())
        FProtokollD::GlobalLogZeile(QStringLiteral("Datenprüfung durch Benutzer abgebrochen!"));
    // Just a request: throwing here would end the click handler and not the check, so the next
    // CheckAbort does it.
    fAborted = true;
}
