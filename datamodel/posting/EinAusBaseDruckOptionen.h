#pragma once
// The options every list of the cash-basis accounting is printed with (fiscal year, period,
// account range and selection, account order, net or gross method), the text that names the
// active filters in the report header, and the account filter of those lists.

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/posting/KontoselectorModus.h"

#include "base/utils/Rtl.h"
#include "base/values/Formula.h"
#include "base/values/TypInfo.h"

#include <QtCore/QString>

#include <cstdint>
#include <initializer_list>
#include <memory>

class TBuchungsjahr;
class TKonto;
class TRecord;


enum TEinAusDruckfilter : int {
    eadKontoVonBis = 0,
    eadBuchungsjahr = 1,
    eadKontoIndex = 2,
    eadDatumVonBis = 3,
    eadNettomethode = 4,
    eadSeitenwechselNachKonto = 5,
    eadKeineEAKonten = 6,
};
// A set of filters, one bit per member.
class TEinAusDruckfilters {
public:
    TEinAusDruckfilters() = default;
    TEinAusDruckfilters(std::initializer_list<TEinAusDruckfilter> filter)
    {
        for (TEinAusDruckfilter e : filter)
            Include(e);
    }
    bool Contains(TEinAusDruckfilter e) const { return FBits & (1u << unsigned(e)); }
    void Include(TEinAusDruckfilter e) { FBits |= 1u << unsigned(e); }
    void Exclude(TEinAusDruckfilter e) { FBits &= ~(1u << unsigned(e)); }
    bool operator==(const TEinAusDruckfilters&) const = default;

private:
    uint32_t FBits = 0;
};

inline TEinAusDruckfilters EinAusDruckfilter(std::initializer_list<TEinAusDruckfilter> filter) { return TEinAusDruckfilters(filter); }

// The options keep their own copy of a record they are given; none frees it.
template <class T, class B>
void DruckOptionenKopie(std::unique_ptr<T>& ziel, B* quelle)
{
    if (!quelle) {
        ziel.reset();
        return;
    }
    if (!ziel)
        ziel = std::make_unique<T>();
    ziel->Assign(quelle);
}

// A library whose functions yield no value.
class TLibraryWithDummy : public TLibrary {
public:
    std::unique_ptr<TValue> DummyOnCalculate(TValueList& paramList);
};

class TBaseDruckOptionen : public TPersistent {
    QK_OBJECT(TBaseDruckOptionen, TPersistent, TClassInfo)
public:
    TBaseDruckOptionen();
    ~TBaseDruckOptionen() override;
    TBaseDruckOptionen(const TBaseDruckOptionen&) = delete;
    TBaseDruckOptionen& operator=(const TBaseDruckOptionen&) = delete;
    // The report code creates the options of its list through the class reference.
    static std::unique_ptr<TBaseDruckOptionen> Create() { return std::make_unique<TBaseDruckOptionen>(); }

    // A further library for the report's formulas; none here.
    virtual std::unique_ptr<TLibrary> CreateExtLibrary(void* data);

    TDateTime GetVon_Datum() const { return FVon_Datum; }
    void SetVon_Datum(TDateTime value) { FVon_Datum = value; }
    TDateTime GetBis_Datum() const { return FBis_Datum; }
    void SetBis_Datum(TDateTime value) { FBis_Datum = value; }
    // The options keep copies of the fiscal year and of the range accounts; none frees them.
    TBuchungsjahr* GetBuchungsjahr() const { return FBuchungsjahr.get(); }
    void SetBuchungsjahr(TBaseBuchungsjahr* value);
    TKonto* GetKontoVon() const { return FKontoVon.get(); }
    void SetKontoVon(TBaseKonto* value);
    TKonto* GetKontoBis() const { return FKontoBis.get(); }
    void SetKontoBis(TBaseKonto* value);
    TKontoselectorModus GetKontoAuswahl() const { return FKontoAuswahl; }
    void SetKontoAuswahl(TKontoselectorModus value) { FKontoAuswahl = value; }
    int8_t GetKontoSortierung() const { return FKontoSortierung; }
    void SetKontoSortierung(int8_t value) { FKontoSortierung = value; }
    bool GetNettomethode() const { return FNettomethode; }
    void SetNettomethode(bool value) { FNettomethode = value; }
    TEinAusDruckfilters GetVisibleDruckfilter() const { return FVisibleDruckfilter; }
    void SetVisibleDruckfilter(TEinAusDruckfilters value) { FVisibleDruckfilter = value; }
    bool GetSecondPass() const { return FSecondPass; }
    void SetSecondPass(bool value) { FSecondPass = value; }
    bool GetNurSteuerfreie() const { return FNurSteuerfreie; }
    void SetNurSteuerfreie(bool value) { FNurSteuerfreie = value; }
    bool GetAuchInaktive() const { return FAuchInaktive; }
    void SetAuchInaktive(bool value) { FAuchInaktive = value; }
    bool GetSeitenwechselNachJedemKonto() const { return FSeitenwechselNachJedemKonto; }
    void SetSeitenwechselNachJedemKonto(bool value) { FSeitenwechselNachJedemKonto = value; }
    bool GetKeineEAKonten() const { return FKeineEAKonten; }
    void SetKeineEAKonten(bool value) { FKeineEAKonten = value; }

    // The account kind of the selection (the ordinal of kaKundenkonto, kaLieferantenkonto or
    // kaSachkonto; all accounts count as G/L accounts).
    int GetKontoArt() const;
    // The visible filters as "Filter:" lines for the report header; empty without any.
    QString GetAlsText() const;

    // Accounts, customers, vendors and G/L accounts: hidden outside the selection, the number
    // range and (with NurSteuerfreie) for G/L accounts with VAT. An instance already hidden
    // stays hidden.
    void OnKontoFilter(TObject* sender, TRecord* instance, bool& displayIf);

private:
    TDateTime FBis_Datum = TDateTime(NullDateTime);
    std::unique_ptr<TBuchungsjahr> FBuchungsjahr;
    TKontoselectorModus FKontoAuswahl = kmSachkonto;
    std::unique_ptr<TKonto> FKontoBis;
    int8_t FKontoSortierung = 0;
    std::unique_ptr<TKonto> FKontoVon;
    bool FNettomethode = false;
    TEinAusDruckfilters FVisibleDruckfilter;
    TDateTime FVon_Datum = TDateTime(NullDateTime);
    bool FSecondPass = false;
    bool FNurSteuerfreie = false;
    bool FAuchInaktive = false;
    bool FSeitenwechselNachJedemKonto = false;
    bool FKeineEAKonten = false;
};

// The class reference: the Create of the options class a list prints with.
using TBaseDruckOptionenClass = std::unique_ptr<TBaseDruckOptionen> (*)();
