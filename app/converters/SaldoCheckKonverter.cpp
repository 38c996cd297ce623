// "RZL Saldo-Check" and "BMD Saldo-Check": the balance list of the previous system against the
// balances of the open client's current fiscal year. The differences go to "SaldoDiff.txt"
// beside the list; a customer's or vendor's differing opening balance becomes a "BB" correction
// booking against 9800 in the journal the special import posts.

#include "app/converters/Konverter.h"
#include "app/converters/RzlTabelle.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/SharedMandantKl.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>

#include <memory>

namespace {

using RzlListe::rzlKonto;
using RzlListe::TRzlTabelle;
using VtlImportConverter::Melden;

// Where the two checks differ.
struct TCheckArt {
    // Serves as the registration key as well as the name shown. It goes through fromLatin1, so a
    // non-ASCII letter in this UTF-8 text would come out garbled.
    const char* name;
    const char* filter;
    const char* berichtKopf;
    // Selects separator and header handling in pruefen, the column names looked up, the amount a
    // correction is based on and the sign rule for expense accounts.
    bool bmd;
};

const TCheckArt kRzl {"RZL Saldo-Check", "TXT-Datei|*.txt", "Ktonr\tRZL-EB\tQxr-EB\tEB-DIFF\tRZL-Saldo\tQxr-Saldo\t\tSaldo-DIFF", false};
const TCheckArt kBmd {"BMD Saldo-Check", "TXT-Datei|*.csv", "BMD-EB\tQxr-EB\tEB-DIFF\tBMD-Saldo\tQxr-Saldo\t\tSaldo-DIFF", true};

// These names must match the ones pruefen asks for ("Kto-Nr", "EB", "Saldo Soll", "Saldo Haben"),
// and their order must follow the list's columns.
const char* const kBmdKopf = "Kto-Nr;B E Z E I C H N U N G;EB;MONATSUMSATZ_S;MONATSUMSATZ_H;USaldo Soll;USaldo Haben;Saldo Soll;Saldo Haben";

// The client's balances of an account at the end of the current fiscal year.
struct TSalden {
    // Each figure is held twice: Primaer decides whether an account differs, Inland fills the
    // columns of the report.
    Currency ebPrimaer, ebInland, sollPrimaer, sollInland, habenPrimaer, habenInland;
};

// Dereferences the fiscal year and the client's currency unchecked; ConvertFiles has to test both
// before pruefen runs.
TSalden salden(TKonto& k)
{
    TbetragRec eb, soll, haben, budget, budgetJahr;
    k.Saldo_Am(AktBuchungsJahr->LBis_Datum(), 0, mandantInland->Waehrung_Primaer(), eb, soll, haben, budget, budgetJahr, false, false);
    return {eb.LBetragPrimaer(), eb.LBetragInland(), soll.LBetragPrimaer(), soll.LBetragInland(), haben.LBetragPrimaer(), haben.LBetragInland()};
}

QString text(Currency c) { return TVtlImportBaseLine::BetragText(c); }

class TSaldoCheck : public TVtlImportConverter_VELTARA_BASE {
public:
    explicit TSaldoCheck(const TCheckArt& art) : fArt(art) { }
    QString GetFriendlyName() const override { return QString::fromLatin1(fArt.name); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override { SlotAnhaengen("Saldo-Datei:", fArt.filter, false); }

    void ConvertFiles() override
    {
        const QString datei = GetInputFileName(0);
        if (datei.isEmpty())
            return;
        if (!QFileInfo(datei).isFile())
            throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geöffnet werden.").arg(datei));
        if (!AktBuchungsJahr || !mandantInland || !mandantInland->Waehrung_Primaer())
            throw EValidationViolation(QStringLiteral("Es ist kein Buchungsjahr gewählt."));
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        // Runs before the importer is appended, so an exception from a bad list leaves no import
        // behind for a half-made journal.
        pruefen(datei, journal);
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal, datei);
    }

private:
    // Only a reference: the TCheckArt must outlive the converter, which kRzl and kBmd do as
    // namespace constants.
    const TCheckArt& fArt;

