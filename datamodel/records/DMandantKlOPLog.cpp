/*
 * Keeps the change log of open-item movements: one row per logged state, with values copied from
 * the movement and from its item. WriteOPLog writes a single row and opens no transaction of its
 * own; InitOPLog empties the log and rebuilds it, calling WriteOPLog inside one transaction per
 * movement. Both ask the client option first, though InitOPLog does so after the deletion, so the
 * log is emptied even while the option is off. The log record itself converts and shows its
 * amounts in the stored currency or the client's secondary one.
 */
#include "datamodel/records/DMandantKlOPLog.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "platform/WaitIndicator.h"

#include <set>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// ID 0 stands for no currency and gives null without a lookup; together with the next helper, a
// null description passes through as 0 and comes out as null again.
TWaehrung* OPLogWaehrung(int32_t id) { return id == 0 ? nullptr : WehForBetragRec(id); }
int32_t OPLogWaehrungID(const TWaehrungDaten* w) { return w ? w->ID : 0; }

// Without loaded client settings the option counts as off.
bool OPLogAn() { return MandantDivEinstellung2 && MandantDivEinstellung2->LOPBLog(); }

QString OPLogAnmeldename()
{
    if (FibuInfo && FibuInfo->SBenutzer())
        return FibuInfo->SBenutzer()->LAnmeldename();
    return QString();
}

// Resets the key date of the open-item sums also when the fill fails.
struct OPLogListeDatum {
    // The destructor sets an empty date, not the one that was there before, so two of these must
    // not be nested.
    explicit OPLogListeDatum(TDateTime d) { OPListeDatum = d; }
    ~OPLogListeDatum() { OPListeDatum = TDateTime(); }
};

} // namespace

// ================================================================ log record

bool TOPBewegungLog::LWaehrung_Auto_Umstellung() { return TSaldoWaehrungsSicht::Umstellung(fWaehrung_1_ID, LWaehrung_Auto_Nr()); }

// After the changeover the client's secondary currency applies, otherwise the stored one. Without
// client data the changed-over case yields null, so callers must allow for that.
TWaehrung* TOPBewegungLog::LWaehrung()
{
    return LWaehrung_Auto_Umstellung() ? OPLogWaehrung(OPLogWaehrungID(mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr))
                                       : OPLogWaehrung(fWaehrung_1_ID);
}

// Mirror image of LWaehrung: the two branches are swapped, so the pair names the stored and the
// secondary currency in either state. A change to one needs the same change in the other.
TWaehrung* TOPBewegungLog::LWaehrung_Alternativ()
{
    return LWaehrung_Auto_Umstellung() ? OPLogWaehrung(fWaehrung_1_ID)
                                       : OPLogWaehrung(OPLogWaehrungID(mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr));
}

void TOPBewegungLog::SWaehrung(TBaseWaehrung* value)
{
    // Null clears the ID but leaves the changeover setting as it was; an EU currency keeps that
    // setting too.
    fWaehrung_1_ID = value ? int32_t(value->fID) : 0;
    if (value && !value->fEU_Waehrung)
        SWaehrung_Auto_Nr(aeNicht);
}

// Supplies the bodies of the four amount views that the header declares, with the changeover test
// handed in by name.
OP_BETRAG_SICHTEN(TOPBewegungLog, Betrag, LWaehrung_Auto_Umstellung)

void TOPBewegungLog::SchreibeBetrag(const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2, Currency Betrag1,
                                    Currency Betrag2, double& Kurs, bool Ankaufskurs)
{
    // The amounts are calculated towards the record's own currency, so it has to be set before
    // this call. Without one, the three stored amounts and Kurs stay untouched.
    TWaehrung* eigene = OPLogWaehrung(fWaehrung_1_ID);
    if (!eigene)
        return;
    const TWaehrungDaten ziel = eigene->Daten();
    Currency pri, euro, fremd;
    // Kurs goes in by reference, so a rate set by the calculation reaches the caller. The fixed
    // first day of year 1 fills the rate date, as this record passes on none.
    BerechneBetraege(Waehrung1, Waehrung2, Betrag1, Betrag2, Kurs, Ankaufskurs, &ziel, pri, euro, fremd,
                     TDateTime::EncodeDate(1, 1, 1));
    fBetrag = pri;
    fBetrag_Euro = euro;
    fBetrag_Fremd = fremd;
}

