/*
 * Builds a client's master data in dependency order, keeps the resulting record ids as members,
 * and derives vouchers from a running number i. Date, account and amounts are pure functions of i,
 * so buchen(i) and schreiben(i) describe the same voucher by two routes. The two sum functions
 * then read the result back, once from stored balances and once from movements, in the same
 * account order. Constructor and destructor also create and free the shared home-currency and
 * company data, so the book must outlive work that relies on them. The transit function reuses the
 * header and movement builders of an existing book.
 */
#pragma once
// The book of the posting benchmarks: a fresh client (EUR, fiscal year 2024, a company with its
// opening-balance and P&L accounts, 1,000 expense accounts, the bank and the input-VAT account with
// its collective VAT set-up) and its expense vouchers with 20 % input VAT paid from the bank, either
// posted through the journal as the program posts them or written record by record with the bare
// layouts.

#include "bench/BenchMandant.h"
#include "tests/MandantTestDb.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include <QtCore/QDateTime>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

constexpr int kPbAufwandKonten = 1000;
constexpr int kPbJahr = 2024;

// A fresh client: EUR, fiscal year 2024, a company with its opening-balance and P&L accounts,
// 1,000 expense accounts, the bank and the input-VAT account with its collective VAT set-up.
class PbBuch {
public:
    PbBuch()
    {
        TWaehrung w;
        w.Init();
        w.fCode = 1;
        w.SBezeichnung(QStringLiteral("EUR"));
        w.fEU_Waehrung = true;
        w.fEurokurs = 1.0;
        w.fAnkaufskurs = w.fVerkaufskurs = 1.0;
        w.SFaktor_Nr(wfEins);
        einfuegen(w);
        eur = w.fID;
        // The source builds primary and secondary currency from this id, so it has to be set
        // before CreateMandantInland and NeuLaden. That is why the currency row is written first.
        quelle.eur = eur;
        CreateMandantInland(quelle);
        mandantInland->NeuLaden();

        TBuchungsjahr bj;
        bj.Init();
        bj.SVon_Datum(TDateTime::EncodeDate(kPbJahr, 1, 1));
        bj.SBis_Datum(TDateTime::EncodeDate(kPbJahr, 12, 31));
        bj.SatBJEditor(true);
        einfuegen(bj);
        jahr = bj.fID;

        TBaseFirma f;
        f.Init();
        f.fID = 0;
        // These two fields take the G/L account's own id, unlike the movements, which post to the
        // id of the account row found by BenchKontoVon.
        f.fEB_Konto_ID = BenchSachkonto("9800", saBestand);
        f.fGuV_Konto_ID = BenchSachkonto("9890", saBestand);
        f.fWaehrung_Pri_ID = eur;
        f.fWaehrung_Sek_ID = eur;
        einfuegen(f);
        // Comes after the company row is in place, and that row in turn needs the currency and
        // both G/L account ids from above.
        CreateFirmenStamm();

        using qktest::MandantTestDb;
        belegart = MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& b) {
                       b.fCode = 1;
                       b.SBezeichnung(QStringLiteral("ER"));
                       b.fBelegnummerNumerisch = true;
                   })->fID;
        const int32_t nation = MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) { n.SCode(QStringLiteral("A")); })->fID;
        finanzamt = MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
                        h.fNation_ID = nation;
                        h.SNation_Code(QStringLiteral("A"));
                    })->fID;
        // Code 1 becomes the 10 % rate and code 2 the 20 % rate; the vouchers use 20 %.
        for (int32_t code : {1, 2})
            MandantTestDb::Insert<TBaseMwstProzent>([&](TBaseMwstProzent& p) {
                p.fCode = code;
                p.fNation_ID = nation;
                p.SNation_Code(QStringLiteral("A"));
                p.fProzentsatz = Currency(code * 10);
            });
        bereich = MandantTestDb::Insert<TBaseMwstBereich>([](TBaseMwstBereich& b) { b.fCode = 1; })->fID;
        detail = MandantTestDb::Insert<TBaseUVADetail>([](TBaseUVADetail& d) {
                     // The same pair of VAT kind and tax kind is set on the collective account
                     // below, and the vouchers' tax movements carry the same VAT kind.
                     d.SMwst_Art_Nr(maVorsteuer);
                     d.SSteuer_Art_Nr(svVorsteuer);
                     d.fCode = 60;
                 })->fID;
        // Both ids of this account are needed: the collective VAT account refers to the G/L
        // account, while movements and balances go to its account row, kept in vorsteuer.
        const int32_t vstSach = BenchSachkonto("2500", saBestand);
        MandantTestDb::Insert<TBaseMwstSammelkonto>([&](TBaseMwstSammelkonto& s) {
            s.fNation_ID = nation;
            s.SNation_Code(QStringLiteral("A"));
            s.fMwst_Bereich_ID = bereich;
            s.fMwst_Bereich_Code = 1;
            s.SMwst_Art_Nr(maVorsteuer);
            s.SSteuer_Art_Nr(svVorsteuer);
            s.fSachkonto_ID = vstSach;
        });
        vorsteuer = BenchKontoVon(vstSach);
        bank = BenchKontoVon(BenchSachkonto("2800", saBestand));
        // Position i holds the account row of number 10000 + i, so the numbers run from 10000 to
        // 10999. Both sum functions return their results in this order.
        for (int i = 0; i < kPbAufwandKonten; ++i)
            aufwand.push_back(BenchKontoVon(BenchSachkonto(QByteArray::number(10000 + i).constData(), saAufwand)));
    }
    // The body runs before the members are destroyed, so the home-currency data is freed while
    // quelle, which it was created from, still exists. Copying is ruled out because a second
    // object would free the same shared data again.
    ~PbBuch() { BenchMandantFreigeben(); }
    PbBuch(const PbBuch&) = delete;
    PbBuch& operator=(const PbBuch&) = delete;

    // The i-th voucher: its date, expense account and net amount (whole euros, so 20 % is exact).
    TDateTime datum(int i) const { return TDateTime::EncodeDate(kPbJahr, 1 + i % 12, 1 + i % 28); }
    // Wraps round after the last account: vouchers 5 and 1005 share an account. The list must not
    // be empty, as its size is the divisor.
    int32_t aufwandKonto(int i) const { return aufwand[size_t(i) % aufwand.size()]; }
    // Runs from 1 to 500 euros and then starts again.
    static Currency netto(int i) { return Currency(1 + i % 500); }
    // A fifth of the raw value is 20 % without floating point: voucher 6 has 7.00 net and 1.40
    // VAT.
    static Currency mwst(int i) { return Currency::FromRaw(netto(i).Raw() / 5); }

    // Posts voucher i as the journal does.
    void buchen(int i)
    {
        // The day stays within 1 to 28 and so exists in each month. Successive vouchers move on a
        // month at a time: voucher 30 falls on day 3 of month 7, so voucher order is not date
        // order.
        const TDateTime d = datum(i);
        RunInTransaction([&] {
            TJournalHeader kopf;
            kopfSchreiben(kopf, d);
            // The VAT travels with the expense side here; no separate tax movement is handed over,
            // whereas schreiben writes one itself.
            auto soll = bewegung(aufwandKonto(i), netto(i), mwst(i));
            soll->SMwst_Art_Nr(maVorsteuer);
            soll->fMwst_Hausf_ID = finanzamt;
            soll->fMwst_Bereich_ID = bereich;
            soll->fUVA_Detail_ID = detail;
            // The bank side carries the gross amount as its net with zero VAT: for voucher 6, 8.40
            // against 7.00 plus 1.40.
            auto haben = bewegung(bank, netto(i) + mwst(i), Currency());
            TJournalZeile zeile;
            zeile.Init();
            zeile.SJournal_Header(&kopf);
            zeile.fhauptZeileSort = 1;
            zeile.finSplitt_Nummer = 1;
            zeile.fMwst_Prozent = Currency(20);
            zeile.SUST_Entrichtdatum(d);
            // Both movements are lent as raw pointers; the unique_ptrs keep ownership and free
            // them when the lambda ends.
            zeile.DoAdd(soll.get(), haben.get(), true);
        });
    }

    // Writes the records of voucher i (header, line, three movements, three month and three year
    // balances) with the bare layouts, field for field as the posting writes them: no checks, no
    // hooks, no look-ups.
    void schreiben(int i)
    {
        const TDateTime d = datum(i);
        const TDateTime jetzt = TDateTime::FromDateTime(QDateTime::currentDateTime());
        // Padding in front gives a fixed width of 20: voucher 6 becomes nineteen '#' and a 7. As
        // '#' sorts below the digits, plain character order follows the numeric order.
        const QString nummer = QString::number(i + 1).rightJustified(20, QLatin1Char('#'));
        RunInTransaction([&] {
            TBaseJournalHeader kopf;
            kopf.Init();
            kopf.SBelegnummer_Alt(nummer);
            kopf.SJournalart_Nr(jaFibu);
            kopf.fBelegart_ID = belegart;
            kopf.fBuchungsjahr_ID = jahr;
            kopf.SBelegdatum(d);
            kopf.fZeilennummer = i + 1;
            kopf.fConvVersion = 1;
            kopf.SErstellungsdatum(jetzt);
            kopf.SErstellungszeit(jetzt);
            // Header before line, line before movements: each later record stores the ids of the
            // earlier ones.
            einfuegen(kopf);
            TBaseJournalZeile zeile;
            zeile.Init();
            zeile.SEingabeart_Nr(eaBrutto);
            zeile.fJouHead_ID = kopf.fID;
            zeile.fBuchungsjahr_ID = jahr;
            zeile.fhauptZeileSort = 1;
            zeile.finSplitt_Nummer = 1;
            zeile.fMwst_Prozent = Currency(20);
            zeile.SUST_Entrichtdatum(d);
            zeile.SErstellungsdatum(jetzt);
            zeile.SErstellungszeit(jetzt);
            einfuegen(zeile);
            const Currency n = netto(i), m = mwst(i);
            const int32_t konto = aufwandKonto(i);
            // The VAT fields shared by the expense and tax movements; the bank movement goes
            // without them.
            auto steuer = [&](TBaseKontoBewegung& b) {
                b.fMwst_Bereich_ID = bereich;
                b.SMwst_Art_Nr(maVorsteuer);
                b.fUVA_Detail_ID = detail;
            };
            bewegungSchreiben(kopf, zeile, konto, true, btHaupt, btNetto, n, m, [&](TBaseKontoBewegung& b) { steuer(b); });
            // The tax movement repeats net and VAT of the voucher, and its amount type tells that
            // the VAT is the part posted. It also names the expense account the tax came from.
            bewegungSchreiben(kopf, zeile, vorsteuer, true, btSteuer, btMwst, n, m, [&](TBaseKontoBewegung& b) {
                steuer(b);
                b.fUVA_Konto_ID = konto;
            });
            bewegungSchreiben(kopf, zeile, bank, false, btHaupt, btBrutto, n + m, Currency(), [](TBaseKontoBewegung&) { });
            // The balances take the amount that counts for each account: voucher 6 adds 7.00 and
            // 1.40 in debit and 8.40 in credit, so the voucher balances. Skipping one of these
            // calls would make summenAusSalden or the year rows disagree with the movements.
            monatSchreiben(konto, d, n, true);
            monatSchreiben(vorsteuer, d, m, true);
            monatSchreiben(bank, d, n + m, false);
            jahrSchreiben(konto, n, true);
            jahrSchreiben(vorsteuer, m, true);
            jahrSchreiben(bank, n + m, false);
        });
    }

    // Debit minus credit of the fiscal year per expense account, from the month balances.
    std::vector<Currency> summenAusSalden() const
    {
        TBaseSaldoMonat s;
        s.GetPB()->SetStatusFilter({4, 9});
        return jeAufwandskonto([&](int32_t k, Currency& summe) {
            // Month 0 lies before the first real month, so the walk starts at the account's
            // earliest row of the year.
            s.SetKeyNach_Konto(k, int16_t(kPbJahr), 0, 0);
            // Ends at the first row of another account or year, or on a nonzero status. An account
            // without rows keeps the sum zero. Rows with a foreign currency id are passed over.
            for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fKonto_ID == k && s.fJahr == kPbJahr; s.GetPB()->Next())
                if (s.fFremdwaehrung_ID == 0)
                    summe += Currency(s.fSoll_Umsatz) - Currency(s.fHaben_Umsatz);
        });
    }

    // The same from the account's movements of the fiscal year.
    std::vector<Currency> summenAusBewegungen() const
    {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        return jeAufwandskonto([&](int32_t k, Currency& summe) {
            // This key names just the account, so the walk crosses its movements of whatever year
            // and the fiscal year is tested row by row.
            m.SetKeyRKonto(k);
            for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fKonto_ID == k; m.GetPB()->Next())
                if (m.fBuchungsjahr_ID == jahr) {
                    const Currency b = JournalKontoBetrag(m)->LBetragPrimaer();
                    // Debit counts positive and credit negative, matching debit minus credit in
                    // summenAusSalden, so the two vectors can be compared entry by entry.
                    summe += m.fSollbuchung ? b : -b;
                }
        });
    }

