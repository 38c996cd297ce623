/*
 * Changes the collective account of one personal account, one fiscal year at a time.
 * PersonensammelkontenZeigen gives the list a copy of the account, the list hands a further copy
 * to the detail form, and that form checks the choice and queues a task with three IDs as text.
 * The task then does the writing, first in the year balances and after that in the twins of the
 * year's movements. Two kinds of ID run through all of this, the account's own and that of its G/L
 * account, and they must not be mixed up.
 */
#include "app/masterdata/FPersonenEBKonto.h"

#include "app/masterdata/Kontoselector.h"
#include "app/services/AfterTransaction.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/InTransaction.h"

#include "base/controls/MkCListView.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <cmath>

namespace {

// Registration and queueing both use this constant, so that the queued entry and its procedure go
// by the same name.
const QString kAufgabe = QStringLiteral("IntPerssamZuordnen");

// Null in gives null out, so callers can test the result alone. The caller owns the copy and no
// longer depends on how long the record passed in lives or what is read into it.
std::unique_ptr<TKonto> kontoKopie(TKonto* konto)
{
    if (!konto)
        return nullptr;
    auto k = std::make_unique<TKonto>();
    k->CopyDataFrom(konto);
    return k;
}

// The callback sets the key, then the record is read. After false the fields of r must not be
// used: callers here raise an error or skip the entry.
template <class R, class K>
bool lies(R& r, K key)
{
    r.GetPB()->SetStatusFilter({4, 9});
    key(r);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

} // namespace

// ---------------------------------------------------------------- the task

void PersonensammelkontenNeuZuordnen(const QStringList& params)
{
    // The order is the one Save writes: 17, 5, 230 means personal account 17, fiscal year 5, G/L
    // account 230. An entry that is absent or not a number becomes 0 here and raises no error by
    // itself.
    const int32_t kontoID = params.value(0).toInt(), bjID = params.value(1).toInt(), neuID = params.value(2).toInt();
    TBaseBuchungsjahr bj;
    if (!lies(bj, [&](TBaseBuchungsjahr& r) { r.SetKeyID(bjID); }))
        throw Exception(QStringLiteral("Buchungsjahr ID %1 nicht gefunden!").arg(bjID));
    // A copy: the shared account cache changes with the reads below.
    const std::unique_ptr<TKonto> neu = kontoKopie(KontoWoPBSachkontoID(neuID));
    if (!neu)
        throw Exception(QStringLiteral("Sammelkonto ID %1 nicht gefunden!").arg(neuID));
    // Year balances and collective-account movements change together or not at all.
    RunInTransaction([&] {
        TBaseSaldoJahr sj;
        sj.GetPB()->SetStatusFilter({4, 9});
        // The walk starts at the first balance of this account and year and has to test both IDs
        // itself, since Next runs on into the following year or account.
        sj.SetKeyNach_Konto(kontoID, bjID, 0);
        for (sj.GetPB()->Get(9); sj.GetPB()->status() == 0 && sj.fKonto_ID == kontoID && sj.fBuchungsjahr_ID == bjID; sj.GetPB()->Next()) {
            // The balance stores the G/L account's ID, whereas the movements below are compared by
            // the ID of the account record (neu->fID).
            sj.fPers_EBKonto_ID = neuID;
            sj.GetPB()->Update();
        }
        // The IDs are gathered first and the walk is over before any twin is written, so the
        // updates cannot disturb the position in the key being walked.
        std::vector<int32_t> ids;
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(kontoID, bj.LVon_Datum(), QString(), 0, 0);
        // Both sides are cut to whole days, so the last day counts in full: with an end of 45657,
        // a movement at 45657.75 becomes 45657 and is still taken.
        const double ende = std::floor(bj.LBis_Datum().Value());
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKonto_ID == kontoID && std::floor(b.LBelegdatum().Value()) <= ende;
             b.GetPB()->Next())
            ids.push_back(b.fID);
        WaitStart();
        // Ends the wait display on every way out of the block, also when an exception rolls
        // through the transaction.
        auto stop = qScopeGuard([] { WaitStop(); });
        WaitInit(0, int32_t(ids.size()), QStringLiteral("Personensammelkonten neu zuordnen"));
        TKontoBewegung bew;
        for (size_t i = 0; i < ids.size(); ++i) {
            WaitInfoLazy(int32_t(i), QString());
            if (!lies(bew, [&](TKontoBewegung& r) { r.SetKeyID(ids[i]); }))
                continue;
            // A movement without a twin has nothing to re-point. One whose twin is already on the
            // new account is left alone, so running the task again for the same account writes no
            // twin twice.
            auto twin = bew.SuchePersamKto();
            if (!twin || twin->fKonto_ID == neu->fID)
                continue;
            twin->SKonto(neu.get());
            twin->GetPB()->Update();
        }
    });
}

