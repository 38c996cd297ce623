#pragma once
// The bare client a benchmark's book starts from: the euro as home currency, one fiscal year
// and the company master, written with the layouts.

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccEngine.h"

#include <stdexcept>

class TBenchEuroQuelle : public IMandantInlandQuelle {
public:
    int32_t eur = 0;
    std::optional<TFirmaDaten> Firma() override
    {
        TFirmaDaten f;
        f.Waehrung_Primaer = TMandantInlandDatenbank::Waehrung(eur);
        f.Waehrung_Sekundaer = TMandantInlandDatenbank::Waehrung(eur);
        return f;
    }
    TEuroUmstellungsLage EuroUmstellung() override { return {}; }
    std::optional<TSpracheDaten> FirmenstammSprache() override { return std::nullopt; }
};

inline void BenchEinfuegen(TRecord& rec)
{
    rec.GetPB()->Insert();
    if (rec.GetPB()->status() != 0)
        throw std::runtime_error("set-up record not written");
}

// The calendar year jahr as a fiscal year; returns its id.
inline int32_t BenchBuchungsjahrAnlegen(int jahr)
{
    TBuchungsjahr bj;
    bj.Init();
    bj.SVon_Datum(TDateTime::EncodeDate(jahr, 1, 1));
    bj.SBis_Datum(TDateTime::EncodeDate(jahr, 12, 31));
    bj.SatBJEditor(true);
    BenchEinfuegen(bj);
    return bj.fID;
}

// Writes currency, fiscal year of jahr and the company master (with its opening-balance and
// P&L accounts when given); returns the fiscal year's id. quelle.eur names the currency after it.
inline int32_t BenchMandantAnlegen(TBenchEuroQuelle& quelle, int jahr, int32_t ebKonto = 0, int32_t guvKonto = 0)
{
    TWaehrung w;
    w.Init();
    w.fCode = 1;
    w.SBezeichnung(QStringLiteral("EUR"));
    w.fEU_Waehrung = true;
    w.fEurokurs = 1.0;
    w.fAnkaufskurs = w.fVerkaufskurs = 1.0;
    w.SFaktor_Nr(wfEins);
    BenchEinfuegen(w);
    quelle.eur = w.fID;
    CreateMandantInland(quelle);
    mandantInland->NeuLaden();
    const int32_t bj = BenchBuchungsjahrAnlegen(jahr);
    TBaseFirma f;
    f.Init();
    f.fID = 0;
    f.fEB_Konto_ID = ebKonto;
    f.fGuV_Konto_ID = guvKonto;
    f.fWaehrung_Pri_ID = quelle.eur;
    f.fWaehrung_Sek_ID = quelle.eur;
    BenchEinfuegen(f);
    CreateFirmenStamm();
    return bj;
}

// A G/L account of the benchmark's book, written with its layout; waehrung1 is its first currency.
inline int32_t BenchSachkonto(const char* nr, TSachkontoart art = saBestand, int32_t waehrung1 = 0, bool opVerwaltung = false)
{
    TSachkonto sk;
    sk.Init();
    sk.SKtonr(QString::fromLatin1(nr));
    sk.SBezeichnung(QStringLiteral("Konto ") + QString::fromLatin1(nr));
    sk.SArt_Nr(art);
    sk.SMwst_Art_Nr(maKeine);
    sk.SWaehrung_Auto_Nr(aeNicht);
    if (waehrung1 != 0)
        sk.fWaehrung_1_ID = waehrung1;
    if (opVerwaltung)
        sk.fOP_Verwaltung = true;
    BenchEinfuegen(sk);
    return sk.fID;
}

// The account row the data model writes with every G/L account.
inline int32_t BenchKontoVon(int32_t sachkontoID)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyRSachkonto(sachkontoID);
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0)
        throw std::runtime_error("G/L account without its account row");
    return k.fID;
}

// A customer of the area `bereich`: its address (number `adresse`, name `firma`), the customer
// and its account `ktonr`; returns the account's ID.
inline int32_t BenchKundenkonto(const QString& ktonr, int32_t bereich, const QString& adresse, const QString& firma = QString())
{
    TBaseAdresse a;
    a.Init();
    if (!firma.isEmpty())
        a.SFirmenname_1(firma);
    a.SNummer(adresse);
    BenchEinfuegen(a);
    TBaseKunde kd;
    kd.Init();
    kd.fAdresse_ID = a.fID;
    kd.fBereich_ID = bereich;
    kd.SKtonr(ktonr);
    BenchEinfuegen(kd);
    TKonto kto;
    kto.Init();
    kto.SKtonr(ktonr);
    kto.SKontoart_Nr(kaKundenkonto);
    kto.fKunde_Adresse_ID = a.fID;
    BenchEinfuegen(kto);
    return kto.fID;
}

// Ends a book built with BenchMandantAnlegen: an open transaction aborted, the fiscal year, the
// company master, the account and exchange-rate snapshots and the home-currency data freed.
inline void BenchMandantFreigeben()
{
    AbortAnyTransaction();
    AktBuchungsJahr = nullptr;
    FreeFirmenStamm();
    ClearKtoSnapshotList();
    ClearWehSnapshotList();
    FreeMandantInland();
}