// The views are registered with a getter and no setter, so they can be read by name but not
// written.
QK_DEFINE_CLASS_EX(TOPBewegungLog, "DMandantKl", [](auto& m) {
    m.AddProp(QStringLiteral("Waehrung_Auto_Umstellung"), GetTypeInfoPP(tikBoolean),
              QK_GETORD(TOPBewegungLog, LWaehrung_Auto_Umstellung), nullptr);
    m.AddProp(QStringLiteral("Betrag_Primaer"), GetTypeInfoPP(tikCurrency), QK_GETCURR(TOPBewegungLog, LBetrag_Primaer), nullptr);
    m.AddProp(QStringLiteral("Betrag_Alternativ"), GetTypeInfoPP(tikCurrency), QK_GETCURR(TOPBewegungLog, LBetrag_Alternativ), nullptr);
    m.AddProp(QStringLiteral("Betrag_Inland"), GetTypeInfoPP(tikCurrency), QK_GETCURR(TOPBewegungLog, LBetrag_Inland), nullptr);
    m.AddProp(QStringLiteral("Betrag_Inland_Alternativ"), GetTypeInfoPP(tikCurrency),
              QK_GETCURR(TOPBewegungLog, LBetrag_Inland_Alternativ), nullptr);
})

// ================================================================ writing the log

void WriteOPLog(TOPBewegung& bew, TOPBewegungLogMode mode)
{
    if (!OPLogAn())
        return;
    // Account, item date, item number and project come from the item, not from the movement, so
    // the item must still be readable when the removal of a movement is logged.
    TBaseOPHeader oph;
    oph.SetKeyID(bew.fOPHeader_ID);
    oph.GetPB()->Curr();
    // Negated rows cancel earlier ones: a movement entered with 100 and changed to 80 leaves +100,
    // -100 and +80, which sum to 80.
    const bool negiert = mode == oblRemove || mode == oblUpdateRemove;
    // Taken once, so that date and time belong to the same moment even around midnight.
    const TDateTime jetzt = TDateTime::Now();
    TOPBewegungLog log;
    log.Init();
    log.SDatum(jetzt);
    log.SUhrzeit(jetzt);
    log.fMode = int8_t(mode);
    log.fKontoart_ID = oph.fKontoart_ID;
    log.fKonto_ID = oph.fKonto_ID;
    log.SOP_Datum(oph.LOP_Datum());
    log.SOP_Nummer(oph.LOP_Nummer());
    log.fProjekt_ID = oph.fProjekt_ID;
    // Both currency IDs are copied directly; going through SWaehrung could alter the changeover
    // setting the movement had.
    log.fWaehrung_1_ID = bew.fWaehrung_1_ID;
    log.fWaehrung_Auto_ID = bew.fWaehrung_Auto_ID;
    log.SBelegdatum(bew.LBelegdatum());
    log.SBelegnummer(bew.LBelegnummer());
    log.fBelegart_ID = bew.fBelegart_ID;
    log.fBetrag = negiert ? -Currency(bew.fBetrag) : Currency(bew.fBetrag);
    log.fBetrag_Euro = negiert ? -Currency(bew.fBetrag_Euro) : Currency(bew.fBetrag_Euro);
    log.fBetrag_Fremd = negiert ? -Currency(bew.fBetrag_Fremd) : Currency(bew.fBetrag_Fremd);
    log.fOP_Bearbeitung_ID = bew.fOP_Bearbeitung_ID;
    log.fBuchvorgang_ID = bew.fBuchvorgang_ID;
    log.fZahlungsstatus_ID = bew.fZahlungsstatus_ID;
    log.fFindIt = bew.fFindIt;
    log.SBenutzer_Anmeldename(OPLogAnmeldename());
    log.GetPB()->Insert();
}

bool OPBLogEquals(const TBaseOPBewegung& a, const TBaseOPBewegung& b)
{
    // The cast drops the time of day: 45000.25 and 45000.75 count as the same date. Amounts must
    // match exactly in all three parts.
    return int64_t(a.LBelegdatum().Value()) == int64_t(b.LBelegdatum().Value()) && a.LBelegnummer() == b.LBelegnummer()
        && a.fBelegart_ID == b.fBelegart_ID && Currency(a.fBetrag) == Currency(b.fBetrag)
        && Currency(a.fBetrag_Euro) == Currency(b.fBetrag_Euro) && Currency(a.fBetrag_Fremd) == Currency(b.fBetrag_Fremd)
        && a.fOP_Bearbeitung_ID == b.fOP_Bearbeitung_ID && a.fBuchvorgang_ID == b.fBuchvorgang_ID
        && a.fZahlungsstatus_ID == b.fZahlungsstatus_ID;
}

