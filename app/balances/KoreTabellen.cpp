/*
 * Adds up monthly cost records into a table of lines, one per Kostenstelle or, where none is set,
 * per Kostentraeger, with a column per Kostenart, and writes it as tab-separated text or
 * spreadsheets. The caller sets range and options and then calls Start, which reads through lesen
 * and sorts; the Write methods only use the finished table. Flags gathered while reading decide
 * through gehoert which lines and columns a file shows. Exportieren runs Start twice, the second
 * time with the previous year.
 */
#include "app/balances/KoreTabellen.h"

#include "datamodel/records/DMandantKlKoreMonat.h"
#include "datamodel/layouts/LayoutBase.h"

#include "base/schema/XLSExportDatei.h"
#include "base/schema/XLSExportIntf.h"
#include "base/utils/Rtl.h"
#include "base/values/SysFormat.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStringConverter>

#include <algorithm>
#include <limits>

namespace {

// One sheet of the spreadsheet export the program installed; rows and columns count from 0.
class TKoreBlatt {
public:
    TKoreBlatt()
    {
        IXLSExportFactory* fabrik = glbXLSExportFactory();
        if (!fabrik)
            throw Exception(QStringLiteral("Der Export in Tabellen ist in dieser Version noch nicht verfügbar."));
        fTabelle = fabrik->CreateXlsExport();
    }
    // Callers count from 0, the export from 1: cell (0, 2) is handed over as row 1, column 3.
    void Setze(int row, int col, const QVariant& wert, const QString& format = QString()) { fTabelle->AddCell(row + 1, col + 1, wert, format); }
    void Speichern(const QString& datei)
    {
        QDir().mkpath(QFileInfo(datei).absolutePath());
        XLSExportSchreiben(*fTabelle, datei);
    }

private:
    std::unique_ptr<IXLSExport> fTabelle;
};

// A number that sorts by time across years: December 2023 gives 202312, January 2024 gives 202401.
int monatsNr(int jahr, int monat) { return jahr * 100 + monat; }

// Reads the record of type R with this ID. A status other than 0 after the read gives two empty
// texts, so the amounts still get their line or column, only without a code.
template <class R>
std::pair<QString, QString> codeUndName(int32_t id)
{
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyID(id);
    r.GetPB()->Curr();
    if (r.GetPB()->status() != 0)
        return {};
    return {r.LCode().trimmed(), r.LBezeichnung().trimmed()};
}

// "#,##0.00" with the program's separators.
QString betragText(Currency c)
{
    // Raw counts ten-thousandths; half a cent is added away from zero before the division cuts off
    // the rest. Raw 12345678 becomes 123457 cents, shown as 1,234.57 with comma and point as
    // separators. The sign is taken from the rounded cents, so -0.0049 gives 0.00 without a minus.
    const int64_t cent = (c.Raw() + (c.Raw() >= 0 ? 50 : -50)) / 100;
    const int64_t betrag = cent < 0 ? -cent : cent;
    QString ganz = QString::number(betrag / 100);
    for (int i = ganz.size() - 3; i > 0; i -= 3)
        ganz.insert(i, FormatSettings().ThousandSeparator);
    return (cent < 0 ? QStringLiteral("-") : QString()) + ganz + FormatSettings().DecimalSeparator
           + QStringLiteral("%1").arg(betrag % 100, 2, 10, QLatin1Char('0'));
}

// Writes the text whole or not at all: Windows-1252, lines ended with CR LF.
void textSchreiben(const QString& datei, const QStringList& zeilen)
{
    QDir().mkpath(QFileInfo(datei).absolutePath());
    QSaveFile f(datei);
    QStringEncoder enc("windows-1252");
    QByteArray inhalt;
    for (const QString& z : zeilen)
        inhalt += enc.encode(z + QStringLiteral("\r\n"));
    // QSaveFile replaces the target only in commit; when opening or writing fails, the file that
    // was there before stays as it is.
    if (!f.open(QIODevice::WriteOnly) || f.write(inhalt) != inhalt.size() || !f.commit())
        throw EInOutError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(datei, f.errorString()));
}

} // namespace

