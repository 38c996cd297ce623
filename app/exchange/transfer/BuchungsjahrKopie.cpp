/*
 * Writes posting documents and fixed assets of the open client to transfer files and reads such a
 * file back in. The posting exports first gather journal header IDs and then hand them to one
 * shared writer, which puts the version record and any master data ahead of the documents. The
 * asset export follows successor links and writes each chain backwards. Exports load the
 * configuration and clear the shared reference cache before the output is created. The import
 * reads everything inside one transaction and sets the links between records only after the reader
 * is gone.
 */
#include "app/exchange/transfer/BuchungsjahrKopie.h"

#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpConfigured.h"
#include "app/exchange/engine/ImpExpReadWrite.h"
#include "app/exchange/transfer/ZFTImpExporter.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QSet>

#include <vector>

namespace {

// The configuration of one run, given back however the run ends.
struct TKonfigurationScope {
    TKonfigurationScope() { LadeImpExpKonfiguration(); }
    ~TKonfigurationScope() { GibImpExpKonfigurationFrei(); }
};

// Decides whether a header passes the rebooking filter and the creation threshold. The threshold
// is inclusive and compares date plus time of day: with 45000.5 as the limit, a header created on
// day 45000 at 0.25 gives 45000.25 and is dropped, while one at exactly 45000.5 stays.
bool Qualifiziert(TJournalHeader& h, TDateTime abErstellungsdatum, bool nurUmbuchungen)
{
    if (nurUmbuchungen) {
        // A header whose document type cannot be read counts as no rebooking and is left out.
        TBelegart art;
        if (!ZFTLiesID(art, h.fBelegart_ID) || !art.fUm_Und_Nachbuchungen)
            return false;
    }
    if (double(abErstellungsdatum) == NullDateTime)
        return true;
    // Date and time sit in separate fields; subtracting the date part of the time leaves only its
    // fraction of a day, so a day number stored there cannot shift the sum.
    const TDateTime zeit = h.LErstellungszeit();
    const double erstellt = h.LErstellungsdatum().DatePart() + (double(zeit) - zeit.DatePart());
    return !(erstellt < double(abErstellungsdatum));
}

// Referenced records are read once per run; none may outlive it.
struct TExportCacheScope {
    // The cache is static and outlasts the run, so it is emptied on entry as well as on exit.
    TExportCacheScope() { TConfiguratedMKImpexporter::ExportRefCache().clear(); }
    ~TExportCacheScope() { TConfiguratedMKImpexporter::ExportRefCache().clear(); }
};

// The current record's place in its index, 0 to 10000.
int32_t Indexposition(TMkPB& pb)
{
    pb.ExtractToKeyBuffer();
    return pb.FindPercentage();
}

} // namespace

