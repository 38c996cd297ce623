// The tax-effective on-account payment of the open-item detail: the switch with its refusal for
// vendors whose invoices are not taxable, the proposed VAT collective account, percentage and
// VAT-return detail, the checks on OK and the VAT booking of a payment saved here.

#include "app/booking/openitems/FOPHeaderD.h"
#include "app/booking/openitems/OPAuswahl.h"

#include "app/settlement/OPAusgleichHilfen.h"
#include "datamodel/posting/LieferartHlp.h"
#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlUstBereich.h"
#include "datamodel/records/DMandantKlUVA.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/values/Validators.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <cmath>

namespace {

// The tax kinds an on-account payment can carry; a detail of another kind takes no percentage.
bool opAkontoSteuerart(TSteuerkontoart a)
{
    // The list has two uses: it limits which collective accounts can be picked or proposed, and
    // through akontoDetailGewaehlt it decides whether a detail leaves the percentage edit usable.
    // A kind added here changes both.
    switch (a) {
    case svVorsteuer: case svErwerb: case svLeistung: case suUmsatzsteuer: case svBauleistung: case svSchrott:
    case svGasElektrizitaet: case svSicherungseigentum:
        return true;
    default:
        return false;
    }
}

// What the collective-account rules need to know of the item's account.
struct OPAkontoPartner {
    // The defaults describe a ledger account without a VAT id. An account that can't be read looks
    // the same to the rules.
    TKontoart art = kaSachkonto;
    bool mitUID = false;
    // At most one of the two delivery kinds is filled, the one that belongs to art, and only
    // together with mitUID.
    TKUUIDLieferart kuLieferart = lkOhne;
    TLIUIDLieferart liLieferart = llOhne;
    int32_t adressNation = 0;
    int32_t mwstNation = 0;
};

// Reads the account, then by its kind the customer or vendor behind it with VAT id and address.
// Each read may fail on its own, and the fields it would have filled keep their defaults. The
// callers ask again on each use instead of keeping the result, so the rules follow the account the
// header names at that moment.
OPAkontoPartner opAkontoPartner(int32_t kontoID)
{
    OPAkontoPartner p;
    TBaseKonto konto;
    if (!OPLiesID(konto, kontoID))
        return p;
    p.art = konto.LKontoart_Nr();
    TBaseAdresseUIDNR uid;
    TBaseAdresse adresse;
    if (p.art == kaKundenkonto) {
        TBaseKunde k;
        if (OPLiesID(k, konto.fKunde_Adresse_ID)) {
            p.mwstNation = k.fMwst_Nation_ID;
            // A VAT id record whose number is blank counts as no VAT id, and the delivery kind
            // stored with it is then ignored.
            if (OPLiesID(uid, k.fAdresse_UIDNR_ID) && !uid.LUID_Nummer().trimmed().isEmpty()) {
                p.mitUID = true;
                p.kuLieferart = uid.LKunde_Lieferart_Nr();
            }
        }
        // Customer and address are read with the same id, so the address nation can be found even
        // if the customer record could not be read.
        if (OPLiesID(adresse, konto.fKunde_Adresse_ID))
            p.adressNation = adresse.fNation_ID;
    } else if (p.art == kaLieferantenkonto) {
        TBaseLieferant l;
        if (OPLiesID(l, konto.fLieferant_Adresse_ID)) {
            p.mwstNation = l.fMwst_Nation_ID;
            if (OPLiesID(uid, l.fAdresse_UIDNR_ID) && !uid.LUID_Nummer().trimmed().isEmpty()) {
                p.mitUID = true;
                p.liLieferart = uid.LLieferant_Lieferart_Nr();
            }
        }
        if (OPLiesID(adresse, konto.fLieferant_Adresse_ID))
            p.adressNation = adresse.fNation_ID;
    }
    return p;
}

// The rule of the pick list: output VAT for customers, any other VAT kind for vendors and G/L
// accounts, and a tax kind an on-account payment can carry.
bool opAkontoKontoartRegel(const OPAkontoPartner& p, const TBaseMwstSammelkonto& s)
{
    // Two yes/no answers are compared, so the rule works in both directions: customer and output
    // VAT (true, true) passes, vendor and input VAT (false, false) passes, customer and input VAT
    // (true, false) fails. The id -1 is refused before the tax kind is looked at.
    const bool ust = s.LMwst_Art_Nr() == maUmsatzsteuer;
    return (p.art == kaKundenkonto) == ust && s.fSteuer_Art_ID != -1 && opAkontoSteuerart(s.LSteuer_Art_Nr());
}

// The rules of the proposal: the pick list's rule and what the vendor's delivery kind asks for.
bool opAkontoSammelkontoPasst(const OPAkontoPartner& p, const TBaseMwstSammelkonto& s)
{
    if (!opAkontoKontoartRegel(p, s))
        return false;
    // The delivery kind comes from the VAT id record, so without a VAT id there is nothing more to
    // ask. Customers leave here too: their delivery kind decides the detail in
    // akontoSammelkontoGewaehlt, not the collective account.
    if (p.art != kaLieferantenkonto || !p.mitUID)
        return true;
    const TSteuerkontoart art = s.LSteuer_Art_Nr();
    // Tested before the nation, so this kind binds domestic vendors as well. The kinds in the
    // switch below count only for a vendor whose address lies in another nation than the company.
    if (p.liLieferart == llBauleistung)
        return art == svBauleistung;
    // Without a company record the own nation is 0, and a vendor whose address nation is 0 as well
    // then counts as domestic.
    const int32_t eigene = firmenStamm ? int32_t(firmenStamm->fNation_ID) : 0;
    if (p.adressNation == eigene)
        return true;
    switch (p.liLieferart) {
    case llErwerb: return art == svErwerb;
    case llEmpfaenger: return art == svLeistung;
    case llDreiecksgeschaeft: return art == svDreieck;
    case llSchrott: return art == svSchrott;
    case llGasElektrizitaet: return art == svGasElektrizitaet;
    case llSicherungseigentum: return art == svSicherungseigentum;
    default: return true;
    }
}

// Same nation and VAT kind as the collective account, and its tax kind or tax-free.
bool opAkontoDetailPasst(const TBaseMwstSammelkonto& s, const TBaseUVADetail& d)
{
    // A tax-free detail is admitted beside the matching kind. Once it is chosen,
    // akontoDetailGewaehlt clears and locks the percentage, because that kind is not in
    // opAkontoSteuerart.
    return d.fNation_ID == s.fNation_ID && d.LMwst_Art_Nr() == s.LMwst_Art_Nr() && d.fSteuer_Art_ID != -1
        && (d.LSteuer_Art_Nr() == s.LSteuer_Art_Nr() || d.LSteuer_Art_Nr() == suSteuerfrei);
}

// The leading rate of the nation's home tax office, else the nation's rate of the highest key.
Currency opAkontoProzent(int32_t nationID)
{
    THausfinanzamt hf;
    TBaseMwstProzent p;
    // Both reads must succeed. A tax office whose leading rate can't be read falls through to the
    // search over the nation's rates.
    if (OPLiesID(hf, OPHausfinanzamtVon(nationID)) && OPLiesID(p, hf.fFuehrendMwstProz_ID))
        return p.fProzentsatz;
    TBaseNation n;
    if (!OPLiesID(n, nationID))
        return Currency();
    Currency satz;
    bool gefunden = false;
    p.GetPB()->SetStatusFilter({4, 9});
    p.SetKeyNation(n.LCode(), 0);
    // The walk starts at the nation's lowest key and overwrites satz at each step, so the last
    // record before the nation code changes wins. With the keys 1, 2 and 3 holding 10, 13 and 20
    // percent the result is 20, whatever the size of the earlier rates.
    for (p.GetPB()->Get(9); p.GetPB()->status() == 0 && p.LNation_Code() == n.LCode(); p.GetPB()->Next()) {
        satz = p.fProzentsatz;
        gefunden = true;
    }
    // With no rate found the proposal is 0, which akontoPruefen refuses as long as the percentage
    // edit is enabled, so the user has to enter one.
    return gefunden ? satz : Currency();
}

} // namespace

