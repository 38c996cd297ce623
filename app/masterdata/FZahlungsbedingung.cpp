/*
 * Edits payment terms and answers which of them carry an instalment configuration. The detail form
 * binds days, percentages and end-of-month flags to the record through its data source, while the
 * day kinds have no such binding: nachAnzeige reads them into the combo boxes and vorRestore
 * writes them back. RatenZustand looks the configuration up, and Freigeben derives the enabled
 * fields from that result, the kinds and the flags, so a change to one of them has to end in
 * Freigeben. The lookup ZahlungsbedingungRaten also serves the browse column, the plan starter and
 * the selection dialog.
 */
#include "app/masterdata/FZahlungsbedingung.h"

#include "app/masterdata/FRaten.h"

#include "datamodel/posting/RatenMgrRec.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlRatenKonf.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace {

// One form row: its caption and the field names of its day count, discount percentage and
// end-of-month flag. A null prozent means that the row gets no percentage field.
struct TZbZeile {
    const char* caption;
    const char* tage;
    const char* prozent;
    const char* ultimo;
};

// The index is the row number used throughout the form. The order has to match zNetto, zSkonto1,
// zSkonto2, zValuta and the cases of zbArt and zbArtSchreiben, otherwise a combo box would be
// saved to another row's field.
const TZbZeile kZbZeilen[] = {
    {"&Zieltage:", "Nettotage", nullptr, "Nettotage_Ultimo"},
    {"&Skontotage 1:", "Skontotage_1", "Skontoprozent_1", "Skontotage_1_Ultimo"},
    {"S&kontotage 2:", "Skontotage_2", "Skontoprozent_2", "Skontotage_2_Ultimo"},
    {"&Valutatage:", "Valutatage", nullptr, "Valutatage_Ultimo"},
};

// The day kind of a row (the order of TfmZahlungsbedingungD's rows).
TZahlbedTageart zbArt(const TBaseZahlungsbedingung& z, int zeile)
{
    // Any number from 3 up answers the value-date kind, so a fifth row would need a case of its
    // own here and in zbArtSchreiben.
    switch (zeile) {
    case 0: return z.LNettotage_Art_Nr();
    case 1: return z.LSkontotage_1_Art_Nr();
    case 2: return z.LSkontotage_2_Art_Nr();
    default: return z.LValutatage_Art_Nr();
    }
}

// Counterpart of zbArt with the same row numbers. It changes the record object it is given and
// does not store it.
void zbArtSchreiben(TBaseZahlungsbedingung& z, int zeile, TZahlbedTageart art)
{
    switch (zeile) {
    case 0: z.SNettotage_Art_Nr(art); break;
    case 1: z.SSkontotage_1_Art_Nr(art); break;
    case 2: z.SSkontotage_2_Art_Nr(art); break;
    default: z.SValutatage_Art_Nr(art); break;
    }
}

// The day kinds in their order, with the letter typed for them.
const char* const kZbTagearten[] = {"T  Tage", "1  1. Folgemonat", "2  2. Folgemonat", "3  3. Folgemonat"};

// Fills the browse column "Raten", the ninth in the table definition and so number 8 counted from
// 0. A column inserted before it shifts that number, and the test here has to move with it. The
// cast expects rec to be a payment term, and each filled cell costs one lookup of the
// configuration.
QString zbRatenText(TRecord* rec, int spalte)
{
    if (spalte != 8 || !rec)
        return QString();
    return ZahlungsbedingungRaten(static_cast<TBaseZahlungsbedingung*>(rec)->fID) ? QStringLiteral("R") : QStringLiteral("");
}

TFormClass zbDetail() { return TFormClass::Of<TfmZahlungsbedingungD>(); }

} // namespace