// Goes over the headers twice: the first pass collects and writes master data, the second writes
// the documents, so all master data precedes the first document. Each header is read again by its
// ID, and one that can no longer be read is skipped in both passes.
int32_t TBuchungsjahrKopie::KoepfeSchreiben(TImpExporterWriteBase& w, const std::vector<int32_t>& koepfe, bool stammdaten)
{
    TJournalHeader version;
    w.WriteOne(QStringLiteral("ZFT_Versionskontrolle"), {&version, nullptr}, true);

    if (stammdaten) {
        QSet<int32_t> belegarten, konten, offenePosten;
        for (const int32_t id : koepfe) {
            TJournalHeader h;
            if (!ZFTLiesID(h, id))
                continue;
            // The ID is noted before the lookup, so a document type that does not exist is
            // searched for only once.
            if (h.fBelegart_ID != 0 && !belegarten.contains(h.fBelegart_ID)) {
                belegarten.insert(h.fBelegart_ID);
                TBelegart art;
                if (ZFTLiesID(art, h.fBelegart_ID))
                    w.WriteOne(QStringLiteral("ZFT_Belegart"), {&art, nullptr}, true);
            }
            TKontoBewegung kb;
            kb.GetPB()->SetStatusFilter({4, 9});
            kb.SetKeyRJournal_Header(id);
            // The walk starts at the header's key and ends at the first movement of another
            // header; it relies on the index keeping a header's movements together.
            for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fJouHead_ID == id; kb.GetPB()->Next()) {
                // The open items the movements belong to, so a client that has none of them yet
                // finds them when it reads the movements.
                TBaseOPBewegung ob;
                ob.GetPB()->SetStatusFilter({4, 9});
                ob.SetKeyRKonto_Bewegung(kb.fID);
                for (ob.GetPB()->Get(9); ob.GetPB()->status() == 0 && ob.fKontoBew_ID == kb.fID; ob.GetPB()->Next()) {
                    if (ob.fOPHeader_ID == 0 || offenePosten.contains(ob.fOPHeader_ID))
                        continue;
                    offenePosten.insert(ob.fOPHeader_ID);
                    TOPHeader oh;
                    if (ZFTLiesID(oh, ob.fOPHeader_ID))
                        w.WriteOne(QStringLiteral("ZFT_OP_Header"), {&oh, nullptr}, true);
                }
                // This test comes after the open-item walk on purpose: a further movement on a
                // known account may still belong to an open item not yet written.
                if (konten.contains(kb.fKonto_ID))
                    continue;
                konten.insert(kb.fKonto_ID);
                TBaseKonto k;
                k.GetPB()->SetStatusFilter({4});
                k.SetKeyKonto_ID(kb.fKonto_ID);
                k.GetPB()->Curr();
                TSachkonto sk;
                // Only GL accounts are written here. An account of another kind is already noted
                // in konten, so it is not looked up again.
                if (k.GetPB()->status() == 0 && k.LKontoart_Nr() == kaSachkonto && ZFTLiesID(sk, k.fSachkonto_ID))
                    w.WriteOne(QStringLiteral("ZFT_Sachkonto"), {&sk, nullptr}, true);
            }
        }
    }

    // Counts the headers really written, which can be fewer than the IDs passed in.
    int32_t anzahl = 0;
    for (const int32_t id : koepfe) {
        TJournalHeader h;
        if (!ZFTLiesID(h, id))
            continue;
        w.WriteOne(QStringLiteral("ZFT_Journal_Header"), {&h, nullptr}, true);
        if (++anzahl % 50 == 0)
            WaitIndicator().Info(-1, QStringLiteral("Buchungen: %1").arg(anzahl));
    }
    return anzahl;
}

int32_t TBuchungsjahrKopie::ExportBuchungen(const QString& fileName, TDateTime von, TDateTime bis, TDateTime abErstellungsdatum,
                                            bool NurUmbuchungen, bool stammdaten, int32_t singleID)
{
    // Declaration order matters: the writer is destroyed first, then the cache is cleared, and the
    // configuration goes last, so the writer never outlives either.
    TKonfigurationScope konfiguration;
    TExportCacheScope cache;
    std::unique_ptr<TImpExporterWriteToFile> w = TImpExporterWriteToFile::CreateForOutput(fileName, singleID == -1);

    // The qualifying headers by ID, in the order of the index (or the one asked for).
    std::vector<int32_t> koepfe;
    {
        TWaitScope warten;
        TJournalHeader h;
        TMkPB* pb = h.GetPB();
        pb->SetStatusFilter({4, 9});
        if (singleID == -1) {
            // Compares whole days, so a document on the day of bis belongs to the range whatever
            // its time.
            const auto imBereich = [&] {
                return pb->status() == 0 && h.LJournalart_Nr() == jaFibu && h.LBelegdatum().DatePart() >= von.DatePart() &&
                       h.LBelegdatum().DatePart() <= bis.DatePart();
            };
            // The progress runs over the index positions of the range's first and last header.
            h.SetKeyJournalartBelegdatum(jaFibu, TDateTime(bis.DatePart() + 1));
            // The key is the day after bis and the search goes to the entry before it: for bis =
            // 45291 the key is 45292, which lands on the last header dated 45291 or earlier.
            pb->Get(10);
            const int32_t bisPosition = imBereich() ? Indexposition(*pb) : 0;
            h.SetKeyJournalartBelegdatum(jaFibu, von);
            // The start of the range is sought last because the loop below continues from this
            // position.
            pb->Get(9);
            const int32_t vonPosition = imBereich() ? Indexposition(*pb) : 0;
            WaitIndicator().Init(vonPosition, bisPosition, QStringLiteral("Buchungen..."));
            int n = 0;
            // The index is ordered by journal kind and date, so the first header outside the range
            // ends the walk.
            for (; imBereich(); pb->Next()) {
                if (++n % 50 == 0)
                    WaitIndicator().Info(Indexposition(*pb), QStringLiteral("Buchungen..."));
                if (Qualifiziert(h, abErstellungsdatum, NurUmbuchungen))
                    koepfe.push_back(int32_t(h.fID));
            }
        } else if (ZFTLiesID(h, singleID) && Qualifiziert(h, abErstellungsdatum, NurUmbuchungen)) {
            // The date range is not consulted here, but the creation threshold and the rebooking
            // filter still apply.
            koepfe.push_back(singleID);
        }
    }

    return KoepfeSchreiben(*w, koepfe, stammdaten);
}

