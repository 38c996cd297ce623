/*
 * Runs the print dialogs for customer invoices, templates and offers, from picking the documents
 * to handing them to the mass mailing. ValidateBeforePrint collects the ids into fGedruckt,
 * FillEmpfaenger and CreateCustomPrintOptions read them there and DruckBeendet empties them, so
 * the collection has to come first. The documents come from the open list of the dialog's kind or
 * from a date range, and BrowserStateChanged keeps the checkbox in step with that list. Print
 * passes the options to a data provider and opens the mass mailing, which fMassenversand tracks.
 * Rechnungsdruck::Zeigen keeps one dialog per kind and reuses it while it is open.
 */
#include "app/invoicing/FDruckenRechnungD.h"

#include "app/invoicing/FEAOPHeaderB.h"
#include "app/invoicing/RechnungDruck.h"
#include "app/invoicing/RechnungMassenversand.h"
#include "app/messenger/FAusgabeTree.h"
#include "app/messenger/FMassMessenger.h"

#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/posting/EinAusCustomDruckOptionen.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAusgabe.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/InTransaction.h"

#include "app/printing/ListenDruck.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCListView.h"
#include "base/controls/MkMarkers.h"
#include "base/forms/Application.h"
#include "base/forms/FBaseBrowse.h"
#include "base/forms/FormBaseUtils.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>


TfmDruckenRechnungD::TfmDruckenRechnungD(QWidget* owner) : TfmBaseDruckenEinAusD(owner)
{
    setObjectName(QStringLiteral("fmDruckenRechnungD"));
    fIsModless = true;
    cbAusgewaehlte = new QCheckBox(QStringLiteral("&Ausgewählte Rechnung(en)"), OptionsPanel());
    cbAusgewaehlte->setObjectName(QStringLiteral("cbAusgewaehlte"));
    OptionsZeile(QString(), {cbAusgewaehlte}, "pnAusgewaehlte");
    cbNurNeue = new QCheckBox(QStringLiteral("&Nur neue Rechnungen"), OptionsPanel());
    cbNurNeue->setObjectName(QStringLiteral("cbNurNeue"));
    OptionsZeile(QString(), {cbNurNeue}, "pnNurNeue");
    cbRechnungen = new QCheckBox(QStringLiteral("Rechnungen"), OptionsPanel());
    cbRechnungen->setObjectName(QStringLiteral("cbRechnungen"));
    cbRechnungen->setChecked(true);
    rbLieferscheine = new QRadioButton(QStringLiteral("Lieferscheine"), OptionsPanel());
    rbLieferscheine->setObjectName(QStringLiteral("rbLieferscheine"));
    rbNurAbweichend = new QRadioButton(QStringLiteral("nur bei abweichender Lieferadresse"), OptionsPanel());
    rbNurAbweichend->setObjectName(QStringLiteral("rbNurAbweichend"));
    rbKeineLieferscheine = new QRadioButton(QStringLiteral("keine Lieferscheine"), OptionsPanel());
    rbKeineLieferscheine->setObjectName(QStringLiteral("rbKeineLieferscheine"));
    // The explicit group makes the three delivery note choices exclude each other wherever
    // OptionsZeile places the buttons.
    auto* gruppe = new QButtonGroup(this);
    for (QRadioButton* rb : {rbLieferscheine, rbNurAbweichend, rbKeineLieferscheine})
        gruppe->addButton(rb);
    rbNurAbweichend->setChecked(true);
    OptionsZeile(QStringLiteral("Druckauswahl:"), {cbRechnungen}, "pnDruckauswahl");
    OptionsZeile(QString(), {rbLieferscheine, rbNurAbweichend, rbKeineLieferscheine}, "pnLieferscheine");
    nbMassenversandEinstellung = new QPushButton(QStringLiteral("laut Massenversand-Einstellung"), OptionsPanel());
    nbMassenversandEinstellung->setObjectName(QStringLiteral("nbMassenversandEinstellung"));
    OptionsZeile(QString(), {nbMassenversandEinstellung}, "pnMassenversand");
    connect(nbMassenversandEinstellung, &QPushButton::clicked, this,
            [this] { TApplication::Instance().Guard(this, [] { MassenversandEinstellungen(true, int16_t(RechnungDruck::kListe)); }); });
    // clicked fires on the user's action only, not on setChecked, so the ticks set in
    // BrowserStateChanged do not come back here and open a list.
    connect(cbAusgewaehlte, &QCheckBox::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { ausgewaehltGeklickt(); }); });
}

