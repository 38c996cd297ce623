/*
 * Turns the fields of an import record into open items, cost movements or an instalment plan. For
 * a journal line the posted movement arrives with the line's raw fields: the open-item path packs
 * them into a template for ImportOP, the cost path hands cost codes or matching cost lines to
 * ImportKore and then has the result checked. The other two entry points take bare field lists and
 * no account movement. The run object is shared state: it supplies cost lines and switches, takes
 * messages and gathers item movements for later settlement. Exceptions are not caught here.
 */
#include "app/bookingimport/ImportNebenbuchungen.h"

#include "app/bookingimport/BuchungsImportLauf.h"
#include "app/bookingimport/ImportKore.h"
#include "app/bookingimport/ImportOP.h"
#include "app/bookingimport/KoreImportZeile.h"
#include "app/bookingimport/RatenImportZeile.h"
#include "app/kore/KoreBuchung.h"
#include "app/bookingimport/VtlBewImpLine.h"

#include "datamodel/posting/RatenMgrRec.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"

#include "base/utils/Rtl.h"

namespace {

// The voucher as messages name it.
QString belegText(const TVtlBewImpLine& d)
{
    return QStringLiteral("Beleg ") + d.Wert(TVtlBewImpLine::Belegnummer).trimmed() + QStringLiteral(" vom ")
        + d.Wert(TVtlBewImpLine::Belegdatum).trimmed();
}

bool eingabeGegeben(const QString& v) { return !v.trimmed().isEmpty(); }

// Reads a field as a number of days: empty gives 0, "30" gives 30, while "-1", "10000" or "12,5"
// raise with the field's name. The upper limit keeps the value inside int16_t.
int16_t tage(const TVtlBewImpLine& d, TVtlBewImpLine::Feld f)
{
    const QString t = d.Wert(f).trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 0 || n > 9999)
        throw EConvertError(TVtlBewImpLine::FeldName(f) + QStringLiteral(": '") + t + QStringLiteral("' ist keine gültige Anzahl Tage"));
    return int16_t(n);
}

} // namespace

void OPAusImportZeileAnlegen(TJournalZeile&, TKontoBewegung& bewegung, const TVtlBewImpLine& daten, TBuchungsImportLauf& lauf)
{
    using F = TVtlBewImpLine;
    ImportOP::TOPImportVorlage v;
    v.OPNummer = daten.Wert(F::Rechnungsnummer).trimmed();
    const TVtlBewImpLine::TProjektAngabe& projekt = daten.ProjektFuer(bewegung.fSollbuchung);
    v.Projektnummer = projekt.Nummer;
    v.Projektbezeichnung = projekt.Bezeichnung;
    TDateTime datum;
    // Without an invoice date both side dates stay untouched; OffenenPostenBuchen takes a zero
    // date as not given and uses the movement's voucher date.
    if (daten.Datum(F::Rechnungsdatum, datum))
        v.SollOPDatum = v.HabenOPDatum = datum;
    TDateTime valuta;
    if (daten.Datum(F::Valuta, valuta))
        v.Valuta = valuta;
    v.Zahlungsbedingung = daten.Wert(F::Zahlungsbedingung).trimmed();
    // One filled field is enough to make the line's own terms replace those of the master data.
    // With just "30" net days given, the empty discount days go into a new item as 0; a typed "0"
    // counts as given too.
    for (F::Feld f : {F::Nettotage, F::Skontotage_1, F::Skontotage_2, F::Skontoprozent_1, F::Skontoprozent_2})
        v.KonditionenGegeben = v.KonditionenGegeben || eingabeGegeben(daten.Wert(f));
    v.Nettotage = tage(daten, F::Nettotage);
    v.Skontotage1 = tage(daten, F::Skontotage_1);
    v.Skontotage2 = tage(daten, F::Skontotage_2);
    v.Skontoprozent1 = daten.Betrag(F::Skontoprozent_1);
    v.Skontoprozent2 = daten.Betrag(F::Skontoprozent_2);
    v.Skonto = daten.Betrag(F::Skonto);
    v.Toleranz = daten.Betrag(F::Skontotoleranz);
    // Not given and zero differ here: for a foreign-currency item a missing home tolerance sets no
    // limit on the home rest, while a given 0 lets the tolerance apply only if no home rest
    // remains.
    if (!daten.Wert(F::Skonto_Inland).trimmed().isEmpty())
        v.SkontoInland = daten.Betrag(F::Skonto_Inland);
    if (!daten.Wert(F::Skontotoleranz_Inland).trimmed().isEmpty())
        v.ToleranzInland = daten.Betrag(F::Skontotoleranz_Inland);
    v.OhneOPWarnung = lauf.OhneOPWarnung;
    v.KursdiffMelden = lauf.OPKursdiffMelden;
    // Lets a line without an invoice date find an older unpaid item of the same number, unless the
    // document type is one that makes new items.
    v.RueckwaertsOhneDatum = true;
    // The template borrows the run's list, so the item movement IDs added during posting are still
    // there when the import ends.
    v.Zusammenfuehren = &lauf.ImportOPBewegungen;
    ImportOP::OffenenPostenBuchen(bewegung, v, belegText(daten), [&](int stufe, const QString& text) { lauf.Melden(stufe, text); });
}