void InitOPLog(TDateTime stichtag)
{
    TWaitScope warten;
    {
        // The IDs are collected before anything is removed, so the deletion does not disturb the
        // walk through the table.
        std::vector<int32_t> ids;
        TBaseOPBewegungLog l;
        l.GetPB()->SetStatusFilter({4, 9});
        for (l.GetPB()->First(); l.GetPB()->status() == 0; l.GetPB()->Next())
            ids.push_back(int32_t(l.fID));
        WaitIndicator().Init(0, int64_t(ids.size()), QStringLiteral("Lösche Log"));
        int64_t n = 0;
        for (int32_t id : ids) {
            TBaseOPBewegungLog weg;
            weg.SetKeyID(id);
            weg.GetPB()->Curr();
            weg.GetPB()->Remove();
            WaitIndicator().Info(++n, QStringLiteral("Lösche Log"));
        }
    }
    if (!OPLogAn())
        return;

    // Must stand before the sums are asked for below; it stays in force until the function is
    // left.
    OPLogListeDatum listeDatum(stichtag);
    // A zero date means no key date: the date tests and the second pass are then skipped.
    const bool mitDatum = stichtag.Value() != 0.0;
    const double tag = std::floor(stichtag.Value());
    std::set<int32_t> besucht;

    // One item and, through rebookings, the items it is linked with; each once per run.
    std::function<void(int32_t)> opLoggen = [&](int32_t ophID) {
        // Also ends the recursion when two items are linked with each other.
        if (!besucht.insert(ophID).second)
            return;
        std::vector<int32_t> bewegungen;
        {
            TBaseOPBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyDatum(ophID, TDateTime(NullDateTime), QString(), 0);
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == ophID; b.GetPB()->Next())
                bewegungen.push_back(int32_t(b.fID));
        }
        for (int32_t id : bewegungen) {
            TOPBewegung b;
            b.SetKeyID(id);
            b.GetPB()->Curr();
            TBaseOPBewegung* von = b.LUmbuchungs_OP_Bewegung();
            TBaseOPBewegung* nach = von ? nullptr : b.LUmgebucht_OP_Bewegung();
            // A rebooking gets no row here; the item at its other end is logged in its place, even
            // if the outer loop would have passed over that item. The source is asked first, the
            // target only if there is no source.
            if (von || nach) {
                opLoggen(von ? int32_t(von->fOPHeader_ID) : int32_t(nach->fOPHeader_ID));
                continue;
            }
            // Whole days are compared: with key date 45000, a movement at 45000.6 is written here
            // and one at 45001 is left to the second pass.
            if (!mitDatum || std::floor(b.LBelegdatum().Value()) <= tag)
                RunInTransaction([&] { WriteOPLog(b, oblInsertInit); });
        }
    };

    std::vector<int32_t> ops;
    {
        TBaseOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        if (mitDatum)
            o.SetKeyOP_Konto_nach_Datum(0, QString(), 0, TDateTime(), QString());
        else
            o.SetKeyOP_Konto_offen_nach_Datum(0, QString(), 0, TDateTime(), QString(), false);
        for (o.GetPB()->Get(9); o.GetPB()->status() == 0; o.GetPB()->Next())
            ops.push_back(int32_t(o.fID));
    }
    WaitIndicator().Init(0, 10000, QStringLiteral("Erstelle Log"));
    int64_t n = 0;
    for (int32_t id : ops) {
        if (++n % 100 == 0)
            WaitIndicator().Info(n * 10000 / int64_t(ops.size()), QStringLiteral("Erstelle Log"));
        TOPHeader oph;
        oph.SetKeyID(id);
        oph.GetPB()->Curr();
        if (mitDatum) {
            // Items that began after the key date, were paid with their last movement before it,
            // or have nothing open on it are left out.
            if (std::floor(oph.LCErsteBewegungDatum().Value()) > tag)
                continue;
            if (oph.fBezahlt && std::floor(oph.LCLetzteBewegungDatum().Value()) < tag)
                continue;
            if (oph.LSummeOffenAm()->CompareAllZero())
                continue;
        }
        opLoggen(id);
    }

    // Later movements are written directly, rebookings included. As the first pass stops at the
    // key date and this one starts after it, no movement gets two rows.
    if (mitDatum) {
        std::vector<int32_t> spaeter;
        {
            TBaseOPBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
                if (std::floor(b.LBelegdatum().Value()) > tag)
                    spaeter.push_back(int32_t(b.fID));
        }
        WaitIndicator().Init(0, 10000, QStringLiteral("Erstelle Log"));
        n = 0;
        for (int32_t id : spaeter) {
            // Progress runs on a scale of 10000 and moves at every hundredth record: 100 of 1000
            // gives 1000.
            if (++n % 100 == 0)
                WaitIndicator().Info(n * 10000 / int64_t(spaeter.size()), QStringLiteral("Erstelle Log"));
            TOPBewegung b;
            b.SetKeyID(id);
            b.GetPB()->Curr();
            RunInTransaction([&] { WriteOPLog(b, oblInsertInit); });
        }
    }
}
