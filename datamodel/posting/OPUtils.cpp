#include "datamodel/posting/OPUtils.h"

#include "datamodel/posting/EBUpd.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccEngine.h"

#include <array>
#include <optional>
#include <vector>

namespace {

constexpr int16_t opUtilsDateiende = 9;

int opUtilsVorzeichen(Currency c)
{
    if (c > Currency())
        return 1;
    if (c < Currency())
        return -1;
    return 0;
}

// The journal entry of an account movement; none when it has none or it is gone.
std::unique_ptr<TJournalHeader> opUtilsJournalKopf(TKontoBewegung* kontoBew)
{
    if (!kontoBew)
        return nullptr;
    auto kopf = std::make_unique<TJournalHeader>();
    if (!OPLiesID(*kopf, kontoBew->fJouHead_ID))
        return nullptr;
    return kopf;
}

// What the movements need of a document type.
struct OPUtilsArt {
    int32_t id = 0;
    TOPBearbeitung bearbeitung = opBildung;
};

std::optional<OPUtilsArt> opUtilsBelegart(const TBaseBelegart* art)
{
    if (!art || art->fID == 0)
        return std::nullopt;
    return OPUtilsArt {art->fID, art->LOP_Bearbeitung_Nr()};
}

std::optional<OPUtilsArt> opUtilsBelegart(int32_t id)
{
    TBaseBelegart art;
    if (!OPLiesID(art, id))
        return std::nullopt;
    return opUtilsBelegart(&art);
}

// Whether the item has any movement stored (the proposals and inactive ones count).
bool opUtilsHatBewegungen(int32_t ophID)
{
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, opUtilsDateiende});
    b.SetKeyKonto(ophID, 0, 0);
    b.GetPB()->Get(9);
    return b.GetPB()->status() == 0 && b.fOPHeader_ID == ophID;
}

TOPHeaderArt opUtilsArtAus(TOPBearbeitung b)
{
    switch (b) {
    case opErweiterung:
        return opGutschrift;
    case opAusgleich:
        return opZahlung;
    default:
        return opRechnung;
    }
}

// The latest and the earliest fiscal year (the index runs newest first); false without any.
bool opUtilsJahre(TBaseBuchungsjahr& neuestes, TBaseBuchungsjahr& aeltestes)
{
    for (TBaseBuchungsjahr* bj : {&neuestes, &aeltestes}) {
        bj->GetPB()->SetStatusFilter({opUtilsDateiende});
        bj->GetPB()->SetKeyNo(1);
    }
    neuestes.GetPB()->First();
    aeltestes.GetPB()->Last();
    return neuestes.GetPB()->status() == 0 && aeltestes.GetPB()->status() == 0;
}

// Open sum minus balance of a customer account, open sum plus balance of any other (the balance
// counts debit positive, the open sum what the partner owes or is owed).
std::unique_ptr<TbetragRec> opUtilsDifferenz(TKonto& konto, TBaseBuchungsjahr& jahr)
{
    auto differenz
        = std::make_unique<TbetragRec>(mandantInland->Waehrung_Primaer(), Currency(), Currency(), Currency(), aeNicht);
    for (TBaseOPHeader* r = konto.LOP_Header_OP_Konto_offen_nach_Datum();
         r && r->GetPB()->status() == 0 && r->fKonto_ID == konto.fID; r->GetPB()->Next()) {
        TOPHeader oph;
        if (OPLiesID(oph, r->fID))
            differenz->Addition(oph.LSummeOffen());
    }
    auto saldo = konto.CreateSaldoRec(&jahr);
    if (konto.LKontoart_Nr() == kaKundenkonto)
        differenz->Subtraktion(saldo.get());
    else
        differenz->Addition(saldo.get());
    return differenz;
}

} // namespace