void KoreAusImportZeileBuchen(TJournalZeile&, TKontoBewegung& bewegung, const TVtlBewImpLine& daten, TBuchungsImportLauf& lauf)
{
    using F = TVtlBewImpLine;
    auto melden = [&](int stufe, const QString& text) { lauf.Melden(stufe, text); };
    const bool mitZeilen = daten.Wert(F::Kore_Zeilen).trimmed().compare(QLatin1String("J"), Qt::CaseInsensitive) == 0;
    if (!mitZeilen) {
        ImportKore::KoreAusCodes(bewegung, daten.Wert(F::Kostenstelle), daten.Wert(F::Kostentraeger), false);
        ImportKore::PruefeKoreBewegungen(bewegung, belegText(daten), melden);
        return;
    }
    // The cost lines that follow the J line, those of this movement's side: they replace what the
    // posting made of the account's distribution, the last taking the exact rest.
    std::vector<const QStringList*> eigene;
    for (const QStringList& k : lauf.KoreZeilen) {
        // An empty side fits both movements. Otherwise "S" belongs to the debit movement and any
        // other text to the credit one, so "H" is passed over on a debit movement. The vector
        // holds pointers into the run's list, which must not change while they are used.
        const QString seite = KoreImportZeile::Wert(k, KoreImportZeile::Seite).trimmed().toUpper();
        if (seite.isEmpty() || (seite == QLatin1String("S")) == bool(bewegung.fSollbuchung))
            eigene.push_back(&k);
    }
    if (eigene.empty()) {
        // A G/L side without cost accounting (the bank opposite an expense) takes no cost lines.
        TKonto konto;
        konto.GetPB()->SetStatusFilter({4, 9});
        konto.SetKeyKonto_ID(bewegung.fKonto_ID);
        konto.GetPB()->Curr();
        // Only a G/L account that was read and has no cost accounting leaves quietly; a failed
        // read ends in the exception below, as does an account that expects cost lines.
        if (konto.GetPB()->status() == 0 && konto.LSachkonto() && konto.LSachkonto()->LKostenrechnung_Nr() == kkOhne)
            return;
        throw Exception(QStringLiteral("Keine Koredaten verfügbar!"));
    }
    // Clearing comes after the test for own lines and before the first posting: left in place, the
    // distribution's movements would count on top of the cost lines in the final check.
    Kore::KoreBewegungenLoeschen(bewegung);
    // The running sum outlives this call, so a sum left from the previous movement would distort
    // the rest given to the last line here.
    ImportKore::RestBetragNeu();
    // A line whose VAT comes out of its gross amount ("-1") may carry that gross amount on its cost
    // lines too: a cost line of the movement's gross amount stands for its net amount.
    const QString prozent = daten.Wert(F::Mwst_Prozent).trimmed();
    // An empty rate counts as "out of gross" only if the client settings are loaded and say so.
    const bool ausBrutto = prozent == QLatin1String("-1") || prozent == QLatin1String("@E_")
                           || (prozent.isEmpty() && MandantDivEinstellung2 && MandantDivEinstellung2->LMwstBerechnenWennProzentLeerBeiImport());
    const auto betrag = [](Currency c) { return c < Currency() ? -c : c; };
    // Compared without sign, so that neither the movement's side nor a negative cost line prevents
    // a match.
    const Currency brutto = betrag(Currency(bewegung.fNetto_KB) + Currency(bewegung.fMwst_KB));
    for (const QStringList* k : eigene) {
        TKoreBewegung q;
        KoreImportZeile::Vorlage(*k, &bewegung, q);
        // Only an exact match is replaced: with net 100.00 and VAT 20.00 a cost line of 120.00
        // becomes 100.00 and one of -120.00 becomes -100.00, but a part of 60.00 stays 60.00.
        if (ausBrutto && !bool(bewegung.fMitGegenUVADetail) && Currency(bewegung.fMwst_KB) != Currency()
            && betrag(Currency(q.fBetrag)) == brutto) {
            // The sign must be read before fBetrag is overwritten; the three amounts are replaced
            // together so that they stay in step.
            const int64_t vz = Currency(q.fBetrag) < Currency() ? -1 : 1;
            q.fBetrag = betrag(Currency(bewegung.fNetto_KB)) * vz;
            q.fBetrag_Euro = betrag(Currency(bewegung.fNetto_KB_Euro)) * vz;
            q.fBetrag_Fremd = betrag(Currency(bewegung.fNetto_KB_Fremd)) * vz;
        } else if (!ausBrutto && lauf.KoreBruttoAufNetto && !bool(bewegung.fMitGegenUVADetail)) {
            // A rate given on an untaxed line: a cost line of the amount net of 20 % or 10 %
            // (within 0.10) stands for the movement's whole amount.
            const Currency kosten = betrag(Currency(q.fBetrag)), zehntel = Currency::FromRaw(Currency::Scale / 10);
            bool passt = false;
            // The factors are tenths, 1.2 and 1.1. For a movement of 120.00, cost lines of 100.00
            // (120.00) and 109.05 (119.955) fit, while 120.00 gives 144.00 and 132.00 and is left
            // alone.
            for (int64_t zehnfach : {12, 11})
                passt = passt || betrag(kosten * Currency::FromRaw(Currency::Scale * zehnfach / 10) - brutto) <= zehntel;
            if (passt) {
                const int64_t vz = Currency(q.fBetrag) < Currency() ? -1 : 1;
                q.fBetrag = brutto * vz;
                q.fBetrag_Euro = betrag(Currency(bewegung.fNetto_KB_Euro) + Currency(bewegung.fMwst_KB_Euro)) * vz;
                q.fBetrag_Fremd = betrag(Currency(bewegung.fNetto_KB_Fremd) + Currency(bewegung.fMwst_KB_Fremd)) * vz;
            }
        }
        ImportKore::TKoreImportZeile z;
        z.Bewegung = &q;
        z.KontoBewegung = &bewegung;
        z.IstFuerSoll = bewegung.fSollbuchung;
        z.AusKoreZeilenImport = true;
        z.KoartTypKurz = KoreImportZeile::Wert(*k, KoreImportZeile::KoartTyp);
        z.HeaderText = belegText(daten);
        ImportKore::BucheKoreZeile(z, melden);
    }
    // Checked once after the loop, because the sum of the cost movements is complete only then.
    ImportKore::PruefeKoreBewegungen(bewegung, belegText(daten), melden);
}

