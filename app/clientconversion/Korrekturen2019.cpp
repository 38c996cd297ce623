/*
 * Carries out one-off data corrections on an existing client database: yearly tax office data,
 * bank connections, budgets, credentials, dunning texts, open items and asset subsidies. The steps
 * in Korrekturen2019 share no variables and lean on the helpers above them for fiscal years,
 * evaluation structures, open items and error handling. Their usual path is to gather record ids
 * with a read cursor first, then load the records again by id and write them inside transactions.
 * Two services have to be supplied beforehand: the import of standard data and the storing of
 * credentials. Where one is absent, the step throws EKorrekturAusstehend, which Gemeldet passes on
 * instead of logging, so the step remains due.
 */
#include "app/clientconversion/Korrekturen2019.h"

#include "app/clientconversion/KonvertierungHilfen.h"
#include "app/clientconversion/MandantKorrekturen.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/services/QxrLib.h"

#include "base/records/InnereTransaktion.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/core/DTresor.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "platform/WaitIndicator.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryFile>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace DMandantConvert2 {

namespace {

using KonvertierungHilfen::EinstellungAendern;
using KonvertierungHilfen::IDs;
using KonvertierungHilfen::InTransaktion;
using KonvertierungHilfen::JedeID;
using KonvertierungHilfen::JederSatz;
using KonvertierungHilfen::Lesen;
using KonvertierungHilfen::StandardPfad;

// Strictly earlier, compared as raw numbers, so a time of day counts too. Callers write
// !VorDatum(a, b) for "a is on or after b", which includes the boundary itself.
bool VorDatum(TDateTime a, TDateTime b) { return double(a) < double(b); }

// The fiscal years from the earliest to the latest (by their start).
std::vector<TBaseBuchungsjahrRow> BuchungsjahreAufsteigend()
{
    std::vector<TBaseBuchungsjahrRow> jahre;
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({9});
    // The walk stops at the first non-zero status; an empty table gives an empty vector, and the
    // steps looping over it then do nothing.
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        jahre.push_back(static_cast<const TBaseBuchungsjahrRow&>(bj));
    // The date accessor is called on the full record class, while the vector holds plain rows. The
    // comparison therefore copies both rows into temporary records before reading their start
    // dates.
    std::sort(jahre.begin(), jahre.end(), [](const TBaseBuchungsjahrRow& a, const TBaseBuchungsjahrRow& b) {
        TBaseBuchungsjahr x, y;
        static_cast<TBaseBuchungsjahrRow&>(x) = a;
        static_cast<TBaseBuchungsjahrRow&>(y) = b;
        return VorDatum(x.LVon_Datum(), y.LVon_Datum());
    });
    return jahre;
}

// Start date of a stored row, read through a temporary record because the accessor is called on
// that class and not on the row.
TDateTime VonDatum(const TBaseBuchungsjahrRow& r)
{
    TBaseBuchungsjahr bj;
    static_cast<TBaseBuchungsjahrRow&>(bj) = r;
    return bj.LVon_Datum();
}
TDateTime BisDatum(const TBaseBuchungsjahrRow& r)
{
    TBaseBuchungsjahr bj;
    static_cast<TBaseBuchungsjahrRow&>(bj) = r;
    return bj.LBis_Datum();
}

// The office's nation is Austria: by code, ISO code or internal rule.
bool Oesterreich(int32_t nationID)
{
    // An id of 0 means no nation is set, so no lookup is tried and the answer is no.
    if (nationID == 0)
        return false;
    TBaseNation n;
    n.SetKeyID(nationID);
    if (!Lesen(n))
        return false;
    // One matching mark is enough. A nation coded "A" counts even if its ISO code is empty, and
    // the codes are trimmed before the comparison.
    return n.LCode().trimmed() == QLatin1String("A") || n.LISO_Code().trimmed() == QLatin1String("AT") || n.LInterne_Zuordnung_Nr() == lrOesterreich;
}

// The five chamber-levy values of a per-year record.
struct TKammerumlage {
    // prozent is a rate, the two schwelle values are thresholds and the two reduzierung values
    // belong to the reductions. Von and Nach must stay in step with this order, since both the
    // aggregate initialisation in Von and the literal in HausfinanzamtJahresdaten rely on it.
    Currency prozent, schwelle1, schwelle2, reduzierung1, reduzierung2;
    static TKammerumlage Von(const TBaseHausfinanzamtBJ& r)
    {
        return {Currency(r.fKammerumlage_Prozent), Currency(r.fSchwellenwert_1), Currency(r.fSchwellenwert_2), Currency(r.fReduzierung_1),
                Currency(r.fReduzierung_2)};
    }
    // Overwrites all five values of the target and leaves its other fields alone; callers decide
    // beforehand whether the target may be overwritten.
    void Nach(TBaseHausfinanzamtBJ& r) const
    {
        r.fKammerumlage_Prozent = prozent;
        r.fSchwellenwert_1 = schwelle1;
        r.fSchwellenwert_2 = schwelle2;
        r.fReduzierung_1 = reduzierung1;
        r.fReduzierung_2 = reduzierung2;
    }
    // True only if all five are zero. A record with just a percentage entered already counts as
    // filled and is not overwritten by HausfinanzamtJahresdaten.
    bool Leer() const { return prozent == Currency() && schwelle1 == Currency() && schwelle2 == Currency() && reduzierung1 == Currency() && reduzierung2 == Currency(); }
};

// Work whose failure is named in the protocol while the step goes on: the levels it opened end,
// the step's own stay open. A failure after it wrote still fails the step at its end (nothing is
// kept by halves); a step whose work this version lacks stays due.
template <class F>
void Gemeldet(F arbeit, int stufe)
{
    // The depth on entry marks which levels belong to the caller. With depth 1 here and two more
    // levels opened by arbeit, a failure at depth 3 leads to two aborts and leaves level 1 open.
    const int tiefe = TransactionCount();
    TInnererTeil innererTeil;
    try {
        arbeit();
    } catch (const EKorrekturAusstehend&) {
        // Standing before the general handler, this lets the signal for unavailable work reach the
        // caller and not end as a mere log line.
        throw;
    } catch (const Exception& e) {
        // The levels are ended before logging, so the message is not written inside a level that
        // is about to be aborted.
        while (TransactionCount() > tiefe)
            AbortTransaction();
        ProtokollLogMeldung(e.Message(), stufe);
    }
}

// The open item of an id re-examined: stored when its paid state changed; for the items of new
// entries the change is logged and an item without movements goes.
void OPPruefen(int32_t opID, bool neueBuchungen)
{
    TOPHeader op;
    op.SetKeyID(opID);
    if (!Lesen(op))
        return;
    if (neueBuchungen) {
        // Looks for the first movement under this item's key. The lookup can also land on a
        // movement of another item, hence the comparison of the id in addition to the status.
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyROP_Header(opID);
        b.GetPB()->Get(9);
        if (b.GetPB()->status() != 0 || b.fOPHeader_ID != opID) {
            InTransaktion([&] { op.GetPB()->Remove(); });
            return;
        }
    }
    // Must be read before UpdateBezahlt, which works on this same record; afterwards the old state
    // could no longer be compared.
    const bool vorher = op.fBezahlt;
    // A false result means there is nothing to store, so the record is neither updated nor logged.
    if (!op.UpdateBezahlt(true, neueBuchungen))
        return;
    InTransaktion([&] { op.GetPB()->Update(); });
    // The log names only a real flip. If the flag was false and is now true, the text says "auf
    // bezahlt gesetzt"; an update that leaves the flag as it was is stored silently.
    if (neueBuchungen && bool(op.fBezahlt) != vorher)
        ProtokollLogMeldung(op.IdText() + (op.fBezahlt ? QStringLiteral(" auf bezahlt gesetzt") : QStringLiteral(" auf nicht bezahlt gesetzt")),
                            ProtokollStufeStandard);
}

// The evaluation structures (the roots of kind 5) from position von up to bis that passt takes by
// their position, in position order.
template <class Passt>
std::vector<int32_t> Auswertungsstrukturen(int32_t von, int32_t bis, Passt passt)
{
    // Only ids are collected, so callers can load and change the records once this cursor is
    // finished.
    std::vector<int32_t> strukturen;
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyCode(gtAuswertung, von, false);
    // The key runs by kind and then position, so the first record of another kind or beyond bis
    // ends the walk. Records that are not roots are passed over without ending it.
    for (g.GetPB()->Get(9); g.GetPB()->status() == 0 && g.LArt_Nr() == gtAuswertung && g.fPosIndex <= bis; g.GetPB()->Next())
        if (g.fIstRoot && passt(g.fPosIndex))
            strukturen.push_back(g.fID);
    return strukturen;
}

} // namespace

