// The second way of handing open items to another client: the bookings that created them as a
// booking transfer file, each followed by a counter entry that takes its G/L side back onto
// "9999", and the G/L balances at the cut-off date as opening-balance lines of a booking file.

#include "app/opexchange/OPAustausch.h"

#include "app/bookingimport/VtlBewImpLine.h"
#include "app/converters/framework/TextDateien.h"
#include "app/exchange/engine/ImpExpConfigured.h"
#include "app/exchange/engine/ImpExpReadWrite.h"
#include "app/exchange/transfer/ZFTImpExporter.h"
#include "app/exchange/engine/FibuExImSupport.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlUstBereich.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/SharedMandantKl.h"
#include "platform/WaitIndicator.h"

#include "base/records/SSMkAccDD.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QSet>

#include <algorithm>
#include <vector>

namespace {

// Both exports post against this account: the open-item export puts it in place of the personal
// accounts in the counter entries, and the opening balances use it as contra account.
const QString kTransitKonto = QStringLiteral("9999");

// A missing amount record counts as zero. All three amounts must be zero, so an item with nothing
// left in one currency but a remainder in another still counts as open.
bool nullBetrag(const TbetragRec* b)
{
    return !b || (b->InternBetragPri() == Currency() && b->InternBetragEuro() == Currency() && b->InternBetragF() == Currency());
}

// Walks from an item to its vouchers and from each voucher to the other items it touches. Besuchen
// and Exportieren call each other, and the three sets end the recursion and keep records from
// being written twice. One instance has to serve the whole export, since the sets hold what has
// already been written.
class TOPJournalExport {
public:
    TOPJournalExport(TOPExpImpMgr& mgr, TImpExporterWriteBase& w) : fMgr(mgr), fWriter(w) { }

    // Writes the vouchers behind one item, following rebookings in both directions. Called for
    // each selected item and again from inside the walk, where neither the open test nor the
    // customer and vendor choice is applied.
    void Besuchen(int32_t headerID)
    {
        if (headerID == 0 || fBesucht.contains(headerID))
            return;
        // Marked before anything is followed. If items 1 and 2 share a voucher, the walk goes from
        // 1 to 2 and back to 1, and ends there.
        fBesucht.insert(headerID);
        // The ids are gathered first, so the reading loop is finished and its record gone before
        // the recursion reads the same tables.
        std::vector<int32_t> bewegungen;
        {
            TOPBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            // Next runs on past the item's last movement, so the loop compares the header id as
            // well as the status.
            b.SetKeyDatum(headerID, TDateTime(), QString(), 0);
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == headerID; b.GetPB()->Next())
                bewegungen.push_back(int32_t(b.fID));
        }
        for (const int32_t id : bewegungen) {
            TOPBewegung b;
            if (!LiesID(b, id))
                continue;
            // A movement rebooked to another item is not written itself. The walk goes on to the
            // target's item, and if the target can't be read the movement is passed over.
            if (b.fUmbuchungs_OPBew_ID != 0) {
                TOPBewegung ziel;
                if (LiesID(ziel, b.fUmbuchungs_OPBew_ID))
                    Besuchen(ziel.fOPHeader_ID);
                continue;
            }
            // The opposite direction: looks for a movement that names this one as its rebooking
            // target. If there is one, the item it came from is visited in place of writing this
            // voucher.
            TOPBewegung von;
            von.GetPB()->SetStatusFilter({4, 9});
            von.SetKeyRUmbuchungs_OP_Bewegung(id);
            von.GetPB()->Get(5);
            if (von.GetPB()->status() == 0 && von.fUmbuchungs_OPBew_ID == id) {
                Besuchen(von.fOPHeader_ID);
                continue;
            }
            TKontoBewegung kb;
            // The check is by voucher, not by movement: if two movements of an item belong to
            // voucher 50, the second one stops here.
            if (!LiesID(kb, b.fKontoBew_ID) || fExportiert.contains(kb.fJouHead_ID))
                continue;
            // Vouchers dated on the cut-off day still go out. Only the date parts are compared, so
            // a time of day plays no role.
            if (kb.LBelegdatum().DatePart() > fMgr.FExportDatum.DatePart())
                continue;
            // Must come before Exportieren, which visits the voucher's other items. Their
            // movements lead back to this same voucher and would write it a second time.
            fExportiert.insert(kb.fJouHead_ID);
            Exportieren(kb);
        }
    }