// Creates the controls and wires the two pick fields. The order counts: the closing
// akontoUmschalten writes to both pick fields and all three edits, so they have to exist by then,
// and the callbacks of the detail field read the collective account field.
void TfmOPHeaderD::akontoAufbauen(QFormLayout* form)
{
    cbAkonto = new TMkCheckBox(QStringLiteral("Steuerwirksame &Akontozahlung"), pnClient);
    cbAkonto->setObjectName(QStringLiteral("cbAkonto"));
    form->addRow(QString(), cbAkonto);
    auto zeile = [&](const QString& caption, QWidget* control, QLabel* name) {
        auto* l = new QLabel(caption, pnClient);
        l->setBuddy(control);
        if (!name) {
            form->addRow(l, control);
            return;
        }
        auto* h = new QHBoxLayout;
        h->addWidget(control);
        h->addWidget(name, 1);
        form->addRow(l, h);
    };
    edAkontoMwstProzent = new TMkNumericEdit(pnClient);
    edAkontoMwstProzent->setObjectName(QStringLiteral("edAkontoMwstProzent"));
    edAkontoMwstProzent->SetDecimalLen(2);
    edAkontoMwstProzent->setMaxLength(6);
    edAkontoMwstProzent->setMaximumWidth(80);
    zeile(QStringLiteral("MwSt-Prozen&t:"), edAkontoMwstProzent, nullptr);

    // The collective account has no code of its own: anything typed opens its list.
    edAkontoSammelkonto = new TMkSpeedEdit(pnClient);
    edAkontoSammelkonto->setObjectName(QStringLiteral("edAkontoSammelkonto"));
    edAkontoSammelkonto->setMinimumWidth(160);
    zeile(QStringLiteral("&MwSt-Sammelkonto:"), edAkontoSammelkonto, nullptr);
    auto sammel = TOPAuswahlFeld::Von<TMwstSammelkonto>(TFormClass::Of<TfmOPMwstSammelkontoAuswahlB>());
    sammel.code = [](TRecord& r) { return OPMwstSammelkontoText(static_cast<TMwstSammelkonto&>(r)); };
    fAkontoSammelkonto = std::make_unique<TOPAuswahlFeld>(edAkontoSammelkonto, nullptr, sammel);
    // Evaluated for each record against the header's present account, not the one known while the
    // form was built. It is wider than the proposal: the vendor's delivery kind is not asked, so
    // the user may pick an account that akontoUmschalten would have passed over.
    fAkontoSammelkonto->Regel = [this](TRecord& r) {
        TOPHeader* oph = OP_Header();
        return opAkontoKontoartRegel(opAkontoPartner(oph ? int32_t(oph->fKonto_ID) : 0), static_cast<TMwstSammelkonto&>(r));
    };
    fAkontoSammelkonto->Geaendert = [this] { akontoSammelkontoGewaehlt(); };

    edAkontoUvaDetail = new TMkSpeedEdit(pnClient);
    edAkontoUvaDetail->setObjectName(QStringLiteral("edAkontoUvaDetail"));
    edAkontoUvaDetail->setMaximumWidth(80);
    lbAkontoUvaDetail = new QLabel(pnClient);
    lbAkontoUvaDetail->setObjectName(QStringLiteral("lbAkontoUvaDetail"));
    zeile(QStringLiteral("U&VA-Detail:"), edAkontoUvaDetail, lbAkontoUvaDetail);
    auto detail = TOPAuswahlFeld::Von<TBaseUVADetail>(TFormClass::Of<TfmOPUVADetailAuswahlB>());
    // A detail code is looked up together with the nation and VAT kind of the chosen collective
    // account. Text that is no number, or a missing collective account, therefore finds nothing.
    detail.lesen = [this](const QString& t) -> std::unique_ptr<TRecord> {
        bool zahl = false;
        const int32_t code = t.toInt(&zahl);
        auto s = fAkontoSammelkonto->Record();
        if (!zahl || !s)
            return nullptr;
        auto& sk = static_cast<TMwstSammelkonto&>(*s);
        TBaseNation n;
        auto d = std::make_unique<TBaseUVADetail>();
        d->GetPB()->SetStatusFilter({4});
        // The nation code comes from the nation record; if that can't be read, the code held by
        // the collective account is used.
        d->SetKeyCode(OPLiesID(n, sk.fNation_ID) ? n.LCode() : sk.LNation_Code(), sk.LMwst_Art_Nr(), code);
        d->GetPB()->Curr();
        if (d->GetPB()->status() != 0)
            return nullptr;
        return d;
    };
    detail.code = [](TRecord& r) { return QString::number(static_cast<TBaseUVADetail&>(r).fCode); };
    detail.name = [](TRecord& r) { return static_cast<TBaseUVADetail&>(r).LBezeichnung(); };
    fAkontoUvaDetail = std::make_unique<TOPAuswahlFeld>(edAkontoUvaDetail, lbAkontoUvaDetail, detail);
    // The same test as in the proposal loop of akontoSammelkontoGewaehlt. Without a collective
    // account no detail passes.
    fAkontoUvaDetail->Regel = [this](TRecord& r) {
        auto s = fAkontoSammelkonto->Record();
        return s && opAkontoDetailPasst(static_cast<TMwstSammelkonto&>(*s), static_cast<TBaseUVADetail&>(r));
    };
    fAkontoUvaDetail->Geaendert = [this] { akontoDetailGewaehlt(); };

    connect(cbAkonto, &QCheckBox::toggled, this, [this](bool an) { akontoUmschalten(an); });
    // A new check box is already unchecked and emits no toggled signal, so the switched-off state
    // of the fields has to be set by hand.
    akontoUmschalten(false);
}

