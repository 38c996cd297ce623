#include "datamodel/records/DMandantKlWaehrung.h"

#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

namespace {

double waehrungProEinheit(double kurs, TWEHFaktor faktor) { return faktor == wfHundert ? kurs / 100.0 : kurs; }

} // namespace

double TWaehrungKurs::LAnkaufskursGerechnet() const { return waehrungProEinheit(fAnkaufskurs, LFaktor_Nr()); }

double TWaehrungKurs::LVerkaufskursGerechnet() const { return waehrungProEinheit(fVerkaufskurs, LFaktor_Nr()); }

TWaehrung::~TWaehrung() = default;

double TWaehrung::LAnkaufskursGerechnet() const
{
    return fEU_Waehrung ? fEurokurs : waehrungProEinheit(fAnkaufskurs, LFaktor_Nr());
}

double TWaehrung::LVerkaufskursGerechnet() const
{
    return fEU_Waehrung ? fEurokurs : waehrungProEinheit(fVerkaufskurs, LFaktor_Nr());
}

TWaehrungKurs* TWaehrung::KursNachDatum(TDateTime datum)
{
    if (!m_kurs)
        m_kurs = std::make_unique<TWaehrungKurs>();
    TMkPB* pb = m_kurs->GetPB();
    m_kurs->SetKeyWaehrung_Datum(fID, datum);
    pb->SetStatusFilter({4, 9});
    pb->Get(11); // less than or equal
    // The nearest lower key may belong to another currency: then none is valid yet.
    if (pb->status() != 0 || m_kurs->fWaehrung_ID != fID)
        return nullptr;
    return m_kurs.get();
}

double TWaehrung::AnkaufskursGerechnetAm(TDateTime datum)
{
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
    for (TWaehrungKurs* k = LWaehrungKurse_Waehrung_Datum(); k && k->GetPB()->status() == 0; k->GetPB()->Next())
        ++n;
    return n;
}

bool TWaehrung::LIstFremdwaehrung() const
{
    if (!mandantInland)
        return true;
    const TWaehrungDaten* p = mandantInland->Waehrung_Primaer();
    const TWaehrungDaten* s = mandantInland->Waehrung_Sekundaer();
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
    TBaseWaehrungKurs::MakeKeyWaehrung_Datum(keyNo, key, fID, TDateTime());
    return qklayout::RelToMany<TWaehrungKurs>(this, rWaehrungWaehrungKurse, fID, keyNo);
}

TWaehrungDaten TWaehrung::Daten() const
{
    TWaehrungDaten w;
    w.ID = fID;
    w.Bezeichnung = LBezeichnung();
    w.EU_Waehrung = fEU_Waehrung;
    w.Ankaufskurs = fAnkaufskurs;
    w.Verkaufskurs = fVerkaufskurs;
    w.Eurokurs = fEurokurs;
    w.Faktor = LFaktor_Nr();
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

QString TWaehrung::IdText()
{
    return QStringLiteral("Währung ") + InQuotes(LBezeichnung()) + QStringLiteral(" Code: ") + QString::number(fCode);
}

QK_DEFINE_CLASS(TWaehrungKurs, "DMandantKl")
QK_DEFINE_CLASS_EX(TWaehrung, "DMandantKl", [](auto& m) {
    m.AddProp(QStringLiteral("IstFremdwaehrung"), GetTypeInfoPP(tikBoolean), QK_GETORD(TWaehrung, LIstFremdwaehrung), nullptr);
})