namespace codetabellen {
// Shared by the detail form and both browses below. The last column is tied to ID, but its letter
// R comes from zbRatenText.
const TCodeTabelle Zahlungsbedingung {"Zahlungsbedingung", "Zahlungsbedingung", "Zahlungsbedingungen", "Zahlungsbedingung", cvHaelfte, true,
                                      {{"Code", "&Code:", 3, cfZahl}, {"Bezeichnung", "&Bezeichnung:", 50, cfText}, {"Matchcode", "&Matchcode:", 3, cfGross}},
                                      {{"Code", 50, "Code", true},
                                       {"Matchcode", 70, "Matchcode", false},
                                       {"Bezeichnung", 200, "Bezeichnung", false},
                                       {"Tage 1", 50, "Skontotage_1", true},
                                       {"%", 50, "Skontoprozent_1", true, "#,##0.00"},
                                       {"Tage 2", 50, "Skontotage_2", true},
                                       {"%", 50, "Skontoprozent_2", true, "#,##0.00"},
                                       {"Netto", 50, "Nettotage", true},
                                       {"Raten", 45, "ID", false}},
                                      false, fsZahlungsbedingungBez, csStandard, 0, false, zbDetail, zbRatenText};
}

// The result is created as a TRatenkonfiguration and handed out as its base class;
// ZahlungsbedingungRatenplan and nbRatenClick rely on that when they cast it back down.
std::unique_ptr<TBaseRatenkonfiguration> ZahlungsbedingungRaten(int32_t zahlungsbedID)
{
    // ID 0 stands for no term, the same meaning as in KontoZahlungsbedingung, and ends without a
    // read.
    if (zahlungsbedID == 0)
        return nullptr;
    auto k = std::make_unique<TRatenkonfiguration>();
    k->GetPB()->SetStatusFilter({4, 9});
    k->SetKeyRZahlungsbedingung(zahlungsbedID);
    k->GetPB()->Get(5);
    // A record counts only when it belongs to the term asked for; otherwise the caller gets null,
    // as it does when nothing was read.
    if (k->GetPB()->status() != 0 || k->fZahlungsbed_ID != zahlungsbedID)
        return nullptr;
    return k;
}

namespace {

// Finds the term of a customer or vendor by address ID; R has to offer that key and
// fZahlungsbed_ID. A record that cannot be read gives 0, the same answer as one without a term.
template <class R>
int32_t zahlungsbedingungVon(int32_t adresseID)
{
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyAdresseID(adresseID);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0 ? int32_t(r.fZahlungsbed_ID) : 0;
}

} // namespace

int32_t KontoZahlungsbedingung(const TKonto& k)
{
    // The account kind selects the table and the address field together, because customer and
    // vendor addresses sit in different fields of the account.
    if (k.LKontoart_Nr() == kaKundenkonto)
        return zahlungsbedingungVon<TBaseKunde>(k.fKunde_Adresse_ID);
    if (k.LKontoart_Nr() == kaLieferantenkonto)
        return zahlungsbedingungVon<TBaseLieferant>(k.fLieferant_Adresse_ID);
    return 0;
}

bool ZahlungsbedingungRatenplan(int32_t zahlungsbedID, TRatenMgrRec& plan)
{
    const auto konf = ZahlungsbedingungRaten(zahlungsbedID);
    if (!konf)
        return false;
    // The mark is cleared after the stored values are loaded, so that loading cannot set it again.
    plan.RefreshFromRec(*static_cast<TRatenkonfiguration*>(konf.get()));
    plan.IstStammdaten = false;
    return true;
}