// One instance for the whole program, created at the first call. Whoever provides a service sets
// it on this object, and it has to be there before the step that uses it runs.
TDienste2019& Dienste2019()
{
    static TDienste2019 d;
    return d;
}

// frage decides two things: whether the user is asked, and whether the office numbers survive.
// With true, the imported numbers stand; with false, the numbers held before the import are
// written back afterwards.
void FinanzaemterAktualisieren(bool frage)
{
    if (frage
        && !QxrLib::FrageJaNeinVorgabeNein(QStringLiteral("Sollen jetzt alle österreichischen Finanzämter aktualisiert/zusammengefasst werden?\n"
                                                  "Bitte überprüfen Sie danach unbedingt die Finanzamtsnummer im Hausfinanzamt!")))
        return;
    const QString quelle = StandardPfad(QStringLiteral("FBStdDat/Finanz.txt"));
    QFile f(quelle);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Datei ") + quelle + QStringLiteral(" nicht gefunden!"));
    // The text "a\nb\nend\n" splits into a, b, end and an empty piece. The empty piece goes first,
    // then end, and a and b remain for the import.
    QList<QByteArray> zeilen = f.readAll().split('\n');
    f.close();
    // The file ends with a line the import does not take; what follows a final line break is
    // empty and is not that line.
    if (!zeilen.isEmpty() && zeilen.last().trimmed().isEmpty())
        zeilen.removeLast();
    if (!zeilen.isEmpty())
        zeilen.removeLast();
    QTemporaryFile tmp(QDir::temp().filePath(QStringLiteral("FinanzXXXXXX.txt")));
    if (!tmp.open())
        throw Exception(QStringLiteral("Die temporäre Datei der Finanzämter kann nicht angelegt werden."));
    // Joining puts breaks only between the lines, so the last one gets its line break here.
    tmp.write(zeilen.join('\n'));
    tmp.write("\n");
    // Closing writes out the buffered data, which the import needs because it opens the file by
    // name. The file itself stays until tmp is destroyed at the end of the function.
    tmp.close();

    struct TNummern {
        int32_t id;
        QString nummer, nummerNeu;
    };
    // Stays empty when the user was asked, which turns the restoring loop after the import into a
    // no-op.
    std::vector<TNummern> alte;
    TWaitScope warten;
    WaitIndicator().Init(-1, -1, QStringLiteral("Finanzämter aktualisieren..."));
    // Reading the old numbers, importing and writing them back form one transaction, so the
    // imported numbers are not kept without the restored ones.
    InTransaktion([&] {
        if (!frage)
            JederSatz<TBaseFinanzamt>([&alte](TBaseFinanzamt& fa) {
                alte.push_back({fa.fID, fa.LFA_Nummer(), fa.LFA_Nummer_Neu()});
                return false;
            });
        MitHeimatnationen([&] {
            const TDienste& d = Dienste();
            // Checked before the call because the import is supplied from elsewhere. Gemeldet does
            // not swallow this exception, so it also reaches the caller of FinanzaemterOhneFrage.
            if (!d.datenImport)
                throw EKorrekturAusstehend(QStringLiteral("Der Import der Standarddaten ist in dieser Version nicht verfügbar."));
            d.datenImport(1008, tmp.fileName());
        });
        for (const TNummern& n : alte) {
            TBaseFinanzamt fa;
            fa.SetKeyID(n.id);
            // An office that can no longer be found under its id after the import is skipped;
            // there is nothing to restore its numbers to.
            if (!Lesen(fa))
                continue;
            fa.GetPB()->Update();
            fa.SFA_Nummer(n.nummer);
            fa.SFA_Nummer_Neu(n.nummerNeu);
            fa.GetPB()->Update();
        }
    });
}