TfmDruckenRechnungD::~TfmDruckenRechnungD() = default;

uint16_t TfmDruckenRechnungD::DialogListenID() const { return RechnungDruck::kListe; }

TEinAusDruckfilters TfmDruckenRechnungD::SichtbareDruckfilter() const { return {eadKontoVonBis, eadBuchungsjahr, eadDatumVonBis}; }

TBaseDruckOptionenClass TfmDruckenRechnungD::OptionenKlasse() const { return &TRechnungsDruckOptionen::Create; }

TFormClass TfmDruckenRechnungD::BrowserKlasse() const { return TFormClass::Of<TfmEAOPHeaderKuB>(); }
TFormClass TfmDruckenRechnungVD::BrowserKlasse() const { return TFormClass::Of<TfmEAOPHeaderKuVorlageB>(); }
TFormClass TfmDruckenRechnungAD::BrowserKlasse() const { return TFormClass::Of<TfmEAOPHeaderKuAngebotB>(); }

// Offers have no delivery notes: the choice is fixed to none and its buttons are hidden, while the
// document itself stays ticked and locked. CreateCustomPrintOptions sets the same values for every
// kind but the invoice, whatever the controls show.
void TfmDruckenRechnungAD::InitControls()
{
    cbRechnungen->setText(QStringLiteral("Angebote"));
    cbRechnungen->setChecked(true);
    cbRechnungen->setEnabled(false);
    rbKeineLieferscheine->setChecked(true);
    for (QRadioButton* rb : {rbLieferscheine, rbNurAbweichend, rbKeineLieferscheine})
        rb->hide();
    cbAusgewaehlte->setText(QStringLiteral("&Ausgewählte Angebote"));
    cbNurNeue->setText(QStringLiteral("&Nur neue Angebote"));
}

void TfmDruckenRechnungD::FormShow()
{
    // The property marks the first show, so a later one keeps the user's choice in cbNurNeue.
    // InitControls is called here and not in the constructor, where a virtual call would not reach
    // the override of the derived dialog.
    if (!fAntirekurs && !cbNurNeue->property("qkInit").toBool()) {
        cbNurNeue->setProperty("qkInit", true);
        InitControls();
        cbNurNeue->setChecked(true);
    }
    // The form is the list's own or the mass mailing's; it is not chosen here, and the mass
    // mailing takes the place of the print dialog.
    edFormular->setEnabled(false);
    SetMitDruckenDialog(false);
    TfmBaseDruckenEinAusD::FormShow();
}

void TfmDruckenRechnungD::UpdateControls()
{
    TfmBaseDruckenEinAusD::UpdateControls();
    // Date range, accounts and "only new" belong to the collection by range; with selected
    // documents they have no effect on what is collected and are therefore locked.
    const bool bereich = !cbAusgewaehlte->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*> {cbNurNeue, edVonDatum, edBisDatum, edKontoVon, edKontoBis})
        w->setEnabled(bereich);
}

// Looks the list up anew on each call instead of keeping a pointer, so a closed list is never
// returned from memory. The first time it meets a list it also hooks onto its closing.
TFormCustomBrowse* TfmDruckenRechnungD::GetBrowser() const
{
    auto* b = qobject_cast<TFormCustomBrowse*>(TFormBaseRecycler::FindMatchingMDIChild(BrowserKlasse(), nullptr));
    // The property stays on the list, so repeated calls, such as those from DokumenteSammeln and
    // BrowserStateChanged, do not connect a second time.
    if (b && !b->property("qkRechnungsdruck").toBool()) {
        // The list closed lets the dialog fall back to the date range.
        b->setProperty("qkRechnungsdruck", true);
        QPointer<TfmDruckenRechnungD> self(const_cast<TfmDruckenRechnungD*>(this));
        connect(b, &QObject::destroyed, self, [self] {
            // destroyed is emitted while the list is still being torn down. The zero timer moves
            // the look-up in BrowserStateChanged to the next turn of the event loop, and with the
            // dialog as its context it is dropped when the dialog goes first.
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->BrowserStateChanged(false);
            });
        });
    }
    return b;
}