// Null when the line has no cell for this Kostenart; the writers put zero there or skip the row.
// The pointer is valid only as long as Rows is not changed.
const TKoreOptimizedRow* TKoreOptimizedLine::Row(int32_t kostenartID) const
{
    for (const TKoreOptimizedRow& r : Rows)
        if (r.Kostenart_ID == kostenartID)
            return &r;
    return nullptr;
}

// Clears the earlier result, so the same table can be started again with other options. Both reads
// add to the same lines and columns, so sorting waits until the end.
void TKoreOptimizedTable::Start()
{
    FLines.clear();
    FRowCaptions.clear();
    fBisGelesen = QDate();
    lesen(Von_Datum, Bis_Datum, false);
    if (MitVorjahr)
        lesen(Von_Datum.addYears(-1), Bis_Datum.isValid() ? Bis_Datum.addYears(-1) : QDate(), true);
    std::sort(FRowCaptions.begin(), FRowCaptions.end(), [](const TKoreOptimizedRow& a, const TKoreOptimizedRow& b) {
        return QString::localeAwareCompare(a.Kostenart_Code, b.Kostenart_Code) < 0;
    });
    std::stable_sort(FLines.begin(), FLines.end(), [](const TKoreOptimizedLine& a, const TKoreOptimizedLine& b) {
        const bool ka = a.Kostenstelle_ID != 0, kb = b.Kostenstelle_ID != 0;
        if (ka != kb)
            return !ka;
        return QString::localeAwareCompare(a.Code, b.Code) < 0;
    });
}

// Adds the records from the month of von to the month of bis; the day plays no part. The loop
// stops at the first month after the limit and so relies on the key returning months in ascending
// order.
void TKoreOptimizedTable::lesen(const QDate& von, const QDate& bis, bool vorjahr)
{
    const int grenze = bis.isValid() ? monatsNr(bis.year(), bis.month()) : std::numeric_limits<int>::max();
    const bool getauscht = qklayout::CurrencySwapped();
    TKoreSaldoMonat m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyMonat_Koart(int16_t(von.year()), int16_t(von.month()), 0, 0, 0);
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && monatsNr(m.fJahr, m.fMonat) <= grenze; m.GetPB()->Next()) {
        Currency saldo = m.GetSaldo(Fix, Variabel, Haendisch, Buchhaltung, Umlegen, Waelzen, getauscht);
        Currency budget = m.LBudget();
        // For a Kostenstelle the budget enters with its sign turned: 500 stored is summed as -500.
        if (m.fKst_ID != 0)
            budget = -budget;
        // A record without a budget counts only if it has both a balance and a Kostenart; one with
        // a budget is kept even without a Kostenart. Skipped records do not move fBisGelesen.
        if (budget == Currency() && (saldo == Currency() || m.fKoart_ID == 0))
            continue;
        const QDate monat(m.fJahr, m.fMonat, 1);
        // The latest month of the current range; Monate ends there when no to date is set.
        if (!vorjahr && (!fBisGelesen.isValid() || monat > fBisGelesen))
            fBisGelesen = monat;
        const bool kst = m.fKst_ID != 0;
        // A record with both IDs belongs to its Kostenstelle alone. A Kostenstelle line may carry
        // the Kostentraeger_ID of its first record, so the search for a Kostentraeger has to ask
        // for Kostenstelle_ID 0 as well.
        auto it = std::find_if(FLines.begin(), FLines.end(), [&](const TKoreOptimizedLine& l) {
            return kst ? l.Kostenstelle_ID == int32_t(m.fKst_ID) : l.Kostenstelle_ID == 0 && l.Kostentraeger_ID == int32_t(m.fKtr_ID);
        });
        if (it == FLines.end()) {
            TKoreOptimizedLine l;
            l.Kostenstelle_ID = int32_t(m.fKst_ID);
            l.Kostentraeger_ID = int32_t(m.fKtr_ID);
            const auto [code, name] = kst ? codeUndName<TBaseKostenstelle>(m.fKst_ID) : codeUndName<TBaseKostentraeger>(m.fKtr_ID);
            l.Code = code;
            l.Bezeichnung = name;
            FLines.push_back(l);
            it = FLines.end() - 1;
        }
        auto kopf = std::find_if(FRowCaptions.begin(), FRowCaptions.end(),
                                 [&](const TKoreOptimizedRow& r) { return r.Kostenart_ID == int32_t(m.fKoart_ID); });
        TKoreOptimizedRow neu;
        neu.Kostenart_ID = int32_t(m.fKoart_ID);
        std::tie(neu.Kostenart_Code, neu.Kostenart_Bezeichnung) = codeUndName<TBaseKostenart>(m.fKoart_ID);
        if (kopf == FRowCaptions.end()) {
            FRowCaptions.push_back(neu);
            kopf = FRowCaptions.end() - 1;
        }
        auto zelle = std::find_if(it->Rows.begin(), it->Rows.end(), [&](const TKoreOptimizedRow& r) { return r.Kostenart_ID == neu.Kostenart_ID; });
        if (zelle == it->Rows.end()) {
            it->Rows.push_back(neu);
            zelle = it->Rows.end() - 1;
        }
        if (vorjahr) {
            zelle->Saldo_Vorjahr += saldo;
            zelle->Budget_Vorjahr += budget;
        } else {
            zelle->Saldo += saldo;
            zelle->Budget += budget;
            // Month values are kept as budget first, balance second, under the first day of the
            // month; WriteMonateToFile relies on both. The previous year has totals only.
            auto& mw = zelle->Monatswerte[monat];
            mw.first += budget;
            mw.second += saldo;
        }
        // The flags are raised on column, line and cell together, and later records do not lower
        // them. They look at single records, not at sums: +100 and -100 leave a balance of 0, but
        // the line still shows.
        for (auto* f : {&kopf->fuerSaldo, &it->fuerSaldo, &zelle->fuerSaldo})
            *f = *f || saldo != Currency();
        for (auto* f : {&kopf->fuerBudget, &it->fuerBudget, &zelle->fuerBudget})
            *f = *f || budget != Currency();
        for (auto* f : {&kopf->fuerKst, &it->fuerKst, &zelle->fuerKst})
            *f = *f || kst;
        for (auto* f : {&kopf->fuerKtr, &it->fuerKtr, &zelle->fuerKtr})
            *f = *f || !kst;
    }
}