// The box is null until akontoAufbauen has run; the form then counts as not on-account.
bool TfmOPHeaderD::istMitAkonto() const { return cbAkonto && cbAkonto->isChecked(); }

double TfmOPHeaderD::AkontoMwstProzent() const
{
    return istMitAkonto() ? edAkontoMwstProzent->GetAsCurrency().ToDouble() : 0.0;
}

int32_t TfmOPHeaderD::AkontoMwstSammelkonto() const { return istMitAkonto() ? fAkontoSammelkonto->ID() : 0; }

int32_t TfmOPHeaderD::AkontoUvaDetail() const { return istMitAkonto() ? fAkontoUvaDetail->ID() : 0; }

void TfmOPHeaderD::akontoFreigeben()
{
    // A general-ledger movement carries no on-account tax.
    const bool sachkontoBew = FuerKtoBew && FuerKtoBew->LKontoart_Nr() == kaSachkonto;
    if (sachkontoBew || OhneAkonto) {
        // The blocker keeps toggled from running akontoUmschalten a second time. The direct call
        // clears the fields even when the box was off already and would have sent no signal.
        const QSignalBlocker still(cbAkonto);
        cbAkonto->setChecked(false);
        akontoUmschalten(false);
    }
    // Written in both cases, so the box becomes usable again once neither reason holds any longer.
    cbAkonto->setEnabled(!sachkontoBew && !OhneAkonto);
}