// Ticking the box with no list open opens the list of the dialog's kind, so that there is
// something to select from. Unticking leaves an open list alone and only gives the range fields
// back.
void TfmDruckenRechnungD::ausgewaehltGeklickt()
{
    if (!fAntirekurs && cbAusgewaehlte->isChecked() && !GetBrowser()) {
        QWidget* main = TApplication::Instance().MainForm();
        TFormBaseBrowse::CreateOrShowMDIChild(BrowserKlasse(), main ? main : parentWidget());
    }
    UpdateControls();
}

// Without a list a ticked box is cleared, whatever checkIt says. With a list open, checkIt true
// ticks the box and false leaves it as it is; the range fields are refreshed in each case.
void TfmDruckenRechnungD::BrowserStateChanged(bool checkIt)
{
    if (!GetBrowser() && cbAusgewaehlte->isChecked()) {
        cbAusgewaehlte->setChecked(false);
    } else if (checkIt) {
        // While the flag is set, ausgewaehltGeklickt opens no list and FormShow skips its
        // first-time setup.
        fAntirekurs = true;
        cbAusgewaehlte->setChecked(true);
        fAntirekurs = false;
    }
    UpdateControls();
}

// Marked rows win over the selected row, and "only new" is not applied to either. The date range
// is used when the box is off or the list is gone. An empty result is possible on each path;
// ValidateBeforePrint turns it into a message.
std::vector<int32_t> TfmDruckenRechnungD::DokumenteSammeln()
{
    std::vector<int32_t> ids;
    TFormCustomBrowse* b = cbAusgewaehlte->isChecked() ? GetBrowser() : nullptr;
    if (b) {
        TBaseEAOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        TMarkers* m = b->lvData->LMarkers();
        if (m && m->GetCount() > 0) {
            // A mark whose record can no longer be read is passed over, so fewer ids than marks
            // may come back.
            for (int i = 0; i < m->GetCount(); ++i)
                if (m->ReadRecord(i, &h))
                    ids.push_back(h.fID);
        } else if (auto* r = dynamic_cast<TBaseEAOPHeader*>(b->lvData->GetSelectedRec())) {
            // Read again: the row may be gone since the list was drawn.
            h.SetKeyID(r->fID);
            h.GetPB()->Curr();
            if (h.GetPB()->status() == 0)
                ids.push_back(h.fID);
        }
        return ids;
    }
    const TDateTime von = DruckDatum(edVonDatum, false), bis = DruckDatum(edBisDatum, true);
    TBaseEAOPHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    // Reading starts at the first key of this account type and kind from the start date on. An
    // empty start date becomes 0, so the range is open at its lower end.
    h.SetKeyAlle_Kontoart_Datum(kaKundenkonto, Art(), double(von) == NullDateTime ? TDateTime(0) : von, QString(), 0);
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0; h.GetPB()->Next()) {
        // The records come sorted by account type, kind and date, so the first one outside any of
        // these ends the loop; going on would only read foreign records.
        if (h.LKontoart_Nr() != kaKundenkonto || h.LArt_Nr() != Art())
            break;
        // Only the date parts are compared, so a document dated on the last day at 15:00 still
        // counts. An empty end date sets no upper limit.
        if (double(bis) != NullDateTime && h.LDatum().DatePart() > bis.DatePart())
            break;
        // The output state is not part of the sort order, so a document already output is skipped
        // and the reading goes on behind it.
        if (cbNurNeue->isChecked() && h.LAusgabestatus_Nr() != vbasNichtAusgegeben)
            continue;
        ids.push_back(h.fID);
    }
    return ids;
}

void TfmDruckenRechnungD::ValidateBeforePrint()
{
    TfmBaseDruckenEinAusD::ValidateBeforePrint();
    if (!GetFormular())
        throw EValidationViolation(QStringLiteral("Für die Rechnungen ist kein Formular vorhanden."));
    // Collected once per print, before the print dialog: nothing to print asks nothing.
    fGedruckt = DokumenteSammeln();
    if (fGedruckt.empty())
        throw EValidationViolation(cbAusgewaehlte->isChecked() ? QStringLiteral("Es ist keine Rechnung ausgewählt.")
                                                               : QStringLiteral("Im Zeitraum sind keine Rechnungen zu drucken."));
}

