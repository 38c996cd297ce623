// Settlements that no payment starts: the client's settlement account and document type, the
// zero line that stands for the payment of a subsequent settlement, G/L-account settlements
// without journal postings, the repair of foreign-currency movements stored at rate 1, and the
// list of the global cash-basis test.

#include "app/settlement/OPAusgleich.h"

#include "app/settlement/OPAusgleichKopie.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/DivUtils.h"
#include "platform/WaitIndicator.h"

#include <algorithm>
#include <cmath>

namespace {

// One list for the whole process, shared by all TOPZusammenfuehrung objects. A null pointer means
// that nothing has been noted since the last start, so readers test it before they search.
std::unique_ptr<std::vector<int32_t>>& opnVereinnahmtTestListe()
{
    static std::unique_ptr<std::vector<int32_t>> liste;
    return liste;
}

// The hook lives in a function-local static and so exists from its first use, even when it is set
// during the static initialisation of another file.
TOPZusKontoGliederung& opnGliederung()
{
    static TOPZusKontoGliederung hook;
    return hook;
}

// The shared client record can be null; the callers test for that before they use it.
TBaseFirma* opnFirma()
{
    return firmenStamm;
}

} // namespace

// InitFirmenstammOPZ calls the hook at its end, so it has to be set before that to take effect
// there.
void SetOPZusKontoGliederung(TOPZusKontoGliederung hook) { opnGliederung() = std::move(hook); }
const TOPZusKontoGliederung& OPZusKontoGliederung() { return opnGliederung(); }

void TOPZusammenfuehrung::SZEBelegart(TBaseBelegart* value) { OPAusgleichKopie(fZEBelegart, value); }

// ---------------------------------------------------------------- client set-up

void TOPZusammenfuehrung::InitFirmenstammOPZ()
{
    // Account and document type are created only while their id in the client record is 0, so a
    // repeated run adds no second one. If an insert is refused, the id stays 0 and the next run
    // tries again.
    TBaseFirma* firma = opnFirma();
    if (!firma)
        return;
    // Sets one field on a freshly read row, so that other fields changed in the stored row are not
    // overwritten with older values from the shared object. The shared object follows last: if the
    // row is gone, the exception leaves it as it was.
    auto firmaSpeichern = [&](auto setzen) {
        RunInTransaction([&] {
            TBaseFirma f;
            f.GetPB()->SetStatusFilter({4, 9});
            f.SetKeyID(firma->fID);
            f.GetPB()->Curr();
            if (f.GetPB()->status() != 0)
                throw Exception(QStringLiteral("Der Firmenstamm ist nicht mehr vorhanden."));
            setzen(f);
            f.GetPB()->Update();
            setzen(*firma);
        });
    };
    // The account is created in the client's primary currency, so this step waits until one is
    // set.
    if (firma->fOPZusKonto_ID == 0 && firma->fWaehrung_Pri_ID != 0) {
        // From 9996 down to 9901 the first free number takes the account.
        for (int nr = 9996; nr >= 9901; --nr) {
            TSachkonto sk;
            sk.Init();
            sk.SKtonr(QString::number(nr));
            // The structure follows 9996 whichever number the loop has reached, for example also
            // when the account ends up as 9990.
            sk.SEAGliederungWieKtonr(QStringLiteral("9996"));
            sk.SBezeichnung(QStringLiteral("nachträgliche OP-Zuweisungen"));
            sk.SArt_Nr(saBestand);
            sk.SMatchcode(QStringLiteral("OPZ"));
            sk.SMwst_Art_Nr(maKeine);
            sk.fWaehrung_1_ID = firma->fWaehrung_Pri_ID;
            sk.SWaehrung_Auto_Nr(aeAutomatisch);
            sk.GetPB()->SetStatusFilter({5});
            sk.GetPB()->Insert();
            // A refused insert moves on to the next lower number: with 9996 taken, 9995 is tried.
            // After 96 refusals the loop ends without an account and the id stays 0.
            if (sk.GetPB()->status() != 0)
                continue;
            const int32_t id = sk.fID;
            firmaSpeichern([id](TBaseFirma& f) { f.fOPZusKonto_ID = id; });
            break;
        }
    }
    if (firma->fOPZusBelegart_ID == 0) {
        TBelegart ba;
        ba.Init();
        ba.SBeschreibung(QStringLiteral("nachträgliche OP-Zuweisungen"));
        ba.SArt_Nr(btStandard);
        ba.SOP_Bearbeitung_Nr(opAusgleich);
        ba.SBezeichnung(QStringLiteral("OPZ"));
        ba.fCode = ba.LNextCode();
        ba.GetPB()->SetStatusFilter({5});
        ba.GetPB()->Insert();
        // A refused insert is not repeated here. The id then stays 0, and OPZBuchungErstellen
        // throws until a later run has created the document type.
        if (ba.GetPB()->status() == 0) {
            const int32_t id = ba.fID;
            firmaSpeichern([id](TBaseFirma& f) { f.fOPZusBelegart_ID = id; });
        }
    }
    // This runs for an account that existed before as well, so the hook has to cope with an
    // account it has already taken in.
    if (firma->fOPZusKonto_ID != 0 && opnGliederung()) {
        // The income/expense structures take the account in; nothing here may stop the start.
        try {
            opnGliederung()(firma->fOPZusKonto_ID);
        } catch (...) {
        }
    }
}