namespace Korrekturen2019 {

// Makes sure there is one record per tax office and fiscal year by carrying a template forward
// through the years. The years must be in ascending order, because a missing year inherits from
// the one before it.
void HausfinanzamtJahresdaten()
{
    const std::vector<TBaseBuchungsjahrRow> jahre = BuchungsjahreAufsteigend();
    const TDateTime ab2019 = TDateTime::EncodeDate(2019, 1, 1);
    JedeID<TBaseHausfinanzamt>(IDs<TBaseHausfinanzamt>(), [&](TBaseHausfinanzamt& hf) {
        InTransaktion([&] {
            // The first template takes its values from the DEPR fields of the office itself; later
            // ones come from the year just handled.
            TBaseHausfinanzamtBJ vorlage;
            vorlage.ReInit();
            vorlage.fUST_Version_ID = hf.fUST_Version_DEPR_ID;
            vorlage.fZM_Art_ID = hf.fZM_Art_DEPR_ID;
            vorlage.fUVA_Art_ID = hf.fUVA_Art_DEPR_ID;
            vorlage.fUSTVereinnahmt_2013 = hf.fUSTVerein_2013_DEPR;
            const bool oesterreich = Oesterreich(hf.fNation_ID);
            bool kammerumlage = false;
            for (const TBaseBuchungsjahrRow& jahr : jahre) {
                // Fires once, at the first year that starts on or after 1 January 2019. With years
                // 2018, 2019 and 2020, the year 2018 keeps the template without levy, 2019
                // receives it here and 2020 inherits it through the template.
                if (!kammerumlage && !VorDatum(VonDatum(jahr), ab2019)) {
                    kammerumlage = true;
                    if (oesterreich)
                        TKammerumlage {Currency::FromRaw(2900), Currency(3000000), Currency(32500000), Currency(5), Currency(12)}.Nach(vorlage);
                }
                TBaseHausfinanzamtBJ bj;
                bj.SetKeyBuchungsjahr(hf.fID, jahr.fID);
                if (!Lesen(bj)) {
                    // Copies the data fields only, including the id and the keys of the source.
                    // These are reset right after, as otherwise the insert would carry the
                    // identity of the previous year's record.
                    static_cast<TBaseHausfinanzamtBJRow&>(bj) = static_cast<const TBaseHausfinanzamtBJRow&>(vorlage);
                    bj.fID = 0;
                    bj.fHausfinanzamt_ID = hf.fID;
                    bj.fBuchungsjahr_ID = jahr.fID;
                    bj.GetPB()->Insert();
                } else if (TKammerumlage::Von(bj).Leer() && !TKammerumlage::Von(vorlage).Leer()) {
                    // A year whose levy values the user set keeps them.
                    TKammerumlage::Von(vorlage).Nach(bj);
                    bj.GetPB()->Update();
                }
                // The year's final state becomes the template, whether it was inserted, completed
                // or left alone. Values the user set in one year thus reach the missing years
                // after it.
                static_cast<TBaseHausfinanzamtBJRow&>(vorlage) = static_cast<const TBaseHausfinanzamtBJRow&>(bj);
            }
        });
    });
}

void BankverbindungenFixieren()
{
    // Runs still in proposal or in processing keep their live bank connection; only the others are
    // frozen.
    const std::vector<int32_t> laeufe = IDs<TBaseZahlungsverkehr>([](TBaseZahlungsverkehr& z) {
        return z.LStatus_Nr() != zsVorschlag && z.LStatus_Nr() != zsBearbeitung;
    });
    TWaitScope warten;
    WaitIndicator().Init(0, int64_t(laeufe.size()), QStringLiteral("Fixiere Bankverbindung bei Zahlungsvorschlägen..."));
    int64_t n = 0;
    for (const int32_t lauf : laeufe) {
        // The line ids are read in a block of their own, so the reading record is gone before the
        // lines are changed.
        std::vector<int32_t> zeilen;
        {
            TBaseZahlungsverkehrZeile z;
            z.GetPB()->SetStatusFilter({4, 9});
            z.SetKeyRZahlungsverkehr(lauf);
            for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fZahlungsverkehr_ID == lauf; z.GetPB()->Next())
                // A line without current connection is frozen already: its own bank fields stay.
                if (z.fAdresse_Bank_ID != 0)
                    zeilen.push_back(z.fID);
        }
        JedeID<TZahlungsverkehrZeile>(zeilen, [&](TZahlungsverkehrZeile& z) {
            WaitIndicator().Info(++n, QStringLiteral("Fixiere Bankverbindung bei Zahlungsvorschlägen... %1").arg(n));
            // A connection that no longer fits its bank is named and the line keeps it: nothing of it
            // is written before the check.
            Gemeldet(
                [&] {
                    // One transaction per line: a line that fails is logged by Gemeldet and the
                    // lines already done are kept.
                    InTransaktion([&] {
                        z.FreezeAdresseBank();
                        z.GetPB()->NCCUpdate();
                    });
                },
                7);
        });
    }
}