int32_t ErstelleOPBewegungen(TOPHeader& oph, const TbetragRec* betrag, const TbetragRec* skonto,
    const TbetragRec* kursdiff, const TbetragRec* sonderzahlung, TDateTime belegdatum, const QString& belegnummer,
    const TBaseBelegart* belegart, TKontoBewegung* kontoBew, int32_t& id1, int32_t& id2, int32_t& id3, int32_t& id4,
    bool vorschlag, bool umgebucht)
{
    id1 = id2 = id3 = id4 = 0;
    int32_t findIt = 0;
    bool geschrieben = false;
    RunInTransaction([&] {
        // Taken inside the transaction: two workstations reading the number before they start would
        // hand out the same grouping number to two steps.
        {
            TBaseOPBewegung letzte;
            letzte.GetPB()->SetKeyNo(3);
            letzte.GetPB()->SetStatusFilter({opUtilsDateiende});
            letzte.GetPB()->Last();
            findIt = letzte.GetPB()->status() == 0 ? letzte.fFindIt + 1 : 1;
        }

        QString nummer = belegnummer;
        std::optional<OPUtilsArt> art = opUtilsBelegart(belegart);
        if (kontoBew) {
            auto kopf = opUtilsJournalKopf(kontoBew);
            nummer = kopf ? kopf->LBelegnummer() : QString();
            art = kopf ? opUtilsBelegart(kopf->fBelegart_ID) : std::nullopt;
        }

        TBuchvorgang hauptVorgang;
        if (art)
            hauptVorgang = art->bearbeitung == opAusgleich ? bvZahlung : bvOhneZahlung;
        else
            hauptVorgang = betrag && betrag->InternBetragPri() > Currency() ? bvOhneZahlung : bvZahlung;
        const bool hauptNegativ = !betrag || betrag->InternBetragPri() < Currency();
        const TBuchvorgang skontoVorgang
            = (skonto && skonto->InternBetragPri() <= Currency()) != hauptNegativ ? bvUeberzahlung : bvSkonto;

        TOPBearbeitung bearbeitung = opErweiterung;
        if (betrag) {
            TOPBewegung* entstehung = oph.LEntstehung();
            if (!entstehung || entstehung->LOP_Bearbeitung_Nr() != opBildung) {
                bearbeitung = opBildung;
                if (!entstehung && oph.fBelegart_ID == 0 && art) {
                    oph.fBelegart_ID = art->id;
                    oph.SArt_Nr(opUtilsArtAus(art->bearbeitung));
                    oph.GetPB()->Update();
                }
            } else if (vorschlag) {
                bearbeitung = opAusgleich;
            } else {
                const int offen = opUtilsVorzeichen(oph.LSummeOffen()->LBetragPrimaer());
                const int haupt = opUtilsVorzeichen(betrag->LBetragPrimaer());
                if (offen == 0)
                    bearbeitung = haupt >= 0 ? opAusgleich : opErweiterung;
                else
                    bearbeitung = offen != haupt ? opAusgleich : opErweiterung;
            }
        }
        bool hatBewegungen = opUtilsHatBewegungen(oph.fID);

        const std::array<const TbetragRec*, 4> betraege {betrag, skonto, kursdiff, sonderzahlung};
        const std::array<TBuchvorgang, 4> vorgaenge {hauptVorgang, skontoVorgang, bvKursdifferenz, bvSonderZahlung};
        const std::array<int32_t*, 4> ids {&id1, &id2, &id3, &id4};
        for (size_t i = 0; i < betraege.size(); ++i) {
            const TbetragRec* b = betraege[i];
            if (!b || (i > 0 && b->CompareAllZero()))
                continue;
            TOPBewegung mv;
            mv.Init();
            mv.fOPHeader_ID = oph.fID;
            mv.SBelegdatum(belegdatum);
            mv.SBelegnummer(nummer);
            mv.fBelegart_ID = art ? art->id : 0;
            b->SaveToRecord(mv, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
            mv.fSonderWEH_ID = b->LSonderWEH() ? b->LSonderWEH()->ID : 0;
            mv.SZahlungsstatus_Nr(vorschlag ? zsVorschlag : zsGebucht);
            mv.SOP_Bearbeitung_Nr(hatBewegungen ? bearbeitung : opBildung);
            mv.SBuchvorgang_Nr(vorgaenge[i]);
            mv.fFindIt = findIt;
            mv.fKontoBew_ID = kontoBew ? kontoBew->fID : 0;
            mv.GetPB()->Insert();
            *ids[i] = mv.fID;
            hatBewegungen = true;
            geschrieben = true;
        }

        oph.ClearCache();
        OPLiesID(oph, oph.fID);
        if (oph.UpdateBezahlt(!umgebucht, false))
            oph.GetPB()->Update();
    });
    return geschrieben ? findIt : 0;
}

int32_t ErstelleOPBewegungenDirekt(TOPHeader& oph, TKontoBewegung* kontoBew, const TbetragRec* betrag,
    const TbetragRec* skonto, const TbetragRec* kursdiff, const TbetragRec* sonderzahlung)
{
    TDateTime datum = oph.LOP_Datum();
    QString nummer = oph.LOP_Nummer();
    std::unique_ptr<TBaseBelegart> art;
    if (kontoBew) {
        auto kopf = opUtilsJournalKopf(kontoBew);
        datum = kopf ? kopf->LBelegdatum() : TDateTime();
        nummer = kopf ? kopf->LBelegnummer() : QString();
        art = std::make_unique<TBaseBelegart>();
        if (!kopf || !OPLiesID(*art, kopf->fBelegart_ID))
            art.reset();
    }
    int32_t id1 = 0, id2 = 0, id3 = 0, id4 = 0;
    return ErstelleOPBewegungen(oph, betrag, skonto, kursdiff, sonderzahlung, datum, nummer, art.get(), kontoBew, id1,
        id2, id3, id4, false, false);
}

void SkontoOPsAufteilen(TKontoBewegung& von, TKontoBewegung& nach, int32_t opHeaderID)
{
    if (von.fID == nach.fID)
        return;
    // A movement is never written outside a transaction: the item's paid state moves with it.
    RunInTransaction([&] {
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, opUtilsDateiende});
        // Each change takes the row out of von's range, so the walk starts over until none is left.
        for (bool geaendert = true; geaendert;) {
            geaendert = false;
            b.SetKeyRKonto_Bewegung(von.fID);
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKontoBew_ID == von.fID; b.GetPB()->Next()) {
                if (b.LBuchvorgang_Nr() <= bvZahlung || (opHeaderID != 0 && b.fOPHeader_ID != opHeaderID))
                    continue;
                TOPBewegung mv;
                mv.SetKeyID(b.fID);
                mv.GetPB()->Curr();
                mv.fKontoBew_ID = nach.fID;
                mv.GetPB()->Update();
                geaendert = true;
                break;
            }
        }
    });
}