// Can be called repeatedly: the task is registered just once.
void PersonensammelkontenInstallieren()
{
    TAfterTransactionMgr& m = GlbAfterTransactionMgr();
    if (!m.FindRegisteredProc(kAufgabe))
        m.RegisterProc(PersonensammelkontenNeuZuordnen, kAufgabe, QStringLiteral("Personensammelkonten neu zuordnen"), false);
}

// The account is set before the form is shown because the second column is worked out from it. The
// form is modal and is destroyed when this function returns.
void PersonensammelkontenZeigen(QWidget* owner, TKonto* konto)
{
    std::unique_ptr<TfmPersonenEBKontoB> b(TFormBaseBrowse::CreateAsSelect<TfmPersonenEBKontoB>(owner, bsBrowse));
    b->SetFuerKonto(konto);
    b->ShowModalAndBrowse(QRect());
}

// ---------------------------------------------------------------- detail

TfmPersonenEBKontoD::TfmPersonenEBKontoD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmPersonenEBKontoD"));
    setWindowTitle(QStringLiteral("Personensammelkonto"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TBuchungsjahr::StaticClass());
    auto* f = new QFormLayout(pnClient);
    // Builds a display-only row: no editing and no place in the tab order.
    auto nurLesen = [this, f](const char* name, const QString& caption) {
        auto* e = new QLineEdit(pnClient);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        f->addRow(caption, e);
        return e;
    };
    edBuchungsjahr = nurLesen("edBuchungsjahr", QStringLiteral("Buchungsjahr:"));
    edKonto = nurLesen("edKonto", QStringLiteral("Konto:"));
    auto* zeile = new QWidget(pnClient);
    auto* h = new QHBoxLayout(zeile);
    h->setContentsMargins(0, 0, 0, 0);
    edPersSamKonto = new TMkSpeedEdit(zeile);
    edPersSamKonto->setObjectName(QStringLiteral("edPersSamKonto"));
    edPersSamKonto->setMaxLength(12);
    edPersSamBezeichnung = new QLineEdit(zeile);
    edPersSamBezeichnung->setObjectName(QStringLiteral("edPersSamBezeichnung"));
    edPersSamBezeichnung->setReadOnly(true);
    edPersSamBezeichnung->setFocusPolicy(Qt::NoFocus);
    h->addWidget(edPersSamKonto);
    h->addWidget(edPersSamBezeichnung, 1);
    auto* lb = new QLabel(QStringLiteral("Personensammelkonto:"), pnClient);
    lb->setBuddy(edPersSamKonto);
    f->addRow(lb, zeile);
    ksPersSam = new TKontoselector(this);
    ksPersSam->SetModus(kmSachkonto);
    ksPersSam->SetedKonto(edPersSamKonto);
    ksPersSam->SetedKontoBez(edPersSamBezeichnung);
    ksPersSam->onKontoChanged = [this](TKontoselector*) { SetDirtyData(true); };
    // textEdited comes from typing alone, so the setText calls in nachLesen do not mark the form
    // as changed through this connection.
    connect(edPersSamKonto, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    activeControls->activeAtChange = edPersSamKonto;
    activeControls->activeAtNew = edPersSamKonto;
    // One year is changed at a time: no stepping, deleting or refreshing here.
    for (QWidget* w : std::initializer_list<QWidget*> {sbPrev, sbNext, nbDelete})
        if (w) {
            w->setVisible(false);
            w->setEnabled(false);
        }
    for (QAction* a : {miFirst, miPrev, miNext, miLast, miDelete, miAktualisieren})
        a->setEnabled(false);
    // Each record read refills the fields that are not bound to the fiscal year itself.
    dsDataSource->onAfterRead = TNotifyEvent(this, this, [this](QObject*) { nachLesen(); });
    resize(460, 170);
}

TfmPersonenEBKontoD::~TfmPersonenEBKontoD() = default;

// Does not look up the collective account; nachLesen does that. The account therefore has to be
// set before the year is read, or the field stays empty.
void TfmPersonenEBKontoD::SetFuerKonto(TKonto* konto)
{
    fFuerKonto = kontoKopie(konto);
    edKonto->setText(fFuerKonto ? fFuerKonto->IdText() : QString());
}

void TfmPersonenEBKontoD::nachLesen()
{
    auto* bj = static_cast<TBuchungsjahr*>(dsDataSource->GetDataRec());
    edBuchungsjahr->setText(bj ? bj->LBuchungsjahrVonBis() : QString());
    // Everything is reset before the early return, so a year without a collective account does not
    // show or compare against that of the year read before.
    firstPersSam = 0;
    ksPersSam->SetKonto(nullptr);
    edPersSamKonto->setText(QString());
    if (!bj || !fFuerKonto)
        return;
    if (TSachkonto* s = fFuerKonto->GetPersSammelkonto(bj)) {
        firstPersSam = s->fID;
        ksPersSam->SetKonto(KontoWoPBSachkontoID(s->fID));
    }
}

void TfmPersonenEBKontoD::Validate()
{
    TFormCustomDetail::Validate();
    // The focus is moved first, then the exception leaves Validate. The checks below rely on that,
    // as they use k without testing it again.
    auto fehler = [this](const QString& text) {
        edPersSamKonto->setFocus(Qt::OtherFocusReason);
        EValidationViolation::CreateAndRaise(text, 0, edPersSamKonto);
    };
    // The field is left before OK: what it shows is what is chosen.
    ksPersSam->edKontoExit();
    TKonto* k = ksPersSam->Konto();
    if (!k || edPersSamKonto->text().trimmed().isEmpty())
        fehler(QStringLiteral("Personensammelkonto darf nicht leer sein!"));
    TSachkonto s;
    if (!lies(s, [&](TSachkonto& r) { r.SetKeyID(k->fSachkonto_ID); }))
        fehler(QStringLiteral("Konto %1 nicht gefunden!").arg(edPersSamKonto->text().trimmed()));
    // The strict checks that follow are for an account newly turned into a collective one. The
    // unchanged account, or one that already is a collective account, may well have movements and
    // balances.
    if (s.fID == firstPersSam || s.LIstPersSammelkonto())
        return;
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    // The empty date puts the start before the account's dated movements, so one read is enough to
    // tell whether there are any.
    b.SetKeyKonto(k->fID, TDateTime(), QString(), 0, 0);
    b.GetPB()->Get(9);
    if (b.GetPB()->status() == 0 && b.fKonto_ID == k->fID)
        fehler(QStringLiteral("Für das neue Sammelkonto (") + k->IdText() + QStringLiteral(") dürfen keine Buchungen vorhanden sein!"));
    TBaseSaldoJahr sj;
    sj.GetPB()->SetStatusFilter({4, 9});
    // Starts at year ID 0 and goes through all years of the account, not just the one being
    // changed. One opening balance other than zero, in any of the three currency fields, refuses
    // the choice.
    sj.SetKeyNach_Konto(k->fID, 0, 0);
    for (sj.GetPB()->Get(9); sj.GetPB()->status() == 0 && sj.fKonto_ID == k->fID; sj.GetPB()->Next())
        if (Currency(sj.fEB) != Currency() || Currency(sj.fEB_Euro) != Currency() || Currency(sj.fEB_Fremd) != Currency())
            fehler(QStringLiteral("Für das neue Sammelkonto (") + k->IdText() + QStringLiteral(") muss der EB 0,00 sein!"));
}

// Queues nothing when the choice equals the account last read or saved. Validate must have run
// before, since the choice is not checked again here.
void TfmPersonenEBKontoD::Save()
{
    // The fiscal year itself is not written; only the task is queued, in the saving transaction.
    TKonto* k = ksPersSam->Konto();
    auto* bj = static_cast<TBuchungsjahr*>(dsDataSource->GetDataRec());
    if (!k || !bj || !fFuerKonto || k->fSachkonto_ID == firstPersSam)
        return;
    RunInTransaction([&] {
        GlbAfterTransactionMgr().AddAfterTransaction(kAufgabe, {QString::number(fFuerKonto->fID), QString::number(bj->fID),
                                                                QString::number(int32_t(k->fSachkonto_ID))});
    });
    // Remembers the queued choice, so that saving again without a change does not queue the task a
    // second time.
    firstPersSam = k->fSachkonto_ID;
}

// ---------------------------------------------------------------- browse

TfmPersonenEBKontoB::TfmPersonenEBKontoB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmPersonenEBKontoB"));
    setWindowTitle(QStringLiteral("Personensammelkonten"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TBuchungsjahr::StaticClass());
    lvData->AddColumn(QStringLiteral("Buchungsjahr"), 180, taLeftJustify, QStringLiteral("Von_Datum"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Sammelkonto"), 120, taLeftJustify, QStringLiteral("Bis_Datum"), dsDataSource);
    // The text shown is computed here for both columns, whatever date field they are bound to. The
    // pointer goes back to TRecord first and is then cast down; a direct cast from void could give
    // a wrong address.
    lvData->onGetText = TGetTextEvent(this, this, [this](QObject*, void* instance, int col, QString& t) {
        auto* bj = static_cast<TBuchungsjahr*>(static_cast<TRecord*>(instance));
        if (col == 0) {
            t = bj->LBuchungsjahrVonBis();
        } else if (col == 1) {
            TSachkonto* s = fFuerKonto ? fFuerKonto->GetPersSammelkonto(bj) : nullptr;
            t = s ? s->LKtonr().trimmed() : QString();
        }
    });
    lvData->Loaded();
    resize(360, 320);
}

TfmPersonenEBKontoB::~TfmPersonenEBKontoB() = default;

void TfmPersonenEBKontoB::SetFuerKonto(TKonto* konto) { fFuerKonto = kontoKopie(konto); }

// The detail form makes its own copy, so it does not depend on this list's account afterwards.
void TfmPersonenEBKontoB::SetupDetailForm()
{
    TFormCustomBrowse::SetupDetailForm();
    if (auto* d = qobject_cast<TfmPersonenEBKontoD*>(detailForm()))
        d->SetFuerKonto(fFuerKonto.get());
}

// Offers key 1 alone and makes it the default; the settings of the base class are overwritten for
// all keys.
void TfmPersonenEBKontoB::IndexName(int keyNo, QString& name, bool& skip, bool& isDefault)
{
    TFormCustomBrowse::IndexName(keyNo, name, skip, isDefault);
    skip = keyNo != 1;
    isDefault = keyNo == 1;
    if (keyNo == 1)
        name = QStringLiteral("Sammelkonten");
}

// The buttons are switched off after the base call, so that this has the last word over what the
// base class enables.
void TfmPersonenEBKontoB::FormAdjustButtons(QObject* sender)
{
    TFormCustomBrowse::FormAdjustButtons(sender);
    // The years come from the fiscal-year editor; here only their collective account changes.
    for (QPushButton* b : {nbNeu, nbVorbild, nbLoeschen})
        SecuritysafeSetEnabled(b, false);
}