int32_t TBuchungsjahrKopie::ExportBelege(const QString& fileName, const std::vector<int32_t>& journalHeaderIDs, bool stammdaten)
{
    TKonfigurationScope konfiguration;
    TExportCacheScope cache;
    std::unique_ptr<TImpExporterWriteToFile> w = TImpExporterWriteToFile::CreateForOutput(fileName, true);
    std::vector<int32_t> koepfe;
    QSet<int32_t> schon;
    for (const int32_t id : journalHeaderIDs) {
        TJournalHeader h;
        // Neither dates nor document types are checked here. IDs 7, 3, 7, 9 with no record for 9
        // become 7, 3.
        if (!schon.contains(id) && ZFTLiesID(h, id)) {
            schon.insert(id);
            koepfe.push_back(id);
        }
    }
    return KoepfeSchreiben(*w, koepfe, stammdaten);
}

int32_t TBuchungsjahrKopie::ExportUmbuchungen(const QString& fileName, bool stammdaten)
{
    // Checked before the output is created, so a call without a current fiscal year leaves an
    // existing file untouched.
    if (!AktBuchungsJahr)
        throw Exception(QStringLiteral("Es ist kein Buchungsjahr ausgewählt!"));
    return ExportBuchungen(fileName, AktBuchungsJahr->LVon_Datum(), AktBuchungsJahr->LBis_Datum(), TDateTime(NullDateTime), true,
                           stammdaten, -1);
}

int32_t TBuchungsjahrKopie::ExportAfA(const QString& fileName)
{
    TKonfigurationScope konfiguration;
    TExportCacheScope cache;
    std::unique_ptr<TImpExporterWriteToFile> w = TImpExporterWriteToFile::CreateForOutput(fileName, true);
    TWaitScope warten;
    {
        TBaseFirma firma;
        firma.GetPB()->SetStatusFilter({4, 9});
        firma.GetPB()->First();
        if (firma.GetPB()->status() == 0)
            w->WriteOne(QStringLiteral("ZAT_Firmenstamm"), {&firma, nullptr}, false);
    }
    {
        TAFAKategorie k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            w->WriteOne(QStringLiteral("ZAT_Stamm_Kategorie"), {&k, nullptr}, true);
    }
    {
        TAnlageGruppe g;
        g.GetPB()->SetStatusFilter({4, 9});
        // Only groups without a predecessor are passed to the writer; a subordinate group gets no
        // call of its own.
        for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next())
            if (g.fVorgaenger_ID == 0)
                w->WriteOne(QStringLiteral("ZAT_Stamm_Gruppe"), {&g, nullptr}, true);
    }

    // The first asset of every chain; additional investments travel with their main asset.
    std::vector<int32_t> anfaenge;
    {
        TBaseAnlagegut a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (!a.fZusatzinvestition && a.fVorgaenger_ID == 0)
                anfaenge.push_back(int32_t(a.fID));
    }
    const QString text = anfaenge.empty() ? QStringLiteral("Buchungen...") : QStringLiteral("Export Anlagegüter...");
    WaitIndicator().Init(0, int64_t(anfaenge.size()), text);
    // An asset is written once, also when damaged links lead back to one already written.
    QSet<int32_t> geschrieben;
    // Counts chains, not assets: a chain of three assets adds one.
    int32_t anzahl = 0;
    for (const int32_t anfang : anfaenge) {
        if (++anzahl % 50 == 0)
            WaitIndicator().Info(anzahl, text);
        // Collects the chain from its first asset onwards. With 5 followed by 8 and 12, kette
        // becomes 5, 8, 12 and is written as 12, 8, 5.
        std::vector<int32_t> kette {anfang};
        geschrieben.insert(anfang);
        for (int32_t id = anfang;;) {
            TAnlagegut a;
            if (!ZFTLiesID(a, id))
                break;
            TAnlagegut* nachfolger = a.LAnlagegutNachfolger();
            // A successor already noted ends the chain, so a link from 12 back to 5 cannot make
            // this loop run forever.
            if (!nachfolger || geschrieben.contains(int32_t(nachfolger->fID)))
                break;
            id = int32_t(nachfolger->fID);
            geschrieben.insert(id);
            kette.push_back(id);
        }
        // The last successor first, the chain's first asset last.
        for (auto it = kette.rbegin(); it != kette.rend(); ++it) {
            TAnlagegut a;
            if (ZFTLiesID(a, *it))
                w->WriteOne(QStringLiteral("ZAT_Anlagegut"), {&a, nullptr}, true);
        }
    }
    return anzahl;
}