// First days of the months, matching the keys of Monatswerte: 15 January to 10 March gives 1
// January, 1 February and 1 March. Empty when there is no from date, or neither a to date nor
// data.
std::vector<QDate> TKoreOptimizedTable::Monate() const
{
    std::vector<QDate> r;
    // Without a to date the table ends at its last month with data, not at the end of time.
    const QDate bis = Bis_Datum.isValid() ? QDate(Bis_Datum.year(), Bis_Datum.month(), 1) : fBisGelesen;
    if (!Von_Datum.isValid() || !bis.isValid())
        return r;
    for (QDate m(Von_Datum.year(), Von_Datum.month(), 1); m <= bis; m = m.addMonths(1))
        r.push_back(m);
    return r;
}

// True when the entry has records on the asked side, kst or not, and with the asked value. With
// beide either value is enough and saldo is ignored.
bool TKoreOptimizedTable::gehoert(const TKoreOptimizedLine& l, bool saldo, bool kst, bool beide) const
{
    return (kst ? l.fuerKst : l.fuerKtr) && (beide ? l.fuerSaldo || l.fuerBudget : saldo ? l.fuerSaldo : l.fuerBudget);
}
bool TKoreOptimizedTable::gehoert(const TKoreOptimizedRow& r, bool saldo, bool kst, bool beide) const
{
    return (kst ? r.fuerKst : r.fuerKtr) && (beide ? r.fuerSaldo || r.fuerBudget : saldo ? r.fuerSaldo : r.fuerBudget);
}

