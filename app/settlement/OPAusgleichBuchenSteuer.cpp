// The tax postings a payment triggers on a settled item: VAT of an on-account payment, its
// settlement when the on-account payment is used up, and cash-basis VAT that becomes due on
// receipt, each in the voucher chosen for its role with that role's VAT-return period.

#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPAusgleichHilfen.h"
#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include "base/records/SSMkAccPB.h"

#include <cmath>

namespace {

// Names the tax types where the payment is treated as a net amount: the tax is added on top and
// posted twice, once under this type and once under its opposite from opsbGegenArt. A new type has
// to be entered in both switches.
bool opsbEmpfaengerSteuer(TSteuerkontoart art)
{
    switch (art) {
    case svErwerb:
    case svLeistung:
    case svBauleistung:
    case svSchrott:
    case svGasElektrizitaet:
    case svSicherungseigentum:
        return true;
    default:
        return false;
    }
}

TSteuerkontoart opsbGegenArt(TSteuerkontoart art)
{
    switch (art) {
    case svErwerb:
        return suErwerb;
    case svBauleistung:
        return suBauleistung;
    case svSchrott:
        return suSchrott;
    case svGasElektrizitaet:
        return suGasElektrizitaet;
    case svSicherungseigentum:
        return suSicherungseigentum;
    // Covers svLeistung and also every type not listed. The result therefore makes sense only for
    // types that opsbEmpfaengerSteuer accepts, which is when the caller asks for it.
    default:
        return suLeistung;
    }
}

// The side is not set here; it follows from the position in which the caller passes the movement
// to DoAdd.
std::unique_ptr<TBaseKontoBewegung> opsbNeu(int32_t kontoID, int32_t waehrungID)
{
    auto m = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
    m->Init();
    m->fKonto_ID = kontoID;
    m->fWaehrung_1_ID = waehrungID;
    m->SWaehrung_Auto_Nr(aeNicht);
    m->SBetragstyp_Nr(btMwst);
    return m;
}

void opsbBetraege(TBaseKontoBewegung& m, const TbetragRec& netto, const TbetragRec& steuer)
{
    netto.SaveToRecord(m, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
    steuer.SaveToRecord(m, QStringLiteral("Waehrung"), QStringLiteral("Mwst_KB"));
}

Currency opsbAbs(Currency c) { return c < Currency() ? -c : c; }

// A new line of a voucher for a tax posting, copied from a model line when there is one.
void opsbZeile(TJournalZeile& zeile, TJournalHeader& kopf, int32_t vorbildZeileID, const QString& text, Currency prozent,
    int32_t sort)
{
    TBaseJournalZeile vorbild;
    // A model line that is missing or cannot be read is no error: the line then starts from
    // initial values.
    if (vorbildZeileID != 0 && OPLiesID(vorbild, vorbildZeileID))
        vorbild.AssignTo(&zeile);
    else
        zeile.Init();
    // Has to follow the copy, which may bring the model's ID with it. Zero makes this a line of
    // its own instead of the model itself.
    zeile.fID = 0;
    zeile.SJournal_Header(&kopf);
    zeile.SJournalart_Nr(jaFibu);
    zeile.SBuchungstext(text);
    zeile.fMwst_Prozent = prozent;
    // Determined anew for each line, unlike in the discount posting. A second tax line gets its
    // own number because the first has already been added to the voucher.
    zeile.finSplitt_Nummer = int16_t(kopf.LastInSplitNr() + 1);
    zeile.fhauptZeileSort = sort;
    zeile.SUST_Entrichtdatum(kopf.LBelegdatum());
}

} // namespace

namespace {

// The sort number of a tax line: the payment's line in the payment's voucher, else a new one.
int32_t opsbSort(TOPZusammenfuehrung* opz, TJournalHeader& kopf)
{
    TKontoBewegung* z = opz ? opz->LZahlungsKB() : nullptr;
    TBaseJournalZeile zz;
    // Sort numbers belong to a voucher, so the payment's number is of use only if the payment
    // stands in this very voucher.
    if (z && z->fJouHead_ID == kopf.fID && OPLiesID(zz, z->fJouZeile_ID))
        return zz.fhauptZeileSort;
    return kopf.LastHauptZeileSort() + 1;
}

} // namespace

// Posts the VAT contained in an on-account payment against the interim tax account of the tax
// office. Payment, amount and collective account must be there, and the interim account is checked
// before the first line is written.
void TOPBerechnungItem::ErstelleAkontoSteuerBuchung()
{
    TOPZusammenfuehrung* opz = FOPZusammenfuehrung;
    TOPHeader* oph = LOPHeader();
    TKontoBewegung* zahlungsKB = opz ? opz->LZahlungsKB() : nullptr;
    if (!oph || !zahlungsKB || !fAkontoMwstSammelkonto || !fZahlbetrag)
        throw Exception(QStringLiteral("Die Akontozahlung hat kein Mehrwertsteuer-Sammelkonto."));
    TOPBerechnungJHItem* jh = LSelectedJHAkontoZahlung();
    if (!jh)
        throw Exception(QStringLiteral("Für die Steuer der Akontozahlung ist kein Beleg ausgewählt."));
    TJournalHeader kopf;
    belegFuerRolle(*jh, QStringLiteral("OP-Zus. Akonto"), kopf);
    const int32_t periode = jh->MwstPeriodeFuerBuchung(2);
    TBaseKonto eigen;
    const bool vendor = OPLiesID(eigen, oph->fKonto_ID) && eigen.LKontoart_Nr() == kaLieferantenkonto;
    // Without a return detail the type defaults to svVorsteuer, which is not a receiver tax, so
    // the tax is taken out of the payment and posted once.
    const TSteuerkontoart art = fAkontoUVADetail ? fAkontoUVADetail->LSteuer_Art_Nr() : svVorsteuer;
    const bool empfaenger = opsbEmpfaengerSteuer(art);
    const double r = FAkontoMwstProzent.ToDouble();
    TbetragRec betrag(*fZahlbetrag);
    betrag.Multiplikation(-double(zahlungsKB->LOPVorzeichen()), false);
    TbetragRec steuer(betrag), netto(betrag);
    // For 120 at 20 percent a receiver tax gives 24 on a net of 120, while an ordinary tax gives
    // 20 on a net of 100.
    if (empfaenger) {
        steuer.Multiplikation(r / 100.0, true);
    } else {
        steuer.Multiplikation(r / (100.0 + r), true);
        netto.Subtraktion(&steuer);
    }
    const int32_t hausf = OPHausfinanzamtVon(fAkontoMwstSammelkonto->fNation_ID);
    THausfinanzamt hf;
    if (!OPLiesID(hf, hausf))
        throw EValidationViolation(QStringLiteral("Steuerzwischenkonto im Hausfinanzamt fehlt!"));
    // Supplier accounts use the interim account for input tax, all others the one for output tax.
    const int32_t zwischen = OPKontoVonSach(vendor ? hf.fVST_Zwischenkonto_ID : hf.fUST_Zwischenkonto_ID);
    if (zwischen == 0)
        throw EValidationViolation(QStringLiteral("Steuerzwischenkonto im Hausfinanzamt fehlt!"));

    // The second round exists only for receiver taxes. It posts the same amounts with the sides
    // swapped, so the two postings cancel out on the interim account.
    for (int buchung = 0; buchung < (empfaenger ? 2 : 1); ++buchung) {
        TBaseMwstSammelkonto sammel;
        fAkontoMwstSammelkonto->AssignTo(&sammel);
        if (buchung == 1) {
            bool gefunden = false;
            TBaseMwstSammelkonto s;
            s.GetPB()->SetStatusFilter({4, 9});
            // The opposite collective account must agree in nation and VAT area and carry the
            // opposite type. One more Next runs after a hit, which does no harm because the record
            // has been copied by then.
            for (s.GetPB()->First(); s.GetPB()->status() == 0 && !gefunden; s.GetPB()->Next())
                if (s.fNation_ID == sammel.fNation_ID && s.fMwst_Bereich_ID == sammel.fMwst_Bereich_ID
                    && s.LSteuer_Art_Nr() == opsbGegenArt(art)) {
                    s.AssignTo(&sammel);
                    gefunden = true;
                }
            if (!gefunden)
                throw Exception(QStringLiteral("Sammelkonto(2) fehlt!"));
        }
        auto st = opsbNeu(OPKontoVonSach(sammel.fSachkonto_ID), betrag.LWaehrungPrimaer() ? betrag.LWaehrungPrimaer()->ID : 0);
        st->fMwst_Hausf_ID = hausf;
        st->SMwst_Art_Nr(buchung == 0 ? sammel.LMwst_Art_Nr() : maUmsatzsteuer);
        st->fMwst_Bereich_ID = sammel.fMwst_Bereich_ID;
        // The return detail chosen for the payment belongs to the first posting; the opposite
        // posting uses the detail of its own collective account.
        st->fUVA_Detail_ID = buchung == 0 && fAkontoUVADetail ? int32_t(fAkontoUVADetail->fID) : int32_t(sammel.fUVA_Detail_ID);
        st->fMwst_Prozent = FAkontoMwstProzent;
        st->fMwst_Periode = periode;
        // Ties the tax to the item. ErstelleAkontoAusgleichBuchung later tells the two sides of
        // such a posting apart by this field.
        st->fAkonto_OP_Header_ID = oph->fID;
        st->fUVA_Konto_ID = zwischen;
        opsbBetraege(*st, netto, steuer);
        auto gegen = opsbNeu(zwischen, st->fWaehrung_1_ID);
        gegen->SBetragstyp_Nr(btMwst);
        opsbBetraege(*gegen, netto, steuer);
        TJournalZeile zeile;
        opsbZeile(zeile, kopf, zahlungsKB->fJouZeile_ID, QStringLiteral("autom. Steuer für Akontozahlung"),
            FAkontoMwstProzent, opsbSort(opz, kopf));
        // In the first round the tax stands on the payment's side: a payment on debit gives tax on
        // debit. In the second round the comparison turns this round.
        const bool steuerSoll = bool(zahlungsKB->fSollbuchung) == (buchung == 0);
        if (steuerSoll)
            zeile.DoAdd(st.get(), gegen.get(), true);
        else
            zeile.DoAdd(gegen.get(), st.get(), true);
    }
    if (jh->LUVA() && jh->LUVA()->fGedruckt)
        jh->MarkiereUVABerichtigung(2);
}

// Takes back the tax of an on-account payment as it is used up. The tax lines come from this item
// if it is the on-account payment itself or there is no main item, otherwise from the main item.
void TOPBerechnungItem::ErstelleAkontoAusgleichBuchung()
{
    TOPZusammenfuehrung* opz = FOPZusammenfuehrung;
    TOPBerechnungItem* haupt = opz ? opz->LHauptOPItem() : nullptr;
    const bool eigeneZeilen = FistAkontoZahlung || !haupt;
    TOPBerechnungItem& quelle = eigeneZeilen ? *this : *haupt;
    if (quelle.fAkontoZeilen.empty())
        return;
    TOPBerechnungJHItem* jh = LSelectedJHAkonto();
    if (!jh)
        throw Exception(QStringLiteral("Für den Steuerausgleich der Akontozahlung ist kein Beleg ausgewählt."));
    auto summeT = [](TOPBerechnungItem& i) {
        TbetragRec t(*i.FSummeOffen);
        // For an on-account invoice the open sum is not the right base; invoices, payments and
        // reductions are added up instead.
        if (i.LOPHeader() && i.LOPHeader()->fIstAkontoRechnung) {
            t.Assign(*i.FSummeRechnungen);
            t.Addition(i.FSummeZahlungen.get());
            t.Addition(i.FSummeNachlaesse.get());
        }
        return t.LBetragPrimaer();
    };
    double faktor = 0;
    if (eigeneZeilen) {
        const Currency t = summeT(*this);
        Currency zs = fZahlbetrag ? fZahlbetrag->LBetragPrimaer() : Currency();
        if (fSkontoBetrag)
            zs += fSkontoBetrag->LBetragPrimaer();
        // With a total of 120 and 60 settled the factor is -0.5, so half of the tax is taken back.
        // In the other branch the payment is divided by the main item's total without turning the
        // sign. A total of zero gives factor 0.
        faktor = t == Currency() ? 0.0 : -zs.ToDouble() / t.ToDouble();
    } else {
        const Currency t = summeT(*haupt);
        faktor = t == Currency() ? 0.0 : (fZahlbetrag ? fZahlbetrag->LBetragPrimaer().ToDouble() : 0.0) / t.ToDouble();
    }
    // No more than the whole tax can be taken back, even if the settlement exceeds the total.
    if (faktor < -1.0)
        faktor = -1.0;
    TJournalHeader kopf;
    belegFuerRolle(*jh, QStringLiteral("OP-Zus. Akonto ausgl."), kopf);
    const int32_t periode = jh->MwstPeriodeFuerBuchung(3);
    for (const auto& z : quelle.fAkontoZeilen) {
        TbetragRec basis(*z->LBasisBetrag()), steuer(*z->LBetrag());
        basis.Multiplikation(faktor, true);
        steuer.Multiplikation(faktor, true);
        if (!eigeneZeilen && quelle.fRestBasisbetrag && quelle.fRestMwstBetrag) {
            const Currency rest = quelle.fRestBasisbetrag->LBetragPrimaer() + quelle.fRestMwstBetrag->LBetragPrimaer();
            const Currency n = rest + basis.LBetragPrimaer() + steuer.LBetragPrimaer();
            // Takes the exact remainder if less than 0.05 would be left or the share would go past
            // zero. With 120.00 remaining and a share of -119.97 only 0.03 is left, so -120.00 is
            // posted; with 50 remaining, a share of -60 becomes -50.
            if (opsbAbs(n) < Currency::FromString(QStringLiteral("0.05")) || ((n <= Currency()) != (rest <= Currency()))) {
                basis.Assign(*quelle.fRestBasisbetrag);
                basis.Multiplikation(-1.0, false);
                steuer.Assign(*quelle.fRestMwstBetrag);
                steuer.Multiplikation(-1.0, false);
            }
            // The remainders belong to the main item and shrink with each posting, so further
            // items settled against it continue from what is left.
            quelle.fRestBasisbetrag->Addition(&basis);
            quelle.fRestMwstBetrag->Addition(&steuer);
        }
        TKontoBewegung* soll = z->LSollKB();
        TKontoBewegung* haben = z->LHabenKB();
        // The side with a return detail supplies the tax data, the credit side being asked first.
        // The new movement on that side gets this data; the percentage goes to both.
        TKontoBewegung* mitDaten = haben->fUVA_Detail_ID != 0 ? haben : soll;
        auto s = opsbNeu(soll->fKonto_ID, soll->fWaehrung_1_ID);
        auto h = opsbNeu(haben->fKonto_ID, haben->fWaehrung_1_ID);
        opsbBetraege(*s, basis, steuer);
        opsbBetraege(*h, basis, steuer);
        TBaseKontoBewegung* gleich = mitDaten == haben ? h.get() : s.get();
        TBaseKontoBewegung* andere = mitDaten == haben ? s.get() : h.get();
        gleich->fUVA_Konto_ID = mitDaten->fUVA_Konto_ID;
        gleich->fUVA_Detail_ID = mitDaten->fUVA_Detail_ID;
        gleich->fMwst_Bereich_ID = mitDaten->fMwst_Bereich_ID;
        gleich->SMwst_Art_Nr(mitDaten->LMwst_Art_Nr());
        gleich->fMwst_Hausf_ID = mitDaten->fMwst_Hausf_ID;
        gleich->fMwst_Periode = periode;
        s->fMwst_Prozent = h->fMwst_Prozent = mitDaten->fMwst_Prozent;
        // Picks the side that does not carry the on-account item, which is the interim account's
        // movement in postings made by ErstelleAkontoSteuerBuchung. The link is stored on the new
        // movement without return data.
        TKontoBewegung* akontoKB = soll->fAkonto_OP_Header_ID != 0 ? haben : soll;
        andere->fAkonto_KtoB_ID = akontoKB->fID;
        andere->fAkonto_OP_Header_ID = soll->fAkonto_OP_Header_ID != 0 ? soll->fAkonto_OP_Header_ID : haben->fAkonto_OP_Header_ID;
        TJournalZeile zeile;
        opsbZeile(zeile, kopf, soll->fJouZeile_ID, QStringLiteral("autom. Steuerausgleich für Akontozahlung"),
            Currency(mitDaten->fMwst_Prozent), opsbSort(opz, kopf));
        // Accounts stay on the same sides as in the earlier posting; it is the negative factor
        // that takes the amounts back.
        zeile.DoAdd(s.get(), h.get(), true);
    }
    if (jh->LUVA() && jh->LUVA()->fGedruckt)
        jh->MarkiereUVABerichtigung(3);
}

// Moves tax that becomes due on receipt. Own lines are posted in proportion to the settlement,
// while the lines of another main item are reversed in full.
void TOPBerechnungItem::ErstelleVereinnahmtBuchung()
{
    TOPZusammenfuehrung* opz = FOPZusammenfuehrung;
    TOPBerechnungItem* haupt = opz ? opz->LHauptOPItem() : nullptr;
    const bool eigeneZeilen = FistVereinnahmt || !haupt || haupt == this;
    TOPBerechnungItem& quelle = eigeneZeilen ? *this : *haupt;
    if (quelle.fVereinnahmtZeilenListe.empty())
        return;
    TOPBerechnungJHItem* jh = LSelectedJHVereinnahmt();
    if (!jh)
        throw Exception(QStringLiteral("Für die vereinnahmte Steuer ist kein Beleg ausgewählt."));
    TOPHeader* oph = LOPHeader();
    double faktor = 0;
    if (eigeneZeilen) {
        TbetragRec t(*FSummeOffen);
        // On-account invoices and items with an instalment setup are measured against invoices,
        // payments and reductions together, since the open sum alone does not show their full
        // amount.
        if (oph && (oph->fIstAkontoRechnung || FHatRatenKonfig)) {
            t.Assign(*FSummeRechnungen);
            t.Addition(FSummeZahlungen.get());
            t.Addition(FSummeNachlaesse.get());
        }
        Currency zs = fZahlbetrag ? fZahlbetrag->LBetragPrimaer() : Currency();
        if (fSkontoBetrag)
            zs += fSkontoBetrag->LBetragPrimaer();
        // Without a total no share can be calculated. In correction mode the full tax is taken
        // back, otherwise the factor stays 0.
        if (t.LBetragPrimaer() == Currency())
            faktor = FVereinnahmtKorrMode ? -1.0 : 0.0;
        else
            faktor = -zs.ToDouble() / t.LBetragPrimaer().ToDouble();
    }
    TJournalHeader kopf;
    belegFuerRolle(*jh, QStringLiteral("OP-Zus. Vereinn."), kopf);
    const int32_t periode = jh->MwstPeriodeFuerBuchung(4);
    const bool akontoRechnung = oph && oph->fIstAkontoRechnung;
    QString text = akontoRechnung ? QStringLiteral("autom. Steuer (Akontozahlung)") : QStringLiteral("autom. Steuer nach verreinn. Entgelt");
    // The item is named in the text only if its number differs from the voucher's, where it would
    // merely be repeated.
    if (oph && kopf.LBelegnummer() != oph->LOP_Nummer()) {
        TBaseBelegart ba;
        if (OPLiesID(ba, oph->fBelegart_ID))
            text += QStringLiteral(" ") + ba.LBezeichnung();
        text += QStringLiteral(" ") + oph->LOP_Nummer() + QStringLiteral(" ")
            + oph->LOP_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy"));
    }
    const size_t n = quelle.fVereinnahmtZeilenListe.size();
    for (size_t i = 0; i < n; ++i) {
        const TOPBerechnungVereinnahmtZeile& z = *quelle.fVereinnahmtZeilenListe[i];
        TbetragRec basis(*z.LBasisBetrag()), steuer(*z.LBetrag());
        TKontoBewegung* soll = z.LSollKB();
        TKontoBewegung* haben = z.LHabenKB();
        if (eigeneZeilen) {
            basis.Multiplikation(faktor, true);
            steuer.Multiplikation(faktor, true);
            if (i + 1 == n && fRestBasisbetragVereinnahmt && fRestMwstBetragVereinnahmt) {
                // The last posting takes the remaining tax when the share misses it by cents.
                TbetragRec gesamt(*FSummeOffen);
                gesamt.SetZero();
                gesamt.SetInternBetragF(FGesamtOPBetrag);
                gesamt.SetInternBetragPri(FGesamtOPBetrag);
                gesamt.SetInternBetragEuro(FGesamtOPBetrag);
                const Currency g = gesamt.LBetragPrimaer();
                const Currency b = basis.LBetragPrimaer(), s = steuer.LBetragPrimaer();
                // Compares the share with the item's total, the sign depending on the tax type.
                // For input tax with total 120, a base of -100 and tax of -20 give 100 - 120 + 20
                // = 0; for output tax with total -120 they give -100 + 120 - 20 = 0. Both count as
                // complete.
                const Currency rest = haben->LMwst_Art_Nr() == maUmsatzsteuer ? b - g + s : -b - g - s;
                // Besides a difference under 0.05, going beyond the total also leads to the
                // remainder. A share of -130 against an input tax total of 120 gives 10, which is
                // positive like the total, whereas -60 gives -60 and the share stays as
                // calculated.
                if (opsbAbs(rest) < Currency::FromString(QStringLiteral("0.05")) || (rest > Currency() && g > Currency())
                    || (rest < Currency() && g <= Currency())) {
                    basis.Assign(*fRestBasisbetragVereinnahmt);
                    basis.Multiplikation(-1.0, false);
                    steuer.Assign(*fRestMwstBetragVereinnahmt);
                    steuer.Multiplikation(-1.0, false);
                }
            }
            // Kept up to date after every line, since the last line relies on what the earlier
            // ones have left.
            if (fRestBasisbetragVereinnahmt)
                fRestBasisbetragVereinnahmt->Addition(&basis);
            if (fRestMwstBetragVereinnahmt)
                fRestMwstBetragVereinnahmt->Addition(&steuer);
        } else {
            basis.Multiplikation(-1.0, false);
            steuer.Multiplikation(-1.0, false);
        }
        // Lines where both base and tax are zero are not written, for example when the factor is
        // 0.
        if (basis.CompareAllZero() && steuer.CompareAllZero())
            continue;
        auto s = opsbNeu(soll->fKonto_ID, soll->fWaehrung_1_ID);
        s->fKU_UID_Lieferart_ID = soll->fKU_UID_Lieferart_ID;
        s->fLI_UID_Lieferart_ID = soll->fLI_UID_Lieferart_ID;
        s->SUIDNR(soll->LUIDNR());
        s->fMwst_Hausf_ID = soll->fMwst_Hausf_ID;
        s->fMwst_Nation_ID = soll->fMwst_Nation_ID;
        s->fUID_Periode = 0;
        s->fMwst_Periode = periode;
        opsbBetraege(*s, basis, steuer);
        // The credit side starts as a copy of the finished debit side and so inherits amounts,
        // currency, UID number and VAT period. Its own account and tax data must be set
        // afterwards.
        auto h = JournalBewegungKopie(*s);
        h->fKonto_ID = haben->fKonto_ID;
        h->fUVA_Konto_ID = haben->fUVA_Konto_ID;
        h->fMwst_Hausf_ID = haben->fMwst_Hausf_ID;
        h->SMwst_Art_Nr(haben->LMwst_Art_Nr());
        h->fMwst_Prozent = haben->fMwst_Prozent;
        h->fUVA_Detail_ID = haben->fUVA_Detail_ID;
        h->fMwst_Bereich_ID = haben->fMwst_Bereich_ID;
        h->fKU_UID_Lieferart_ID = haben->fKU_UID_Lieferart_ID;
        h->fLI_UID_Lieferart_ID = haben->fLI_UID_Lieferart_ID;
        // Comes after the copy and applies to the debit side alone; the credit side has its own
        // value from the model.
        s->fUVA_Konto_ID = 0;
        // Each new movement whose model is flagged keeps the flag and refers to that model and to
        // the settled item. The two sides are judged separately.
        for (auto [neu, alt] : {std::pair<TBaseKontoBewegung*, TKontoBewegung*> {s.get(), soll}, {h.get(), haben}})
            if (alt->fVereinnahmt_Umb) {
                neu->fVereinnahmt_Umb = true;
                neu->fVereinnahmt_KtoB_ID = alt->fID;
                neu->fVereinnahmt_OPH_ID = oph ? int32_t(oph->fID) : 0;
            }
        TJournalZeile zeile;
        opsbZeile(zeile, kopf, soll->fJouZeile_ID, text, z.LProzent(), opsbSort(opz, kopf));
        zeile.DoAdd(s.get(), h.get(), true);
    }
    if (jh->LUVA() && jh->LUVA()->fGedruckt)
        jh->MarkiereUVABerichtigung(4);
}
