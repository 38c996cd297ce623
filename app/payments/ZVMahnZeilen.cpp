// Dunning lines: an open item goes into the letter of its account as a detail with the amount
// dunned and the level the letter will show; no movements, no bank connection.

#include "app/payments/ZVZeilen.h"

#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/InTransaction.h"

#include "base/utils/DivUtils.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/values/SysFormat.h"

#include <algorithm>

namespace ZVLauf {

namespace {

// The last level and the block of the customer's dunning kind; none for other accounts.
struct MzMahnart {
    bool da = false;
    int32_t letzte = 0;
    TMahnsperre sperre = msKeineSperre;
};

MzMahnart mzMahnartVon(const TKonto& konto)
{
    MzMahnart r;
    TBaseKunde k;
    TBaseMahnart m;
    if (konto.fKontoart_ID != -1 && konto.LKontoart_Nr() == kaKundenkonto && OPLiesID(k, konto.fKunde_Adresse_ID)
        && OPLiesID(m, k.fMahnart_ID)) {
        r.da = true;
        r.letzte = m.fLetzte_Mahnstufe;
        r.sperre = m.fMahnsperre_ID == -1 ? msKeineSperre : m.LMahnsperre_Nr();
    }
    return r;
}

} // namespace

void BerechneZumLaufDatum(TOPBerechnungItem& opb, TOPHeader& op, TDateTime laufDatum)
{
    if (op.LRatenkonfiguration())
        opb.SDatumFuerRateOffen(laufDatum);
    opb.SOPHeader(&op);
    opb.StarteBerechnung(true, false);
}

TMahnStand MahnStand(TOPHeader& op, TDateTime laufDatum)
{
    TMahnStand r;
    TOPBerechnungItem opb;
    r.raten = op.LRatenkonfiguration() != nullptr;
    BerechneZumLaufDatum(opb, op, laufDatum);
    r.offen = opb.LVSummeOffen() ? opb.LVSummeOffen()->LBetragPrimaer() : Currency();
    if (r.raten) {
        r.rateStufe = opb.LMahnstufeFuerRate();
        r.rateValuta = opb.LVValutaRate();
    }
    return r;
}

TZVZeileErgebnis AddMahnZeileDetail(TZahlungsverkehr& laufEin, int32_t opID, TZVZeilenArt zeilenArt, const TMahnStand* stand)
{
    TZVZeileErgebnis ergebnis;
    RunInTransaction([&] {
        TZahlungsverkehr lauf;
        if (!OPLiesID(lauf, laufEin.fID))
            throw Exception(QStringLiteral("Der Mahnvorschlag existiert nicht mehr."));
        TOPHeader op;
        if (!OPLiesID(op, opID))
            throw Exception(QStringLiteral("Der offene Posten existiert nicht mehr."));
        TKonto konto;
        if (!OPLiesID(konto, op.fKonto_ID))
            throw Exception(QStringLiteral("Das Konto von ") + op.IdText() + QStringLiteral(" existiert nicht mehr."));
        const bool lieferant = konto.fKontoart_ID != -1 && konto.LKontoart_Nr() == kaLieferantenkonto;
        const int32_t laufID = lauf.fID;
        const int32_t kontoID = op.fKonto_ID;
        const int32_t wehID = op.fWaehrung_ID;

        // The account's letter: the first one of the run that is still a proposal and not full.
        std::unique_ptr<TZahlungsverkehrZeile> zeile;
        int32_t hoechste = 0;
        {
            TZahlungsverkehrZeile z;
            z.GetPB()->SetStatusFilter({4, 9});
            z.SetKeyKonto(laufID, kontoID, 0, wehID, 0);
            for (z.GetPB()->Get(9); z.GetPB()->status() == 0; z.GetPB()->Next()) {
                if (int32_t(z.fZahlungsverkehr_ID) != laufID || int32_t(z.fKonto_ID) != kontoID || z.fAdresse_Bank_ID != 0
                    || int32_t(z.fWaehrung_ID) != wehID)
                    break;
                hoechste = std::max<int32_t>(hoechste, z.fZeilennummer);
                if (zeile || zeilenArt == zaNeueZeile || (z.fStatus_ID != -1 && z.LStatus_Nr() != zsVorschlag))
                    continue;
                if (lauf.fAnz_OP_Pro_Zeile != 0 && int32_t(DetailIDs(z.fID).size()) >= lauf.fAnz_OP_Pro_Zeile)
                    continue;
                zeile = std::make_unique<TZahlungsverkehrZeile>();
                if (!OPLiesID(*zeile, z.fID))
                    zeile.reset();
            }
        }
        if (!zeile) {
            zeile = std::make_unique<TZahlungsverkehrZeile>();
            zeile->Init();
            zeile->fZahlungsverkehr_ID = laufID;
            zeile->fKonto_ID = kontoID;
            zeile->fWaehrung_ID = wehID;
            zeile->fAdresse_Bank_ID = 0;
            zeile->SStatus_Nr(zsVorschlag);
            zeile->fAutomatikzeile = zeilenArt == zaAutomatik;
            zeile->fZeilennummer = hoechste + 1;
            zeile->GetPB()->Insert();
        }

        // The amount dunned is the item's open amount (a vendor's with the sign turned).
        const TMahnStand st = stand ? *stand : MahnStand(op, lauf.LDatum());
        Currency betrag = RoundExtC(st.offen, 2);
        if (lieferant)
            betrag = -betrag;
        TZahlungsZeileDetail d;
        d.Init();
        d.fZahlungsZeile_ID = zeile->fID;
        d.SFaelligkeitsart_Nr(faNetto);
        d.fMahnbetrag = betrag;
        int32_t stufe = 0;
        if (betrag > Currency()) {
            stufe = st.raten ? st.rateStufe : int32_t(op.fMahnstufe);
            const MzMahnart m = mzMahnartVon(konto);
            // At the last level without a block the letter repeats that level.
            if (!op.fMahnstufe_Fixieren) {
                if (m.da && stufe >= m.letzte && m.sperre == msKeineSperre)
                    stufe = m.letzte;
                else
                    ++stufe;
            }
        }
        d.fMahnstufe = stufe;
        d.SOP_Header(&op);
        d.SFaellig_Am(st.raten ? st.rateValuta : TDateTime(op.LValuta().Value() + (betrag >= Currency() ? op.fNettotage : 0)));
        d.GetPB()->Insert();

        // A letter must ask for money: credits alone do not make one. An automatic addition
        // keeps the letter's total from item to item.
        TZeilenSummenCache* cache = TZeilenSummenCache::Aktiv();
        const Currency summe = cache && cache->Hat(zeile->fID) ? cache->Wert(zeile->fID) - betrag : MahnZeilenSumme(zeile->fID);
        if (!(summe < Currency()))
            throw Exception(QStringLiteral("Zeilensumme muss größer 0 sein!"));
        if (cache)
            cache->Setzen(zeile->fID, summe);
        ergebnis.zeileID = zeile->fID;
        ergebnis.detailID = d.fID;
        ergebnis.kontoID = kontoID;
        ergebnis.laufID = laufID;
        lauf.RecalcSummen(true);
        lauf.GetPB()->Update();
    });
    return ergebnis;
}

} // namespace ZVLauf
