/*
 * Collects the lines of the entry protocol, the processing protocol and the booking journal and
 * hands them to the print form. The options of the running print lie in the globals
 * AktErfJournalStaticData and AktBuchungsjournalStatic, and the factory decides by them which list
 * it fills. JournalZeilen then gathers record ids along a suitable index, loads each line by its
 * id and converts it with zeileVon. Options and current fiscal year must be set before the form
 * asks for its rows; UmbuchungsjournalDrucken shows the whole sequence.
 */
#include "app/accountingreports/AuswertungJournal.h"

#include "app/accountingreports/AuswertungDruckRahmen.h"
#include "app/accountingreports/AuswertungListen.h"
#include "app/masterdata/JournalDruckDaten.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/StapelDruck.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "report/ReportPipeline.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"

#include <QtCore/QScopeGuard>

#include <algorithm>
#include <tuple>

namespace Auswertung {

namespace {

QString listenName(int16_t listenId)
{
    // An id other than the first two gets the name of the entry protocol. The text fills the
    // "Liste" column of each row.
    return listenId == kBuchungsjournal          ? QStringLiteral("Buchungsjournal")
           : listenId == kVerarbeitungsprotokoll ? QStringLiteral("Verarbeitungsprotokoll")
                                                 : QStringLiteral("Erfassungsprotokoll");
}

// Date and voucher number come from the header, accounts, text and gross amount from the line. A
// line without a gross amount keeps the default of betrag.
TJournalDruckZeile zeileVon(TJournalZeile& z, const TBaseJournalHeader& kopf)
{
    TJournalDruckZeile r;
    r.datum = kopf.LBelegdatum().ToDate();
    r.beleg = kopf.LBelegnummer_Alt().trimmed();
    r.soll = z.LSollKonto().trimmed();
    r.haben = z.LHabenKonto().trimmed();
    r.text = z.LBuchungstext().trimmed();
    r.erstellt = z.LErstellungsDatumZeit().ToDateTime();
    if (const TbetragRec* brutto = z.LBrutto_Betrag())
        r.betrag = brutto->InternBetragPri().ToDouble();
    return r;
}

// Midnight of the day, so that a key built from it starts before every entry of that day. The date
// must be valid; the callers check this.
TDateTime tagesBeginn(const QDate& d) { return TDateTime::EncodeDate(d.year(), d.month(), d.day()); }

// The lines of one pass in the order of the entry index (voucher, line order, id), read by the
// narrowest key range the options allow: the processing dates, the vouchers of the document
// dates, or else the whole year of the flag.
std::vector<int32_t> protokollIds(const TErfJournalStaticData& o, bool verarbeitet, int32_t bj)
{
    std::vector<int32_t> ids;
    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    // True while the line just read still belongs to the pass. The keys begin with flag, year and
    // kind, so the first line that fails ends the range and nothing wanted follows it.
    const auto imJahr = [&] {
        return z.GetPB()->status() == 0 && bool(z.fVerarbeitet) == verarbeitet && int32_t(z.fBuchungsjahr_ID) == bj
               && z.LJournalart_Nr() == jaFibu;
    };
    // Without a start of processing this branch is skipped, and an end given alone is applied
    // later in protokollZeilen.
    if (verarbeitet && o.VerarbeitetVon.isValid()) {
        struct TSchluessel {
            int32_t kopf, sort, id;
        };
        std::vector<TSchluessel> gelesen;
        // Only the day of the end counts here. For a range from 14:30 to 14:30 of one day the
        // whole day is read, and protokollZeilen drops the lines of other times.
        const QDate bis = o.VerarbeitetBis.isValid() ? o.VerarbeitetBis.date() : QDate();
        const TDateTime ab = tagesBeginn(o.VerarbeitetVon.date());
        z.SetKeyVerarbeitungsjournal_Alle(true, bj, jaFibu, ab, ab, 0, 0, 0);
        for (z.GetPB()->Get(9); imJahr() && !(bis.isValid() && z.LVerarbeitungsdatum().ToDate() > bis); z.GetPB()->Next())
            gelesen.push_back({int32_t(z.fJouHead_ID), int32_t(z.fhauptZeileSort), int32_t(z.fID)});
        // The processing index delivers the lines by date, so the entry order has to be restored.
        // Voucher, line order and id of (7,2,40), (7,1,41), (5,1,60) become the ids 60, 41, 40.
        std::sort(gelesen.begin(), gelesen.end(), [](const TSchluessel& a, const TSchluessel& b) {
            return std::tie(a.kopf, a.sort, a.id) < std::tie(b.kopf, b.sort, b.id);
        });
        for (const TSchluessel& k : gelesen)
            ids.push_back(k.id);
        return ids;
    }
    if (o.VonDatum.isValid() || o.BisDatum.isValid()) {
        // The vouchers dated in the range, whichever their own flag, then their lines of the pass.
        std::vector<int32_t> koepfe;
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        // Without a start date the read begins at the null date. The headers are not tested for
        // the fiscal year, since imJahr does that for their lines.
        h.SetKeyJournalartBelegdatum(jaFibu, o.VonDatum.isValid() ? tagesBeginn(o.VonDatum) : TDateTime(NullDateTime));
        for (h.GetPB()->Get(9);
             h.GetPB()->status() == 0 && h.LJournalart_Nr() == jaFibu && !(o.BisDatum.isValid() && h.LBelegdatum().ToDate() > o.BisDatum);
             h.GetPB()->Next())
            koepfe.push_back(int32_t(h.fID));
        // From date order to id order: if voucher 12 is dated before voucher 9, the lines of 9
        // still come first, as in the entry index.
        std::sort(koepfe.begin(), koepfe.end());
        for (int32_t kopf : koepfe) {
            z.SetKeyErfassungsjournal_Alle(verarbeitet, bj, jaFibu, kopf, 0, 0);
            // The header test is needed besides imJahr, or the read would run on into the lines of
            // the next voucher.
            for (z.GetPB()->Get(9); imJahr() && int32_t(z.fJouHead_ID) == kopf; z.GetPB()->Next())
                ids.push_back(z.fID);
        }
        return ids;
    }
    // Neither range is given, so header 0 starts the read at the first line of the year with this
    // flag.
    z.SetKeyErfassungsjournal_Alle(verarbeitet, bj, jaFibu, 0, 0, 0);
    for (z.GetPB()->Get(9); imJahr(); z.GetPB()->Next())
        ids.push_back(z.fID);
    return ids;
}

// The entry and processing protocols: the lines in entry order, unprocessed ones first.
void protokollZeilen(TErfJournalStaticData& o, int32_t bj, std::vector<TJournalDruckZeile>& zeilen)
{
    // The pass is the outer order: with both passes, even an early processed line follows the last
    // unprocessed one.
    const std::vector<bool> durchgaenge = o.Verarbeitet ? std::vector<bool> {true} : std::vector<bool> {false, true};
    for (bool verarbeitet : durchgaenge) {
        for (int32_t id : protokollIds(o, verarbeitet, bj)) {
            TJournalZeile z;
            z.GetPB()->SetStatusFilter({4, 9});
            z.SetKeyID(id);
            z.GetPB()->Curr();
            // A line that can no longer be read by its id is left out, and the list goes on.
            if (z.GetPB()->status() != 0)
                continue;
            if (o.Verarbeitet) {
                // The moment of processing, so that one run's vouchers can be told from another's of the day.
                const QDateTime m = VerarbeitungsMoment(z.LVerarbeitungsdatum(), z.LVerarbeitungszeit());
                // Both bounds belong to the range. With equal bounds exactly the lines processed
                // at that moment remain.
                if ((o.VerarbeitetVon.isValid() && m < o.VerarbeitetVon) || (o.VerarbeitetBis.isValid() && m > o.VerarbeitetBis))
                    continue;
            }
            if (!o.ZeileDrucken(z))
                continue;
            // A line without a header is skipped, because its date and voucher number would be
            // missing.
            if (TBaseJournalHeader* kopf = z.LJournal_Header())
                zeilen.push_back(zeileVon(z, *kopf));
        }
    }
}

// The booking journal: the processed vouchers in document-date order with their lines.
void buchungsjournalZeilen(const TBuchungsjournalStatic& o, int32_t bj, std::vector<TJournalDruckZeile>& zeilen)
{
    struct TKopf {
        int32_t id, belegart;
        TDateTime datum;
    };
    // Only id, type and date of each header are kept, which is enough for sorting; the full record
    // is loaded again below.
    std::vector<TKopf> koepfe;
    {
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        // The index leads with the flag, the kind and the document date: only the range is read.
        h.SetKeyBelegdatum_Journal(true, jaFibu, o.Belegdatum_Von.isValid() ? tagesBeginn(o.Belegdatum_Von) : TDateTime(0), QString(), 0);
        // The read ends at the first header that is unprocessed, of another kind or dated after
        // the range. The key holds no fiscal year, so the year is passed to BelegDrucken for each
        // header.
        for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.fVerarbeitet && h.LJournalart_Nr() == jaFibu
                                && !(o.Belegdatum_Bis.isValid() && h.LBelegdatum().ToDate() > o.Belegdatum_Bis);
             h.GetPB()->Next())
            if (o.BelegDrucken(h, bj))
                koepfe.push_back({int32_t(h.fID), int32_t(h.fBelegart_ID), h.LBelegdatum()});
    }
    // 1 by document date (as read), 2 by document type and date, 3 in the order of entry.
    if (o.IndexNo == 2)
        std::stable_sort(koepfe.begin(), koepfe.end(), [](const TKopf& a, const TKopf& b) { return a.belegart < b.belegart; });
    else if (o.IndexNo == 3)
        std::stable_sort(koepfe.begin(), koepfe.end(), [](const TKopf& a, const TKopf& b) { return a.id < b.id; });
    for (const TKopf& k : koepfe) {
        const int32_t kopfID = k.id;
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyID(kopfID);
        h.GetPB()->Curr();
        // The ids of the voucher's lines are gathered first, in index order, and the lines are
        // loaded one by one afterwards.
        std::vector<int32_t> ids;
        TJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyRJournal_Header(kopfID);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && int32_t(z.fJouHead_ID) == kopfID; z.GetPB()->Next())
            ids.push_back(z.fID);
        for (int32_t id : ids) {
            TJournalZeile l;
            l.GetPB()->SetStatusFilter({4, 9});
            l.SetKeyID(id);
            l.GetPB()->Curr();
            if (l.GetPB()->status() == 0)
                zeilen.push_back(zeileVon(l, h));
        }
    }
}