void UpdateOPBezahltFlag(TKontoBewegung& kontoBew)
{
    RunInTransaction([&] {
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, opUtilsDateiende});
        b.SetKeyRKonto_Bewegung(kontoBew.fID);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKontoBew_ID == kontoBew.fID; b.GetPB()->Next()) {
            TOPHeader oph;
            if (OPLiesID(oph, b.fOPHeader_ID) && oph.UpdateBezahlt(true, false))
                oph.GetPB()->Update();
        }
    });
}

void SyncAllOPSaldoWithKontoSaldoChangeEB()
{
    TBaseBuchungsjahr neuestes, aeltestes;
    if (!opUtilsJahre(neuestes, aeltestes))
        return;
    TKonto konto;
    konto.GetPB()->SetStatusFilter({opUtilsDateiende});
    for (konto.GetPB()->First(); konto.GetPB()->status() == 0; konto.GetPB()->Next()) {
        if (!konto.LmitOP())
            continue;
        auto differenz = opUtilsDifferenz(konto, neuestes);
        if (differenz->CompareAllZero())
            continue;
        RunInTransaction([&] {
            TSaldoJahr sj;
            // A row still missing after it was created is an engine error and ends the run.
            auto lies = [&](bool fehltErlaubt) {
                sj.GetPB()->SetStatusFilter(
                    fehltErlaubt ? std::initializer_list<int16_t> {4} : std::initializer_list<int16_t> {});
                sj.SetKeyNach_Jahr(aeltestes.fID, konto.fID, 0);
                sj.GetPB()->Curr();
                return sj.GetPB()->status() == 0;
            };
            if (!lies(true)) {
                TSaldoJahr::MakeAutomatic(aeltestes.fID, konto.fID, false, true);
                lies(false);
            }
            auto eb = TbetragRec::CreateFromRecord(sj, QStringLiteral("Waehrung"), QStringLiteral("EB"));
            if (konto.LKontoart_Nr() == kaKundenkonto)
                eb->Addition(differenz.get());
            else
                eb->Subtraktion(differenz.get());
            eb->SaveToRecord(sj, QStringLiteral("Waehrung"), QStringLiteral("EB"));
            sj.GetPB()->Update();
            // Carried on into the later years, or the latest year's balance would not move and
            // every further run would add the same gap again.
            EBUpdate(sj, false, false);
        });
    }
}

