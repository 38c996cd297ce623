#pragma once
// The client's currencies: the rate valid at a date, the rates per single unit, the
// foreign-currency test, and the reload of the client's currency context after a change.

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/services/VeltaraUtilsBank.h"

#include <memory>

class TDDEnum;
class TWaehrung;

class TWaehrungKurs : public TBaseWaehrungKurs {
    QK_OBJECT(TWaehrungKurs, TBaseWaehrungKurs, TRecordClassInfo)
public:
    // The row's buying (selling) rate per single unit: divided by 100 for a rate per 100 units.
    double LAnkaufskursGerechnet() const;
    double LVerkaufskursGerechnet() const;

    TWaehrung* LWaehrung();
    // "Währung Kurs", the currency's name in single quotes (a blank without one) and the date.
    QString IdText() override;
};

class TWaehrung : public TBaseWaehrung {
    QK_OBJECT(TWaehrung, TBaseWaehrung, TRecordClassInfo)
public:
    ~TWaehrung() override;

    // The quotation unit as its enumeration entry; none for the stored -1.
    TDDEnum* LFaktor();
    void SFaktor(TDDEnum* value);
    double LAnkaufskursGerechnet() const;
    double LVerkaufskursGerechnet() const;
    // The rate row with the latest Ab_Datum on or before the date, or none. The row is this
    // currency's own object: valid until the next call, never freed by the caller.
    TWaehrungKurs* KursNachDatum(TDateTime datum);
    double AnkaufskursGerechnetAm(TDateTime datum);
    double VerkaufkursGerechnetAm(TDateTime datum);
    int32_t GetAnzahlKurse();
    // Neither the client's primary nor its secondary currency.
    bool LIstFremdwaehrung() const;

    // The rate rows of this currency in date order (a range over the relation slot).
    TWaehrungKurs* LWaehrungKurse();
    TWaehrungKurs* LWaehrungKurse_Waehrung_Datum();

    // What the conversion routines read of a currency, with its dated rates read on demand.
    TWaehrungDaten Daten() const;

    void AfterChange() override;
    QString IdText() override;

private:
    std::unique_ptr<TWaehrungKurs> m_kurs;
};