// Fills the options of the base with the print choice and one list item per id in fGedruckt. The
// cast pointer only borrows the object, which o keeps owning; options of another type go back
// unchanged.
std::unique_ptr<TObject> TfmDruckenRechnungD::CreateCustomPrintOptions()
{
    std::unique_ptr<TObject> o = TfmBaseDruckenEinAusD::CreateCustomPrintOptions();
    auto* r = dynamic_cast<TRechnungsDruckOptionen*>(o.get());
    if (!r)
        return o;
    if (Art() != faRechnung) {
        r->LieferscheinModus = lmKeine;
        r->Rechnungsdruck = true;
    } else {
        r->LieferscheinModus = rbLieferscheine->isChecked() ? lmImmer : rbNurAbweichend->isChecked() ? lmNurBeiAndererAdresse : lmKeine;
        r->Rechnungsdruck = cbRechnungen->isChecked();
    }
    r->Vorlagendruck = Art() == faVorlage;
    // The sort string keeps the order of collection.
    for (int32_t id : fGedruckt) {
        TRechnungsListItem* item = r->OPListe().Add();
        item->EAOPHeader_ID = id;
        // The number is the item's index, padded to eight digits: the first item gets 00000000,
        // the eleventh 00000010. Without the zeros a text sort would put 10 before 2.
        item->SortString = QStringLiteral("%1").arg(r->OPListe().Count() - 1, 8, 10, QLatin1Char('0'));
    }
    return o;
}

// The base proposes its form first; the form found here replaces it only when both the output
// setting and the form itself could be read. Otherwise the base's proposal stands.
void TfmDruckenRechnungD::InitFormular()
{
    TfmBaseDruckenEinAusD::InitFormular();
    // The list-level output setting of the client (no medium) may name the form.
    std::unique_ptr<TFormular> form;
    RunInTransaction([&] {
        TAusgabe a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyListe_Ausgabemedium(int16_t(RechnungDruck::kListe), 0, 0);
        a.GetPB()->Get(9);
        // A status of 0 alone does not settle it: the record must also belong to this list, carry
        // no medium and name a form.
        if (a.GetPB()->status() == 0 && a.fListen_ID == int16_t(RechnungDruck::kListe) && a.fAusgabemedium_ID == 0 && a.fFormular_ID != 0) {
            auto f = std::make_unique<TFormular>();
            f->GetPB()->SetStatusFilter({4, 9});
            f->SetKeyID(a.fFormular_ID);
            f->GetPB()->Curr();
            if (f->GetPB()->status() == 0)
                form = std::move(f);
        }
    });
    // Shown only after the transaction has ended, which is why the form is carried out of the
    // lambda.
    if (form)
        FormularZeigen(std::move(form));
}

void TfmDruckenRechnungD::FillEmpfaenger()
{
    TfmBaseDruckenEinAusD::FillEmpfaenger();
    // Several documents have no common recipient, so only a single one is followed from header to
    // account to address. If a step finds no record, the recipient stays as the base left it.
    if (fGedruckt.size() != 1)
        return;
    TBaseEAOPHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyID(fGedruckt.front());
    h.GetPB()->Curr();
    if (h.GetPB()->status() != 0)
        return;
    TKonto konto;
    konto.GetPB()->SetStatusFilter({4, 9});
    konto.SetKeyKonto_ID(int32_t(h.fKonto_ID));
    konto.GetPB()->Curr();
    if (konto.GetPB()->status() != 0)
        return;
    auto adresse = std::make_unique<TAdresse>();
    adresse->GetPB()->SetStatusFilter({4, 9});
    // An account holds separate address ids for its supplier and customer roles; the account type
    // decides which one applies.
    adresse->SetKeyID(konto.LKontoart_Nr() == kaLieferantenkonto ? konto.fLieferant_Adresse_ID : konto.fKunde_Adresse_ID);
    adresse->GetPB()->Get(5);
    if (adresse->GetPB()->status() != 0)
        return;
    if (adresse->fFuehrendAnsprechp_ID != 0) {
        auto ap = std::make_unique<TAnsprechpartner>();
        ap->GetPB()->SetStatusFilter({4, 9});
        ap->SetKeyID(adresse->fFuehrendAnsprechp_ID);
        ap->GetPB()->Curr();
        // A missing contact person does not stop the address from being used.
        if (ap->GetPB()->status() == 0)
            FEmpfaengerAnps = std::move(ap);
    }
    FEmpfaenger = std::move(adresse);
}

// The QPointer turns null when the mass mailing is destroyed, so a closed window is reported as
// false and Print may open a new one.
bool TfmDruckenRechnungD::BringMassenversandToFront()
{
    if (!fMassenversand)
        return false;
    fMassenversand->show();
    fMassenversand->raise();
    fMassenversand->activateWindow();
    return true;
}