private:
    template <class Summe>
    std::vector<Currency> jeAufwandskonto(Summe summieren) const
    {
        // Sums start at zero and the vector has its full size beforehand, so the callback can add
        // straight into its entry by reference.
        std::vector<Currency> r(aufwand.size());
        for (size_t i = 0; i < aufwand.size(); ++i)
            summieren(aufwand[i], r[i]);
        return r;
    }

    static void einfuegen(TRecord& rec)
    {
        // Callers read the record's id right afterwards, so a failed write has to stop here and
        // not pass on an id without a row.
        rec.GetPB()->Insert();
        if (rec.GetPB()->status() != 0)
            throw std::runtime_error("set-up record not written");
    }

public:
    // An expense voucher's header of date d, numbered by the journal's class.
    void kopfSchreiben(TBaseJournalHeader& kopf, TDateTime d, int32_t art = 0) const
    {
        kopf.Init();
        kopf.SJournalart_Nr(jaFibu);
        // An art of 0 means the book's own voucher type.
        kopf.fBelegart_ID = art ? art : belegart;
        kopf.fBuchungsjahr_ID = jahr;
        kopf.SBelegdatum(d);
        einfuegen(kopf);
    }


    std::unique_ptr<TBaseKontoBewegung> bewegung(int32_t konto, Currency n, Currency m) const
    {
        // The empty movement passed in is gone at the end of this statement; what is used from
        // here on is the copy, owned by the caller. No debit or credit flag is set: the callers
        // decide the side by the argument position in DoAdd.
        auto b = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
        b->Init();
        b->fKonto_ID = konto;
        b->fWaehrung_1_ID = eur;
        b->SBetragstyp_Nr(btBrutto);
        b->SWaehrung_Auto_Nr(aeNicht);
        // The book is kept in euros, so primary, euro and foreign amounts are equal.
        b->fNetto_KB = b->fNetto_KB_Euro = b->fNetto_KB_Fremd = n;
        b->fMwst_KB = b->fMwst_KB_Euro = b->fMwst_KB_Fremd = m;
        return b;
    }