TfmZahlungsbedingungD::TfmZahlungsbedingungD(QWidget* owner) : TfmCodeTabelleD(owner, codetabellen::Zahlungsbedingung)
{
    // The base class constructor has run by now and its form layout exists; the rows below are
    // appended to it.
    auto* form = qobject_cast<QFormLayout*>(pnClient->layout());
    for (int z = 0; z < zAnzahl; ++z) {
        const TZbZeile& d = kZbZeilen[z];
        auto* zeile = new QWidget(pnClient);
        auto* hl = new QHBoxLayout(zeile);
        hl->setContentsMargins(0, 0, 0, 0);
        // Builds one numeric field bound to feld. textEdited fires for typing but not for setText,
        // so showing a record does not mark it dirty. Skontoprozent_1, for example, becomes
        // edSkontoprozent_1 with 2 decimals and at most 6 characters.
        auto zahl = [this, zeile](const char* feld, int stellen, int laenge, int breite) {
            auto* e = new TMkNumericEdit(zeile);
            e->setObjectName(QStringLiteral("ed") + QString::fromLatin1(feld));
            e->SetDecimalLen(stellen);
            e->setMaxLength(laenge);
            e->setMaximumWidth(breite);
            e->Data()->SetDataSource(dsDataSource);
            e->Data()->SetFieldName(QString::fromLatin1(feld));
            connect(e, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
            return e;
        };
        auto* tage = zahl(d.tage, 0, 3, 50);
        hl->addWidget(tage);
        edTage[z] = tage;
        // For net days and value date edProzent stays null, which is why Freigeben tests the
        // pointer before use.
        if (d.prozent) {
            auto* p = zahl(d.prozent, 2, 6, 70);
            auto* l = new QLabel(QStringLiteral("&%:"), zeile);
            l->setBuddy(p);
            hl->addWidget(l);
            hl->addWidget(p);
            edProzent[z] = p;
        }
        auto* art = new QComboBox(zeile);
        art->setObjectName(QStringLiteral("cb") + QString::fromLatin1(d.tage) + QStringLiteral("_Art"));
        for (const char* t : kZbTagearten)
            art->addItem(QString::fromUtf8(t));
        // activated fires on the user's choice and not on setCurrentIndex, so nachAnzeige can set
        // the box without marking the record dirty.
        connect(art, &QComboBox::activated, this, [this] {
            SetDirtyData(true);
            Freigeben();
        });
        hl->addWidget(art);
        cbTageart[z] = art;
        auto* ultimo = new TMkCheckBox(QStringLiteral("Ultimo"), zeile);
        ultimo->setObjectName(QStringLiteral("cb") + QString::fromLatin1(d.ultimo));
        ultimo->Data()->SetDataSource(dsDataSource);
        ultimo->Data()->SetFieldName(QString::fromLatin1(d.ultimo));
        // clicked does not fire on setChecked, so Freigeben can clear the flag without being
        // called again through UltimoClick.
        connect(ultimo, &QCheckBox::clicked, this, [this, z] {
            SetDirtyData(true);
            UltimoClick(z);
        });
        hl->addWidget(ultimo);
        hl->addStretch(1);
        cbUltimo[z] = ultimo;
        auto* l = new QLabel(QString::fromUtf8(d.caption), pnClient);
        l->setBuddy(tage);
        form->addRow(l, zeile);
    }
    cbImmerAbfragen = new TMkCheckBox(QStringLiteral("beim Buchen abfragen"), pnClient);
    cbImmerAbfragen->setObjectName(QStringLiteral("cbImmerAbfragen"));
    cbImmerAbfragen->Data()->SetDataSource(dsDataSource);
    cbImmerAbfragen->Data()->SetFieldName(QStringLiteral("Immer_Abfragen"));
    connect(cbImmerAbfragen, &QCheckBox::clicked, this, [this] { SetDirtyData(true); });
    form->addRow(QString(), cbImmerAbfragen);
    auto* raten = new QWidget(pnClient);
    auto* rl = new QHBoxLayout(raten);
    rl->setContentsMargins(0, 0, 0, 0);
    lbRatenVorhanden = new QLabel(QStringLiteral("vorhanden"), raten);
    lbRatenVorhanden->setObjectName(QStringLiteral("lbRatenVorhanden"));
    nbRaten = new QPushButton(QStringLiteral("&Neu"), raten);
    nbRaten->setObjectName(QStringLiteral("nbRaten"));
    nbRatenLoeschen = new QPushButton(QStringLiteral("Löschen"), raten);
    nbRatenLoeschen->setObjectName(QStringLiteral("nbRatenLoeschen"));
    rl->addWidget(lbRatenVorhanden);
    rl->addWidget(nbRaten);
    rl->addWidget(nbRatenLoeschen);
    rl->addStretch(1);
    form->addRow(QStringLiteral("Ratenvereinbarung:"), raten);
    connect(nbRaten, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { nbRatenClick(); }); });
    connect(nbRatenLoeschen, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { nbRatenLoeschenClick(); }); });
    // Without these two handlers the combo boxes would keep the kinds of the record shown before,
    // and a changed kind would not reach the record.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, &TfmZahlungsbedingungD::nachAnzeige);
    dsDataSource->onBeforeRestore = TNotifyEvent(this, &TfmZahlungsbedingungD::vorRestore);
    resize(560, 420);
}