// Puts an instalment plan on an item that is already stored; a missing item raises and none is
// created in its place.
void RatenOPAnlegen(const QStringList& felder, TBuchungsImportLauf&)
{
    using namespace RatenImportZeile;
    const QString ktonr = Wert(felder, Konto).trimmed();
    const QString nummer = Wert(felder, OP_Nummer).trimmed();
    if (ktonr.isEmpty())
        throw EValidationViolation(QStringLiteral("Ratenzeile ohne Konto"));
    if (nummer.isEmpty())
        throw EValidationViolation(QStringLiteral("Ratenzeile ohne OP-Nummer"));
    TKonto* k = KontoWoPB(ktonr);
    if (!k)
        throw EValidationViolation(QStringLiteral("Konto %1 nicht gefunden").arg(ktonr));
    // G/L accounts are refused even when they keep open items.
    if (k->LKontoart_Nr() == kaSachkonto || !k->LmitOP())
        throw EValidationViolation(QStringLiteral("Konto %1 führt keine offenen Posten").arg(ktonr));
    const int32_t kontoID = k->fID;
    TDateTime datum;
    const bool mitDatum = OPDatum(felder, datum);
    TOPHeader op;
    // With a date only an item of that very day fits; without one the search runs backwards and
    // takes the latest unpaid item of the number. OPSuchen passes an empty project number, so
    // items of a project are not found.
    if (!ImportOP::OPSuchen(op, kontoID, nummer, datum, false, !mitDatum))
        throw EValidationViolation(QStringLiteral("Offener Posten %1%2 auf Konto %3 nicht gefunden")
                                       .arg(nummer, mitDatum ? QStringLiteral(" vom ") + Wert(felder, OP_Datum).trimmed() : QString(), ktonr));
    TRatenMgrRec plan;
    Plan(felder, op, plan);
    // A single instalment has none before it to check, and the index Count() - 2 below needs at
    // least two entries.
    if (plan.RatenManuell && plan.RatenListe.Count() > 1) {
        // The last instalment takes the rest; instalments before it that reach the item leave none.
        op.ClearCache();
        const Currency summe = TRatenMgrRecOP::RechnungsSummeFuerRate(op);
        const Currency davor = plan.RatenListe.SummeBis(plan.RatenListe.GetItem(plan.RatenListe.Count() - 2));
        // For an item of 1000.00, earlier instalments of 600.00 leave 400.00 for the last, while
        // 1000.00 or more raises. Credit items mirror this below zero, and an item summing to zero
        // takes no such plan.
        if ((summe > Currency() && davor >= summe) || (summe < Currency() && davor <= summe) || summe == Currency())
            throw EValidationViolation(QStringLiteral("Die Raten vor der letzten (%1) erreichen den Betrag des offenen Postens %2 (%3)")
                                           .arg(davor.ToString(2), nummer, summe.ToString(2)));
    }
    // Written last, so a refused line leaves the item's existing plan as it was.
    TRatenMgrRecOP::PlanSchreiben(op, plan);
}