// Marks an account's year as spread in twelfths if its monthly budgets are in effect equal. The
// monthly amounts are only read; what changes is the setting on the yearly balance.
void Budgetverteilung()
{
    const std::vector<TBaseBuchungsjahrRow> aufsteigend = BuchungsjahreAufsteigend();
    const std::vector<int32_t> konten = IDs<TBaseKonto>([](TBaseKonto& k) { return k.fSachkonto_ID != 0; });
    const TDateTime ab = TDateTime::EncodeDate(2018, 1, 1);
    TWaitScope warten;
    WaitIndicator().Init(-1, -1, QStringLiteral("prüfe Budgetverteilung"));
    int64_t n = 0;
    // Runs from the latest year back and can stop at the first one starting before 2018, since the
    // sorting puts only earlier years behind it.
    for (auto jahr = aufsteigend.rbegin(); jahr != aufsteigend.rend() && !VorDatum(VonDatum(*jahr), ab); ++jahr) {
        const QDate von = VonDatum(*jahr).ToDate(), bis = BisDatum(*jahr).ToDate();
        // Counts both end months. July 2019 to June 2020 gives (24240 + 6) - (24228 + 7) + 1 = 12.
        const int monate = (bis.year() * 12 + bis.month()) - (von.year() * 12 + von.month()) + 1;
        // A year of more than twelve months is not spread in twelfths: it keeps its setting.
        if (monate < 2 || monate > 12)
            continue;
        for (const int32_t konto : konten) {
            WaitIndicator().Info(++n, QStringLiteral("prüfe Budgetverteilung %1").arg(n));
            std::array<int64_t, 12> budget {};
            for (int i = 0; i < monate; ++i) {
                // A running month number counted from zero, which lets the year roll over by
                // itself. For a start in July 2019 and i = 6 it is 24240, so the division gives
                // 2020 and the remainder 0 + 1 gives January.
                const int jm = von.year() * 12 + von.month() - 1 + i;
                TBaseSaldoMonat m;
                m.SetKeyNach_Konto(konto, int16_t(jm / 12), int16_t(jm % 12 + 1), 0);
                // A month without a record counts as a budget of 0. An account with no monthly
                // records at all therefore passes as equal.
                budget[size_t(i)] = Lesen(m) ? Currency(m.fBudget_1).Raw() : 0;
            }
            bool gleich = true;
            for (int i = 1; i < monate && gleich; ++i) {
                if (budget[size_t(i)] == budget[0])
                    continue;
                // The last month may carry the rounding of the spread: below 0.5 % or 0.02.
                const __int128 diff = std::llabs(budget[size_t(i)] - budget[0]);
                // Raw amounts have four decimals, so 200 is 0.02. With 1000.00 a month, a last
                // month of 1000.04 passes: 400 * 200 is below 10000000. With 1.00, a difference of
                // 0.01 passes by the second limit, while exactly 0.02 fails both. A zero first
                // month allows no deviation, and the wide type keeps the multiplication from
                // overflowing.
                gleich = i == monate - 1 && budget[0] != 0 && (diff * 200 < __int128(std::llabs(budget[0])) || diff < 200);
            }
            if (!gleich)
                continue;
            TBaseSaldoJahr s;
            s.SetKeyNach_Konto(konto, jahr->fID, 0);
            // The setting is changed only on an existing yearly balance that does not have it yet;
            // no balance record is created here.
            if (!Lesen(s) || s.LBudgetaufteilung_Nr() == baZwoelftel)
                continue;
            InTransaktion([&] {
                s.SBudgetaufteilung_Nr(baZwoelftel);
                s.GetPB()->Update();
            });
        }
    }
}

