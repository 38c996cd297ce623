/*
 * Turns stored exchange rates into rates per single unit, picks the rate row that applies at a
 * date, and tells whether a currency is foreign to the client. The dated lookup seeks into a row
 * object that the currency owns; both dated rate functions read that row and fall back on the
 * currency's own rates when no row applies. Conversion code works on a detached copy instead,
 * which finds its dated rates through the client's currency database by ID. A stored change ends
 * in a reload of the shared client context, the same context the foreign-currency test reads.
 */
#include "datamodel/records/DMandantKlWaehrung.h"

#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

namespace {

// With wfHundert the stored rate counts for 100 units, so 14.5 becomes 0.145 per unit. Any other
// factor leaves the rate as it is stored.
double waehrungProEinheit(double kurs, TWEHFaktor faktor) { return faktor == wfHundert ? kurs / 100.0 : kurs; }

} // namespace

double TWaehrungKurs::LAnkaufskursGerechnet() const { return waehrungProEinheit(fAnkaufskurs, LFaktor_Nr()); }

double TWaehrungKurs::LVerkaufskursGerechnet() const { return waehrungProEinheit(fVerkaufskurs, LFaktor_Nr()); }

TWaehrung* TWaehrungKurs::LWaehrung() { return qklayout::RelToOne<TWaehrung>(this, rWaehrungKursWaehrung, fWaehrung_ID, 0); }

QString TWaehrungKurs::IdText()
{
    // ID 0 means that no currency is set, so the relation is not read for it. A currency that
    // can't be found gives the same blank in the text.
    TWaehrung* w = fWaehrung_ID != 0 ? LWaehrung() : nullptr;
    return QStringLiteral("Währung Kurs") + (w ? InQuotes(w->LBezeichnung()) : QStringLiteral(" "))
        + QStringLiteral(" Ab-Datum: ") + LAb_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy"));
}

TWaehrung::~TWaehrung() = default;

double TWaehrung::LAnkaufskursGerechnet() const
{
    // An EU currency has one fixed euro rate for buying and selling alike. It is taken as stored,
    // so the factor plays no part in it.
    return fEU_Waehrung ? fEurokurs : waehrungProEinheit(fAnkaufskurs, LFaktor_Nr());
}

double TWaehrung::LVerkaufskursGerechnet() const
{
    return fEU_Waehrung ? fEurokurs : waehrungProEinheit(fVerkaufskurs, LFaktor_Nr());
}

// Seeks the greatest key not above (currency, date). With rows dated 1 January and 1 March, 15
// February gives the January row; a date before 1 January lands on another currency's row or on
// none at all, and the result is null.
TWaehrungKurs* TWaehrung::KursNachDatum(TDateTime datum)
{
    // Created at first use and then reused, so a row pointer from an earlier call shows the new
    // row after the next one.
    if (!m_kurs)
        m_kurs = std::make_unique<TWaehrungKurs>();
    TMkPB* pb = m_kurs->GetPB();
    m_kurs->SetKeyWaehrung_Datum(fID, datum);
    // Status 4 (not found) and 9 (end of file) are normal results of this seek and are judged by
    // the status test below.
    pb->SetStatusFilter({4, 9});
    pb->Get(11); // less than or equal
    // The nearest lower key may belong to another currency: then none is valid yet.
    if (pb->status() != 0 || m_kurs->fWaehrung_ID != fID)
        return nullptr;
    return m_kurs.get();
}

double TWaehrung::AnkaufskursGerechnetAm(TDateTime datum)
{
    // A found row decides by its own rate and factor. Without one the undated rate of the currency
    // applies, which for an EU currency is fEurokurs.
    const TWaehrungKurs* k = KursNachDatum(datum);
    return k ? k->LAnkaufskursGerechnet() : LAnkaufskursGerechnet();
}

double TWaehrung::VerkaufkursGerechnetAm(TDateTime datum)
{
    const TWaehrungKurs* k = KursNachDatum(datum);
    return k ? k->LVerkaufskursGerechnet() : LVerkaufskursGerechnet();
}