void KoreEinzelzeileBuchen(const QStringList& felder, TBuchungsImportLauf& lauf)
{
    // A cost voucher of its own: the next line of the same number and date continues it.
    TKoreBewegung q;
    KoreImportZeile::Vorlage(felder, nullptr, q);
    // The posting date falls back on the voucher date; a line with neither is refused.
    if (double(q.LDatum()) == 0)
        q.SDatum(q.LBelegdatum());
    if (double(q.LDatum()) == 0)
        throw EValidationViolation(QStringLiteral("Kostenzeile ohne Datum"));
    ImportKore::TKoreImportZeile z;
    z.Bewegung = &q;
    // Anything but "H" is debit here, an empty side included. The cost lines of a journal line are
    // read the other way round, with "S" as the tested letter.
    z.IstFuerSoll = KoreImportZeile::Wert(felder, KoreImportZeile::Seite).trimmed().toUpper() != QLatin1String("H");
    z.AusKoreZeilenImport = true;
    z.KoartTypKurz = KoreImportZeile::Wert(felder, KoreImportZeile::KoartTyp);
    z.Buchungstext = KoreImportZeile::Wert(felder, KoreImportZeile::Buchungstext).trimmed();
    z.HeaderText = QStringLiteral("Kostenbeleg ") + q.LBelegnummer().trimmed();
    ImportKore::BucheKoreZeile(z, [&](int stufe, const QString& text) { lauf.Melden(stufe, text); });
}
