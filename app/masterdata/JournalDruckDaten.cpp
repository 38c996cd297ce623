#include "app/masterdata/JournalDruckDaten.h"

#include "app/masterdata/Buchungsjahrregeln.h"
#include "app/masterdata/StammLesen.h"
#include "datamodel/layouts/DSystemBase.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"

#include "base/records/Filters.h"
#include "base/utils/PelkitStrUtils.h"

namespace {

QDateTime jdZeit(TDateTime datum, TDateTime zeit)
{
    const QDate d = BJRegeln::Datum(datum);
    if (!d.isValid())
        return QDateTime();
    const double bruch = double(zeit) - std::floor(double(zeit));
    return QDateTime(d, QTime(0, 0).addMSecs(qint64(std::llround(bruch * 86400.0) * 1000)));
}

QString jdBenutzer(int32_t id)
{
    auto u = StammLiesID<DSystemBase::TBaseSBenutzer>(id);
    return u ? u->LAnmeldename().trimmed() : QString();
}

bool jdImBereich(const QString& nr, const QString& von, const QString& bis)
{
    return ACSCompareStr(nr, von) >= 0 && ACSCompareStr(nr, bis) <= 0;
}

} // namespace

TErfJournalStaticData::TErfJournalStaticData() : VonKtoNr(NiedrigsterText()), BisKtoNr(HoechsterText()) { }
TErfJournalStaticData::~TErfJournalStaticData() = default;

QString TErfJournalStaticData::NiedrigsterText() { return QString(); }
QString TErfJournalStaticData::HoechsterText() { return QString(20, QChar(0xFF)); }

bool TErfJournalStaticData::ZeileDrucken(TJournalZeile& z)
{
    TBaseJournalHeader* kopf = z.LJournal_Header();
    if (!kopf || kopf->LJournalart_Nr() != jaFibu)
        return false;
    // An automatic open-item transfer prints only when it moves nothing.
    if (JournalZeileIstAutomOPUmbuchung(z.LBuchungstext())) {
        const TbetragRec* netto = z.LNetto_Betrag();
        if (netto && (netto->InternBetragPri() != Currency() || netto->InternBetragEuro() != Currency() || netto->InternBetragF() != Currency()))
            return false;
    }
    if (glbKeineEAInternenKB && z.LIstEAIntern())
        return false;
    if (ValueFilterJH && !ValueFilterJH->GetIsEmpty() && !ValueFilterJH->Filter(kopf))
        return false;
    const bool inNummern = kopf->fZeilennummer >= ZeilennummerVon && kopf->fZeilennummer <= ZeilennummerBis;
    if (!kopf->fVerarbeitet && !inNummern)
        return false;
    const QDate beleg = BJRegeln::Datum(kopf->LBelegdatum());
    if ((VonDatum.isValid() && beleg < VonDatum) || (BisDatum.isValid() && beleg > BisDatum))
        return false;
    if (fuerBenutzer != 0 && kopf->fBenutzer_ID != fuerBenutzer)
        return false;
    const bool bereich = VonKtoNr != NiedrigsterText() || BisKtoNr != HoechsterText();
    const bool kbFilter = ValueFilterKtoB && !ValueFilterKtoB->GetIsEmpty();
    const bool jzFilter = ValueFilterJZ && !ValueFilterJZ->GetIsEmpty();
    if (!bereich && !kbFilter && !jzFilter)
        return true;
    // The whole voucher prints when one of its lines names an account in the range.
    std::vector<int32_t> zeilen;
    {
        TJournalZeile l;
        l.SetKeyRJournal_Header(kopf->fID);
        l.GetPB()->SetStatusFilter({4, 9});
        for (l.GetPB()->Get(9); l.GetPB()->status() == 0 && l.fJouHead_ID == kopf->fID; l.GetPB()->Next())
            zeilen.push_back(l.fID);
    }
    for (int32_t id : zeilen) {
        auto l = StammLiesID<TJournalZeile>(id);
        if (!l || (jzFilter && !ValueFilterJZ->Filter(l.get())))
            continue;
        if (!bereich && !kbFilter)
            return true;
        for (TBaseKontoBewegung* b : {l->LSollKontoRec(), l->LHabenKontoRec()}) {
            if (!b)
                continue;
            TKonto k;
            k.SetKeyKonto_ID(b->fKonto_ID);
            k.GetPB()->SetStatusFilter({4});
            k.GetPB()->Get(5);
            if (k.GetPB()->status() != 0)
                continue;
            const QString nr = (NachMatchcode ? k.LMatchcode() : k.LKtonr()).trimmed();
            if (bereich && !jdImBereich(nr, VonKtoNr, BisKtoNr))
                continue;
            if (kbFilter && !ValueFilterKtoB->Filter(b))
                continue;
            return true;
        }
    }
    return false;
}