void ZugangsdatenSchuetzen()
{
    // The record class keeps the PDF password encrypted; a value of a row written before that is
    // clear and is encrypted when stored again. Its readers hand it to the PDF as it is.
    const auto& speichern = Dienste2019().fonZugangsdatumSpeichern;
    // Tested before anything is written, so a missing service leaves both the PDF password and the
    // credentials as they were.
    if (!speichern)
        throw EKorrekturAusstehend(QStringLiteral("Das Speichern der FinanzOnline-Zugangsdaten ist in dieser Version nicht verfügbar."));
    if (MandantDivEinstellung2 && !MandantDivEinstellung2->LPDF_Passwort().isEmpty())
        InTransaktion([] { EinstellungAendern(MandantDivEinstellung2, [](TMandantDivEinst2Rec& e) { e.SPDF_Passwort(e.LPDF_Passwort()); }); });
    // A value already in the store stays; any other one is still the clear text of older versions.
    const auto neu = [&speichern](const QString& gespeichert, bool& geaendert) {
        // The trimmed text is used for the test and for storing, but a value that stays is
        // returned exactly as it was. Since references are recognised here, a repeated run leaves
        // them unchanged.
        const QString text = gespeichert.trimmed();
        if (text.isEmpty() || DTresor::IstVerweis(text))
            return gespeichert;
        geaendert = true;
        return speichern(text);
    };
    InTransaktion([&] {
        JederSatz<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
            bool geaendert = false;
            // The three fields share one flag: it is set by whichever value was replaced and never
            // reset in between, so one changed field is enough for the record to be reported as
            // changed.
            h.SFON_Teilnehmerkenn(neu(h.LFON_Teilnehmerkenn(), geaendert));
            h.SFON_Benutzerkennung(neu(h.LFON_Benutzerkennung(), geaendert));
            h.SFON_PIN(neu(h.LFON_PIN(), geaendert));
            return geaendert;
        });
    });
}

void ABCodeBereinigen()
{
    // One zero code is enough to select a line, and both codes are then set. A line with 5 and 0
    // ends up with 99999 in both.
    const std::vector<int32_t> ids = IDs<TBaseZahlungsverkehrZeile>([](TBaseZahlungsverkehrZeile& z) { return z.fAB_Code == 0 || z.fAB_BANK_Code == 0; });
    TWaitScope warten;
    WaitIndicator().Init(0, int64_t(ids.size()), QStringLiteral("AB_Code wird bereinigt..."));
    WaitIndicator().Info(-1, QStringLiteral("AB_Code wird bereinigt... %1").arg(ids.size()));
    JedeID<TBaseZahlungsverkehrZeile>(ids, [](TBaseZahlungsverkehrZeile& z) {
        InTransaktion([&] {
            z.fAB_Code = 99999;
            z.fAB_BANK_Code = 99999;
            z.GetPB()->Update();
        });
    });
}

void EinAusAuswertungstitel()
{
    // The title is replaced only for clients for which IstEinAusMandant holds; for others the step
    // ends without touching anything.
    if (!IstEinAusMandant())
        return;
    // The scan covers 22 to 49, and the filter keeps position 22 and positions 40 to 49. Positions
    // 23 to 39 are read but dropped.
    for (const int32_t id : Auswertungsstrukturen(22, 49, [](int32_t pos) { return pos == 22 || pos >= 40; })) {
        // Only the exact title, apart from surrounding blanks, is taken. A title the user reworded
        // stays, and one already replaced no longer matches.
        const std::vector<int32_t> auswertungen = IDs<TBaseEAGldAuswertung>([id](TBaseEAGldAuswertung& a) {
            return a.fEAGliederung_ID == id && a.LDruckBezeichnung().trimmed() == QLatin1String("Kurzfristige Erfolgsrechnung");
        });
        InTransaktion([&] {
            JedeID<TBaseEAGldAuswertung>(auswertungen, [](TBaseEAGldAuswertung& a) {
                a.SDruckBezeichnung(QStringLiteral("Einnahmen-Ausgaben-Rechnung"));
                a.GetPB()->Update();
            });
        });
    }
}