    int32_t Anzahl() const { return int32_t(fExportiert.size()); }

private:
    void Exportieren(TKontoBewegung& k)
    {
        const int32_t jouHeadID = k.fJouHead_ID;
        const int32_t kontoBewID = k.fID;
        // The items of the voucher go first: the other client reads the movements onto them.
        const std::vector<int32_t> koepfe = Koepfe(jouHeadID);
        for (const int32_t h : koepfe) {
            // An item paid in three parts appears in three vouchers, but its head is written with
            // the first of them.
            if (fKopfGeschrieben.contains(h))
                continue;
            fKopfGeschrieben.insert(h);
            TOPHeader oh;
            if (ZFTLiesID(oh, h))
                fWriter.WriteOne(QStringLiteral("ZFT_OP_Header"), {&oh, nullptr}, true);
        }
        {
            // If the voucher can't be read the method ends here, so no counter entry is written
            // without the voucher it takes back.
            TJournalHeader j;
            if (!ZFTLiesID(j, jouHeadID))
                return;
            fWriter.WriteOne(QStringLiteral("ZFT_Journal_Header"), {&j, nullptr}, true);
        }
        {
            // The counter entry: amounts negated, the item's own movement and every personal
            // account's movement onto the transit account, no open-item movements.
            glbZFTStornoKontoBewID = kontoBewID;
            glbZFTErsatzKtonr = kTransitKonto;
            // Resets both globals even when writing throws. The block also has to end before the
            // other items are visited, or their vouchers would be written as counter entries too.
            const auto zurueck = qScopeGuard([] {
                glbZFTStornoKontoBewID = 0;
                glbZFTErsatzKtonr.clear();
            });
            TJournalHeader j;
            if (ZFTLiesID(j, jouHeadID))
                fWriter.WriteOne(QStringLiteral("ZFT_Journal_Header"), {&j, nullptr}, true);
        }
        // The other items the voucher touches come along.
        for (const int32_t h : koepfe)
            Besuchen(h);
    }

    // Goes from the voucher to its account movements and from each of these to its open-item
    // movements. Returns each item once, in the order found; movements without an item are left
    // out.
    static std::vector<int32_t> Koepfe(int32_t jouHeadID)
    {
        std::vector<int32_t> koepfe;
        TKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        kb.SetKeyRJournal_Header(jouHeadID);
        for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fJouHead_ID == jouHeadID; kb.GetPB()->Next()) {
            TBaseOPBewegung ob;
            ob.GetPB()->SetStatusFilter({4, 9});
            ob.SetKeyRKonto_Bewegung(kb.fID);
            for (ob.GetPB()->Get(9); ob.GetPB()->status() == 0 && ob.fKontoBew_ID == kb.fID; ob.GetPB()->Next())
                if (ob.fOPHeader_ID != 0 && std::find(koepfe.begin(), koepfe.end(), ob.fOPHeader_ID) == koepfe.end())
                    koepfe.push_back(ob.fOPHeader_ID);
        }
        return koepfe;
    }

    TOPExpImpMgr& fMgr;
    TImpExporterWriteBase& fWriter;
    QSet<int32_t> fBesucht;
    QSet<int32_t> fExportiert;
    // Kept apart from fBesucht because a head is written ahead of its voucher, often before its
    // item is visited, and a visited item may have no voucher to write.
    QSet<int32_t> fKopfGeschrieben;
};

// The cost movements of one side of a P&L account, merged by their codes.
struct TKoreSumme {
    // The first six codes decide which movements are merged. koartTyp is not compared; it comes
    // from the first movement of the group.
    QString profitC, kst, koart, ktr, zus1, zus2, koartTyp;
    Currency betragEuro, menge;
};