int32_t TWaehrung::GetAnzahlKurse()
{
    int32_t n = 0;
    // The count comes from walking the rows, so its cost grows with their number. A currency
    // without rows gives 0, whether the relation yields null or a status other than 0.
    for (TWaehrungKurs* k = LWaehrungKurse_Waehrung_Datum(); k && k->GetPB()->status() == 0; k->GetPB()->Next())
        ++n;
    return n;
}

bool TWaehrung::LIstFremdwaehrung() const
{
    // Without a client context there is nothing to compare with, and every currency counts as
    // foreign.
    if (!mandantInland)
        return true;
    const TWaehrungDaten* p = mandantInland->Waehrung_Primaer();
    const TWaehrungDaten* s = mandantInland->Waehrung_Sekundaer();
    // With primary ID 1 and secondary ID 2, currency 2 is domestic and currency 3 foreign. A
    // primary or secondary currency that is not set matches nothing.
    return !(p && p->ID == fID) && !(s && s->ID == fID);
}

TWaehrungKurs* TWaehrung::LWaehrungKurse()
{
    int8_t keyNo = 0;
    TKeyBuffer key;
    TBaseWaehrungKurs::MakeKeyRWaehrung(keyNo, key, fID);
    return qklayout::RelToMany<TWaehrungKurs>(this, rWaehrungWaehrungKurse, fID, keyNo);
}

TWaehrungKurs* TWaehrung::LWaehrungKurse_Waehrung_Datum()
{
    int8_t keyNo = 0;
    TKeyBuffer key;
    // Called for keyNo, the index to walk. The key buffer it also builds is not passed on; the
    // relation gets the currency's ID and the index number.
    TBaseWaehrungKurs::MakeKeyWaehrung_Datum(keyNo, key, fID, TDateTime());
    return qklayout::RelToMany<TWaehrungKurs>(this, rWaehrungWaehrungKurse, fID, keyNo);
}

TWaehrungDaten TWaehrung::Daten() const
{
    TWaehrungDaten w;
    w.ID = fID;
    w.Bezeichnung = LBezeichnung();
    w.EU_Waehrung = fEU_Waehrung;
    // The rates go out as stored, not per unit. Faktor travels with them, and whoever reads the
    // copy has to apply it.
    w.Ankaufskurs = fAnkaufskurs;
    w.Verkaufskurs = fVerkaufskurs;
    w.Eurokurs = fEurokurs;
    w.Faktor = LFaktor_Nr();
    // The callback captures the ID by value and not this, so the copy stays usable after the
    // record object has moved to another row or is gone.
    const int32_t id = fID;
    w.KursNachDatum = [id](TDateTime datum) { return TMandantInlandDatenbank::KursNachDatum(id, datum); };
    return w;
}

void TWaehrung::AfterChange()
{
    TBaseWaehrung::AfterChange();
    // A changed rate or system currency must reach every amount at once.
    if (mandantInland)
        mandantInland->NeuLaden();
}

TDDEnum* TWaehrung::LFaktor() { return RecEnumRel(this, rWaehrungFaktor, fFaktor_ID); }

void TWaehrung::SFaktor(TDDEnum* value) { fFaktor_ID = value ? value->d.Id : -1; }

QString TWaehrung::IdText()
{
    return QStringLiteral("Währung ") + InQuotes(LBezeichnung()) + QStringLiteral(" Code: ") + QString::number(fCode);
}