private:
    template <class Mehr>
    void bewegungSchreiben(const TBaseJournalHeader& kopf, const TBaseJournalZeile& zeile, int32_t konto, bool soll,
                           TBuchtyp buchtyp, TBetragstyp betragstyp, Currency n, Currency m, Mehr mehr) const
    {
        TBaseKontoBewegung b;
        b.Init();
        b.fJouHead_ID = kopf.fID;
        b.fJouZeile_ID = zeile.fID;
        b.fBuchungsjahr_ID = jahr;
        b.fKonto_ID = konto;
        b.SKontoart_Nr(kaSachkonto);
        b.fSollbuchung = soll;
        b.SBuchungstyp_Nr(buchtyp);
        b.SBetragstyp_Nr(betragstyp);
        b.fWaehrung_1_ID = eur;
        b.SWaehrung_Auto_Nr(aeNicht);
        b.fMwst_Hausf_ID = finanzamt;
        int y = 0, mo = 0, t = 0;
        kopf.LBelegdatum().DecodeDate(y, mo, t);
        // Year and month as one number: month 7 of 2024 gives 202407.
        b.fMwst_Periode = b.fUID_Periode = y * 100 + mo;
        b.SBelegdatum(kopf.LBelegdatum());
        b.SBelegnummer_Alt(kopf.LBelegnummer_Alt());
        b.fMwst_Prozent = zeile.fMwst_Prozent;
        b.fNetto_KB = b.fNetto_KB_Euro = b.fNetto_KB_Fremd = n;
        b.fMwst_KB = b.fMwst_KB_Euro = b.fMwst_KB_Fremd = m;
        // Runs after the common fields and before the insert, so the caller's additions can also
        // override what was set above.
        mehr(b);
        einfuegen(b);
    }

    void monatSchreiben(int32_t konto, TDateTime d, Currency betrag, bool soll) const
    {
        int y = 0, mo = 0, t = 0;
        d.DecodeDate(y, mo, t);
        TBaseSaldoMonat s;
        s.SetKeyNach_Konto(konto, int16_t(y), int16_t(mo), 0);
        umsatzSchreiben(s, betrag, soll, [&] {
            // The key values are set a second time because umsatzSchreiben calls Init on a new row
            // before it calls this.
            s.fKonto_ID = konto;
            s.fJahr = int16_t(y);
            s.fMonat = int16_t(mo);
        });
    }

    void jahrSchreiben(int32_t konto, Currency betrag, bool soll) const
    {
        TBaseSaldoJahr s;
        // Keyed by the fiscal year's record id, where the month balance uses the calendar year's
        // number.
        s.SetKeyNach_Jahr(jahr, konto, 0);
        umsatzSchreiben(s, betrag, soll, [&] {
            s.fBuchungsjahr_ID = jahr;
            s.fKonto_ID = konto;
            s.fEB_Automatisch = true;
        });
    }

    // Adds betrag to the debit or credit turnover of the balance row s's key names, a new row
    // (keyed by neu) when there is none yet.
    template <class Saldo, class Neu>
    void umsatzSchreiben(Saldo& s, Currency betrag, bool soll, Neu neu) const
    {
        // Status 4 is expected here, for a row not yet there, so the filter has to be set before
        // the read.
        s.GetPB()->SetStatusFilter({4});
        s.GetPB()->Curr();
        const bool fehlt = s.GetPB()->status() != 0;
        if (fehlt) {
            s.Init();
            neu();
            s.fWaehrung_1_ID = eur;
            s.SWaehrung_Auto_Nr(aeNicht);
        }
        // Adds to what the row already holds. With vouchers 0 and 12 alone, both in month 1, the
        // bank's credit goes from 1.20 to 16.80.
        if (soll)
            s.fSoll_Umsatz = s.fSoll_Umsatz_Euro = s.fSoll_Umsatz_Fremd = Currency(s.fSoll_Umsatz) + betrag;
        else
            s.fHaben_Umsatz = s.fHaben_Umsatz_Euro = s.fHaben_Umsatz_Fremd = Currency(s.fHaben_Umsatz) + betrag;
        // Update relies on the row read by Curr above, so no other access through s may come
        // between.
        fehlt ? s.GetPB()->Insert() : s.GetPB()->Update();
        if (s.GetPB()->status() != 0)
            throw std::runtime_error("balance not written");
    }

