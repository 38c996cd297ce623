// Subsequent settlement of a personal account's open items against each other: the client's
// settlement document type and account, and the zero line that stands in for the payment.

#include "app/settlement/OPAusgleich.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/InTransaction.h"

#include "base/values/SysFormat.h"


namespace {

// The company master read afresh, stored, and the copy in memory replaced.
void opzFirmaAendern(const std::function<void(TBaseFirma&)>& aendern)
{
    // The reading happens inside the transaction, so the change is applied to the stored record
    // and not to the copy in memory, which may be older. The return below only leaves the lambda:
    // the copy in memory is rebuilt even when no record was found.
    RunInTransaction([&] {
        TBaseFirma f;
        f.GetPB()->SetStatusFilter({4, 9});
        f.GetPB()->First();
        if (f.GetPB()->status() != 0)
            return;
        aendern(f);
        f.GetPB()->Update();
    });
    // Replacing the object makes pointers taken from firmenStamm earlier stale, so callers have to
    // go through the global again afterwards.
    FreeFirmenStamm();
    CreateFirmenStamm();
}

// Highest code in use plus one. Gaps are not filled: codes 1, 2 and 7 give 8, and an empty table
// gives 1.
int32_t opzNaechsterBelegartCode()
{
    int32_t code = 0;
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        code = std::max(code, int32_t(b.fCode));
    return code + 1;
}

} // namespace

// Creates the account and the document type for later settlements, each only while its ID in the
// company master is 0, so repeated calls add nothing. The account also needs a primary currency;
// the document type does not.
void TOPZusammenfuehrung::InitFirmenstammOPZ()
{
    if (!firmenStamm)
        return;
    if (firmenStamm->fOPZusKonto_ID == 0 && firmenStamm->fWaehrung_Pri_ID != 0) {
        const int32_t waehrung = firmenStamm->fWaehrung_Pri_ID;
        int32_t angelegt = 0;
        // A taken number refuses the insert; the next lower one is tried, down to 9901.
        for (int nr = 9996; nr > 9900 && angelegt == 0; --nr) {
            TSachkonto sk;
            sk.Init();
            sk.SKtonr(QString::number(nr));
            // Stays at 9996 whatever number the loop has reached, so an account that ends up as
            // 9990 is still grouped by 9996.
            sk.SEAGliederungWieKtonr(QStringLiteral("9996"));
            sk.SBezeichnung(QStringLiteral("nachträgliche OP-Zuweisungen"));
            sk.SArt_Nr(saBestand);
            sk.SMatchcode(QStringLiteral("OPZ"));
            sk.SMwst_Art_Nr(maKeine);
            sk.fWaehrung_1_ID = waehrung;
            sk.SWaehrung_Auto_Nr(aeAutomatisch);
            sk.GetPB()->SetStatusFilter({4, 5, 9});
            // An insert can fail by exception or by a status other than 0. Both leave angelegt at
            // 0 and the loop moves on. If all 96 numbers fail, the master keeps ID 0 and
            // OPZBuchungErstellen refuses to post.
            try {
                RunInTransaction([&] { sk.GetPB()->Insert(); });
            } catch (const Exception&) {
                continue;
            }
            if (sk.GetPB()->status() == 0)
                angelegt = sk.fID;
        }
        if (angelegt != 0)
            opzFirmaAendern([&](TBaseFirma& f) { f.fOPZusKonto_ID = angelegt; });
    }
    // Tested again because opzFirmaAendern may have replaced the object since the first test.
    if (firmenStamm && firmenStamm->fOPZusBelegart_ID == 0) {
        TBelegart b;
        b.Init();
        b.SBeschreibung(QStringLiteral("nachträgliche OP-Zuweisungen"));
        b.SArt_Nr(btStandard);
        b.SOP_Bearbeitung_Nr(opAusgleich);
        b.SBezeichnung(QStringLiteral("OPZ"));
        b.fCode = opzNaechsterBelegartCode();
        bool ok = false;
        // A failed insert is swallowed here; the ID stays 0 and the next call tries again.
        try {
            RunInTransaction([&] { b.GetPB()->Insert(); });
            ok = b.GetPB()->status() == 0;
        } catch (const Exception&) {
        }
        if (ok)
            opzFirmaAendern([&](TBaseFirma& f) { f.fOPZusBelegart_ID = b.fID; });
    }
}