namespace {

// The ids of the rows a walk finds, read before any of them is changed.
template <class R, class Passt> std::vector<int32_t> opUtilsIDs(R& r, Passt passt)
{
    std::vector<int32_t> ids;
    r.GetPB()->SetStatusFilter({4, opUtilsDateiende});
    for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && passt(r); r.GetPB()->Next())
        ids.push_back(r.fID);
    return ids;
}

void opUtilsKontoBewNachEuro(int32_t kontoBewID, int32_t euroID)
{
    TBaseKontoBewegung kb;
    if (!OPLiesID(kb, kontoBewID))
        return;
    const int32_t kopf = kb.fJouHead_ID;
    TBaseKontoBewegung walk;
    walk.SetKeyRJournal_Header(kopf);
    for (int32_t id : opUtilsIDs(walk, [&](TBaseKontoBewegung& r) { return r.fJouHead_ID == kopf; })) {
        TKontoBewegung m;
        if (!OPLiesID(m, id))
            continue;
        m.fNetto_KB_Fremd = Currency(m.fNetto_KB_Euro);
        m.fMwst_KB_Fremd = Currency(m.fMwst_KB_Euro);
        m.fWaehrung_1_ID = euroID;
        m.GetPB()->Update();
    }
}

void opUtilsAnderesOPNachEuro(bool mitKontoBew, int32_t opBewID)
{
    TBaseOPBewegung b;
    TOPHeader anderes;
    if (OPLiesID(b, opBewID) && OPLiesID(anderes, b.fOPHeader_ID))
        AlleOffenenOPNachEuroOneOP(mitKontoBew, anderes, false);
}

} // namespace

void AlleOffenenOPNachEuroOneOP(bool mitKontoBew, TOPHeader& oph, bool erzwingen)
{
    const TWaehrungDaten alt = WehForBetragRec(oph.fWaehrung_ID)->Daten();
    if (!alt.EU_Waehrung || (!erzwingen && alt.Bezeichnung == QStringLiteral("EUR")))
        return;
    const int32_t euroID = mandantInland->Waehrung_Sekundaer()->ID;
    RunInTransaction([&] {
        oph.fWaehrung_ID = euroID;
        oph.GetPB()->NCCUpdate();
        TBaseOPBewegung walk;
        walk.SetKeyKonto(oph.fID, 0, 0);
        for (int32_t id : opUtilsIDs(walk, [&](TBaseOPBewegung& r) { return r.fOPHeader_ID == oph.fID; })) {
            TOPBewegung mv;
            if (!OPLiesID(mv, id))
                continue;
            mv.fBetrag_Fremd = Currency(mv.fBetrag_Euro);
            mv.fWaehrung_1_ID = euroID;
            mv.GetPB()->Update();
            if (mv.fUmbuchungs_OPBew_ID != 0)
                opUtilsAnderesOPNachEuro(mitKontoBew, mv.fUmbuchungs_OPBew_ID);
            TBaseOPBewegung umgebucht;
            umgebucht.SetKeyRUmbuchungs_OP_Bewegung(mv.fID);
            for (int32_t u :
                opUtilsIDs(umgebucht, [&](TBaseOPBewegung& r) { return r.fUmbuchungs_OPBew_ID == mv.fID; }))
                opUtilsAnderesOPNachEuro(mitKontoBew, u);
            if (mitKontoBew && mv.fKontoBew_ID != 0)
                opUtilsKontoBewNachEuro(mv.fKontoBew_ID, euroID);
        }
        OPLiesID(oph, oph.fID);
        if (oph.UpdateBezahlt(true, false))
            oph.GetPB()->NCCUpdate();
    });
}