void TfmDruckenRechnungD::Print()
{
    std::unique_ptr<TObject> o = CreateCustomPrintOptions();
    // A mass mailing still open is raised instead of starting a second one, and the options just
    // built are discarded with o.
    if (BringMassenversandToFront())
        return;
    std::unique_ptr<TRechnungsDruckOptionen> optionen(dynamic_cast<TRechnungsDruckOptionen*>(o.get()));
    if (!optionen)
        return;
    // Until this release both pointers own the same object; without it the options would be
    // deleted twice. On the failed cast above, o still frees them.
    o.release();
    std::unique_ptr<TMassMessageDataProviderRechnung_Base> p = RechnungMassenversand::NeuerProvider(Art());
    p->SetRechnungsDruckOptionen(std::move(optionen));
    p->KontoArt = kaKundenkonto;
    // The form is passed on only from an enabled field, and FormShow disables it.
    if (edFormular->isEnabled())
        p->SetFormular(GetFormular());
    // The callback captures nothing of the dialog, so it can still run after the dialog is closed.
    // It looks up the invoice list at that moment and does nothing when none is open.
    p->OnErledigtGespeichert = [] {
        if (auto* b = qobject_cast<TFormBaseBrowse*>(TFormBaseRecycler::FindMatchingMDIChild(TFormClass::Of<TfmEAOPHeaderKuB>(), nullptr)))
            b->RefreshData();
    };
    auto* f = TFormBaseDetail::CreateModless<TfmMassMessenger>(TApplication::Instance().MainForm(), this);
    f->mm()->SetDataProvider(std::move(p));
    f->mm()->Basis_ListenID = int16_t(RechnungDruck::kListe);
    f->nbProbedruckDlg->setVisible(true);
    f->nbProbedruckDlg->setText(Art() == faAngebot ? QStringLiteral("Ausw. Angebotskopie") : QStringLiteral("Ausw. Rechnungskopie"));
    if (Art() == faVorlage)
        f->SetPrevOnlyMode(true);
    fMassenversand = f;
    AddDependentChild(f);
    // "Weiter" waits for the mass mailing: one run per dialog at a time.
    nbWeiter->setEnabled(false);
    QPointer<TfmDruckenRechnungD> self(this);
    connect(f, &QObject::destroyed, this, [self] {
        if (self)
            self->nbWeiter->setEnabled(true);
    });
    // Comes last, after the provider, the list id and the preview mode are set and the hook that
    // gives "Weiter" back is in place.
    f->ShowData(dmChange);
}

void TfmDruckenRechnungD::DruckBeendet(bool vorbereitet)
{
    TfmBaseDruckenEinAusD::DruckBeendet(vorbereitet);
    // The option items carry their own copies of the ids, so clearing here takes nothing from
    // options already built.
    fGedruckt.clear();
}

namespace Rechnungsdruck {

namespace {

// One slot per kind: 1 for templates, 2 for offers, 0 for everything else. The reference lets
// Zeigen store a new dialog, and the QPointer empties the slot by itself when that dialog is
// destroyed.
QPointer<TfmDruckenRechnungD>& offen(TFakturierungArt art)
{
    static QPointer<TfmDruckenRechnungD> dialoge[3];
    return dialoge[art == faVorlage ? 1 : art == faAngebot ? 2 : 0];
}

} // namespace

TfmDruckenRechnungD* Offen(TFakturierungArt art) { return offen(art); }

TfmDruckenRechnungD* Zeigen(TFakturierungArt art, QWidget* owner, bool ausListe)
{
    TfmDruckenRechnungD* f = offen(art);
    if (!f) {
        if (art == faVorlage)
            f = TFormBase::CreateForm<TfmDruckenRechnungVD>(owner);
        else if (art == faAngebot)
            f = TFormBase::CreateForm<TfmDruckenRechnungAD>(owner);
        else
            f = TFormBase::CreateForm<TfmDruckenRechnungRD>(owner);
        offen(art) = f;
        f->ShowData(dmView);
    } else {
        f->Show();
    }
    // Runs for new and reused dialogs alike: opened from the list it ticks "selected", opened
    // otherwise it leaves the tick unless the list is gone.
    f->BrowserStateChanged(ausListe);
    f->raise();
    f->activateWindow();
    // Must follow the raising of the dialog, or an open mass mailing would end up behind it.
    f->BringMassenversandToFront();
    return f;
}

} // namespace Rechnungsdruck