// Fills an existing pipeline manager with the journal rows.
class TJournalFabrik : public IPipelineFactory {
public:
    // This factory creates no manager of its own; its work is done in ModifyPipelineMgr.
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        // Needs a current fiscal year, which TDruckRahmen::SetzeBuchungsjahr provides, since its
        // id selects the rows.
        if (!IstJournal(int16_t(listenId)) || !AktBuchungsJahr)
            return false;
        // The form must have a list pipeline of this name; otherwise false reports that nothing
        // was filled.
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Buchungen")));
        if (!p)
            return false;
        // The form of the list family names the list it prints by the options that are current.
        const int16_t liste = AktBuchungsjournalStatic()                                      ? kBuchungsjournal
                              : AktErfJournalStaticData() && AktErfJournalStaticData()->Verarbeitet ? kVerarbeitungsprotokoll
                                                                                                    : kErfassungsprotokoll;
        // The nine values of a row must stay in the order of the names passed to SetList. Without
        // current options the list is set empty and the call still succeeds.
        std::vector<QVariantList> rows;
        for (const TJournalDruckZeile& z : JournalZeilen(liste, int32_t(AktBuchungsJahr->fID)))
            rows.push_back({listenName(liste), z.datum.toString(QStringLiteral("dd.MM.yyyy")), z.beleg, z.soll, z.haben, z.text, z.betrag,
                            z.erstellt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")), z.datum.toString(QStringLiteral("yyyy.MM.dd"))});
        // "Belegdatum" year first, as the audit medium's journal declares it.
        p->SetList({QStringLiteral("Liste"), QStringLiteral("Datum"), QStringLiteral("Beleg"), QStringLiteral("Soll"),
                    QStringLiteral("Haben"), QStringLiteral("Text"), QStringLiteral("Betrag"), QStringLiteral("Erstellungsdatum"),
                    QStringLiteral("Belegdatum")},
                   rows);
        // The archive options of the current journal, for a form that reads them.
        const TJournalArchivOptionen keine;
        // This pipeline is optional. Its single row comes from the booking journal's options
        // first, then from the protocol's, else from the defaults.
        if (auto* st = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Statisch")))) {
            const TJournalArchivOptionen& a = AktBuchungsjournalStatic() ? AktBuchungsjournalStatic()->Archiv
                                              : AktErfJournalStaticData() ? AktErfJournalStaticData()->Archiv
                                                                          : keine;
            st->SetList({QStringLiteral("BelegArchivAktiv"), QStringLiteral("BelegArchivVertraulicheDrucken"),
                         QStringLiteral("BelegArchivExterneUIDStattBelegnummerDrucken"), QStringLiteral("BelegArchivPDFMitLinks")},
                        {{a.BelegArchivAktiv, a.BelegArchivVertraulicheDrucken, a.BelegArchivExterneUIDStattBelegnummerDrucken,
                          a.BelegArchivPDFMitLinks}});
        }
        return true;
    }
};

} // namespace