void TfmZahlungsbedingungD::nachAnzeige(QObject* sender)
{
    // The data source calls this handler, so the base form's own handling has to be called from
    // here.
    TFormCustomDetail::dsDataSourceAfterRefresh(sender);
    auto* rec = static_cast<TBaseZahlungsbedingung*>(dsDataSource->GetDataRec());
    // The clamp keeps a stored kind outside 0 to 3 from leaving the box without a selection: 7
    // shows as the third following month, -1 as days.
    for (int z = 0; z < zAnzahl; ++z)
        cbTageart[z]->setCurrentIndex(std::clamp(int(zbArt(*rec, z)), 0, 3));
    RatenZustand();
}

void TfmZahlungsbedingungD::vorRestore(QObject*)
{
    auto* rec = static_cast<TBaseZahlungsbedingung*>(dsDataSource->GetDataRec());
    // A box without a selection answers -1 and is written as 0, a count of days.
    for (int z = 0; z < zAnzahl; ++z)
        zbArtSchreiben(*rec, z, TZahlbedTageart(std::max(0, cbTageart[z]->currentIndex())));
}

// Can be called at any time, as it works from the current state alone. Example: with instalments
// present, kind 1 and no end of month, discount 1 has its day and percentage locked while the net
// day stays open; ticking the end of month locks the net day as well.
void TfmZahlungsbedingungD::Freigeben()
{
    for (int z = 0; z < zAnzahl; ++z) {
        const bool folgemonat = cbTageart[z]->currentIndex() > 0;
        // An end of month has no meaning for a count of days.
        if (!folgemonat && cbUltimo[z]->isChecked())
            cbUltimo[z]->setChecked(false);
        // The flag has been cleared by now where it does not apply; the day field below depends on
        // isChecked, so the clearing must come first.
        cbUltimo[z]->setEnabled(folgemonat);
        const bool skonto = z == zSkonto1 || z == zSkonto2;
        edTage[z]->setEnabled(!cbUltimo[z]->isChecked() && !(skonto && fHatRaten));
        if (edProzent[z])
            edProzent[z]->setEnabled(!fHatRaten);
    }
}

// The end of the month replaces a day number, so the day becomes 0 and Freigeben locks the field.
// Unticking unlocks it again but does not bring the earlier number back.
void TfmZahlungsbedingungD::UltimoClick(int zeile)
{
    if (cbUltimo[zeile]->isChecked())
        edTage[zeile]->SetAsLongint(0);
    Freigeben();
}

// fHatRaten is a remembered answer, so this runs after each refresh and after each write to the
// configuration. Outside change mode the form behaves as if the term had none, and no lookup is
// made.
void TfmZahlungsbedingungD::RatenZustand()
{
    auto* rec = static_cast<TBaseZahlungsbedingung*>(dsDataSource->GetDataRec());
    fHatRaten = rec && mode() == dmChange && ZahlungsbedingungRaten(rec->fID) != nullptr;
    lbRatenVorhanden->setVisible(fHatRaten);
    nbRaten->setText(fHatRaten ? QStringLiteral("Ä&ndern") : QStringLiteral("&Neu"));
    nbRatenLoeschen->setEnabled(fHatRaten);
    Freigeben();
}