QK_DEFINE_CLASS_EX(TWaehrungKurs, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TWaehrungKurs, WaehrungKurs, Faktor),
        QK_PP_REF(TWaehrungKurs, Waehrung, TWaehrung, fWaehrung_ID),
    });
})
// Property paths and formulas reach the quotation unit, the related rows and the foreign-currency
// test by these names.
QK_DEFINE_CLASS_EX(TWaehrung, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        {"Faktor", RecPPType<TDDEnum>(), QK_GETOBJ(TWaehrung, LFaktor), QK_SETOBJ(TWaehrung, TDDEnum, SFaktor)},
        QK_PP_LIST(TBaseWaehrung, FirmaPrimaerW, TBaseFirma),
        QK_PP_LIST(TBaseWaehrung, FirmaSekundaerW, TBaseFirma),
        QK_PP_LIST(TBaseWaehrung, Hausbanken_Konto, TBaseHausbank),
        QK_PP_LIST(TBaseWaehrung, Hausbanken_Spesen, TBaseHausbank),
        QK_PP_LIST(TBaseWaehrung, Nationen, TBaseNation),
        QK_PP_LIST(TWaehrung, WaehrungKurse, TWaehrungKurs),
        QK_PP_LIST(TBaseWaehrung, Interessent_Waehrung_1, TBaseInteressent),
        QK_PP_LIST(TBaseWaehrung, Kunde_Waehrung_1, TBaseKunde),
        QK_PP_LIST(TBaseWaehrung, Lieferant_Waehrung_1, TBaseLieferant),
        QK_PP_LIST(TBaseWaehrung, Mahnart_Waehrung_MA_1, TBaseMahnart),
        QK_PP_LIST(TBaseWaehrung, OP_Header, TBaseOPHeader),
        QK_PP_LIST(TBaseWaehrung, OP_Bewegungen, TBaseOPBewegung),
        QK_PP_LIST(TBaseWaehrung, Salden_Jahre, TBaseSaldoJahr),
        QK_PP_LIST(TBaseWaehrung, Salden_Monate, TBaseSaldoMonat),
        QK_PP_LIST(TBaseWaehrung, ZahlungsverkehrZeilen, TBaseZahlungsverkehrZeile),
        QK_PP_LIST(TBaseWaehrung, ZahlungsVZeilen_Abr, TBaseZahlungsverkehrZeile),
        QK_PP_LIST(TBaseWaehrung, Zahlungseingang_Waehrung, TBaseZahlungseingang),
        QK_PP_LIST(TBaseWaehrung, Zahlungseingang_F_Waehrung, TBaseZahlungseingang),
        QK_PP_LIST(TBaseWaehrung, Konto_Bewegung_Waehrung_1, TBaseKontoBewegung),
        QK_PP_LIST(TBaseWaehrung, Kore_Bewegung_Waehrung_1, TBaseKoreBewegung),
        QK_PP_LIST(TBaseWaehrung, OP_Bewegung_Log_Waehrung_1, TBaseOPBewegungLog),
        QK_PP_LIST(TBaseWaehrung, OP_Bewegung_Waehrung_1, TBaseOPBewegung),
        QK_PP_LIST(TBaseWaehrung, OP_Header_CWaehrung_1, TBaseOPHeader),
        QK_PP_LIST(TBaseWaehrung, RatenkonfigurationOP_Waehrung_1, TBaseRatenkonfigurationOP),
        QK_PP_LIST(TBaseWaehrung, RatenkonfOPDetail_Waehrung_1, TBaseRatenkonfOPDetail),
        QK_PP_LIST(TBaseWaehrung, Sachkonto_Waehrung_1, TBaseSachkonto),
        QK_PP_LIST(TBaseWaehrung, Saldo_Jahr_Waehrung_1, TBaseSaldoJahr),
        QK_PP_LIST(TBaseWaehrung, Saldo_Monat_Waehrung_1, TBaseSaldoMonat),
        QK_PP_LIST(TBaseWaehrung, UVA_Waehrung_1, TBaseUVA),
        QK_PP_LIST(TBaseWaehrung, ZahlungseingangOP_Waehrung_1, TBaseZahlungseingangOP),
        QK_PP_LIST(TWaehrung, WaehrungKurse_Waehrung_Datum, TWaehrungKurs),
        {"IstFremdwaehrung", GetTypeInfoPP(tikBoolean), QK_GETORD(TWaehrung, LIstFremdwaehrung)},
    });
})
