/*
 * Edits one cost-accounting row of a ledger account and works out the share that a new row
 * proposes. The caller hands over the account first; the form keeps a copy, and the filter, the
 * defaults of a new row and the account display read it. The data source drives the rest through
 * events: a new row gets its defaults, a refresh moves record values into the widgets, a restore
 * moves the input back. The percentage edit is bound to its field directly, so those two handlers
 * leave it alone.
 */
#include "app/masterdata/FSachkontoKstD.h"

#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FKostenart.h"
#include "app/masterdata/FKostenstelle.h"

#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/controls/MkCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/records/SSMkAccPB.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <climits>

namespace {

// The short codes of "Au&fteilungsart:" in the order of the stored kinds.
const char* const kAufteilung[] = {"P  Prozent", "F  Faktor", "B  Betrag", "BP Betrag + Prozent"};

// Answers false while no firmenStamm is loaded, so callers need no null check of their own.
bool einAusModus() { return firmenStamm && bool(firmenStamm->fEinAus_Modus); }

} // namespace

// The position is the stored value: nachRefresh uses LArt_Nr as the combo index and vorRestore
// casts the index back to TKoartverw. Reordering the texts would relabel the rows already stored.
const char* const KoreArtTexte[3] = {"S  laut Koartstamm", "F  Fixkosten", "V  Variable Kosten"};

// Sums the account's rows and subtracts them from 100: rows of 60 and 25 leave 15. Without rows
// the result is 100, and rows above 100 in total give a negative rest, as nothing clamps it.
Currency SachkontoKstRest(int32_t sachkontoID)
{
    Currency summe;
    TBaseSachkontoKst r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeySachkonto(sachkontoID, 0);
    // Relies on the rows of one account lying together in this index: the first row with another
    // fSachkonto_ID ends the sum. An ID of 0 fails the first test, so no row is counted for it.
    for (r.GetPB()->Get(9); sachkontoID != 0 && r.GetPB()->status() == 0 && r.fSachkonto_ID == sachkontoID; r.GetPB()->Next())
        summe += Currency(r.fWert);
    return Currency(100) - summe;
}

