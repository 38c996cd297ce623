/*
 * Selects unprocessed vouchers user by user, tests each against the date, journal kind and tax
 * rules, and marks those that pass together with their cash-basis invoices. A single JVLauf
 * carries the filters, the timestamp and the invoice map through the whole run. For each user the
 * ids are gathered first, then the vouchers are marked, and only then are those still open
 * renumbered, since the numbering depends on which ones dropped out.
 */
#include "JournalVerarbeiten.h"

#include "datamodel/posting/OPBerechnung.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/SSMkAccEngine.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDate>

#include <map>
#include <vector>

namespace {

// Reads one record by id into r; false means any nonzero status, so callers must not use the
// fields of r then.
template <class R>
bool JVLies(R& r, int32_t id)
{
    r.GetPB()->SetStatusFilter({4});
    r.SetKeyID(id);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

// State of one run, filled by position in JournalVerarbeiten, so the order of the fields must
// match that initializer.
struct JVLauf {
    TBuchungsjahr& bj;
    bool nurAuslaendischesFA;
    TDateTime bis;
    TDateTime zeit;
    int32_t verarbeiter;
    // Cash-basis invoices by voucher, read once per run.
    std::multimap<int32_t, int32_t> eaRechnungen;
    // Borrowed from the caller and must outlive the run. Null means no restriction, whereas an
    // empty set lets no voucher through.
    const std::set<int32_t>* nur = nullptr;

    // Whether a movement keeps a voucher marked "not processable" processable anyway.
    static bool steuerlichVerarbeitbar(TBaseKontoBewegung& m)
    {
        if (m.fUVA_Konto_ID == 0)
            return false;
        // Tax movements and main movements with a VAT amount qualify without reading the detail;
        // others need a detail that is tax-free or not taxable.
        if (m.LBuchungstyp_Nr() == btSteuer || (m.LBuchungstyp_Nr() == btHaupt && m.LBetragstyp_Nr() == btMwst))
            return true;
        TBaseUVADetail d;
        if (m.fUVA_Detail_ID == 0 || !JVLies(d, m.fUVA_Detail_ID))
            return false;
        return d.LSteuer_Art_Nr() == suSteuerfrei || d.LSteuer_Art_Nr() == suNichtSteuerbar;
    }

    bool nehmen(const TBaseJournalHeader& h)
    {
        if (h.LJournalart_Nr() != jaFibu || double(h.LBelegdatum()) > double(bis))
            return false;
        // Without company data this is 0, so any movement with a home tax office set counts as
        // foreign.
        const int32_t eigenes = firmenStamm ? int32_t(firmenStamm->fHausfinanzamt_ID) : 0;
        bool bewegungen = false, steuerlich = false, fremd = false;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyRJournal_Header(h.fID);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouHead_ID == h.fID; m.GetPB()->Next()) {
            bewegungen = true;
            steuerlich = steuerlich || steuerlichVerarbeitbar(m);
            fremd = fremd || (m.fMwst_Hausf_ID != 0 && m.fMwst_Hausf_ID != eigenes);
        }
        // The mark blocks a voucher only if it has movements and none of them qualifies; one
        // without movements passes here, but fails below when only foreign tax offices are wanted.
        if (h.fVerarbeitbar == int8_t(vbNein) && bewegungen && !steuerlich)
            return false;
        return !nurAuslaendischesFA || fremd;
    }

    void markieren(int32_t id)
    {
        RunInTransaction([&] {
            bj.GetPB()->Curr();
            // Read afresh inside the transaction; if the header can't be read, neither it nor its
            // invoices are changed.
            TJournalHeader h;
            if (!JVLies(h, id))
                return;
            h.fZeilennummer = 0;
            h.SVerarbeitungsDatumZeit(zeit);
            h.fVerarbeitet_Von_ID = verarbeiter;
            h.fVerarbeitet = true;
            h.fVerarbeitbar = int8_t(vbUndefiniert);
            h.FQuickMode = true;
            h.GetPB()->Update();
            // This bis is the end of the iterator range and hides the date member of the same
            // name.
            const auto [von, bis] = eaRechnungen.equal_range(id);
            for (auto it = von; it != bis; ++it) {
                TEAOPHeader r;
                if (JVLies(r, it->second)) {
                    r.fAenderbar = false;
                    r.GetPB()->Update();
                }
            }
        });
    }

    // The unprocessed headers of a user and this year, in entry-number order.
    std::vector<int32_t> offene(int32_t benutzer)
    {
        // Ids are collected before anything is updated, because marking and renumbering change
        // fields of the very key this loop walks.
        std::vector<int32_t> ids;
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        // The lowest possible number and id start the walk at the first open header of this user
        // and year.
        h.SetKeyVerarbeitetBuchungsjahrIDBenutzerIDZeilennummerID(false, bj.fID, benutzer, INT32_MIN, INT32_MIN);
        for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && !h.fVerarbeitet && h.fBuchungsjahr_ID == bj.fID
             && h.fBenutzer_ID == benutzer;
             h.GetPB()->Next())
            ids.push_back(int32_t(h.fID));
        return ids;
    }