void TKoreOptimizedTable::WriteToFile(const QString& datei, bool saldo, bool xls, bool kst) const
{
    std::vector<const TKoreOptimizedRow*> spalten;
    for (const TKoreOptimizedRow& r : FRowCaptions)
        if (gehoert(r, saldo, kst))
            spalten.push_back(&r);
    std::vector<const TKoreOptimizedLine*> zeilen;
    for (const TKoreOptimizedLine& l : FLines)
        if (gehoert(l, saldo, kst))
            zeilen.push_back(&l);
    if (xls) {
        TKoreBlatt m;
        // The head row's first cell stays empty.
        m.Setze(0, 0, QString());
        for (size_t c = 0; c < spalten.size(); ++c)
            m.Setze(0, int(c) + 1, spalten[c]->Kostenart_Code);
        for (size_t z = 0; z < zeilen.size(); ++z) {
            m.Setze(int(z) + 1, 0, zeilen[z]->Code);
            for (size_t c = 0; c < spalten.size(); ++c) {
                const TKoreOptimizedRow* r = zeilen[z]->Row(spalten[c]->Kostenart_ID);
                if (r)
                    m.Setze(int(z) + 1, int(c) + 1, (saldo ? r->Saldo : r->Budget).ToDouble(), QStringLiteral("#,##0.00"));
                else
                    m.Setze(int(z) + 1, int(c) + 1, 0);
            }
        }
        m.Speichern(datei);
        return;
    }
    QStringList text;
    // Without a matching column the text file is created empty, without even the line codes; the
    // spreadsheet branch would still list them.
    if (!spalten.empty()) {
        QStringList kopf {QString()};
        for (const auto* s : spalten)
            kopf << s->Kostenart_Code;
        text << kopf.join(u'\t');
        for (const auto* l : zeilen) {
            QStringList z {l->Code};
            for (const auto* s : spalten) {
                const TKoreOptimizedRow* r = l->Row(s->Kostenart_ID);
                z << betragText(r ? (saldo ? r->Saldo : r->Budget) : Currency());
            }
            text << z.join(u'\t');
        }
    }
    textSchreiben(datei, text);
}

// Each line takes a heading row, one row per Kostenart and a total row: with two Kostenarten the
// first line fills rows 1 to 4 and the next starts at 5. The previous-year columns have amounts
// only after a Start with MitVorjahr.
void TKoreOptimizedTable::WriteVergleichToFile(const QString& datei, bool saldo, bool kst) const
{
    TKoreBlatt m;
    m.Setze(0, 2, QStringLiteral("Bezeichnung"));
    const QStringList koepfe {QStringLiteral("Saldo"), QStringLiteral("Budget"), QStringLiteral("Saldo_Vorjahr"), QStringLiteral("Budget_Vorjahr")};
    for (int i = 0; i < 4; ++i)
        m.Setze(0, 3 + i, koepfe[i]);
    int zeile = 1;
    const QString fmt = QStringLiteral("#,##0.00");
    for (const TKoreOptimizedLine& l : FLines) {
        if (!gehoert(l, saldo, kst, true))
            continue;
        m.Setze(zeile, 0, l.Code);
        m.Setze(zeile, 2, l.Bezeichnung);
        ++zeile;
        Currency summe[4];
        // Going through the captions gives the Kostenarten in sorted order; the line's own Rows
        // are in reading order.
        for (const TKoreOptimizedRow& kopf : FRowCaptions) {
            const TKoreOptimizedRow* r = gehoert(kopf, saldo, kst, true) ? l.Row(kopf.Kostenart_ID) : nullptr;
            if (!r)
                continue;
            const Currency werte[4] = {saldo ? r->Saldo : r->Budget, r->Budget, r->Saldo_Vorjahr, r->Budget_Vorjahr};
            m.Setze(zeile, 1, r->Kostenart_Code);
            m.Setze(zeile, 2, r->Kostenart_Bezeichnung);
            for (int i = 0; i < 4; ++i) {
                m.Setze(zeile, 3 + i, werte[i].ToDouble(), fmt);
                summe[i] += werte[i];
            }
            ++zeile;
        }
        m.Setze(zeile, 0, QStringLiteral("Summe ") + l.Code);
        for (int i = 0; i < 4; ++i)
            m.Setze(zeile, 3 + i, summe[i].ToDouble(), fmt);
        ++zeile;
    }
    m.Speichern(datei);
}