// Switching in either direction empties the rate, the collective account and the detail; switching
// on then fills them with a proposal. It runs from the toggled signal of the box and directly from
// akontoAufbauen and akontoFreigeben.
void TfmOPHeaderD::akontoUmschalten(bool an)
{
    TOPHeader* oph = OP_Header();
    const OPAkontoPartner partner = opAkontoPartner(oph ? int32_t(oph->fKonto_ID) : 0);
    if (an && partner.art == kaLieferantenkonto) {
        TBaseKonto konto;
        TBaseLieferant lieferant;
        if (OPLiesID(konto, oph->fKonto_ID) && OPLiesID(lieferant, konto.fLieferant_Adresse_ID)
            && lieferant.fGgktoNichtSteuerbar) {
            VtlMessageDlg(QStringLiteral("In den Stammdaten des Lieferanten ist \"Rechnung/Gutschrift nicht steuerbar\" "
                                         "hinterlegt.\r\nDeshalb können keine steuerwirksamen Akontozahlungen angelegt werden!"),
                          mtInformation, mbOKOnly, 0);
            // Unchecking with signals on would enter this method again from within itself.
            // Blocked, this run simply goes on as a switch-off and leaves the fields empty and
            // disabled.
            const QSignalBlocker still(cbAkonto);
            cbAkonto->setChecked(false);
            an = false;
        }
    }
    fAkontoSammelkonto->Setzen(0);
    fAkontoUvaDetail->Setzen(0);
    edAkontoMwstProzent->SetAsCurrency(Currency());
    edAkontoMwstProzent->setEnabled(an);
    edAkontoSammelkonto->setEnabled(an);
    // The detail stays locked until a collective account is set, because its lookup and its rule
    // both depend on one.
    edAkontoUvaDetail->setEnabled(false);
    if (!an)
        return;
    // The first collective account in key order that the account's rules allow.
    TMwstSammelkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    // If no account fits, the loop ends with the box still checked and the fields empty;
    // akontoPruefen then refuses OK until the user has filled them.
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next()) {
        if (!opAkontoSammelkontoPasst(partner, s))
            continue;
        // The rate goes in before the detail is proposed, because a detail without tax has to be
        // able to clear it again. In the reverse order a tax-free detail would stand beside a
        // percentage.
        edAkontoMwstProzent->SetAsCurrency(opAkontoProzent(s.fNation_ID));
        fAkontoSammelkonto->Setzen(s.fID);
        akontoSammelkontoGewaehlt();
        return;
    }
}