// Works in three stages: record class and filter, then the input rows from top to bottom, and last
// the events that fill and read them.
TfmSachkontoKstD::TfmSachkontoKstD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmSachkontoKstD"));
    setWindowTitle(QStringLiteral("Sachkonto-Kostenrechnung"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TSachkontoKst::StaticClass());
    fiSachkontoKst = new TMkFilter(this);
    fiSachkontoKst->setObjectName(QStringLiteral("fiSachkontoKst"));
    auto* f = new QFormLayout(pnClient);

    auto* konto = new QWidget(pnClient);
    auto* kl = new QHBoxLayout(konto);
    kl->setContentsMargins(0, 0, 0, 0);
    edSachkonto = new TMkEdit(konto);
    edSachkonto->setObjectName(QStringLiteral("edSachkonto"));
    edSachkontoBez = new TMkEdit(konto);
    edSachkontoBez->setObjectName(QStringLiteral("edSachkontoBez"));
    // Both edits only display the account. Without a focus policy they also stay out of the tab
    // order, which then starts with the fields that can be filled in.
    for (TMkEdit* e : {edSachkonto, edSachkontoBez}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    edSachkonto->setMaximumWidth(120);
    kl->addWidget(edSachkonto);
    kl->addWidget(edSachkontoBez, 1);
    auto* lbSachkonto = new QLabel(QStringLiteral("&Sachkonto:"), pnClient);
    lbSachkonto->setBuddy(edSachkonto);
    f->addRow(lbSachkonto, konto);

    edProfitcenter = new TStammVerweis(this, f, "edProfitcenter", QStringLiteral("&Profitcenter:"), "Profitcenter_ID",
                                       KoreCodeVerweis<TBaseProfitcenter>([] { return TFormClass::Of<TfmProfitcenterB>(); }), 12);
    edKostenstelle = new TStammVerweis(this, f, "edKostenstelle", QStringLiteral("&Kostenstelle:"), "Kostenstelle_ID",
                                       KoreCodeVerweis<TBaseKostenstelle>([] { return TFormClass::Of<TfmKostenstelleB>(); }), 12);
    edKostentraeger = new TStammVerweis(this, f, "edKostentraeger", QStringLiteral("Kosten&träger:"), "Kostentraeger_ID",
                                        KoreCodeVerweis<TBaseKostentraeger>([] { return TFormClass::Of<TfmKostentraegerB>(); }), 12);
    edKostenart = new TStammVerweis(this, f, "edKostenart", QStringLiteral("Kosten&art:"), "Kostenart_ID",
                                    KoreCodeVerweis<TBaseKostenart>([] { return TFormClass::Of<TfmKostenartB>(); }), 12);

    // Builds a labelled combo whose entries follow the order of texte, so that an entry's index
    // equals the number of the stored kind.
    auto combo = [&](const char* name, const char* caption, const char* const* texte, int n) {
        auto* cb = new QComboBox(pnClient);
        cb->setObjectName(QString::fromLatin1(name));
        for (int i = 0; i < n; ++i)
            cb->addItem(QString::fromUtf8(texte[i]));
        // activated comes from a choice of the user only, so setCurrentIndex in nachRefresh does
        // not mark the form as changed.
        connect(cb, &QComboBox::activated, this, [this] { SetDirtyData(true); });
        auto* lb = new QLabel(QString::fromUtf8(caption), pnClient);
        lb->setBuddy(cb);
        f->addRow(lb, cb);
        return cb;
    };
    cbArt = combo("cbArt", "A&rt:", KoreArtTexte, 3);
    cbAufteilungsart = combo("cbAufteilungsart", "Au&fteilungsart:", kAufteilung, 4);
    // The distribution kind is for display: nachRefresh sets it and vorRestore does not write it.
    cbAufteilungsart->setEnabled(false);

    auto* prozent = new QWidget(pnClient);
    auto* pl = new QHBoxLayout(prozent);
    pl->setContentsMargins(0, 0, 0, 0);
    edProzent = new TMkNumericEdit(prozent);
    edProzent->setObjectName(QStringLiteral("edProzent"));
    // Through this binding the percentage travels with the data source, which is why neither
    // nachRefresh nor vorRestore mentions edProzent.
    edProzent->Data()->SetDataSource(dsDataSource);
    edProzent->Data()->SetFieldName(QStringLiteral("Wert"));
    edProzent->setMaximumWidth(120);
    connect(edProzent, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    pl->addWidget(edProzent);
    pl->addWidget(new QLabel(QStringLiteral("%"), prozent));
    pl->addStretch(1);
    auto* lbProzent = new QLabel(QStringLiteral("Pro&zentsatz:"), pnClient);
    lbProzent->setBuddy(edProzent);
    f->addRow(lbProzent, prozent);

    edZusatzfeld1 = new TStammVerweis(this, f, "edZusatzfeld1", QStringLiteral("Zusatzfeld &1:"), "Zusatzfeld1_ID",
                                      KoreCodeVerweis<TBaseKoreZusatzfeld1>([] { return TFormClass::Of<TfmKoreZusatzfeld1B>(); }), 12);
    edZusatzfeld2 = new TStammVerweis(this, f, "edZusatzfeld2", QStringLiteral("Zusatzfeld &2:"), "Zusatzfeld2_ID",
                                      KoreCodeVerweis<TBaseKoreZusatzfeld2>([] { return TFormClass::Of<TfmKoreZusatzfeld2B>(); }), 12);

    nbDelete->setText(QStringLiteral("Löschen n/a"));
    // The assignments take over the event slots, so vorRefresh and nachRefresh call the handlers
    // of the base classes themselves before doing their own work.
    dsDataSource->onAfterInit = TNotifyEvent(this, &TfmSachkontoKstD::nachInit);
    dsDataSource->onBeforeRefresh = TNotifyEvent(this, &TfmSachkontoKstD::vorRefresh);
    dsDataSource->onAfterRefresh = TNotifyEvent(this, &TfmSachkontoKstD::nachRefresh);
    dsDataSource->onBeforeRestore = TNotifyEvent(this, &TfmSachkontoKstD::vorRestore);
    activeControls->activeAtNew = edProfitcenter->edit;
    activeControls->activeAtChange = edProfitcenter->edit;
    resize(520, 400);
}

TfmSachkontoKstD::~TfmSachkontoKstD() = default;

// Keeps a copy, so the form does not depend on the caller's record staying alive or on the same
// row; null drops the account. It has to be called before SetupFilter and before a new row is
// initialised, since both take the ID from this copy and fall back to 0.
void TfmSachkontoKstD::SetSachkonto(TSachkonto* sachkonto)
{
    FSachkonto.reset(sachkonto ? static_cast<TSachkonto*>(sachkonto->CreateCopy()) : nullptr);
}

// Bounds the steps by the keys (account, 0) and (account, INT32_MAX): for account 17 that is every
// row from (17, 0) to (17, 2147483647).
void TfmSachkontoKstD::SetupFilter()
{
    const int32_t id = FSachkonto ? int32_t(FSachkonto->fID) : 0;
    int8_t k = 0;
    TKeyBuffer von {}, bis {};
    TBaseSachkontoKst::MakeKeySachkonto(k, von, id, 0);
    TBaseSachkontoKst::MakeKeySachkonto(k, bis, id, INT32_MAX);
    fiSachkontoKst->GetKeyFilter()->startKey = von;
    fiSachkontoKst->GetKeyFilter()->endKey = bis;
    dsDataSource->SetFilter(fiSachkontoKst);
    // The bounds were built for the key k, so the data source has to step in that same key.
    dsDataSource->GetPb()->SetKeyNo(k);
}

// The two additional fields open only when the client's settings activate them; with no settings
// object loaded both stay closed.
void TfmSachkontoKstD::FormShow()
{
    TFormCustomMerkmalDetail::FormShow();
    TMandantDivEinstRec* div = MandantDivEinstellung;
    edZusatzfeld1->edit->setEnabled(div && div->LKoreZusatzfeld1Aktiv());
    edZusatzfeld2->edit->setEnabled(div && div->LKoreZusatzfeld2Aktiv());
}

// A kind ID of -1 means the account has none. It counts as kkOhne, the same as a missing account,
// and LKostenrechnung_Nr is not asked then.
int TfmSachkontoKstD::koreArt() const
{
    return FSachkonto && FSachkonto->fKostenrechnung_ID != -1 ? int(FSachkonto->LKostenrechnung_Nr()) : int(kkOhne);
}

// Gives a new row its defaults on the record itself and then refreshes, so that the widgets show
// them.
void TfmSachkontoKstD::nachInit(QObject*)
{
    auto* r = static_cast<TSachkontoKst*>(dsDataSource->GetDataRec());
    const int32_t konto = FSachkonto ? int32_t(FSachkonto->fID) : 0;
    r->fSachkonto_ID = konto;
    // A new row proposes what is left up to 100 %.
    r->fWert = SachkontoKstRest(konto);
    // With this option the account number doubles as the cost type's code: the cost type is
    // requested under that number, then resolved through the edit. If nothing is found,
    // fKostenart_ID keeps its initial value.
    if (FSachkonto && firmenStamm && bool(firmenStamm->fKoartIstSachkonto)) {
        const QString nr = FSachkonto->LKtonr().trimmed();
        TKostenart::KoartAnlegenVonSachkonto(nr);
        edKostenart->edit->setText(nr);
        if (TRecord* ka = edKostenart->Aufloesen(false))
            r->fKostenart_ID = static_cast<TBaseKostenart*>(ka)->fID;
    }
    dsDataSource->Refresh();
}

// Clears the cost centre on the record before the widgets are filled, so nachRefresh already shows
// the field empty.
void TfmSachkontoKstD::vorRefresh(QObject* sender)
{
    TFormCustomMerkmalDetail::dsBeforeRefresh(sender);
    // Only accounts with cost centres keep them on their rows.
    const int kore = koreArt();
    if (kore != kkKostenstellen && kore != kkKstUndKtr)
        static_cast<TSachkontoKst*>(dsDataSource->GetDataRec())->fKostenstelle_ID = 0;
}

void TfmSachkontoKstD::nachRefresh(QObject* sender)
{
    TFormCustomDetail::dsDataSourceAfterRefresh(sender);
    auto* r = static_cast<TSachkontoKst*>(dsDataSource->GetDataRec());
    edSachkonto->setText(FSachkonto ? FSachkonto->LKtonr().trimmed() : QString());
    edSachkontoBez->setText(FSachkonto ? FSachkonto->LBezeichnung().trimmed() : QString());
    for (TStammVerweis* v : {edProfitcenter, edKostenstelle, edKostentraeger, edKostenart, edZusatzfeld1, edZusatzfeld2})
        v->Anzeigen();
    // An ID of -1 shows the first entry, and other numbers are held within the list: a kind of 5
    // would show entry 2.
    cbArt->setCurrentIndex(r->fArt_ID == -1 ? 0 : std::clamp(int(r->LArt_Nr()), 0, 2));
    cbAufteilungsart->setCurrentIndex(r->fAufteilungsart_ID == -1 ? 0 : std::clamp(int(r->LAufteilungsart_Nr()), 0, 3));
    const int kore = koreArt();
    // The same condition as in vorRefresh: the edit is open exactly when the record may keep a
    // cost centre.
    edKostenstelle->edit->setEnabled(kore == kkKostenstellen || kore == kkKstUndKtr);
    // Cost objects depend on the firm-wide mode, not on the account's cost-accounting kind.
    edKostentraeger->edit->setEnabled(!einAusModus());
    edProfitcenter->edit->setVisible(true);
    edProfitcenter->label->setVisible(true);
}

// Moves the references and the cost behaviour from the widgets to the record before it is stored.
void TfmSachkontoKstD::vorRestore(QObject*)
{
    auto* r = static_cast<TSachkontoKst*>(dsDataSource->GetDataRec());
    for (TStammVerweis* v : {edProfitcenter, edKostenstelle, edKostentraeger, edKostenart, edZusatzfeld1, edZusatzfeld2})
        v->Schreiben();
    // A combo without a selection reports -1; max turns that into 0 before the cast.
    r->SArt_Nr(TKoartverw(std::max(0, cbArt->currentIndex())));
    // Fills in a missing account only, so a row that already belongs to one is not moved.
    if (FSachkonto && r->fSachkonto_ID == 0)
        r->fSachkonto_ID = FSachkonto->fID;
}
