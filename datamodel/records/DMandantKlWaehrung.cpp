#include "datamodel/records/DMandantKlWaehrung.h"

#include "datamodel/services/SharedMandantKl.h"

#include "base/records/RCBUtils.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

namespace {

double waehrungProEinheit(double kurs, TWEHFaktor faktor) { return faktor == wfHundert ? kurs / 100.0 : kurs; }

// The keys around every rate row of one currency on the index by currency and date.
int8_t waehrungKurseBereich(TTable* table, int32_t waehrungID, TKeyBuffer& start, TKeyBuffer& end)
{
    int8_t keyNo = 0;
    TBaseWaehrungKurs::MakeKeyWaehrung_Datum(keyNo, start, waehrungID, TDateTime());
    ClearKeyBuffer(start);
    qklayout::Seg(start, waehrungID);
    end = start;
    TRecordClassInfo::MinOrMaxKeySegment(table, uint8_t(keyNo), 1, start, false);
    TRecordClassInfo::MinOrMaxKeySegment(table, uint8_t(keyNo), 1, end, true);
    return keyNo;
}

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
    TWaehrungKurs kurs;
    TMkPB* pb = kurs.GetPB();
    TKeyBuffer start, end;
    pb->SetKeyNo(waehrungKurseBereich(kurs.GetTable(), fID, start, end));
    pb->keyBuffer() = start;
    pb->SetStatusFilter({4, 9});
    int32_t n = 0;
    for (pb->Get(9); pb->status() == 0 && kurs.fWaehrung_ID == fID; pb->Get(6))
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
    return LWaehrungKurse_Waehrung_Datum();
}

TWaehrungKurs* TWaehrung::LWaehrungKurse_Waehrung_Datum()
{
    if (fID == 0)
        return nullptr;
    FixupRelations();
    TRecord* r = GetRelation(TWaehrungKurs::StaticClass(), rWaehrungWaehrungKurse);
    TMkPB* pb = r->GetPB();
    TKeyBuffer start, end;
    const int8_t keyNo = waehrungKurseBereich(r->GetTable(), fID, start, end);
    pb->SetKeyNo(keyNo);
    pb->keyBuffer() = start;
    AltMultiRelHlp(r, end);
    return static_cast<TWaehrungKurs*>(r);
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