void TfmOPHeaderD::akontoSammelkontoGewaehlt()
{
    auto rec = fAkontoSammelkonto->Record();
    edAkontoUvaDetail->setEnabled(rec != nullptr);
    // The old detail belongs to the nation and VAT kind of the previous collective account, so it
    // is dropped before a new one is sought.
    fAkontoUvaDetail->Setzen(0);
    if (!rec) {
        // An empty detail counts as taxable, so this call makes the percentage edit usable again
        // if the previous detail had locked it.
        akontoDetailGewaehlt();
        return;
    }
    auto& s = static_cast<TMwstSammelkonto&>(*rec);
    TOPHeader* oph = OP_Header();
    const OPAkontoPartner partner = opAkontoPartner(oph ? int32_t(oph->fKonto_ID) : 0);
    int32_t vorschlag = 0;
    if (partner.art == kaKundenkonto && partner.mitUID) {
        // A customer with a VAT id: the default detail of its delivery kind.
        TLieferartHlp* hlp = glbLieferartHlp();
        TBaseNation hfaNation, mwstNation;
        // Date, home nation and VAT nation are what the helper works from, so they are set before
        // the default is asked for. A nation that can't be read is passed as null, and a null
        // answer leaves the proposal at 0.
        hlp->SetBelegdatum(oph->LOP_Datum());
        hlp->SetHausfinanzamt_Nation(OPLiesID(hfaNation, s.fNation_ID) ? &hfaNation : nullptr);
        hlp->SetMwst_Nation(OPLiesID(mwstNation, partner.mwstNation) ? &mwstNation : nullptr, false);
        if (TUVADetail* d = hlp->KUDefaultUVADetail(partner.kuLieferart, false))
            vorschlag = d->fID;
    } else {
        TBaseUVADetail d;
        d.GetPB()->SetStatusFilter({4, 9});
        // Vendors, ledger accounts and customers without a VAT id get the first fitting detail in
        // reading order; the test on vorschlag ends the walk after it.
        for (d.GetPB()->First(); d.GetPB()->status() == 0 && vorschlag == 0; d.GetPB()->Next())
            if (opAkontoDetailPasst(s, d))
                vorschlag = d.fID;
    }
    // A proposal of 0 leaves the field empty, and OK is refused until a detail is picked.
    fAkontoUvaDetail->Setzen(vorschlag);
    akontoDetailGewaehlt();
}

