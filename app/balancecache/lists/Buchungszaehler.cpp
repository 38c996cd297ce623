/*
 * Counts bookings and the accounts that carry them for a date range, in one or two passes over the
 * database. The first pass walks the account movements and supplies the account counts in every
 * mode, and the booking count in the movement mode. The two other modes then walk the journal
 * headers for their booking count. Each pass runs under a read snapshot of its own, and both share
 * one memory of which entries are settlements.
 */
#include "app/balancecache/lists/Buchungszaehler.h"

#include "datamodel/layouts/DMandantBase.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QHash>

namespace {

// Open-item settlement entries are no bookings of their own.
class TOPZBelegarten {
public:
    // Reads a record once and answers from memory afterwards; a record that could not be read is
    // remembered as false as well.
    bool IstOPZ(int32_t belegartID)
    {
        auto it = fBekannt.constFind(belegartID);
        if (it != fBekannt.constEnd())
            return *it;
        TBaseBelegart b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyID(belegartID);
        b.GetPB()->Curr();
        const bool opz = b.GetPB()->status() == 0 && b.LBezeichnung().trimmed().compare(QLatin1String("OPZ"), Qt::CaseInsensitive) == 0;
        fBekannt.insert(belegartID, opz);
        return opz;
    }
    bool KopfIstOPZ(int32_t kopfID)
    {
        auto it = fKoepfe.constFind(kopfID);
        if (it != fKoepfe.constEnd())
            return *it;
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyID(kopfID);
        h.GetPB()->Curr();
        const bool opz = h.GetPB()->status() == 0 && IstOPZ(h.fBelegart_ID);
        fKoepfe.insert(kopfID, opz);
        return opz;
    }

private:
    QHash<int32_t, bool> fBekannt, fKoepfe;
};

// Begins a read snapshot and ends it once, also when the count raises.
struct TLeseSnapshot {
    TLeseSnapshot() { BeginSnapshot(); }
    ~TLeseSnapshot()
    {
        if (!fEnde)
            AbortSnapshot();
    }
    void Ende()
    {
        EndSnapshot();
        // Set only after EndSnapshot has returned, so a raise in there still leads to
        // AbortSnapshot in the destructor.
        fEnde = true;
    }
    bool fEnde = false;
};

} // namespace

void TBuchungszaehlerStatic::StarteBerechnung()
{
    TWaitScope warten;
    WaitIndicator().Init(0, 100, QStringLiteral("Buchungen werden gezählt..."));
    fBuchungen = fKonten = fKunden = fLieferanten = fSach = 0;
    TOPZBelegarten opz;
    {
        TLeseSnapshot s;
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(0, TDateTime(NullDateTime), QString(), 0, 0);
        int32_t letztesKonto = -1;
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0; b.GetPB()->Next()) {
            const double d = b.LBelegdatum().DatePart();
            // The header lookup stands last because it may read two records; movements outside the
            // range or of another type never get that far.
            if (d < Von_Datum.DatePart() || d > Bis_Datum.DatePart() || b.LBuchungstyp_Nr() != btHaupt || opz.KopfIstOPZ(b.fJouHead_ID))
                continue;
            if (ZaehleZeilen == zmKontobewegungen)
                ++fBuchungen;
            // Counts changes of account, which needs the movements of one account to follow each
            // other: movements on accounts 7, 7 and 12 give three bookings and two accounts. A
            // kind not listed in the switch raises fKonten alone, so the three parts may add up to
            // less.
            if (int32_t(b.fKonto_ID) != letztesKonto) {
                letztesKonto = b.fKonto_ID;
                ++fKonten;
                switch (b.LKontoart_Nr()) {
                case kaKundenkonto: ++fKunden; break;
                case kaLieferantenkonto: ++fLieferanten; break;
                case kaSachkonto: ++fSach; break;
                }
            }
        }
        s.Ende();
    }
    if (ZaehleZeilen == zmKontobewegungen)
        return;
    TLeseSnapshot s;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyJournalartBelegdatum(jaFibu, Von_Datum);
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.LJournalart_Nr() == jaFibu && h.LBelegdatum().DatePart() <= Bis_Datum.DatePart();
         h.GetPB()->Next()) {
        if (opz.IstOPZ(h.fBelegart_ID))
            continue;
        if (ZaehleZeilen == zmHeader) {
            ++fBuchungen;
            continue;
        }
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        // Starts at the low end of the header's lines; the header id in the loop condition ends
        // the walk.
        z.SetKeyJouHeadIDinSplittNummerID(h.fID, INT16_MIN, 0);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == h.fID; z.GetPB()->Next())
            ++fBuchungen;
    }
    s.Ende();
}