// Creates dunning texts from the invoice texts of one language. It only adds: an existing dunning
// text is left alone, and a missing language, dunning type or invoice text leads to no entry and
// no error.
void MahntexteAusRechnungstexten()
{
    TBaseSprache sprache;
    bool da = false;
    // "D" is tried first and "DE" only if it is missing; the loop leaves sprache holding the
    // record that was found.
    for (const char* code : {"D", "DE"}) {
        sprache.SetKeySprache(QLatin1String(code));
        if ((da = Lesen(sprache)))
            break;
    }
    if (!da) {
        // The language of the company's nation.
        TBaseFirma firma;
        firma.GetPB()->SetStatusFilter({9});
        firma.GetPB()->First();
        TBaseNation nation;
        // Without a company the key is 0, and the test that follows ends the step before any
        // lookup with it.
        nation.SetKeyID(firma.GetPB()->status() == 0 ? firma.fNation_ID : 0);
        if (firma.GetPB()->status() != 0 || !Lesen(nation) || nation.fSprache_ID == 0)
            return;
        sprache.SetKeyID(nation.fSprache_ID);
        if (!Lesen(sprache))
            return;
    }
    TBaseMahnart m;
    m.SetKeyCode(true, 1);
    if (!Lesen(m))
        return;
    struct TFall {
        int32_t form, art;
        int16_t stufe;
    };
    // Form 1 supplies levels 994 and 991, form 2 supplies level 993. For each of them, kind 1
    // becomes the head text and kind 2 the foot text.
    const TFall faelle[] = {{1, 1, 994}, {1, 2, 994}, {2, 1, 993}, {2, 2, 993}, {1, 1, 991}, {1, 2, 991}};
    InTransaktion([&] {
        for (const TFall& f : faelle) {
            TBaseRechnungText r;
            r.SetKeySpracheIDFormularCodeArt(sprache.fID, f.form, f.art);
            if (!Lesen(r))
                continue;
            QByteArray text = r.LText();
            // The field's unused rest is zeros, not text.
            if (const qsizetype ende = text.indexOf('\0'); ende >= 0)
                text.truncate(ende);
            // Level 991 reuses the invoice text with the word exchanged. The match is
            // case-sensitive and also works inside longer words: "Rechnungsbetrag" becomes
            // "Gutschriftsbetrag", while "Abrechnung" stays.
            if (f.stufe == 991)
                text.replace("Rechnung", "Gutschrift").replace("RECHNUNG", "GUTSCHRIFT");
            const TMahntextArt art = f.art == 1 ? maKopf : maFuss;
            TBaseMahnungText t;
            t.SetKeyMahnartIDMahnstufeSpracheCodeMahntextArt(m.fID, f.stufe, sprache.LSprache(), art);
            if (Lesen(t))
                continue;
            // Has to follow the replacement, which lengthens the text by two bytes per hit. A text
            // that fills the field exactly is still accepted.
            if (text.size() > qsizetype(sizeof(t.fText))) {
                // Cut off, the text would no longer be a rich text.
                ProtokollLogMeldung(QStringLiteral("Der Rechnungstext %1/%2 ist für den Mahntext der Stufe %3 zu lang.").arg(f.form).arg(f.art).arg(f.stufe),
                                    ProtokollStufeHoeher);
                continue;
            }
            // The record served for the failed lookup just before, so it is reset before the new
            // fields are filled in.
            t.ReInit();
            t.fMahnart_ID = m.fID;
            t.fMahnstufe = f.stufe;
            t.fSprache_ID = sprache.fID;
            t.SSprache_Code(sprache.LSprache());
            t.SMahntext_Art_Nr(art);
            t.SText(text);
            t.GetPB()->Insert();
        }
    });
}

void EinAusGliederung41Geaendert()
{
    if (!IstEinAusMandant())
        return;
    const std::vector<int32_t> strukturen = Auswertungsstrukturen(41, 41, [](int32_t) { return true; });
    // Sets the flags that are missing and stores the record only if there was one. Flags already
    // set are not cleared, and a second run writes nothing.
    const auto setzen = [](TEAGliederung& g, std::initializer_list<TEABaseChange> flags) {
        bool neu = false;
        for (const TEABaseChange f : flags)
            if (!g.GetBaseChange(f)) {
                g.SetBaseChange(f, true);
                neu = true;
            }
        if (neu)
            g.GetPB()->Update();
    };
    for (const int32_t id : strukturen) {
        InTransaktion([&] {
            TEAGliederung g;
            g.SetKeyID(id);
            // Leaves only the lambda: a structure that cannot be read is skipped and the loop goes
            // on with the next one.
            if (!Lesen(g))
                return;
            setzen(g, {eabcBezeichnung, eabcMatchcode});
            std::vector<int32_t> nachfolger;
            {
                TBaseEAGliederung n;
                n.GetPB()->SetStatusFilter({4, 9});
                // Starting from position 0 and id 0, the walk begins at the first direct successor
                // and ends at the first record with another predecessor. Deeper levels are not
                // visited.
                n.SetKeyVorgaengerIDPosIndexID(id, 0, 0);
                for (n.GetPB()->Get(9); n.GetPB()->status() == 0 && n.fVorgaenger_ID == id; n.GetPB()->Next())
                    if (n.fExtEAGliederung_ID != 0)
                        nachfolger.push_back(n.fID);
            }
            // Successors that refer to an external structure get three further flags for that
            // reference, beside the two the structure itself receives.
            JedeID<TEAGliederung>(nachfolger, [&](TEAGliederung& n) {
                setzen(n, {eabcBezeichnung, eabcMatchcode, eabcExtEAGliederung, eabcExtSubEAGld, eabcExtDatenLevel});
            });
        });
    }
}