void TKoreOptimizedTable::WriteMonateToFile(const QString& datei, bool saldo, bool kst) const
{
    const std::vector<QDate> monate = Monate();
    TKoreBlatt m;
    m.Setze(0, 2, QStringLiteral("Bezeichnung"));
    m.Setze(0, 3, QStringLiteral("Summe"));
    for (size_t i = 0; i < monate.size(); ++i)
        m.Setze(0, 4 + int(i), monate[i].toString(QStringLiteral("MM.yyyy")));
    const QString fmt = QStringLiteral("#,##0.00");
    int zeile = 1;
    for (const TKoreOptimizedLine& l : FLines) {
        if (!gehoert(l, saldo, kst))
            continue;
        m.Setze(zeile, 0, l.Code);
        m.Setze(zeile, 2, l.Bezeichnung);
        ++zeile;
        // One total per month: as many as the range has, whatever its length.
        std::vector<Currency> summe(monate.size() + 1);
        for (const TKoreOptimizedRow& kopf : FRowCaptions) {
            const TKoreOptimizedRow* r = gehoert(kopf, saldo, kst) ? l.Row(kopf.Kostenart_ID) : nullptr;
            if (!r)
                continue;
            m.Setze(zeile, 1, r->Kostenart_Code);
            m.Setze(zeile, 2, r->Kostenart_Bezeichnung);
            // The total is the cell's own sum, not added up from the months shown. Place 0 of
            // summe holds it and place i + 1 holds month i, so three months give four places,
            // written to columns 3 to 6.
            const Currency gesamt = saldo ? r->Saldo : r->Budget;
            m.Setze(zeile, 3, gesamt.ToDouble(), fmt);
            summe[0] += gesamt;
            for (size_t i = 0; i < monate.size(); ++i) {
                const auto it = r->Monatswerte.find(monate[i]);
                const Currency w = it == r->Monatswerte.end() ? Currency() : saldo ? it->second.second : it->second.first;
                m.Setze(zeile, 4 + int(i), w.ToDouble(), fmt);
                summe[i + 1] += w;
            }
            ++zeile;
        }
        m.Setze(zeile, 0, QStringLiteral("Summe ") + l.Code);
        for (size_t i = 0; i < summe.size(); ++i)
            m.Setze(zeile, 3 + int(i), summe[i].ToDouble(), fmt);
        ++zeile;
    }
    m.Speichern(datei);
}

namespace KoreTabellen {

QString Exportieren(const QDate& von, const QDate& bis, const QString& ordner, const TArten& arten)
{
    const QString kore = QDir(ordner).filePath(QStringLiteral("Kore"));
    auto pfad = [&](const char* name) { return QDir(kore).filePath(QString::fromLatin1(name)); };
    TKoreOptimizedTable t;
    t.Von_Datum = von;
    t.Bis_Datum = bis;
    t.Fix = arten.Fix;
    t.Variabel = arten.Variabel;
    t.Buchhaltung = arten.Buchhaltung;
    t.Haendisch = arten.Haendisch;
    t.Umlegen = arten.Umlegen;
    t.Waelzen = arten.Waelzen;
    t.Start();
    // The text files come first. Without an installed spreadsheet export these four are already
    // written when the first sheet raises its exception.
    for (const bool xls : {false, true}) {
        t.WriteToFile(pfad(xls ? "KSTSaldo.xlsx" : "KSTSaldo.txt"), true, xls, true);
        t.WriteToFile(pfad(xls ? "KSTBudget.xlsx" : "KSTBudget.txt"), false, xls, true);
        t.WriteToFile(pfad(xls ? "KTRSaldo.xlsx" : "KTRSaldo.txt"), true, xls, false);
        t.WriteToFile(pfad(xls ? "KTRBudget.xlsx" : "KTRBudget.txt"), false, xls, false);
    }
    t.WriteMonateToFile(pfad("KSTMonat.xlsx"), true, true);
    t.WriteMonateToFile(pfad("KTRMonat.xlsx"), true, false);
    // Set only after the files above are written, because previous-year records raise the same
    // flags: a line with amounts in that year alone would appear there with zeros. Start must run
    // again to read them.
    t.MitVorjahr = true;
    t.Start();
    t.WriteVergleichToFile(pfad("KSTVergl.xlsx"), true, true);
    t.WriteVergleichToFile(pfad("KTRVergl.xlsx"), true, false);
    return QStringLiteral("Die export Files wurden im Ordner \"") + QDir::toNativeSeparators(kore + u'/')
           + QStringLiteral("\" erstellt.");
}

} // namespace KoreTabellen