    void benutzerVerarbeiten(int32_t benutzer, bool renumber)
    {
        const std::vector<int32_t> ids = offene(benutzer);
        WaitIndicator().Init(ids.empty() ? -1 : 0, ids.empty() ? -1 : int64_t(ids.size()),
                             QStringLiteral("Verarbeiten bis ") + bis.ToDate().toString(QStringLiteral("dd.MM.yyyy"))
                                 + QStringLiteral(" ..."));
        int64_t n = 0;
        for (const int32_t id : ids) {
            TBaseJournalHeader h;
            if (!JVLies(h, id))
                continue;
            WaitIndicator().Info(++n, QString::number(h.fZeilennummer));
            if ((!nur || nur->count(id)) && nehmen(h))
                markieren(id);
        }
        if (!renumber)
            return;
        WaitIndicator().Init(-1, -1, QStringLiteral("Neu nummerieren ..."));
        int32_t nr = 0;
        // Queried again so that vouchers just marked are gone. Open numbers 2, 5, 6 become 1, 2,
        // 3; other journal kinds and number 0 are skipped without using up a number. The
        // restriction to given ids does not apply here.
        for (const int32_t id : offene(benutzer)) {
            TJournalHeader h;
            if (!JVLies(h, id) || h.LJournalart_Nr() != jaFibu || h.fZeilennummer == 0)
                continue;
            ++nr;
            // Numbers that already fit are not written again.
            if (h.fZeilennummer == nr)
                continue;
            RunInTransaction([&] {
                h.fZeilennummer = nr;
                h.FQuickMode = true;
                h.GetPB()->Update();
            });
        }
    }
};

} // namespace

TDateTime JournalVerarbeiten(TBuchungsjahr& bj, TMBenutzer* benutzer, bool renumber, bool nurAuslaendischesFA,
                             TDateTime bis, const std::set<int32_t>* nur)
{
    TWaitScope warten;
    // The time is taken once, so all vouchers of the run share the stamp that is returned, even if
    // none was marked. The processor is 0 when no user is known.
    JVLauf lauf {bj, nurAuslaendischesFA, bis, TDateTime::Now(),
                 mandantInfo && mandantInfo->Benutzer() ? int32_t(mandantInfo->Benutzer()->fSBenutzer_ID) : 0, {}, nur};
    TBaseEAOPHeader ea;
    ea.GetPB()->SetStatusFilter({4, 9});
    // A voucher can have several invoices, hence the multimap; invoices without a voucher are left
    // out.
    for (ea.GetPB()->First(); ea.GetPB()->status() == 0; ea.GetPB()->Next())
        if (ea.fJouHead_ID != 0)
            lauf.eaRechnungen.emplace(int32_t(ea.fJouHead_ID), int32_t(ea.fID));
    if (benutzer) {
        lauf.benutzerVerarbeiten(benutzer->fSBenutzer_ID, renumber);
        return lauf.zeit;
    }
    std::vector<int32_t> alle;
    TBaseMBenutzer b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        alle.push_back(int32_t(b.fSBenutzer_ID));
    for (const int32_t id : alle)
        lauf.benutzerVerarbeiten(id, renumber);
    return lauf.zeit;
}
