#include "app/bookingimport/ImportOP.h"

#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPBerechnungItem.h"
#include "app/settlement/OPBerechnungJH.h"
#include "app/exchange/engine/ImpExpBase.h"

#include "app/masterdata/FZahlungsbedingung.h"

#include "datamodel/posting/OPUtils.h"
#include "datamodel/posting/RatenMgrRec.h"
#include "datamodel/records/DMandantKlRatenKonf.h"
#include "datamodel/records/DMandantKlKennzahlen.h"
#include "datamodel/records/DMandantKlKonto.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/values/Validators.h"

#include <cmath>
#include <limits>

namespace ImportOP {

namespace {

QString ohneAt(const QString& teil)
{
    if (teil == QLatin1String("@E_"))
        return teil;
    QString t = teil;
    return t.remove(u'@');
}

bool gegebenText(const QString& v) { return !v.trimmed().isEmpty() && v != QLatin1String("@E_"); }

} // namespace

QString OPNummerSollTeil(const QString& nummer)
{
    const qsizetype i = nummer.indexOf(u'|');
    return ohneAt(i < 0 ? nummer : nummer.left(i));
}

QString OPNummerHabenTeil(const QString& nummer)
{
    const qsizetype i = nummer.indexOf(u'|');
    return ohneAt(i < 0 ? nummer : nummer.mid(i + 1));
}

bool NummerNachBeleg(const QString& nummer) { return nummer != QLatin1String("@E_") && nummer.contains(u'@'); }

bool NummerPasst(TOPHeader& vorhanden, const QString& nummer, bool nachBeleg)
{
    if (vorhanden.LOP_Nummer().trimmed() == nummer.trimmed())
        return true;
    if (!nachBeleg)
        return false;
    TOPBewegung* entstehung = vorhanden.LEntstehung();
    return entstehung && entstehung->LBelegnummer().trimmed() == nummer.trimmed();
}

namespace {

// The payment terms of the item's side with that code; unknown terms raise.
void zahlungsbedingungLesen(TOPHeader& op, const QString& code, TBaseZahlungsbedingung& zb)
{
    bool ok = false;
    int32_t nr = code.trimmed().toInt(&ok);
    if (!ok)
        nr = 0;
    zb.GetPB()->SetStatusFilter({4, 9});
    zb.SetKeyCode(op.LKontoart_Nr() == kaKundenkonto, nr);
    zb.GetPB()->Curr();
    if (zb.GetPB()->status() != 0)
        throw Exception(op.IdText() + QStringLiteral(" Zahlungsbedingung ") + code.trimmed() + QStringLiteral(" nicht gefunden!"));
}

} // namespace

void ZahlungsbedingungAnwenden(TOPHeader& op, const QString& code)
{
    TBaseZahlungsbedingung zb;
    zahlungsbedingungLesen(op, code, zb);
    TOPHeader::CopyZahlBedInfoFromZB(zb, op);
}

void RatenplanNachfuehren(TOPHeader& op, const QString& code)
{
    TRatenkonfigurationOP plan;
    plan.GetPB()->SetStatusFilter({4, 9});
    plan.SetKeyROP_Header(op.fID);
    plan.GetPB()->Get(9);
    TRatenMgrRec mgr;
    if (plan.GetPB()->status() == 0 && plan.fOPHeader_ID == op.fID) {
        mgr.RefreshFromRec(plan);
    } else {
        if (!gegebenText(code))
            return;
        TBaseZahlungsbedingung zb;
        zahlungsbedingungLesen(op, code, zb);
        if (!ZahlungsbedingungRatenplan(zb.fID, mgr))
            return;
    }
    TRatenMgrRecOP::PlanSchreiben(op, mgr);
}

void AusgleichBuchen(TOPHeader& op, TKontoBewegung& zahlung, Currency skonto, Currency toleranz, std::optional<Currency> skontoInland,
                     std::optional<Currency> toleranzInland)
{
    const TbetragRec* kb = zahlung.LKonto_Betrag();
    if (!kb)
        return;
    // The payment as the item sees it: the movement's amount with its open-item sign, turned round.
    auto r = kb->CreateCopy();
    r->Multiplikation(-zahlung.LOPVorzeichen(), false);
    auto s = r->CreateCopy();
    s->SetZero();
    const TWaehrungDaten* primaer = r->LWaehrungPrimaer();
    const TWaehrungDaten* inland = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    const bool fremd = primaer && inland && primaer->ID != inland->ID;
    // An amount in the item's currency, with its home part when the file gives one.
    const auto schreiben = [&](TbetragRec& b, Currency betrag, std::optional<Currency> betragInland) {
        double kurs = 0;
        if (fremd && betragInland)
            b.SchreibeBetraege(primaer, inland, betrag, *betragInland, kurs, true, zahlung.LBelegdatum());
        else
            b.SchreibeBetraege(primaer, nullptr, betrag, Currency(), kurs, true, zahlung.LBelegdatum());
    };
    if (skonto != Currency() || (fremd && skontoInland && *skontoInland != Currency()))
        schreiben(*s, skonto, skontoInland);

    op.ClearCache();
    const TbetragRec* offen = op.LSummeOffen();
    // What would stay open goes to the discount when the tolerance covers it.
    const Currency rest = (offen ? offen->LBetragPrimaer() : Currency()) - r->LBetragPrimaer() - s->LBetragPrimaer();
    const Currency restInland = (offen ? offen->InternBetragPri() : Currency()) - r->InternBetragPri() - s->InternBetragPri();
    const bool inlandGedeckt = !fremd || !toleranzInland || std::abs(restInland.Raw()) <= std::abs(toleranzInland->Raw());
    if (rest != Currency() && std::abs(rest.Raw()) <= std::abs(toleranz.Raw()) && inlandGedeckt) {
        auto restBetrag = s->CreateCopy();
        restBetrag->SetZero();
        schreiben(*restBetrag, rest, fremd && toleranzInland ? std::optional<Currency>(restInland) : std::nullopt);
        s->Addition(restBetrag.get());
    }

    TOPZusammenfuehrung opz;
    opz.SZahlungsKB(&zahlung);
    TOPBerechnungItem* e = opz.AddNeuenOP(&op);
    // An item none of whose parts may take a discount (its accounts locked against discounts, or
    // paid by instalments) takes none: what the file calls discount stays open.
    e->BerechneDetails();
    if (e->Skontierbar == 0)
        s->SetZero();
    e->SNeuerOP(false);
    opz.SGesamtBetrag(r.get());
    e->SZahlbetrag(r.get());
    e->SSkontoBetrag(s.get());
    e->SInZahlungsvorschlag(true);
    // The VAT the discount corrects goes into the return of the payment's date, of the tax office
    // of the return the item's voucher went into.
    e->FillSelectedJHUVA();
    if (TOPBerechnungJHItem* jh = e->LSelectedJH(); jh && jh->LUVA()) {
        TBaseHausfinanzamt hf;
        std::unique_ptr<TUVA> periode;
        if (LiesID(hf, jh->LUVA()->fHausfinanzamt_ID))
            periode = TUVA::CreateUVAByDate(&hf, zahlung.LBelegdatum());
        if (periode) {
            jh->SUVAAkonto(periode.get());
            jh->SUVAAkontoAusgleich(periode.get());
            jh->SUVAVereinnahmt(periode.get());
            jh->SUVABereitsAusgewaehlt(true);
        }
    }
    opz.ErstelleBuchungen(false, false);
    op.ClearCache();
}

namespace {

bool gegeben(const QString& v) { return gegebenText(v); }

// The stored item of the account, project number, number and date. Forwards from the number and
// date, only an item of that date; backwards from the latest date, an unpaid item of any date or
// a paid one of that date. With nachBeleg every item of the account is looked at.
bool suchen(TOPHeader& op, int32_t konto, const QString& projekt, const QString& nummer, TDateTime datum, bool nachBeleg, bool rueckwaerts)
{
    TOPHeader s;
    s.GetPB()->SetStatusFilter({4, 9});
    const QString start = nachBeleg ? (rueckwaerts ? QString(20, QChar(0xFF)) : QString()) : nummer;
    TDateTime bis;
    TDateTime::TryEncodeDate(9999, 12, 31, bis);
    s.SetKeyKontoIDProjektnummerOPNummerOPDatum(konto, projekt, start, rueckwaerts ? bis : nachBeleg ? TDateTime() : datum);
    const auto tag = [](TDateTime d) { return std::floor(double(d)); };
    for (s.GetPB()->Get(rueckwaerts ? 11 : 9); s.GetPB()->status() == 0 && s.fKonto_ID == konto && s.LProjektnummer().trimmed() == projekt.trimmed();
         rueckwaerts ? s.GetPB()->Prev() : s.GetPB()->Next()) {
        const bool datumPasst = tag(s.LOP_Datum()) == tag(datum) || (rueckwaerts && !bool(s.fBezahlt));
        if (NummerPasst(s, nummer, nachBeleg) && datumPasst) {
            s.AssignTo(&op);
            return true;
        }
        if (!nachBeleg && s.LOP_Nummer().trimmed() != nummer.trimmed())
            break;
    }
    return false;
}

} // namespace

void ProjektFuerKonto(TBaseProjekt& projekt, int32_t konto, const QString& nummer, const QString& bezeichnung)
{
    const QString nr = nummer.trimmed();
    if (nr.size() > 20)
        throw EValidationViolation(QStringLiteral("Projektnummer %1 ist länger als 20 Zeichen!").arg(nr));
    projekt.Init();
    projekt.SNummer(nr);
    // The number as the list keeps it (capitals, as every write makes it), which the items carry too.
    AnsiUpperBuff(projekt.fNummer, int(sizeof projekt.fNummer));
    const QString gespeichert = projekt.LNummer();
    projekt.GetPB()->SetStatusFilter({4, 9});
    projekt.SetKeyNummer(konto, gespeichert);
    projekt.GetPB()->Curr();
    if (projekt.GetPB()->status() == 0 && projekt.fKonto_ID == konto)
        return;
    projekt.Init();
    projekt.fKonto_ID = konto;
    projekt.SNummer(gespeichert);
    projekt.SBezeichnung(gegebenText(bezeichnung) ? bezeichnung.trimmed() : QStringLiteral("autom. angelegt"));
    projekt.GetPB()->Insert();
    if (projekt.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Projekt %1 konnte nicht angelegt werden!").arg(gespeichert));
}

bool OPSuchen(TOPHeader& op, int32_t konto, const QString& nummer, TDateTime datum, bool nachBeleg, bool rueckwaerts)
{
    return suchen(op, konto, QString(), nummer, datum, nachBeleg, rueckwaerts);
}

namespace {

// What the exchange-rate movements of the item come to: their transaction and home parts.
std::pair<Currency, Currency> kursdifferenzen(int32_t opID)
{
    std::pair<Currency, Currency> r;
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(opID, 0, 0);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == opID; b.GetPB()->Next()) {
        if (b.LBuchvorgang_Nr() != bvKursdifferenz)
            continue;
        const auto betrag = TbetragRec::CreateFromRecord(b, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
        r.first += betrag->LBetragPrimaer();
        r.second += betrag->LBetragInland();
    }
    return r;
}

// The partner record (customer or vendor) of address adresse gives a new item its bank (unless the
// item has one) and, through zahlart, its payment kind.
template <class Partner, class Zahlart>
void vomPartner(TOPHeader& op, int32_t adresse, Zahlart zahlart)
{
    if (adresse == 0)
        return;
    Partner p;
    p.GetPB()->SetStatusFilter({4, 9});
    p.SetKeyAdresseID(adresse);
    p.GetPB()->Curr();
    if (p.GetPB()->status() != 0)
        return;
    if (op.fAdresse_Bank_ID == 0)
        op.fAdresse_Bank_ID = p.fAdresse_Bank_ID;
    zahlart(p);
}

// A new item of a customer or vendor is paid as the partner pays: the partner's bank and payment
// kind, as the booking entry gives them; the other side's kind stays none.
void zahlungsdatenVomPartner(TOPHeader& op, const TKonto& konto)
{
    if (konto.LKontoart_Nr() == kaKundenkonto)
        vomPartner<TBaseKunde>(op, konto.fKunde_Adresse_ID, [&op](TBaseKunde& k) { op.SKU_Zahlart_Nr(k.LZahlart_Nr()); });
    else if (konto.LKontoart_Nr() == kaLieferantenkonto)
        vomPartner<TBaseLieferant>(op, konto.fLieferant_Adresse_ID, [&op](TBaseLieferant& l) { op.SLI_Zahlart_Nr(l.LZahlart_Nr()); });
}

QString waehrungsText(int32_t id)
{
    TBaseWaehrung w;
    return LiesID(w, id) ? w.LBezeichnung().trimmed() : QString();
}

// The stored item with the key of the item op was to become: account, project number, number
// and date as op holds them. op becomes that item; false when there is none.
bool vorhandenerPosten(TOPHeader& op, int32_t konto, const QString& projekt)
{
    TOPHeader s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyKontoIDProjektnummerOPNummerOPDatum(konto, projekt, op.LOP_Nummer(), op.LOP_Datum());
    s.GetPB()->Curr();
    if (s.GetPB()->status() != 0 || s.fKonto_ID != konto)
        return false;
    s.AssignTo(&op);
    return true;
}

} // namespace

int32_t OffenenPostenBuchen(TKontoBewegung& m, const TOPImportVorlage& v, const QString& headerText,
                            const std::function<void(int, const QString&)>& melden)
{
    TKonto* konto = m.LKonto();
    if (!konto || !konto->LmitOP())
        return 0;
    TBaseJournalHeader jh;
    const bool mitKopf = LiesID(jh, m.fJouHead_ID);
    TBaseBelegart art;
    const bool mitArt = mitKopf && LiesID(art, jh.fBelegart_ID);
    const TOPBearbeitung bearbeitung = mitArt ? art.LOP_Bearbeitung_Nr() : opBildung;
    const bool ausgleich = bearbeitung == opAusgleich;

    // Number and date of the side.
    const bool nachBeleg = NummerNachBeleg(v.OPNummer);
    QString nummer = m.fSollbuchung ? OPNummerSollTeil(v.OPNummer) : OPNummerHabenTeil(v.OPNummer);
    if (!gegeben(nummer))
        nummer = m.LBelegnummer().trimmed();
    const TDateTime seitenDatum = m.fSollbuchung ? v.SollOPDatum : v.HabenOPDatum;
    const TDateTime datum = double(seitenDatum) != 0 ? seitenDatum : m.LBelegdatum();
    // A document type that always makes a new item looks at the date given or the document's.
    const bool rueckwaerts = v.RueckwaertsOhneDatum && double(seitenDatum) == 0 && bearbeitung != opBildung;

    // An on-account invoice's items are marked as such, as the booking entry marks them.
    const bool akonto = mitArt && bool(art.fAkontoRechnung);

    // The item's project, of the movement's account.
    std::optional<TBaseProjekt> projekt;
    if (gegeben(v.Projektnummer)) {
        projekt.emplace();
        ProjektFuerKonto(*projekt, konto->fID, v.Projektnummer, v.Projektbezeichnung);
    }
    const QString projektNr = projekt ? projekt->LNummer() : QString();

    TOPHeader op;
    op.Init();
    // A stored item takes the line only in its own currency; an on-account invoice's line marks it.
    auto vorhandenenNehmen = [&op, &m, akonto] {
        if (op.fWaehrung_ID != m.fWaehrung_1_ID)
            throw EValidationViolation(op.IdText() + QStringLiteral(" existierte bereits in der Währung ") + waehrungsText(op.fWaehrung_ID));
        if (akonto && !bool(op.fIstAkontoRechnung)) {
            op.fIstAkontoRechnung = true;
            op.GetPB()->Update();
        }
    };
    bool gefunden = suchen(op, konto->fID, projektNr, nummer, datum, nachBeleg, rueckwaerts);
    if (gefunden) {
        vorhandenenNehmen();
        if (!v.SplitFortsetzung && bearbeitung != opAusgleich && !v.OhneOPWarnung) {
            const QString text = QStringLiteral("Warnung:") + op.IdText() + QStringLiteral(" existierte bereits!");
            if (melden)
                melden(6, text);
            else
                ImpExpMsg(6, text);
        }
    } else {
        op.SKonto(konto);
        if (projekt)
            op.SProjekt(&*projekt);
        op.SOP_Nummer(nummer);
        op.SOP_Datum(datum);
        op.SValuta(datum);
        op.fWaehrung_ID = m.fWaehrung_1_ID;
        if (v.KonditionenGegeben) {
            op.fNettotage = v.Nettotage;
            op.fSkontotage_1 = v.Skontotage1;
            op.fSkontotage_2 = v.Skontotage2;
            op.fSkontoprozent_1 = v.Skontoprozent1;
            op.fSkontoprozent_2 = v.Skontoprozent2;
        } else if (!gegeben(v.Zahlungsbedingung)) {
            op.InitFromStammdaten(true);
        }
        if (double(v.Valuta) != 0)
            op.SValuta(v.Valuta);
        zahlungsdatenVomPartner(op, *konto);
        op.fIstAkontoRechnung = akonto;
        op.SSteuerUndEA_Nr(m.LSteuerUndEA_Nr());
        op.GetPB()->SetStatusFilter({5});
        op.GetPB()->Insert();
        const int16_t status = op.GetPB()->status();
        op.GetPB()->SetStatusFilter({});
        // The stored item the search passed by (its number stored cut to the field, say) holds the
        // key: the line goes on that item.
        if (status == 5 && vorhandenerPosten(op, konto->fID, projektNr)) {
            gefunden = true;
            vorhandenenNehmen();
        } else if (status != 0)
            throw Exception(headerText + QStringLiteral(": ") + op.IdText() + QStringLiteral(" konnte nicht angelegt werden!"));
    }
    if (gegeben(v.Zahlungsbedingung)) {
        ZahlungsbedingungAnwenden(op, v.Zahlungsbedingung);
        op.GetPB()->Update();
    }

    // The exchange differences the item has before this movement: what the settlement or the
    // paid state adds to them is said.
    const std::pair<Currency, Currency> kursVorher = v.KursdiffMelden ? kursdifferenzen(op.fID) : std::pair<Currency, Currency> {};
    if (ausgleich && gefunden) {
        AusgleichBuchen(op, m, v.Skonto, v.Toleranz, v.SkontoInland, v.ToleranzInland);
    } else {
        auto r = m.LKonto_Betrag()->CreateCopy();
        r->Multiplikation(m.LOPVorzeichen(), false);
        ErstelleOPBewegungenDirekt(op, &m, r.get(), nullptr, nullptr, nullptr);
        // The instalments cover what the item's invoices come to with this line.
        RatenplanNachfuehren(op, v.Zahlungsbedingung);
    }
    // The item movement of an on-account invoice whose item is not the voucher's own number is
    // settled against the matching items when the import ends (a reversal into a final invoice).
    if (v.Zusammenfuehren && akonto && !v.SplitFortsetzung && konto->LKontoart_Nr() != kaSachkonto
        && op.LOP_Nummer().trimmed() != m.LBelegnummer().trimmed()) {
        TBaseOPBewegung o;
        o.GetPB()->SetStatusFilter({4, 9});
        o.SetKeyRKonto_Bewegung(m.fID);
        o.GetPB()->Get(9);
        if (o.GetPB()->status() == 0 && o.fKontoBew_ID == m.fID)
            v.Zusammenfuehren->push_back(int32_t(o.fID));
    }
    // The paid state follows the open sum. An item of a foreign currency paid in full may keep a
    // home amount from the different rates: that exchange difference is posted first.
    TOPHeader neu;
    if (LiesID(neu, op.fID)) {
        neu.ClearCache();
        const TbetragRec* offen = neu.LSummeOffen();
        TOPBewegung* entstehung = offen && offen->LBetragPrimaer() == Currency() && !offen->CompareAllZero() ? neu.LEntstehung() : nullptr;
        if (entstehung) {
            // The difference's item movement takes the rest off: the open sum turned round.
            const TbetragRec rest(*offen);
            TOPBewegung ursprung;
            entstehung->AssignTo(&ursprung);
            BucheOPKursdiff(nullptr, rest, Currency(-1), &ursprung, true, false);
            neu.ClearCache();
        }
        const bool null = neu.LSummeOffen() && neu.LSummeOffen()->LBetragPrimaer() == Currency();
        if (bool(neu.fBezahlt) != null) {
            neu.fBezahlt = null;
            neu.GetPB()->Update();
        }
    }
    if (v.KursdiffMelden) {
        const std::pair<Currency, Currency> kurs = kursdifferenzen(op.fID);
        if (kurs != kursVorher) {
            const auto text = [](Currency c) { return c.ToString(2).replace(u'.', u','); };
            const QString meldung = QStringLiteral("KursDiff bei OP: ") + text(kurs.first - kursVorher.first) + u' ' + text(kurs.second - kursVorher.second);
            // An import message of the configured run, as its other movement messages are.
            ImpExpMsg(5, meldung);
        }
    }
    return op.fID;
}

namespace {

// Settles item a into the main item b by betrag (a's side of the settlement): only when the
// settlement lists exactly the two of them.
void hineinAusgleichen(TOPHeader& a, TOPHeader& b, const TbetragRec& betrag)
{
    TOPZusammenfuehrung opz;
    opz.SHauptOP(&b);
    opz.SNurDieserOP(&a);
    opz.OPListeErstellen(std::numeric_limits<int>::max(), TDateTime(), nullptr);
    if (opz.OPCount() == 2) {
        TOPBerechnungItem* e = opz.LOPItem(1);
        e->SZahlbetrag(&betrag);
        e->SInZahlungsvorschlag(true);
    }
    opz.ErstelleBuchungen(false, false);
}

} // namespace

void OPBewegungenZusammenfuehren(const std::vector<int32_t>& opBewegungIDs)
{
    RunInOpenOrOwnTransaction([&] {
        for (const int32_t id : opBewegungIDs) {
            TOPBewegung bew;
            if (!LiesID(bew, id))
                continue;
            TOPHeader eigener;
            if (!LiesID(eigener, bew.fOPHeader_ID))
                continue;
            TKontoBewegung kb;
            if (!LiesID(kb, bew.fKontoBew_ID))
                continue;
            const QString projekt = eigener.LProjektnummer();
            TOPHeader gefunden;
            gefunden.GetPB()->SetStatusFilter({4, 9});
            gefunden.SetKeyOP_Konto_offen_nach_Nummer(eigener.fKonto_ID, projekt, eigener.fWaehrung_ID, kb.LBelegnummer(),
                                                      eigener.LOP_Datum(), false);
            gefunden.GetPB()->Curr();
            if (gefunden.GetPB()->status() != 0)
                continue;
            if (gefunden.fID != eigener.fID) {
                const std::unique_ptr<TbetragRec> betrag = bew.LBetragRec()->CreateCopy();
                hineinAusgleichen(eigener, gefunden, *betrag);
            }
            // The oldest unpaid item of the own number (the on-account invoice itself) follows
            // with all that is open of it.
            TOPHeader weiterer;
            weiterer.GetPB()->SetStatusFilter({4, 9});
            weiterer.SetKeyOP_Konto_offen_nach_Nummer(gefunden.fKonto_ID, gefunden.LProjektnummer(), gefunden.fWaehrung_ID,
                                                      eigener.LOP_Nummer(), TDateTime(), false);
            for (weiterer.GetPB()->Get(9); weiterer.GetPB()->status() == 0; weiterer.GetPB()->Next()) {
                if (weiterer.fKonto_ID != gefunden.fKonto_ID || weiterer.LProjektnummer() != gefunden.LProjektnummer()
                    || weiterer.fWaehrung_ID != gefunden.fWaehrung_ID || weiterer.LOP_Nummer() != eigener.LOP_Nummer())
                    break;
                if (bool(weiterer.fBezahlt) || weiterer.fID == gefunden.fID)
                    continue;
                TOPHeader a;
                if (!LiesID(a, weiterer.fID))
                    break;
                a.ClearCache();
                const std::unique_ptr<TbetragRec> offen = a.LSummeOffen()->CreateCopy();
                TOPHeader b;
                if (LiesID(b, gefunden.fID))
                    hineinAusgleichen(a, b, *offen);
                break;
            }
        }
    });
}

} // namespace ImportOP