// If the synchronisation reports its work as unavailable, Gemeldet lets that through and the
// import of the texts does not run in that pass.
void FormulareUndRechnungstexte()
{
    // A synchronisation that fails leaves the forms as they were; the invoice texts come all the
    // same.
    Gemeldet([] { DruckformulareSynchronisieren(); }, ProtokollStufeHoeher);
    // Not wrapped in Gemeldet, so a failing import fails the step.
    StandardDatenDateiImportieren(1027, QStringLiteral("RechText.TXT"));
}

void UvaFormular41Entfernen()
{
    TBaseFormular f;
    f.SetKeyCode(fkUVA, 0, 41, 1, fhStandard);
    // A form that does not exist is no error, which makes the step repeatable.
    if (Lesen(f))
        f.GetPB()->Remove();
}

void OPNeuerBuchungen()
{
    const TDateTime ab = TDateTime::EncodeDate(2020, 7, 1);
    TWaitScope warten;
    WaitIndicator().Init(0, 10000, QStringLiteral("OP überprüfen ..."));
    std::vector<int32_t> koepfe;
    {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({9});
        // Goes back from the last entry and ends at the first one created on or before the start
        // of 1 July 2020. It thus counts on the creation dates not increasing on the way back.
        for (h.GetPB()->Last(); h.GetPB()->status() == 0 && VorDatum(ab, h.LErstellungsdatum()); h.GetPB()->Prev())
            koepfe.push_back(h.fID);
    }
    for (const int32_t kopf : koepfe) {
        WaitIndicator().Info(-1, QStringLiteral("OP überprüfen ... %1").arg(kopf));
        std::vector<int32_t> ops;
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        kb.SetKeyRJournal_Header(kopf);
        // Drops the id 0, which means no item, and repeats within one entry. The list is new for
        // each entry, so an item touched by two entries is examined twice.
        const auto dazu = [&ops](int32_t op) {
            if (op != 0 && std::find(ops.begin(), ops.end(), op) == ops.end())
                ops.push_back(op);
        };
        for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fJouHead_ID == kopf; kb.GetPB()->Next()) {
            // The open items the movement names itself, then those its open-item movements belong to.
            dazu(kb.fAkonto_OP_Header_ID);
            dazu(kb.fVereinnahmt_OPH_ID);
            TBaseOPBewegung ob;
            ob.GetPB()->SetStatusFilter({4, 9});
            ob.SetKeyRKonto_Bewegung(kb.fID);
            for (ob.GetPB()->Get(9); ob.GetPB()->status() == 0 && ob.fKontoBew_ID == kb.fID; ob.GetPB()->Next())
                dazu(ob.fOPHeader_ID);
        }
        // Examined only after the movements have been walked through, because OPPruefen may remove
        // an item.
        for (const int32_t op : ops)
            OPPruefen(op, true);
    }
}

void FinanzaemterOhneFrage()
{
    // The refresh must not keep the client from opening.
    Gemeldet([] { FinanzaemterAktualisieren(false); }, ProtokollStufeHoeher);
}

void InaktiveOPBewegungen()
{
    const TDateTime jetzt = TDateTime::Now();
    // Date values count in days, so subtracting 730 goes back that many days, to the same time of
    // day.
    const TDateTime ab = TDateTime(double(jetzt) - 730.0);
    TWaitScope warten;
    WaitIndicator().Init(0, 730, QStringLiteral("Prüfe inaktive OP-Bewegungen"));
    std::vector<int32_t> ops;
    {
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({9});
        for (b.GetPB()->Last(); b.GetPB()->status() == 0 && !VorDatum(b.LBelegdatum(), ab); b.GetPB()->Prev()) {
            // Progress is the age in days: a movement 100 days old shows 100 of 730.
            WaitIndicator().Info(int64_t(double(jetzt) - double(b.LBelegdatum())), QStringLiteral("Prüfe inaktive OP-Bewegungen"));
            if (b.LZahlungsstatus_Nr() != zsVorschlag && b.LZahlungsstatus_Nr() != zsInaktiv)
                continue;
            TBaseOPHeader h;
            h.SetKeyID(b.fOPHeader_ID);
            // Takes an item only if its last movement date equals the date of this proposed or
            // inactive movement; if something later was posted, the item is left out. The search
            // in ops keeps an item with several such movements from being listed twice.
            if (Lesen(h) && double(h.LCLetzteBewegungDatum()) == double(b.LBelegdatum())
                && std::find(ops.begin(), ops.end(), h.fID) == ops.end())
                ops.push_back(h.fID);
        }
    }
    // With false, OPPruefen neither removes items without movements nor logs a changed state; it
    // only stores what changed.
    for (const int32_t op : ops)
        OPPruefen(op, false);
}