// Movements of 100 and 50 with the same six codes become one entry of 150; a difference in a
// single code starts a new entry.
void koreSammeln(std::vector<TKoreSumme>& liste, TKoreBewegung& k)
{
    const QString profitC = k.LProfitC_Code().trimmed(), kst = k.LKst_Code().trimmed(), koart = k.LKoart_Code().trimmed(),
                  ktr = k.LKtr_Code().trimmed(), zus1 = k.LZusatzfeld1_Code().trimmed(), zus2 = k.LZusatzfeld2_Code().trimmed();
    for (TKoreSumme& s : liste)
        if (s.profitC == profitC && s.kst == kst && s.koart == koart && s.ktr == ktr && s.zus1 == zus1 && s.zus2 == zus2) {
            s.betragEuro += Currency(k.fBetrag_Euro);
            s.menge += Currency(k.fMenge);
            return;
        }
    TDDEnum* typ = k.LKoartTyp();
    liste.push_back({profitC, kst, koart, ktr, zus1, zus2, typ ? typ->GetShort().trimmed() : QString(), Currency(k.fBetrag_Euro), Currency(k.fMenge)});
}

// One "K" line per entry, each ended by CR LF. Amounts are written as the booking import reads
// them: decimal comma without grouping.
QString koreText(const std::vector<TKoreSumme>& liste, bool soll, const QString& waehrung)
{
    // Stays empty for an empty list, which the caller takes as the sign that no cost lines follow.
    QString text;
    for (const TKoreSumme& s : liste) {
        // Credit sums change their sign: a stored -80 is written as 80,00 with N in the second
        // field, while debit sums keep their sign and get J.
        const Currency betrag = soll ? s.betragEuro : -s.betragEuro;
        const Currency menge = soll ? s.menge : -s.menge;
        // The fields count by position, so the empty ones must stay; dropping one would shift all
        // that follow.
        const QStringList felder = {QStringLiteral("K"), soll ? QStringLiteral("J") : QStringLiteral("N"), s.kst, s.koart, s.ktr, QString(), s.koartTyp,
                                    waehrung, QString(), QString(), betrag.ToString(2).replace(u'.', u','), QString(),
                                    menge.ToString(2).replace(u'.', u','), QString(), QString(), s.profitC, QString(), QString(), s.zus1, s.zus2};
        text += felder.join(u'\t') + QStringLiteral("\r\n");
    }
    return text;
}

} // namespace

// The customer and vendor choice and the open test decide only where a walk starts. Besuchen may
// then bring in items that fail both, because a voucher or a rebooking ties them to a chosen one.
void TOPExpImpMgr::ExportOPToJournalTxt(const QString& fileName)
{
    // Without the transit account the counter entries would stay on the personal accounts and
    // take the items' amounts back out of the other client.
    {
        // Checked before the output file is created, so a missing account ends the export without
        // touching the file.
        TBaseKonto transit;
        transit.GetPB()->SetStatusFilter({4, 9});
        transit.SetKeyKtonr(kTransitKonto);
        transit.GetPB()->Curr();
        if (transit.GetPB()->status() != 0)
            throw Exception(QStringLiteral("Das Sachkonto %1 fehlt. Ohne dieses Transitkonto können keine Gegenbuchungen geschrieben werden.").arg(kTransitKonto));
    }
    TZFTExportEinstellung einstellung(FExportDatum, 0);
    LadeImpExpKonfiguration();
    const auto freigeben = qScopeGuard([] { GibImpExpKonfigurationFrei(); });
    // The cache outlives a single export. Clearing it before and after keeps references of one run
    // out of the next.
    TConfiguratedMKImpexporter::ExportRefCache().clear();
    const auto cacheLeeren = qScopeGuard([] { TConfiguratedMKImpexporter::ExportRefCache().clear(); });
    const TDateTime listeVorher = OPListeDatum;
    const auto listeZurueck = qScopeGuard([listeVorher] { OPListeDatum = listeVorher; });

    // Declared after the guards, so if an exception leaves the method the writer is destroyed
    // first, while the configuration is still loaded.
    std::unique_ptr<TImpExporterWriteToFile> w = TImpExporterWriteToFile::CreateForOutput(fileName, true);
    TOPJournalExport lauf(*this, *w);
    const std::vector<int32_t> koepfe = TabellenIDs<TBaseOPHeader>();
    WaitIndicator().Init(0, int64_t(koepfe.size()), QStringLiteral("OP Export..."));
    int64_t n = 0;
    for (const int32_t id : koepfe) {
        WaitIndicator().InfoLazy(QStringLiteral("OP Export..."), ++n);
        TOPHeader h;
        if (!LiesID(h, id))
            continue;
        const TKontoart art = h.LKontoart_Nr();
        if (!((art == kaKundenkonto && FExportKunden) || (art == kaLieferantenkonto && FExportLieferanten)))
            continue;
        // The list date is set just for the tests below and taken back to null before the walk
        // starts.
        OPListeDatum = FExportDatum;
        const double stichtag = FExportDatum.DatePart();
        // With a cut-off of 31.12., an item starting on 02.01. is out, and so is a paid one last
        // moved on 15.12. A paid item last moved on 31.12. itself goes on to the amount test,
        // which decides by what was open that day.
        const bool genommen = h.LErsteBewegungDatum().DatePart() <= stichtag
                              && !(bool(h.fBezahlt) && h.LLetzteBewegungDatum().DatePart() < stichtag) && !nullBetrag(h.LSummeOffenAm());
        OPListeDatum = TDateTime(NullDateTime);
        if (genommen)
            lauf.Besuchen(id);
    }
    // Ends the writer here, before the guards free the configuration. The walk still holds a
    // reference to it and must not be used afterwards.
    w.reset();
}