// Writes a journal header with one line, the settlement account on one side and the personal
// account on the other. Everything that can be missing is checked before the transaction starts,
// so those errors leave nothing behind in the database.
void TOPZusammenfuehrung::OPZBuchungErstellen(TDateTime datum, const TBaseWaehrung& waehrung,
                                              std::unique_ptr<TJournalHeader>& jh, std::unique_ptr<TKontoBewegung>& habenKb)
{
    if (!fKonto)
        throw Exception(QStringLiteral("Der OP-Ausgleich hat kein Konto."));
    if (!firmenStamm || firmenStamm->fOPZusBelegart_ID == 0 || firmenStamm->fOPZusKonto_ID == 0)
        throw Exception(QStringLiteral("Belegart und Konto für nachträgliche OP-Zuweisungen fehlen im Firmenstamm!"));
    TBelegart art;
    if (!OPLiesID(art, firmenStamm->fOPZusBelegart_ID))
        throw Exception(QStringLiteral("Die Belegart für nachträgliche OP-Zuweisungen fehlt!"));
    TKonto sachKonto;
    sachKonto.GetPB()->SetStatusFilter({4, 9});
    // The company master holds the ID of the ledger account record, while a movement needs the ID
    // of the TKonto that belongs to it, hence the lookup by that key.
    sachKonto.SetKeyRSachkonto(firmenStamm->fOPZusKonto_ID);
    sachKonto.GetPB()->Curr();
    if (sachKonto.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Das Konto für nachträgliche OP-Zuweisungen fehlt!"));
    auto bj = TBuchungsjahr::CreateByDate(datum);
    if (!bj)
        throw Exception(QStringLiteral("Buchungsjahr für ") + FormatDateTime(QStringLiteral("dd.mm.yyyy"), datum)
                        + QStringLiteral(" existiert nicht!"));
    auto kopf = std::make_unique<TJournalHeader>();
    // Declared outside the lambda because the ID of haben is needed after the transaction to load
    // the full record.
    std::unique_ptr<TBaseKontoBewegung> soll, haben;
    RunInTransaction([&] {
        kopf->Init();
        kopf->SJournalart_Nr(jaFibu);
        kopf->SQuelle(QStringLiteral("OPZ"));
        kopf->SBelegdatum(datum);
        kopf->fBuchungsjahr_ID = bj->fID;
        kopf->fBelegart_ID = art.fID;
        kopf->SBelegnummer(kopf->NextBelegNr(&art, false, datum, 0));
        if (FibuInfo && FibuInfo->SBenutzer())
            kopf->fBenutzer_ID = FibuInfo->SBenutzer()->fID;
        kopf->fVerarbeitet = false;
        kopf->PruefeBelegdatumssperre();
        kopf->GetPB()->Insert();
        // Both sides differ only in their account. No amount is set, which is what makes this the
        // zero line.
        auto seite = [&](int32_t kontoID) {
            auto m = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
            m->Init();
            m->fKonto_ID = kontoID;
            m->fWaehrung_1_ID = waehrung.fID;
            m->SBetragstyp_Nr(btBrutto);
            m->SWaehrung_Auto_Nr(aeNicht);
            m->SMwst_Art_Nr(maKeine);
            m->SBelegdatum(datum);
            return m;
        };
        soll = seite(sachKonto.fID);
        haben = seite(fKonto->fID);
        TJournalZeile zeile;
        zeile.Init();
        zeile.SJournal_Header(kopf.get());
        zeile.SBuchungstext(QStringLiteral("autom. Buchung für OP-Ausgleich"));
        zeile.SUST_Entrichtdatum(datum);
        zeile.fhauptZeileSort = 1;
        zeile.finSplitt_Nummer = 1;
        zeile.SJournalart_Nr(jaFibu);
        zeile.DoAdd(soll.get(), haben.get(), true);
    });
    habenKb = std::make_unique<TKontoBewegung>();
    if (!OPLiesID(*habenKb, haben->fID))
        throw Exception(QStringLiteral("Kontobewegung %1 fehlt.").arg(haben->fID));
    // jh is handed over last, so it is untouched if anything above throws; habenKb has already
    // been replaced by then.
    kopf->DoStart();
    jh = std::move(kopf);
}