void TErfJournalStaticData::UebersichtFuellen(int32_t bjID)
{
    VerarbListe.clear();
    struct TZeile {
        int32_t benutzer;
        QDateTime zeit;
        int32_t kopf;
    };
    std::vector<TZeile> zeilen;
    TJournalZeile z;
    z.GetPB()->SetStatusFilter({9});
    for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next()) {
        if (z.fBuchungsjahr_ID != bjID || bool(z.fVerarbeitet) != Verarbeitet || z.LJournalart_Nr() != jaFibu)
            continue;
        TBaseJournalHeader* kopf = z.LJournal_Header();
        if (!kopf)
            continue;
        if (Verarbeitet) {
            const QDateTime t = jdZeit(z.LVerarbeitungsdatum(), z.LVerarbeitungszeit());
            if ((VerarbeitetVon.isValid() && t < VerarbeitetVon) || (VerarbeitetBis.isValid() && t > VerarbeitetBis))
                continue;
            if (fuerBenutzer != 0 && kopf->fVerarbeitet_Von_ID != fuerBenutzer)
                continue;
            zeilen.push_back({kopf->fVerarbeitet_Von_ID, t, kopf->fID});
        } else {
            zeilen.push_back({kopf->fBenutzer_ID, QDateTime(), kopf->fID});
        }
    }
    std::stable_sort(zeilen.begin(), zeilen.end(), [](const TZeile& a, const TZeile& b) { return a.zeit < b.zeit; });
    // One row per processing run (to the second), or per author of the entered vouchers.
    for (const TZeile& z : zeilen) {
        const bool neu = std::none_of(VerarbListe.begin(), VerarbListe.end(), [&](const auto& r) {
            return r->Benutzer_ID == z.benutzer && (!Verarbeitet || r->DatumZeit == z.zeit);
        });
        if (!neu)
            continue;
        auto r = std::make_unique<TVerarbeitungsUebersichtDetail>();
        r->Benutzer_ID = z.benutzer;
        r->Benutzer = jdBenutzer(z.benutzer);
        r->DatumZeit = z.zeit;
        VerarbListe.push_back(std::move(r));
    }
}

bool TBuchungsjournalStatic::BelegDrucken(TJournalHeader& h, int32_t bjID) const
{
    if (!h.fVerarbeitet || h.LJournalart_Nr() != jaFibu)
        return false;
    const QDate d = BJRegeln::Datum(h.LBelegdatum());
    // Every order keeps to the date range, the fiscal-year order too.
    if ((Belegdatum_Von.isValid() && d < Belegdatum_Von) || (Belegdatum_Bis.isValid() && d > Belegdatum_Bis))
        return false;
    if (Belegart_ID != 0 && h.fBelegart_ID != Belegart_ID)
        return false;
    return IndexNo != 3 || h.fBuchungsjahr_ID == bjID;
}

TErfJournalStaticData*& AktErfJournalStaticData()
{
    static TErfJournalStaticData* daten = nullptr;
    return daten;
}

TBuchungsjournalStatic*& AktBuchungsjournalStatic()
{
    static TBuchungsjournalStatic* daten = nullptr;
    return daten;
}

QK_DEFINE_CLASS_EX(TVerarbeitungsUebersichtDetail, "JournalDruckDaten", [](auto& m) {
    m.AddProp(QStringLiteral("Benutzer"), GetTypeInfoPP(tikString), QK_GETSTR(TVerarbeitungsUebersichtDetail, LBenutzer), nullptr);
    m.AddProp(QStringLiteral("DatumZeit"), GetTypeInfoPP(tikString), QK_GETSTR(TVerarbeitungsUebersichtDetail, LDatumZeit), nullptr);
})
QK_DEFINE_CLASS_EX(TErfJournalStaticData, "JournalDruckDaten", [](auto& m) {
    m.AddProp(QStringLiteral("VonKtoNr"), GetTypeInfoPP(tikString), QK_GETSTR(TErfJournalStaticData, LVonKtoNr), nullptr);
    m.AddProp(QStringLiteral("BisKtoNr"), GetTypeInfoPP(tikString), QK_GETSTR(TErfJournalStaticData, LBisKtoNr), nullptr);
    m.AddProp(QStringLiteral("Verarbeitet"), GetTypeInfoPP(tikBoolean), QK_GETORD(TErfJournalStaticData, LVerarbeitet), nullptr);
})
QK_DEFINE_CLASS(TBuchungsjournalStatic, "JournalDruckDaten")