// Stores a voucher with a single line: debit on the settlement account, credit on the account of
// this settlement, neither side given an amount. The caller receives the header and the credit
// movement, to which the settled items can then refer.
void TOPZusammenfuehrung::OPZBuchungErstellen(TDateTime datum, TBaseWaehrung* Waehrung, std::unique_ptr<TJournalHeader>& jh,
    std::unique_ptr<TKontoBewegung>& habenKb)
{
    TBaseFirma* firma = opnFirma();
    if (!firma || firma->fOPZusKonto_ID == 0 || firma->fOPZusBelegart_ID == 0)
        throw Exception(QStringLiteral("Für nachträgliche OP-Zuweisungen fehlen Konto oder Belegart im Firmenstamm."));
    if (!fKonto)
        throw Exception(QStringLiteral("Der nachträgliche OP-Ausgleich hat kein Konto."));
    auto kopf = std::make_unique<TJournalHeader>();
    std::unique_ptr<TKontoBewegung> haben;
    RunInTransaction([&] {
        TBelegart ba;
        if (!OPLiesID(ba, firma->fOPZusBelegart_ID))
            throw Exception(QStringLiteral("Die Belegart der nachträglichen OP-Zuweisungen fehlt."));
        auto bj = TBuchungsjahr::CreateByDate(datum);
        if (!bj)
            throw EValidationViolation(QStringLiteral("Kein Buchungsjahr zum Belegdatum vorhanden!"));
        kopf->Init();
        kopf->SJournalart_Nr(jaFibu);
        kopf->SQuelle(QStringLiteral("OPZ"));
        kopf->SBelegdatum(datum);
        kopf->fBuchungsjahr_ID = bj->fID;
        kopf->fBelegart_ID = ba.fID;
        kopf->SBelegnummer(kopf->NextBelegNr(&ba, false, datum, 0));
        if (mandantInfo && mandantInfo->Benutzer())
            kopf->SBenutzer(mandantInfo->Benutzer());
        kopf->fVerarbeitet = false;
        // The voucher-date lock is tested ahead of the insert, so that a locked date stops the
        // voucher before its header is stored.
        kopf->PruefeBelegdatumssperre();
        kopf->GetPB()->Insert();
        if (kopf->GetPB()->status() != 0)
            throw Exception(QStringLiteral("Der Beleg des nachträglichen OP-Ausgleichs kann nicht gespeichert werden."));
        TJournalZeile zeile;
        zeile.Init();
        zeile.SJournal_Header(kopf.get());
        zeile.SJournalart_Nr(jaFibu);
        zeile.SBuchungstext(QStringLiteral("autom. Buchung für OP-Ausgleich"));
        zeile.SUST_Entrichtdatum(datum);
        zeile.fhauptZeileSort = 1;
        zeile.finSplitt_Nummer = 1;
        // Builds one side of the line, without VAT and without an amount. Both sides get the
        // currency handed in, or the client's primary currency if Waehrung is null.
        auto seite = [&](int32_t kontoID) {
            auto m = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
            m->Init();
            m->fKonto_ID = kontoID;
            m->fWaehrung_1_ID = Waehrung ? int32_t(Waehrung->fID) : firma->fWaehrung_Pri_ID;
            m->SWaehrung_Auto_Nr(aeNicht);
            m->SBetragstyp_Nr(btBrutto);
            m->SMwst_Art_Nr(maKeine);
            return m;
        };
        // The client record holds the id of the G/L account, but a movement needs the id of its
        // account row, which this seek finds.
        TBaseKonto opzKonto;
        opzKonto.GetPB()->SetStatusFilter({4, 9});
        opzKonto.SetKeyRSachkonto(firma->fOPZusKonto_ID);
        opzKonto.GetPB()->Curr();
        if (opzKonto.GetPB()->status() != 0)
            throw Exception(QStringLiteral("Das Konto der nachträglichen OP-Zuweisungen fehlt."));
        auto soll = seite(opzKonto.fID);
        auto h = seite(fKonto->fID);
        zeile.DoAdd(soll.get(), h.get(), true);
        // The credit side is read back under the id it got when the line was added, so the caller
        // works with the stored row.
        haben = std::make_unique<TKontoBewegung>();
        if (!OPLiesID(*haben, h->fID))
            throw Exception(QStringLiteral("Die Bewegung des nachträglichen OP-Ausgleichs fehlt."));
    });
    // The results are handed over only after the transaction has ended. If anything throws before,
    // jh and habenKb keep what the caller had in them.
    kopf->DoStart();
    jh = std::move(kopf);
    habenKb = std::move(haben);
}

