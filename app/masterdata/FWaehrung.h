#pragma once
// Currencies with their bank rates and dated exchange rates: the currency detail and browse (the
// browse can show the rates valid on a date), and the browse and detail of one currency's
// exchange rates.

#include "app/masterdata/FBaseStamm.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/services/VeltaraUtilsBank.h"

#include <optional>

class QRadioButton;
class TMkCheckBox;
class TMkNumericEdit;
class TMkDateEditEx;
class TMkEdit;

// The number of dated exchange rates of a currency.
int WaehrungAnzahlKurse(int32_t waehrungID);

class TfmWaehrungD : public TFormBaseGeloeschtCodeD {
    Q_OBJECT
public:
    explicit TfmWaehrungD(QWidget* owner = nullptr);

    void DoLoad() override;
    void ChangeDependent(TFormBase* form) override;
    void nbKurseClick();
    void cbEUWaehrungClick();

    TMkNumericEdit* edCode = nullptr;
    TMkEdit* edBezeichnung = nullptr;
    TMkEdit* edBeschreibung = nullptr;
    QRadioButton* rbFaktor1 = nullptr;
    QRadioButton* rbFaktor100 = nullptr;
    TMkNumericEdit* edAnkaufskurs = nullptr;
    TMkNumericEdit* edVerkaufskurs = nullptr;
    TMkNumericEdit* edEurokurs = nullptr;
    TMkCheckBox* cbEUWaehrung = nullptr;
    QPushButton* nbKurse = nullptr;

private:
    void euRegel();
    void kurseBeschriften();
    void nachAnzeige(QObject*);
    void vorRestore(QObject*);
};

class TfmWaehrungB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmWaehrungB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmWaehrungD>(); }
    // Rates valid on this date are shown in place of the bank rates (the empty date: none).
    void SetFuerDatum(TDateTime datum);

private:
    struct TKursCache {
        int32_t waehrungID = -1;
        std::optional<TWaehrungKursDaten> kurs;
    };
    const std::optional<TWaehrungKursDaten>& kursAm(TRecord* rec);
    TDateTime fFuerDatum;
    TKursCache fCache;
};

class TfmWaehrungKursB : public TFormEigentuemerB {
    Q_OBJECT
public:
    explicit TfmWaehrungKursB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override;
    void SetFuerWaehrung(const TBaseWaehrung* waehrung);
    const TBaseWaehrung* FuerWaehrung() const { return fWaehrung.get(); }
    TFormBaseDetail* CreateDetail() override;

private:
    std::unique_ptr<TBaseWaehrung> fWaehrung;
};

class TfmWaehrungKursD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmWaehrungKursD(QWidget* owner = nullptr);
    void SetFuerWaehrung(const TBaseWaehrung* waehrung);

    TMkDateEditEx* edAbDatum = nullptr;
    TMkNumericEdit* edAnkaufskurs = nullptr;
    TMkNumericEdit* edVerkaufskurs = nullptr;
    QLabel* lbWaehrung = nullptr;

private:
    std::unique_ptr<TBaseWaehrung> fWaehrung;
};