// Makes the protocol options current for one scope. Only their address is stored, so they must
// outlive this object.
TJournalOptionenAktiv::TJournalOptionenAktiv(TErfJournalStaticData& optionen)
    : vorher(AktErfJournalStaticData()), vorherJournal(AktBuchungsjournalStatic())
{
    AktErfJournalStaticData() = &optionen;
    // The factory asks for the booking journal first; a pointer left over from one would make it
    // print that list instead of the protocol.
    AktBuchungsjournalStatic() = nullptr;
}

TJournalOptionenAktiv::~TJournalOptionenAktiv()
{
    // Both former pointers come back, so such scopes can be nested.
    AktErfJournalStaticData() = vorher;
    AktBuchungsjournalStatic() = vorherJournal;
}

QDateTime VerarbeitungsMoment(TDateTime datum, TDateTime zeit)
{
    // In hundredths of a second, as the records keep the time.
    TSSTime t {};
    DateTimeToSSTime(zeit, t);
    // The day is taken from datum and the time from zeit; 37 hundredths become 370 milliseconds.
    // Bounds compared with this value should be formed by the same function, or finer milliseconds
    // would make equal moments differ.
    return QDateTime(datum.ToDate(), QTime(t.hour, t.min, t.sec, t.hsec * 10));
}