// Settles the marked items by item movements alone, which carry neither an account movement nor a
// document type. If one item throws, the items before it stay settled and those after it are not
// reached.
void TOPZusammenfuehrung::ErstelleSachkontoOPZusammenfuehrung()
{
    // The date of the payment movement has priority; FBelegDatum serves when there is none.
    const TDateTime datum = fZahlungsKB ? fZahlungsKB->LBelegdatum() : FBelegDatum;
    for (auto& e : fOPListe) {
        if (!e->LInZahlungsvorschlag() || !e->LOPHeader())
            continue;
        // Each item is complete in itself: its movement and its paid state in one transaction.
        RunInTransaction([&] {
            TOPHeader* oph = e->LOPHeader();
            bool neu = false;
            if (e->LNeuerOP() && oph->fID == 0) {
                oph->GetPB()->Insert();
                if (oph->GetPB()->status() != 0)
                    throw Exception(QStringLiteral("Der neue offene Posten kann nicht gespeichert werden."));
                neu = true;
            }
            try {
                TOPBewegung b;
                b.Init();
                b.fOPHeader_ID = oph->fID;
                b.fKontoBew_ID = 0;
                // A copy is used so that the entry's own payment amount keeps its sign. A payment
                // of 100 is stored as -100; for a counter-settlement the two sign changes cancel
                // each other and 100 stays 100.
                TbetragRec betrag(*e->LZahlbetrag());
                if (e->LIstGegenverrechnung())
                    betrag.Multiplikation(-1.0, false);
                betrag.Multiplikation(-1.0, false);
                betrag.SaveToRecord(b, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
                b.SBelegdatum(datum);
                b.fBelegart_ID = 0;
                b.SBelegnummer(QStringLiteral("OPZUS"));
                b.SOP_Bearbeitung_Nr(opAusgleich);
                b.SBuchvorgang_Nr(bvZahlung);
                b.SZahlungsstatus_Nr(zsGebucht);
                b.fFindIt = TOPBerechnungItem::getNextOPBewFindIt();
                b.GetPB()->Insert();
                if (b.GetPB()->status() != 0)
                    throw Exception(QStringLiteral("Die OP-Bewegung kann nicht gespeichert werden."));
                // The paid state is worked out on a freshly read row after the movement has been
                // inserted, so that the new movement counts. The header object in the list does
                // not receive the new state here.
                TOPHeader gespeichert;
                if (!OPLiesID(gespeichert, oph->fID))
                    throw Exception(QStringLiteral("Offener Posten %1 fehlt.").arg(int32_t(oph->fID)));
                if (gespeichert.UpdateBezahlt(true, false))
                    gespeichert.GetPB()->Update();
            } catch (...) {
                // The rollback takes the newly inserted item away again, so its id returns to 0.
                // Otherwise a second attempt would skip the insert and refer to a row that does
                // not exist.
                if (neu)
                    oph->fID = 0;
                throw;
            }
        });
    }
}

// Works in two passes: the first collects the account movements behind the suspicious item
// movements, the second spreads the amount of each over all of its item movements. The amounts of
// the account movement are taken as the right ones.
void TOPZusammenfuehrung::OPBMitFalschemKursNeuAufteilen()
{
    const TWaehrungDaten* prim = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    const TWaehrungDaten* sek = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
    const double ab = TDateTime::EncodeDate(2016, 1, 1).Value();
    std::vector<int32_t> kontoBewegungen;
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
        if (b.LBelegdatum().Value() < ab || b.fKontoBew_ID == 0)
            continue;
        // In the primary and secondary currency equal amounts are no sign of a wrong rate, so
        // these movements are left out.
        if ((prim && b.fWaehrung_1_ID == prim->ID) || (sek && b.fWaehrung_1_ID == sek->ID))
            continue;
        const Currency heim(b.fBetrag), euro(b.fBetrag_Euro), fremd(b.fBetrag_Fremd);
        // Rate 1 shows in three equal amounts: 100 foreign, 100 home and 100 euro is collected,
        // while 100 foreign with 90 euro is passed over.
        if (heim != euro || heim != fremd)
            continue;
        // Several item movements can belong to one account movement. It is listed once, since the
        // second pass handles all of them together.
        if (std::find(kontoBewegungen.begin(), kontoBewegungen.end(), int32_t(b.fKontoBew_ID)) == kontoBewegungen.end())
            kontoBewegungen.push_back(b.fKontoBew_ID);
    }
    for (int32_t kbID : kontoBewegungen) {
        TKontoBewegung kb;
        if (!OPLiesID(kb, kbID) || !kb.LKonto_Betrag())
            continue;
        TbetragRec gesamt(*kb.LKonto_Betrag());
        // The sign is turned to that of the items, so that total and item movements can be
        // compared and subtracted.
        gesamt.Multiplikation(double(kb.LOPVorzeichen()), false);
        TbetragRec rest(gesamt);
        RunInTransaction([&] {
            // The ids are gathered before anything is changed, so that the updates do not disturb
            // the walk along the key.
            std::vector<int32_t> ids;
            TBaseOPBewegung o;
            o.GetPB()->SetStatusFilter({4, 9});
            o.SetKeyRKonto_Bewegung(kbID);
            for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && o.fKontoBew_ID == kbID; o.GetPB()->Next())
                ids.push_back(o.fID);
            for (int32_t id : ids) {
                TOPBewegung m;
                if (!OPLiesID(m, id))
                    continue;
                TbetragRec neu;
                if (RoundExtC(Currency(m.fBetrag), 4) == rest.InternBetragPri()) {
                    neu = rest;
                } else {
                    neu.ReadFromRecord(m, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
                    const Currency f(m.fBetrag_Fremd);
                    // The foreign amount is kept and sets the share. With a total of 300 foreign
                    // and 270 home, a movement of 100 foreign gets one third, 90.00 home. A
                    // foreign total of 0 gives the share 0 instead of a division by zero.
                    const double anteil = gesamt.InternBetragF() == Currency() ? 0.0 : f.ToDouble() / gesamt.InternBetragF().ToDouble();
                    neu.SetInternBetragPri(RoundExtC(Currency::FromDouble(gesamt.InternBetragPri().ToDouble() * anteil), 2));
                    neu.SetInternBetragEuro(RoundExtC(Currency::FromDouble(gesamt.InternBetragEuro().ToDouble() * anteil), 2));
                }
                neu.SaveToRecord(m, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
                rest.Subtraktion(&neu);
                m.GetPB()->Update();
            }
        });
    }
}

// ---------------------------------------------------------------- the global cash-basis test

void TOPZusammenfuehrung::StartGlbVereinnahmtTest() { opnVereinnahmtTestListe().reset(); }

// The first id noted creates the list. An id noted twice is stored twice, which makes no
// difference to the search.
void TOPZusammenfuehrung::GlbVereinnahmtTestMerken(int32_t kontoBewID)
{
    auto& liste = opnVereinnahmtTestListe();
    if (!liste)
        liste = std::make_unique<std::vector<int32_t>>();
    liste->push_back(kontoBewID);
}

bool TOPZusammenfuehrung::GlbVereinnahmtTestEnthaelt(int32_t kontoBewID)
{
    const auto& liste = opnVereinnahmtTestListe();
    return liste && std::find(liste->begin(), liste->end(), kontoBewID) != liste->end();
}

// Appends the movements on the VAT interim account, within the user's current fiscal year, that
// GlbVereinnahmtTestMerken has not noted. The list is not cleared first, and it stays unchanged if
// the client, tax office, interim account, user or year cannot be found.
void TOPZusammenfuehrung::FillGlbVereinnahmtTestList(std::vector<int32_t>& list)
{
    TBaseFirma* firma = opnFirma();
    THausfinanzamt hf;
    if (!firma || !OPLiesID(hf, firma->fHausfinanzamt_ID) || hf.fUST_Zwischenkonto_ID == 0)
        return;
    TBaseKonto konto;
    konto.GetPB()->SetStatusFilter({4, 9});
    konto.SetKeyRSachkonto(hf.fUST_Zwischenkonto_ID);
    konto.GetPB()->Curr();
    if (konto.GetPB()->status() != 0)
        return;
    TBaseBuchungsjahr bj;
    if (!mandantInfo || !mandantInfo->Benutzer() || !OPLiesID(bj, mandantInfo->Benutzer()->fAktbuchungsjahr_ID))
        return;
    // Both sides of the comparison are cut to whole days, so a movement with a time of day on the
    // last day of the year still counts.
    const double bis = std::floor(bj.LBis_Datum().Value());
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    // The key runs by account and then by date. The walk therefore starts at the first day of the
    // year and can stop at the first movement of another account or after the last day.
    kb.SetKeyKonto(konto.fID, bj.LVon_Datum(), QString(), 0, 0);
    for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fKonto_ID == konto.fID
         && std::floor(kb.LBelegdatum().Value()) <= bis;
         kb.GetPB()->Next())
        if (!GlbVereinnahmtTestEnthaelt(kb.fID))
            list.push_back(kb.fID);
}