void TfmOPHeaderD::akontoDetailGewaehlt()
{
    auto rec = fAkontoUvaDetail->Record();
    // No detail yet counts as taxable, so the rate can be entered before the detail is chosen.
    const bool mitSatz = !rec || opAkontoSteuerart(static_cast<TBaseUVADetail&>(*rec).LSteuer_Art_Nr());
    if (!mitSatz)
        edAkontoMwstProzent->SetAsCurrency(Currency());
    edAkontoMwstProzent->setEnabled(istMitAkonto() && mitSatz);
}

void TfmOPHeaderD::akontoPruefen()
{
    if (!istMitAkonto())
        return;
    // Only an enabled edit must hold a rate. A detail without tax has locked it at 0, and that 0
    // is valid.
    if (edAkontoMwstProzent->isEnabled() && edAkontoMwstProzent->GetAsCurrency() == Currency())
        ablehnen(edAkontoMwstProzent, QStringLiteral("Akonto: Mwst-Prozentsatz darf nicht 0 sein!"));
    if (fAkontoSammelkonto->ID() == 0)
        ablehnen(edAkontoSammelkonto, QStringLiteral("Akonto: Mwst-Sammelkonto nicht ausgewählt!"));
    if (fAkontoUvaDetail->ID() == 0)
        ablehnen(edAkontoUvaDetail, QStringLiteral("Akonto: Uva-Detail nicht ausgewählt!"));
}