void TOPExpImpMgr::ExportEBJournalTxt(const QString& fileName)
{
    // The secondary currency is taken if there is one, otherwise the primary. Without client data
    // the currency name stays empty.
    const TWaehrungDaten* sek = mandantInland ? (mandantInland->Waehrung_Sekundaer() ? mandantInland->Waehrung_Sekundaer() : mandantInland->Waehrung_Primaer())
                                              : nullptr;
    const QString waehrung = sek ? sek->Bezeichnung.trimmed() : QString();
    const QString text = QStringLiteral("EB aus ") + (firmenStamm ? firmenStamm->LName_1().trimmed() : QString());

    const std::vector<int32_t> konten = TabellenIDs<TSachkonto>();
    TVtlTextWriter w(fileName, true);
    TWaitScope warten;
    WaitIndicator().Init(0, int64_t(konten.size()), QStringLiteral("EB"));
    int32_t n = 0;
    for (const int32_t id : konten) {
        // Counts skipped accounts too, so the line numbers built from it may have gaps but never
        // repeat.
        ++n;
        if (n % 10 == 0)
            WaitIndicator().Info(n, QStringLiteral("EB"));
        TSachkonto s;
        if (!LiesID(s, id) || s.LIstPersSammelkonto())
            continue;
        std::vector<TKoreSumme> soll, haben;
        // Stays null for other kinds of account, which thereby skip the cost movements altogether.
        auto bj = s.LArt_Nr() == saAufwand ? TBuchungsjahr::CreateByDate(FExportDatum) : nullptr;
        if (s.LArt_Nr() == saAufwand && !bj)
            throw Exception(QStringLiteral("BJ für ") + FExportDatum.ToDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" existiert nicht!"));
        // At the year's end the cost movements stay in the year they belong to.
        if (bj && bj->LBis_Datum().DatePart() != FExportDatum.DatePart()) {
            TKonto* konto = s.LKontoWoPB();
            const int32_t kontoID = konto ? int32_t(konto->fID) : 0;
            TKontoBewegung kb;
            kb.GetPB()->SetStatusFilter({4, 9});
            // Starts at the first day of the fiscal year and reads up to and including the cut-off
            // day: for a calendar year and 30.06., the movements from 01.01. to 30.06.
            kb.SetKeyKonto(kontoID, bj->LVon_Datum(), QString(), 0, 0);
            for (kb.GetPB()->Get(9); kontoID != 0 && kb.GetPB()->status() == 0 && kb.fKonto_ID == kontoID
                                     && kb.LBelegdatum().DatePart() <= FExportDatum.DatePart();
                 kb.GetPB()->Next()) {
                TKoreBewegung k;
                k.GetPB()->SetStatusFilter({4, 9});
                k.SetKeyRKonto_Bewegung(kb.fID);
                for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKontoBew_ID == kb.fID; k.GetPB()->Next())
                    koreSammeln(bool(kb.fSollbuchung) ? soll : haben, k);
            }
        }
        const QString habenText = koreText(haben, false, waehrung);
        const QString sollText = koreText(soll, true, waehrung);

        TKonto* konto = s.LKontoWoPB();
        if (!konto)
            continue;
        TbetragRec eb, sollU, habenU, budget, budgetJahr;
        konto->Saldo_Am(FExportDatum, 0, sek, eb, sollU, habenU, budget, budgetJahr, false, false);
        // Opening balance and debit turnover go out as one debit amount, the credit turnover as a
        // separate line. An opening balance of 1000, 500 debit and 300 credit give lines of 1500
        // and 300, which leave 1200.
        const Currency brutto = eb.LBetragPrimaer() + sollU.LBetragPrimaer();
        const Currency habenBetrag = habenU.LBetragPrimaer();
        // Accounts without any amount get no lines, and their cost lines are dropped as well. One
        // whose two amounts merely cancel out is still written.
        if (brutto == Currency() && habenBetrag == Currency())
            continue;

        TMwstSammelkonto m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyRSachkonto(s.fID);
        m.GetPB()->Get(5);
        // The id is compared too, so a record found for another account does not count.
        const bool mitZahllast = m.GetPB()->status() == 0 && m.fSachkonto_ID == s.fID;
        const QString gegen = mitZahllast ? FZahllastkonto : kTransitKonto;
        const QString ktonr = s.LKtonr().trimmed();

        // Four numbers per account, so no two accounts' lines share one whatever their count.
        const auto zeile = [&](int teil, Currency betrag, const QString& sollKonto, const QString& habenKonto, const QString& kore) {
            TVtlBewImpLine l;
            l.Setze(TVtlBewImpLine::Satzart, QStringLiteral("J"));
            // Account 3 owns the numbers 12 to 15 and account 4 starts at 16. Without the VAT
            // lines just 12 and 14 are used.
            l.Setze(TVtlBewImpLine::Lfnd_Nr, QString::number(int64_t(n) * 4 + teil));
            l.Setze(TVtlBewImpLine::Belegart, QStringLiteral("UB"));
            // A cut-off of 31.12. gives 01.01. as the document date.
            l.SetzeDatum(TVtlBewImpLine::Belegdatum, TDateTime(FExportDatum.DatePart() + 1));
            l.Setze(TVtlBewImpLine::Belegnummer, QStringLiteral("EB1"));
            l.SetzeBetrag(TVtlBewImpLine::Brutto, betrag);
            l.Setze(TVtlBewImpLine::Waehrung, waehrung);
            l.Setze(TVtlBewImpLine::Soll_Mwst_Art_Short, QStringLiteral("K"));
            l.Setze(TVtlBewImpLine::Haben_Mwst_Art_Short, QStringLiteral("K"));
            l.Setze(TVtlBewImpLine::Soll_Konto, sollKonto);
            l.Setze(TVtlBewImpLine::Haben_Konto, habenKonto);
            l.Setze(TVtlBewImpLine::Buchungstext, text);
            // Announces the K lines, which have to follow directly after this line.
            if (!kore.isEmpty())
                l.Setze(TVtlBewImpLine::Kore_Zeilen, QStringLiteral("J"));
            w.WriteLine(l.AsString());
            if (!kore.isEmpty())
                w.Write(kore);
        };
        zeile(0, brutto, ktonr, gegen, sollText);
        // Moves the amount on to the transit account. For 1500, the line before credits
        // FZahllastkonto and this one debits it, so that account ends at zero and "9999" carries
        // the amount.
        if (mitZahllast)
            zeile(1, brutto, gegen, kTransitKonto, QString());
        // The credit side with the accounts swapped; its cost lines are those gathered from credit
        // movements.
        zeile(2, habenBetrag, gegen, ktonr, habenText);
        if (mitZahllast)
            zeile(3, habenBetrag, kTransitKonto, gegen, QString());
    }
    w.Close();
}