public:
    TBenchEuroQuelle quelle;
    int32_t eur = 0, jahr = 0, belegart = 0, finanzamt = 0, bereich = 0, detail = 0;
    // Ids of account rows, ready to be used in movements; not G/L account ids.
    int32_t vorsteuer = 0, bank = 0;
    std::vector<int32_t> aufwand;
};

// The transit book of the 9999 clean-up: v vouchers posted through the journal, v - 1 of two
// lines (expense against 9999, 9999 against the bank) and one of v / 10 lines (at least 3: the
// bank against 9999 for the total, then 9999 against an expense account line by line). Answers
// the number of lines posted.
inline int PbTransitBelegeBuchen(PbBuch& buch, int v)
{
    // The set-up of PbBuch does not include this account; it is written here, on each call.
    const int32_t transit = BenchKontoVon(BenchSachkonto("9999", saBestand));
    int zeilen = 0;
    // The pairs are debit and credit account, and betraege must have an amount for each pair at
    // the same position.
    const auto beleg = [&](TDateTime d, const std::vector<std::pair<int32_t, int32_t>>& paare, const std::vector<Currency>& betraege) {
        RunInTransaction([&] {
            TJournalHeader kopf;
            buch.kopfSchreiben(kopf, d);
            for (size_t k = 0; k < paare.size(); ++k) {
                auto soll = buch.bewegung(paare[k].first, betraege[k], Currency());
                auto haben = buch.bewegung(paare[k].second, betraege[k], Currency());
                TJournalZeile z;
                z.Init();
                z.SJournal_Header(&kopf);
                z.fhauptZeileSort = int32_t(k + 1);
                z.finSplitt_Nummer = 1;
                z.DoAdd(soll.get(), haben.get(), true);
                // Counted after DoAdd has returned, so the result reflects lines actually handed
                // through.
                ++zeilen;
            }
        });
    };
    // v = 100 gives 10 lines; v = 20 would give 2 and is raised to 3.
    const int gross = std::max(3, v / 10);
    std::vector<std::pair<int32_t, int32_t>> paare = {{buch.bank, transit}};
    // The total equals the number of one-euro lines that follow, so 9999 nets to zero: with 10
    // lines, 9 euros in credit and nine times 1 in debit.
    std::vector<Currency> betraege = {Currency(gross - 1)};
    for (int k = 1; k < gross; ++k) {
        paare.emplace_back(transit, buch.aufwandKonto(k));
        betraege.push_back(Currency(1));
    }
    // Posted whatever v is, so even v = 0 yields 3 lines.
    beleg(buch.datum(0), paare, betraege);
    for (int i = 1; i < v; ++i)
        beleg(buch.datum(i), {{buch.aufwandKonto(i), transit}, {transit, buch.bank}}, {PbBuch::netto(i), PbBuch::netto(i)});
    // For v = 100 this is 10 + 99 * 2 = 208.
    return zeilen;
}
