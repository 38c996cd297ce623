/*
 * Writes budget lines straight into month balances instead of producing records. For each line,
 * CreateRecord fills a throwaway record, which resolves the sub-lines and picks up the two special
 * fields, then collects the sub-lines' records and passes their IDs and amounts to the writing
 * functions. Those work out the months, always as the first day, and call SachkontoBudget or
 * KoreBudget. Missing parts raise before anything is written, so a refused line leaves no partial
 * budget behind.
 */
#include "app/exchange/config/ImpExporterConfMKBudget.h"

#include "app/costtools/KoreBudget.h"
#include "app/costtools/SachkontoBudget.h"
#include "app/exchange/config/KonfigKlasse.h"
#include "app/exchange/engine/ImpExpConfigured.h"

#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlProfitcenter.h"

#include <cstdlib>

namespace ImpExporterConfMKBudget {

namespace {

QDate Erster(QDate d) { return QDate(d.year(), d.month(), 1); }
// Numbers months continuously, so differences work across the turn of the year: October 2023 is
// 24285 and March 2024 is 24290, which makes six months with both ends counted.
int MonatsNummer(QDate d) { return d.year() * 12 + d.month() - 1; }

// A part divided by n, rounded half away from zero to cents.
Currency Rate(Currency a, int n)
{
    // A cent is 100 raw units. For 100.00 over 12 months, r is 1000000 and d is 1200; q becomes
    // 833, which is 8.33. The sign is put back afterwards, so -100.00 gives -8.33.
    const int64_t d = int64_t(n) * 100;
    const int64_t r = a.Raw();
    const int64_t q = (std::llabs(r) * 2 + d) / (2 * d);
    return Currency::FromRaw((r < 0 ? -q : q) * 100);
}

QString Text(QDate d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

} // namespace

std::vector<TMonatsBudget> KontoBudgetMonate(QDate von, QDate bis, const TBudgetBetrag& betrag, bool jahreswert, QDate monat)
{
    if (!von.isValid() || !bis.isValid() || bis < von)
        throw Exception(QStringLiteral("Buchungsjahr nicht gefunden!"));
    // Both end months count in full, whatever their days. As bis is not before von, n is at least
    // 1 and the division in Rate is never by zero.
    const int n = MonatsNummer(bis) - MonatsNummer(von) + 1;
    std::vector<TMonatsBudget> r;
    if (jahreswert) {
        // Divided by the months the fiscal year has, not by twelve: a short year gets the whole
        // amount spread over its own months, a long one over all of them.
        const TBudgetBetrag rate {Rate(betrag.buch, n), Rate(betrag.euro, n)};
        // The rest starts as the whole amount and loses what each month gets, so the months add up
        // exactly: 100.00 over 12 gives eleven times 8.33 and 8.37 in the last. With a single
        // month the amount passes unrounded.
        TBudgetBetrag rest = betrag;
        for (int i = 0; i < n; ++i) {
            const TBudgetBetrag b = i + 1 < n ? rate : rest;
            // Counting from the first of the month keeps addMonths from shortening a date such as
            // the 31st.
            r.push_back({Erster(von).addMonths(i), b});
            rest.buch -= b.buch;
            rest.euro -= b.euro;
        }
        return r;
    }
    if (!monat.isValid())
        throw Exception(QStringLiteral("Kein Monat für das Budget angegeben!"));
    // p is the month's place in the year, 0 for the first and n - 1 for the last. Only the month
    // decides: any day within the first or last month is accepted.
    const int p = MonatsNummer(monat) - MonatsNummer(von);
    if (p < 0 || p >= n)
        throw Exception(QStringLiteral("Der Monat %1 liegt nicht im Buchungsjahr %2 - %3!")
                            .arg(monat.toString(QStringLiteral("MM.yyyy")), Text(von), Text(bis)));
    r.push_back({Erster(monat), betrag});
    return r;
}

void KontoBudgetSchreiben(int32_t kontoID, const TBaseBuchungsjahr& bj, const TBudgetBetrag& betrag, bool jahreswert, QDate monat)
{
    // The list of months is complete before the loop starts, so a month that is refused raises
    // before the first balance is written.
    for (const TMonatsBudget& m : KontoBudgetMonate(bj.LVon_Datum().ToDate(), bj.LBis_Datum().ToDate(), betrag, jahreswert, monat))
        SachkontoBudget::Schreiben(kontoID, m.monat, m.betrag.buch, m.betrag.euro);
}

int32_t ProfitcenterFuerBudget(int32_t ausZeile)
{
    // An ID from the line is taken as it is, without reading the table.
    if (ausZeile != 0)
        return ausZeile;
    TBaseProfitcenter p;
    p.GetPB()->SetStatusFilter({4, 9});
    p.GetPB()->First();
    if (p.GetPB()->status() != 0)
        return 0;
    // The ID is kept before Next, which moves the same record on. A second profit centre makes the
    // choice ambiguous, so the budget is refused rather than booked on the first one.
    const int32_t erstes = p.fID;
    p.GetPB()->Next();
    if (p.GetPB()->status() == 0)
        throw Exception(QStringLiteral("Kein Profitcenter angegeben: der Mandant führt mehrere Profitcenter!"));
    return erstes;
}

void KoreBudgetSchreiben(int32_t koart, int32_t kst, int32_t ktr, int32_t profitcenter, QDate monat, const TBudgetBetrag& betrag)
{
    if (!monat.isValid())
        throw Exception(QStringLiteral("Kein Monat für das Budget angegeben!"));
    // A part the line does not name is passed as 0 and belongs to the combination like any other
    // value.
    KoreBudget::Kombination k;
    k.koart = koart;
    k.kst = kst;
    k.ktr = ktr;
    k.profit = profitcenter;
    KoreBudget::Schreiben(k, Erster(monat), KoreBudget::Wert {betrag.buch, betrag.euro});
}

namespace {

// The shared part of both budget classes: the two special fields and the sub-lines.
class TBudgetImpexp : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;