void TfmZahlungsbedingungD::Validate()
{
    // The base checks come first. The first violation ends the method: the field gets the focus
    // and the exception carries the message.
    TfmCodeTabelleD::Validate();
    for (int z : {zSkonto1, zSkonto2, zNetto}) {
        const int tage = edTage[z]->GetAsLongint();
        // With a kind above 0 the number is a day of the month, and 28 is the last day that every
        // month has. A plain count is not limited here: 30 passes as days and is refused for the
        // first following month.
        if (cbTageart[z]->currentIndex() > 0 && (tage < 0 || tage > 28)) {
            SetActiveControl(edTage[z]);
            throw EValidationViolation(QStringLiteral("Tag muss zwischen '%1' und '%2' liegen.").arg(QStringLiteral("1"), QStringLiteral("28")));
        }
    }
    // A discount of 100 % or more would settle an invoice without payment.
    for (int z : {zSkonto1, zSkonto2}) {
        const Currency p = edProzent[z]->GetAsCurrency();
        // 99.99 passes; 100 and -0.01 are refused.
        if (p < Currency() || p >= Currency(100)) {
            SetActiveControl(edProzent[z]);
            throw EValidationViolation(QStringLiteral("Der Skontoprozentsatz muss mindestens 0 und kleiner als 100 sein."));
        }
    }
}

void TfmZahlungsbedingungD::nbRatenClick()
{
    // The configuration refers to the term by its ID, so the term has to be saved before one can
    // be attached.
    if (!CheckSaved())
        return;
    auto* rec = static_cast<TBaseZahlungsbedingung*>(dsDataSource->GetDataRec());
    std::unique_ptr<TBaseRatenkonfiguration> vorhanden = ZahlungsbedingungRaten(rec->fID);
    TRatenMgrRec mgr;
    // A term has no invoice of its own, so the plan gets figures to calculate with: today's date,
    // the term's net days and a sum of 1000.
    mgr.Rechnungsdatum = TDateTime::FromDate(UiServices().Now().date());
    mgr.RechnungsNettotage = rec->fNettotage;
    if (mandantInland && mandantInland->Waehrung_Sekundaer())
        mgr.Rechnungswaehrung = mandantInland->Waehrung_Sekundaer()->Bezeichnung;
    mgr.Rechnungsbetrag = Currency(1000);
    if (vorhanden) {
        mgr.RefreshFromRec(*static_cast<TRatenkonfiguration*>(vorhanden.get()));
    } else {
        mgr.AnzahlRaten = 12;
        mgr.IstStammdaten = true;
    }
    // Recalculated once all inputs are set and before the dialog receives the plan.
    mgr.NeuBerechnen();
    std::unique_ptr<TfmRaten> d(TFormBaseDetail::CreateForParent<TfmRaten>(nullptr, nullptr));
    // The dialog is given the address of mgr. mgr is declared before d and so outlives it, and it
    // is read again after ShowData returns.
    d->SetRatenMgr(&mgr);
    d->setProperty("RechnungssummeFrei", true);
    d->SetTopLeftComponent(nbRaten, false);
    // The transaction begins after this test, so it is not held open while the user is typing, and
    // leaving without mrOk writes nothing.
    if (d->ShowData(vorhanden ? dmChange : dmNewAndGoBack) != mrOk)
        return;
    BeginTransaction();
    try {
        TRatenkonfiguration k;
        if (vorhanden) {
            // The row is read again inside the transaction, so the plan is laid over its present
            // state and not over the copy read before the dialog opened.
            k.SetKeyID(vorhanden->fID);
            k.GetPB()->Get(5);
        } else {
            k.Init();
            k.fZahlungsbed_ID = rec->fID;
        }
        mgr.RestoreToRec(k);
        if (vorhanden)
            k.GetPB()->Update();
        else
            k.GetPB()->Insert();
        EndTransaction();
    } catch (...) {
        // The abort closes the transaction and the rethrow still reports the error; RatenZustand
        // is skipped, as nothing has changed.
        AbortTransaction();
        throw;
    }
    RatenZustand();
}