// Splits the payment into net and tax and adds an automatic line with two movements to the
// payment's own document. It needs FuerKtoBew, and oph must already have its id, because the tax
// movement refers to it. Every check that can throw here stands before the first DoAdd.
void TfmOPHeaderD::akontoSteuerBuchen(TOPHeader& oph, const TbetragRec& betrag)
{
    TMwstSammelkonto sammel;
    if (!OPLiesID(sammel, fAkontoSammelkonto->ID()))
        throw EValidationViolation(QStringLiteral("Akonto: Mwst-Sammelkonto nicht ausgewählt!"));
    const Currency p = edAkontoMwstProzent->GetAsCurrency();
    // The tax share of the amount as the user sees it, in cents.
    TbetragRec steuer(betrag);
    // The amount includes the tax, so the share is p / (p + 100). At 20 percent, 120.00 gives
    // 20.00 tax; shown with the sign -1, an amount of -120.00 also gives 20.00.
    steuer.Multiplikation(p.ToDouble() / (p.ToDouble() + 100.0) * OP_Vorzeichen, true);
    TbetragRec netto(betrag);
    netto.Multiplikation(OP_Vorzeichen, false);
    // The net is what remains after the tax, not a second percentage, so both parts add up to the
    // amount exactly: 120.00 less 20.00 is 100.00.
    netto.Subtraktion(&steuer);

    const int32_t hausf = OPHausfinanzamtVon(sammel.fNation_ID);
    THausfinanzamt hf;
    TBaseKonto eigen;
    const bool kunde = OPLiesID(eigen, oph.fKonto_ID) && eigen.LKontoart_Nr() == kaKundenkonto;
    // Customers use the output-tax interim account, all other accounts the input-tax one. A
    // missing tax office also ends in 0 and so in the same refusal.
    const int32_t zwischen = OPLiesID(hf, hausf) ? OPKontoVonSach(kunde ? hf.fUST_Zwischenkonto_ID : hf.fVST_Zwischenkonto_ID) : 0;
    if (zwischen == 0)
        throw EValidationViolation(QStringLiteral("Steuerzwischenkonto im Hausfinanzamt fehlt!"));

    TJournalHeader kopf;
    if (!OPLiesID(kopf, FuerKtoBew->fJouHead_ID))
        throw Exception(QStringLiteral("Der Beleg der Zahlung fehlt!"));
    TJournalZeile zeile;
    TBaseJournalZeile vorbild;
    if (OPLiesID(vorbild, FuerKtoBew->fJouZeile_ID))
        vorbild.AssignTo(&zeile);
    else
        zeile.Init();
    // The copied line brings the id of its template along; it is reset so that this one counts as
    // a new line.
    zeile.fID = 0;
    zeile.SJournal_Header(&kopf);
    zeile.SBuchungstext(QStringLiteral("Autobuchung: Steuer für Akontozahlung"));
    zeile.fMwst_Prozent = p;
    // One past the document's last split number, so 3 is followed by 4.
    zeile.finSplitt_Nummer = int16_t(kopf.LastInSplitNr() + 1);
    zeile.fIstAutoSteuerbuchung = true;

    const int32_t waehrung = betrag.LWaehrungPrimaer() ? betrag.LWaehrungPrimaer()->ID : int32_t(FuerKtoBew->fWaehrung_1_ID);
    auto neu = [&](int32_t kontoID) {
        auto m = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
        m->Init();
        m->fKonto_ID = kontoID;
        m->fWaehrung_1_ID = waehrung;
        m->SWaehrung_Auto_Nr(aeNicht);
        m->SBetragstyp_Nr(btMwst);
        netto.SaveToRecord(*m, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
        steuer.SaveToRecord(*m, QStringLiteral("Waehrung"), QStringLiteral("Mwst_KB"));
        return m;
    };
    auto st = neu(OPKontoVonSach(sammel.fSachkonto_ID));
    st->fMwst_Hausf_ID = hausf;
    st->fMwst_Art_ID = sammel.fMwst_Art_ID;
    st->fMwst_Bereich_ID = sammel.fMwst_Bereich_ID;
    st->fUVA_Detail_ID = fAkontoUvaDetail->ID();
    st->fMwst_Prozent = p;
    st->SUST_Version_Nr(uvVereinbart);
    st->fAkonto_OP_Header_ID = oph.fID;
    // The counter movement: the same tax on the interim account, which names no return account.
    auto gegen = JournalBewegungKopie(*st);
    gegen->fKonto_ID = zwischen;
    // Set only after the copy was taken, which is how the counter movement stays without a return
    // account. Moved above the copy, the field would be carried over.
    st->fUVA_Konto_ID = zwischen;
    // The tax movement takes the first place when the payment is a debit posting and the second
    // when it is not; the interim account takes the other.
    if (FuerKtoBew->fSollbuchung)
        zeile.DoAdd(st.get(), gegen.get(), true);
    else
        zeile.DoAdd(gegen.get(), st.get(), true);
}

void TfmOPHeaderD::akontoAnBewegung(int32_t findIt)
{
    // The origin movement of the new item carries what its on-account tax needs.
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4});
    // Finds the movement by booking process and payment kind. It must have been written before
    // this is called, otherwise the exception below is thrown.
    b.SetKeyFindItBuchvorgang(findIt, bvZahlung);
    b.GetPB()->Curr();
    if (b.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Die OP-Bewegung der Akontozahlung fehlt!"));
    b.fAkonto_UVA_Detail_ID = fAkontoUvaDetail->ID();
    b.fAkonto_Mwst_SKto_ID = fAkontoSammelkonto->ID();
    b.fAkonto_Mwst_Prozent = edAkontoMwstProzent->GetAsCurrency();
    b.GetPB()->Update();
}