void Investitionspraemie()
{
    const TDateTime ab = TDateTime::EncodeDate(2020, 1, 1);
    // Assets acquired on 1 January 2020 itself are included.
    const std::vector<int32_t> anlagen = IDs<TBaseAnlagegut>([ab](TBaseAnlagegut& a) { return !VorDatum(a.LAnschaffungsdatum(), ab); });
    TWaitScope warten;
    WaitIndicator().Init(0, int64_t(anlagen.size()), QStringLiteral("Update AfA Investitionsprämie"));
    int64_t n = 0;
    for (const int32_t anlage : anlagen) {
        WaitIndicator().Info(++n, QString());
        std::vector<int32_t> kategorien;
        {
            TBaseAnlagegutKateg k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyAnlagegutKategorie(anlage, 0);
            for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fAnlagegut_ID == anlage; k.GetPB()->Next())
                if (k.LSteuerbeguenstArt_Nr() == saPraemie)
                    kategorien.push_back(k.fID);
        }
        for (const int32_t kat : kategorien) {
            // One transaction per category, so that its subsidies are not marked as premium while
            // its amounts still stand in the ordinary subsidy fields, or the other way round.
            InTransaktion([&] {
                std::vector<int32_t> subventionen, werte;
                {
                    TBaseSubvention s;
                    s.GetPB()->SetStatusFilter({4, 9});
                    s.SetKeyCode(kat, 0);
                    // Subsidies already marked are left out, so a repeated run does not write them
                    // again.
                    for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fAnlagegut_Kateg_ID == kat; s.GetPB()->Next())
                        if (!s.fInvPraemie)
                            subventionen.push_back(s.fID);
                    TBaseAnlagegutBeweg w;
                    w.GetPB()->SetStatusFilter({4, 9});
                    w.SetKeyBuchungsjahr(kat, 0);
                    for (w.GetPB()->Get(9); w.GetPB()->status() == 0 && w.fAnlagegut_Kateg_ID == kat; w.GetPB()->Next())
                        werte.push_back(w.fID);
                }
                JedeID<TBaseSubvention>(subventionen, [](TBaseSubvention& s) {
                    s.fInvPraemie = true;
                    s.GetPB()->Update();
                });
                JedeID<TBaseAnlagegutBeweg>(werte, [](TBaseAnlagegutBeweg& w) {
                    // Pairs of source and target: the left field is emptied into the right one.
                    // The pointers refer to the record at hand, so the table is built anew for
                    // each one.
                    TCurrencyField* felder[][2] = {
                        {&w.fBewResSubv_Anfang_1, &w.fBewResInvP_Anfang_1},   {&w.fBewResSubv_Anfang_2, &w.fBewResInvP_Anfang_2},
                        {&w.fBewResSubv_Zugang1_1, &w.fBewResInvP_Zugang1_1}, {&w.fBewResSubv_Zugang1_2, &w.fBewResInvP_Zugang1_2},
                        {&w.fBewResSubv_Abgang1_1, &w.fBewResInvP_Abgang1_1}, {&w.fBewResSubv_Abgang1_2, &w.fBewResInvP_Abgang1_2},
                        {&w.fBewResSubv_Verbr1_1, &w.fBewResInvP_Verbr1_1},   {&w.fBewResSubv_Verbr1_2, &w.fBewResInvP_Verbr1_2},
                        {&w.fBewResSubv_Zugang2_1, &w.fBewResInvP_Zugang2_1}, {&w.fBewResSubv_Zugang2_2, &w.fBewResInvP_Zugang2_2},
                        {&w.fBewResSubv_Abgang2_1, &w.fBewResInvP_Abgang2_1}, {&w.fBewResSubv_Abgang2_2, &w.fBewResInvP_Abgang2_2},
                        {&w.fBewResSubv_Verbr2_1, &w.fBewResInvP_Verbr2_1},   {&w.fBewResSubv_Verbr2_2, &w.fBewResInvP_Verbr2_2},
                        {&w.fSubvention_Anfang_1, &w.fSubventInvP_Anfang_1},  {&w.fSubvention_Anfang_2, &w.fSubventInvP_Anfang_2},
                        {&w.fSubvention_Zug1_1, &w.fSubventInvP_Zug1_1},      {&w.fSubvention_Zug1_2, &w.fSubventInvP_Zug1_2},
                        {&w.fSubvention_Abg1_1, &w.fSubventInvP_Abg1_1},      {&w.fSubvention_Abg1_2, &w.fSubventInvP_Abg1_2},
                        {&w.fSubvention_Zug2_1, &w.fSubventInvP_Zug2_1},      {&w.fSubvention_Zug2_2, &w.fSubventInvP_Zug2_2},
                        {&w.fSubvention_Abg2_1, &w.fSubventInvP_Abg2_1},      {&w.fSubvention_Abg2_2, &w.fSubventInvP_Abg2_2},
                    };
                    // A record moved before has only zeros left to move: it keeps the premium's values.
                    const bool etwas = std::any_of(std::begin(felder), std::end(felder), [](TCurrencyField* const* p) { return Currency(*p[0]) != Currency(); });
                    // Without this exit a second run would copy the emptied sources over the
                    // targets: 100 moved the first time would become 0.
                    if (!etwas)
                        return;
                    // Once one source is non-zero, all pairs are moved. The target is replaced,
                    // not added to, so a pair with a zero source ends with a zero target.
                    for (auto& [quelle, ziel] : felder) {
                        *ziel = Currency(*quelle);
                        *quelle = Currency();
                    }
                    w.GetPB()->Update();
                });
            });
        }
    }
}

} // namespace Korrekturen2019
} // namespace DMandantConvert2