void TfmZahlungsbedingungD::nbRatenLoeschenClick()
{
    auto* rec = static_cast<TBaseZahlungsbedingung*>(dsDataSource->GetDataRec());
    std::unique_ptr<TBaseRatenkonfiguration> vorhanden = ZahlungsbedingungRaten(rec->fID);
    // The question is asked only when there is something to delete.
    if (!vorhanden || UiServices().MessageDlg(QStringLiteral("Die Ratenvereinbarung wirklich Löschen?"), mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    BeginTransaction();
    try {
        TRatenkonfiguration k;
        k.SetKeyID(vorhanden->fID);
        k.GetPB()->Get(5);
        k.GetPB()->Remove();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    // With the configuration gone, this unlocks the discount days and percentages again.
    RatenZustand();
}

// Both browses use the same table definition; the flag picks the customer or the vendor half.
TfmKUZahlungsbedingungB::TfmKUZahlungsbedingungB(QWidget* owner) : TfmCodeTabelleB(owner, codetabellen::Zahlungsbedingung, true) { }
TfmLIZahlungsbedingungB::TfmLIZahlungsbedingungB(QWidget* owner) : TfmCodeTabelleB(owner, codetabellen::Zahlungsbedingung, false) { }

std::unique_ptr<TBaseZahlungsbedingung> RatenZahlungsbedingungWaehlen(bool fuerKunde, QWidget* bei)
{
    // The one test for a usable term: applied to the advance search, to the browse rows and to the
    // record finally chosen.
    const auto mitRaten = [fuerKunde](TBaseZahlungsbedingung& z) { return bool(z.fFuer_Kunde) == fuerKunde && ZahlungsbedingungRaten(z.fID); };
    bool vorhanden = false;
    TBaseZahlungsbedingung z;
    z.GetPB()->SetStatusFilter({4, 9});
    // Stops at the first hit, since it only has to be known whether the list would be empty.
    for (z.GetPB()->First(); z.GetPB()->status() == 0 && !vorhanden; z.GetPB()->Next())
        vorhanden = mitRaten(z);
    if (!vorhanden)
        return nullptr;
    std::unique_ptr<TfmCodeTabelleB> b(fuerKunde ? static_cast<TfmCodeTabelleB*>(TFormBaseBrowse::CreateAsSelect<TfmKUZahlungsbedingungB>(nullptr, bsSelect))
                                                 : TFormBaseBrowse::CreateAsSelect<TfmLIZahlungsbedingungB>(nullptr, bsSelect));
    // The filter already present is kept and runs first. The added test can only narrow its
    // result, and a row refused there costs no configuration lookup.
    const auto vorher = b->fiStandard->onFilter;
    b->fiStandard->onFilter = [vorher, mitRaten](TObject* sender, TObject* instance, bool& displayIf) {
        if (vorher)
            vorher(sender, instance, displayIf);
        if (auto* zb = dynamic_cast<TBaseZahlungsbedingung*>(instance); displayIf && zb)
            displayIf = mitRaten(*zb);
    };
    // The vendor half filters through its own component, which takes the standard filter's test.
    b->SetfuerKunde(fuerKunde);
    b->SetKeyNo(1);
    const QRect platz = bei ? QRect(bei->mapToGlobal(QPoint(0, 0)), bei->size()) : QRect();
    if (b->ShowModalAndSelect(platz) != mrOk)
        return nullptr;
    std::unique_ptr<TRecord> rec = b->CreateSelectedRec();
    auto* gewaehlt = dynamic_cast<TBaseZahlungsbedingung*>(rec.get());
    if (!gewaehlt || !mitRaten(*gewaehlt))
        return nullptr;
    // rec and gewaehlt point to the same object. Ownership is given up only after the checks, so
    // on the return above rec still deletes the record.
    rec.release();
    return std::unique_ptr<TBaseZahlungsbedingung>(gewaehlt);
}