    // Works in two passes: first the list's rows against the client, then the client's accounts
    // against the numbers met in the first pass. Report and bookings are collected in memory and
    // written at the end.
    void pruefen(const QString& datei, const QString& journal)
    {
        int vorzeichen = 1;
        // BMD's list: five lines before the header, whose spaced-out caption is replaced.
        const auto bmdKopf = [&](const QString& z) {
            if (z.contains(QLatin1String("B E Z E I C H N U N G")))
                return QString::fromLatin1(kBmdKopf);
            // Reached for text without the spaced-out caption. It keeps its own column names, and
            // -1 later turns the sign of expense accounts.
            vorzeichen = -1;
            return z;
        };
        // The whole list is read (and every amount checked) before anything is written.
        TRzlTabelle t = fArt.bmd ? TRzlTabelle(datei, u';', 6, bmdKopf) : TRzlTabelle(datei, u'\t');
        std::vector<QString> bericht {QString::fromLatin1(fArt.berichtKopf)};
        std::vector<QString> buchungen;
        // Holds the numbers as rzlKonto returns them. They have to be spelled like the trimmed
        // LKtonr, or the second pass would report a listed account again as not listed.
        QSet<QString> gesehen;
        const TDateTime jahresbeginn = AktBuchungsJahr->LVon_Datum();
        for (size_t i = 0; i < t.Anzahl(); ++i) {
            t.Zeile(i);
            const QString nr = rzlKonto(fArt.bmd ? t("Kto-Nr") : t("Konto"));
            const Currency listeEB = t.Betrag(fArt.bmd ? "EB" : "Eröffnungsbilanz", true);
            // BMD's two columns are added as they stand, so a credit lowers the balance only where
            // the list gives it a minus: 0 and -50 make -50.
            Currency listeSaldo = fArt.bmd ? t.Betrag("Saldo Soll", true) + t.Betrag("Saldo Haben", true) : t.Betrag("Saldo", true);
            TKonto k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyKtonr(nr);
            k.GetPB()->Curr();
            if (k.GetPB()->status() != 0) {
                // Not booked, but not passed over in silence either.
                Melden(6, QStringLiteral("%1 Zeile %2: Konto %3 gibt es im Mandanten nicht.").arg(t.Datei()).arg(t.ZeilenNr()).arg(nr));
                continue;
            }
            // An account the client lacks never gets this far: it causes a message, but no row in
            // the report and no booking.
            gesehen.insert(nr);
            TSalden s = salden(k);
            // Filled before a correction changes s, so the row shows the client's opening balance
            // as it was found.
            QStringList zeile {nr, text(listeEB), text(s.ebInland), text(s.ebInland - listeEB)};
            const bool personal = k.LKontoart_Nr() != kaSachkonto;
            const bool ebAnders = listeEB != s.ebPrimaer;
            // For a general ledger account the difference is only reported, never booked.
            if (ebAnders && personal) {
                TVtlBewImportLine l;
                l.Set(QStringLiteral("Belegart"), QStringLiteral("BB"));
                l.SetDatum(QStringLiteral("Belegdatum"), jahresbeginn);
                l.Set(QStringLiteral("Belegnummer"), QStringLiteral("1"));
                // Counted before the push: the first booking gets 1, the second 2.
                l.SetInt(QStringLiteral("Lfnd_Nr"), int64_t(buchungen.size()) + 1);
                l.Set(QStringLiteral("Soll_Konto"), nr);
                l.Set(QStringLiteral("Haben_Konto"), QStringLiteral("9800"));
                // The accounts stay the same whichever side is higher; the sign carries the
                // direction. List 100 and client 80 give 20, list 80 and client 100 give -20.
                l.SetBetrag(QStringLiteral("Brutto"), listeEB - (fArt.bmd ? s.ebPrimaer : s.ebInland));
                buchungen.push_back(l.GetasString());
                // With the correction booked, RZL's closing balance is compared on the list's
                // opening balance.
                if (!fArt.bmd) {
                    // With list 100, client 80, debit 50 and credit 30 the closing balance becomes
                    // 100 + 50 - 30 = 120 instead of 100. The row is still reported, because
                    // ebAnders was set before.
                    s.ebPrimaer = listeEB;
                    s.ebInland = listeEB;
                }
            }
            // The record lookup in aufwand comes last, so it runs only when the cheaper tests
            // hold. The turn must precede both the row's closing columns and the comparison below.
            if (fArt.bmd && vorzeichen != 1 && !personal && aufwand(k))
                listeSaldo = -listeSaldo;
            // Debit counts as positive, so an account with more credit than debit has a negative
            // balance.
            const Currency saldoPrimaer = s.ebPrimaer + s.sollPrimaer - s.habenPrimaer;
            const Currency saldoInland = s.ebInland + s.sollInland - s.habenInland;
            zeile << text(listeSaldo) << text(saldoInland) << text(saldoInland - listeSaldo);
            if (ebAnders || listeSaldo != saldoPrimaer)
                bericht.push_back(zeile.join(u'\t'));
        }
        // The client's accounts the list does not name, when they hold anything.
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
            const QString nr = k.LKtonr().trimmed();
            if (gesehen.contains(nr))
                continue;
            const TSalden s = salden(k);
            const Currency saldoPrimaer = s.ebPrimaer + s.sollPrimaer - s.habenPrimaer;
            // Movements that cancel out do not count: opening 0 with 50 debit and 50 credit is
            // skipped, while opening 50 cleared to 0 is reported.
            if (s.ebPrimaer == Currency() && saldoPrimaer == Currency())
                continue;
            const Currency saldoInland = s.ebInland + s.sollInland - s.habenInland;
            // The list's side is zero here, so both differences equal the client's own amounts.
            // These accounts get no correction booking.
            bericht.push_back(QStringList {nr, text(Currency()), text(s.ebInland), text(s.ebInland), text(Currency()), text(saldoInland), text(saldoInland)}.join(u'\t'));
        }
        // Written even without differences; it then holds just the heading.
        TVtlTextWriter b(QDir(QFileInfo(datei).absolutePath()).filePath(QStringLiteral("SaldoDiff.txt")), true);
        for (const QString& z : bericht)
            b.WriteLine(z);
        b.Close();
        TVtlTextWriter w(journal, true);
        for (const QString& z : buchungen)
            w.WriteLine(z);
        w.Close();
        // The heading is the first entry of bericht, hence the minus one.
        Melden(6, QStringLiteral("%1: %2 Abweichungen, %3 Eröffnungsbuchungen").arg(GetFriendlyName()).arg(bericht.size() - 1).arg(buchungen.size()));
    }

    // False also when the general ledger record is not found; the list's sign then stays as it is.
    static bool aufwand(TKonto& k)
    {
        TBaseSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyID(k.fSachkonto_ID);
        s.GetPB()->Curr();
        return s.GetPB()->status() == 0 && s.LArt_Nr() == saAufwand;
    }
};

} // namespace

namespace Konverter {

void SaldoCheckRegistrieren()
{
    // The lambda needs no capture because kRzl has static storage; every call makes a fresh
    // converter.
    VtlImpCreatorMgr::RegisterImportConverter(QString::fromLatin1(kRzl.name), [] { return std::make_unique<TSaldoCheck>(kRzl); });
    VtlImpCreatorMgr::RegisterImportConverter(QString::fromLatin1(kBmd.name), [] { return std::make_unique<TSaldoCheck>(kBmd); });
}

} // namespace Konverter