    // Both values belong to the current line only. They are set while its fields are read and used
    // after that; only the account budget looks at intJahresWert.
    bool intJahresWert = false;
    QDate intMonat;

    bool DoSpecialImportFeature(int fieldNo, int& valueIndex) override
    {
        // The base class gets the first chance at a field. Returning true means the field is dealt
        // with, and valueIndex must then have moved past its value, or every following field would
        // read the wrong one.
        if (TConfiguratedMKImpexporter::DoSpecialImportFeature(fieldNo, valueIndex))
            return true;
        const QString name = Configuration().FieldConfig[size_t(fieldNo)]->Name.toUpper();
        if (name == QLatin1String("_JAHRESWERT")) {
            intJahresWert = DataLine.GetData(valueIndex).toUpper() == QLatin1String("TRUE");
            ++valueIndex;
            return true;
        }
        if (name == QLatin1String("_MONAT")) {
            const QString v = DataLine.GetData(valueIndex).trimmed();
            // An empty month becomes an invalid date and is no error yet: a yearly account budget
            // needs none, and the other cases refuse it when writing.
            intMonat = v.isEmpty() || v == ieEmpty ? QDate() : StrToDateTime(v).ToDate();
            ++valueIndex;
            return true;
        }
        return false;
    }

protected:
    template <class T>
    T* Unterzeile() const
    {
        // Works only after Fuellen has resolved the sub-lines. The record found still belongs to
        // the sub-line's importer, so callers must not free it; null means no such sub-line or no
        // record of that type.
        TBaseImpExporter* ie = SearchDataLineForClass(T::StaticClass(), QString());
        return ie ? dynamic_cast<T*>(ie->CreatedRecord.rec) : nullptr;
    }
    // The line's fields are read (which resolves its sub-lines) into a record that is not kept.
    void Fuellen()
    {
        // Resetting must come before InsertData, otherwise a line without these fields would
        // inherit the month or the yearly flag of the previous line.
        intJahresWert = false;
        intMonat = QDate();
        NewRecord();
        InsertData();
    }
    TBudgetBetrag Betrag() const
    {
        auto* b = Unterzeile<TbetragRec>();
        if (!b)
            throw Exception(QStringLiteral("Betrag falsch?!"));
        return {b->InternBetragPri(), b->InternBetragEuro()};
    }
    TImpExpObject Fertig()
    {
        // The budget is already in the balances, so the helper record is destroyed and an empty
        // result tells the caller that there is nothing to store.
        CreatedRecord.destroy();
        return {};
    }
};

class TConfMKImpexpKontoBudget : public TBudgetImpexp {
public:
    using TBudgetImpexp::TBudgetImpexp;
    TImpExpObject CreateRecord() override
    {
        // Where this importer does not free its records, the previous one is only let go and not
        // destroyed, before Fuellen makes a new one.
        if (!FreeCreatedRecs)
            CreatedRecord = {};
        Fuellen();
        auto* bj = Unterzeile<TBaseBuchungsjahr>();
        if (!bj)
            throw Exception(QStringLiteral("Buchungsjahr nicht gefunden!"));
        auto* konto = Unterzeile<TBaseKonto>();
        if (!konto)
            throw Exception(QStringLiteral("Konto nicht gefunden!"));
        KontoBudgetSchreiben(konto->fID, *bj, Betrag(), intJahresWert, intMonat);
        return Fertig();
    }
};

class TConfMKImpexpKoreBudget : public TBudgetImpexp {
public:
    using TBudgetImpexp::TBudgetImpexp;
    TImpExpObject CreateRecord() override
    {
        if (!FreeCreatedRecs)
            CreatedRecord = {};
        Fuellen();
        auto* koart = Unterzeile<TBaseKostenart>();
        if (!koart)
            throw Exception(QStringLiteral("Kostenart nicht gefunden!"));
        // One of the two is enough and both are allowed; only a line with neither is refused.
        auto* kst = Unterzeile<TBaseKostenstelle>();
        auto* ktr = Unterzeile<TBaseKostentraeger>();
        if (!kst && !ktr)
            throw Exception(QStringLiteral("Kostenstelle und Kostenträger nicht gefunden!"));
        const TBudgetBetrag betrag = Betrag();
        auto* pc = Unterzeile<TBaseProfitcenter>();
        // The lookup of the only profit centre may raise too, but it runs as an argument and so
        // still before the write.
        KoreBudgetSchreiben(koart->fID, kst ? int32_t(kst->fID) : 0, ktr ? int32_t(ktr->fID) : 0,
                            ProfitcenterFuerBudget(pc ? int32_t(pc->fID) : 0), intMonat, betrag);
        return Fertig();
    }
};

} // namespace

void Registrieren()
{
    // The classes are local to this unit, so the rest of the program reaches them only through
    // these registrations.
    RegisterConfMKImpExporter(QStringLiteral("Konto-Budget"), KonfigurierteKlasse<TConfMKImpexpKontoBudget>(QStringLiteral("TConfMKImpexpKontoBudget")));
    RegisterConfMKImpExporter(QStringLiteral("Kore-Budget"), KonfigurierteKlasse<TConfMKImpexpKoreBudget>(QStringLiteral("TConfMKImpexpKoreBudget")));
}

} // namespace ImpExporterConfMKBudget