// Prints the processing protocol for exactly the lines processed at one moment, in the fiscal year
// of von.
void UmbuchungsjournalDrucken(TDateTime von, TDateTime verarbeitet, bool bildschirm)
{
    std::unique_ptr<TBuchungsjahr> jahr = TBuchungsjahr::CreateByDate(von);
    // A date outside every fiscal year prints nothing and raises no error.
    if (!jahr)
        return;
    // Frame, options and print manager are destroyed in reverse order, so the options and the year
    // stay current until the manager is gone.
    TDruckRahmen rahmen(false, false);
    rahmen.SetzeBuchungsjahr(int32_t(jahr->fID));
    TErfJournalStaticData o;
    o.VonDatum = von.ToDate();
    o.Verarbeitet = true;
    // The same value for start and end, built like the moments of the lines, so that the
    // comparison can match exactly.
    o.VerarbeitetVon = o.VerarbeitetBis = VerarbeitungsMoment(verarbeitet, verarbeitet);
    if (FibuInfo && FibuInfo->SBenutzer())
        o.fuerBenutzer = int32_t(FibuInfo->SBenutzer()->fID);
    const TJournalOptionenAktiv aktiv(o);
    // A batch and a single return alike print without asking.
    ListenDruck::TStapelDruckMgr mgr;
    mgr.VorbereitenOhneDlg(nullptr, uint16_t(Formularliste(kVerarbeitungsprotokoll)), bildschirm, dmDrucker, 1);
    // Without this result of the preparation nothing is printed.
    if (mgr.DI())
        mgr.Ausfuehren(nullptr, nullptr, 1);
}

// The factory uses this to turn away list ids that are not its own.
bool IstJournal(int16_t listenId)
{
    return listenId == kErfassungsprotokoll || listenId == kVerarbeitungsprotokoll || listenId == kBuchungsjournal;
}

// Only the booking journal is chosen by its id. For the two protocols the Verarbeitet flag of the
// options decides what is read. Without current options the result is empty.
std::vector<TJournalDruckZeile> JournalZeilen(int16_t listenId, int32_t buchungsjahrID)
{
    std::vector<TJournalDruckZeile> zeilen;
    if (listenId == kBuchungsjournal) {
        if (const TBuchungsjournalStatic* o = AktBuchungsjournalStatic())
            buchungsjournalZeilen(*o, buchungsjahrID, zeilen);
    } else if (TErfJournalStaticData* o = AktErfJournalStaticData()) {
        protokollZeilen(*o, buchungsjahrID, zeilen);
    }
    return zeilen;
}

std::shared_ptr<IPipelineFactory> JournalFabrik()
{
    // One instance for the whole program, so that the factory added at installation can be removed
    // again.
    static std::shared_ptr<IPipelineFactory> fabrik = std::make_shared<TJournalFabrik>();
    return fabrik;
}

} // namespace Auswertung