void TBuchungsjahrKopie::ImportBuchungen(const QString& fileName)
{
    TWaitScope warten;
    WaitIndicator().Init(-1, -1, QStringLiteral("Starte Import..."));
    // Declared before lauf and therefore released after it: an aborted transaction is rolled back
    // while the configuration is still loaded.
    TKonfigurationScope konfiguration;
    // The whole file in one transaction: a failed import leaves none of its documents and no
    // half-resolved links. The running flag stays set until the transaction's tasks have run.
    struct TLauf {
        TLauf()
        {
            BeginTransaction();
            BeginSnapshot();
            glbZFTImportLaeuft = true;
        }
        ~TLauf()
        {
            // Still true when an exception leaves the function before Ende has finished; the
            // snapshot is then aborted before the transaction around it.
            if (offen) {
                AbortAnySnapshot();
                AbortAnyTransaction();
            }
            glbZFTImportLaeuft = false;
        }
        void Ende()
        {
            EndSnapshot();
            EndTransaction();
            // Cleared only once both calls have returned, so an error in either of them still
            // leads to the abort in the destructor.
            offen = false;
            glbZFTImportLaeuft = false;
        }
        bool offen = true;
    } lauf;
    ZFTImportListenFreigeben();
    // Reset before reading, so the test further down answers for this file alone.
    glbZATAnlagenImportiert = false;
    {
        std::unique_ptr<TImpExporterReadFromFile> r = TImpExporterReadFromFile::CreateForInput(fileName);
        // Has to be set before StartReading. The enclosing block destroys the reader before the
        // linking begins.
        r->AllesOderNichts = true;
        r->StartReading();
    }
    ZFTAkontoVerknuepfen();
    ZFTAkontoOPVerknuepfen();
    ZFTOPBewVerknuepfen();
    // Taken-over fixed assets: their chains linked again and numbered by their first asset,
    // inside the file's transaction.
    if (glbZATAnlagenImportiert) {
        // Linking comes before numbering, because the numbers follow from each chain's first
        // asset.
        ZATVorgaengerVerknuepfen();
        ZATAnlagenNummerieren();
    }
    lauf.Ende();
}

// Collects all asset IDs first and changes the records in a second pass, so the updates cannot
// disturb the index walk.
void TBuchungsjahrKopie::AFA_JouHead_Loeschen()
{
    std::vector<int32_t> anlagen;
    {
        TBaseAnlagegut g;
        g.GetPB()->SetStatusFilter({4, 9});
        for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next())
            anlagen.push_back(int32_t(g.fID));
    }
    for (const int32_t id : anlagen) {
        TBaseAnlagegut g;
        if (!ZFTLiesID(g, id))
            continue;
        TBaseJournalHeader h;
        // Zero means no link and needs no lookup; the two links are tested independently, so one
        // can be cleared while the other stays.
        if (g.fJouHead_ID != 0 && !ZFTLiesID(h, g.fJouHead_ID))
            g.fJouHead_ID = 0;
        TBaseKontoBewegung kb;
        if (g.fKontoBew_ID != 0 && !ZFTLiesID(kb, g.fKontoBew_ID))
            g.fKontoBew_ID = 0;
        // Runs for every asset that could be read, including those whose links were both left as
        // they were.
        g.GetPB()->Update();
    }
}
