#pragma once
// The self-assessed levies of an Austrian VAT return: up to six lines of code, amount and months
// per period of the office, their sum, and, with the computed return attached, the totals and
// what becomes of a credit (a transfer to another tax account or a refund to a bank).

#include "app/masterdata/FBaseStamm.h"
#include "app/vat/UVADruck.h"
#include "base/forms/FBase.h"
#include "datamodel/layouts/DMandantBase.h"

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TbetragRec;
class TCustomNumericEdit;
class TDateEdit;
class THausfinanzamt;
class TUVA;
class TUVABerechnung;

class TMkCheckBox;
class TMkEdit;

// The codes of the levies: a standard code shipped with the program stays as it is, except for
// the internal administrator.
class TfmSelbstbemD : public TFormBaseGeloeschtD {
    Q_OBJECT
public:
    explicit TfmSelbstbemD(QWidget* owner = nullptr);

    TMkEdit *edShort = nullptr, *edText = nullptr, *edXMLCode = nullptr;
    TMkCheckBox *cbXMLNull = nullptr, *cbXMLNegativ = nullptr, *cbIntern = nullptr;

protected:
    void Load() override;

private:
    void sperren();
};

class TfmSelbstbemB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmSelbstbemB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmSelbstbemD>(); }
    void ValidateDelete(TRecord* record) override;
};

class TfmUvaSelbstbemessungD : public TFormBase {
    Q_OBJECT
public:
    explicit TfmUvaSelbstbemessungD(QWidget* owner = nullptr);
    ~TfmUvaSelbstbemessungD() override;

    // A private copy of the office; none is ignored.
    void SetHausfinanzamt(const THausfinanzamt* hf);
    // The chamber levy to enter in the last period; none clears it.
    void SetKammerumlage(const TbetragRec* betrag);
    // First and last month (yyyymm), set before InitFormular.
    int32_t fvonMonat = 0;
    int32_t fbisMonat = 0;
    // The return being printed (not owned); without it only the levy lines are edited.
    TUVABerechnung* FTUVABerechnung = nullptr;

    // Offers the office's periods of the span; false (and the dialog closed) when none qualifies.
    bool InitFormular();
    // Validates, writes the periods and, with a return attached, its credit data.
    void Speichern();
    // Recomputes sum AS30, the totals and which credit fields are open.
    void SummenNeu();
    // The periods offered, as the chooser holds them.
    int PeriodenAnzahl() const { return int(uvaList.size()); }
    Currency SummeAS30() const;
    Currency Rueckzahlungsbetrag() const { return fRueckBetrag; }

    struct TZeile {
        QLineEdit* edKennz = nullptr;
        QLabel* lbText = nullptr;
        TCustomNumericEdit* edBetrag = nullptr;
        TDateEdit* edVon = nullptr;
        TDateEdit* edBis = nullptr;
        int32_t kennzID = 0;
    };
    std::array<TZeile, 6> zeilen;
    QComboBox* cbPeriode = nullptr;
    TCustomNumericEdit* edSumme = nullptr;
    QPushButton* nbZuruecksetzen = nullptr;
    QLabel* lbU30 = nullptr;
    TCustomNumericEdit* edU30 = nullptr;
    QLabel* lbGesamt = nullptr;
    TCustomNumericEdit* edGesamt = nullptr;
    QCheckBox* cbIchUebermittle = nullptr;
    QCheckBox* cbU31 = nullptr;
    QCheckBox* cbGuthaben = nullptr;
    TCustomNumericEdit* edGuthaben = nullptr;
    TCustomNumericEdit* edRueckBetrag = nullptr;
    QCheckBox* cbUmbuchung = nullptr;
    QLineEdit* edUmbFANummer = nullptr;
    QLineEdit* edUmbSteuernummer = nullptr;
    QLabel* lbUmbPruefung = nullptr;
    QCheckBox* cbRueckzahlung = nullptr;
    QLineEdit* edRueckBIC = nullptr;
    QLineEdit* edRueckBank = nullptr;
    QLineEdit* edRueckIBAN = nullptr;
    QLineEdit* edRueckName = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbAbbrechen = nullptr;

private:
    void zeigen(int index);
    void zurueckschreiben(int index);
    void guthabenZurueckschreiben();
    void kennzeichenVerlassen(int zeile);
    void zeileLeeren(int zeile);
    void sperrenFuerKammerumlage();
    void steuernummerPruefen();
    void rueckzahlungVorbelegen();
    void pruefen();
    void kennzeichenWaehlen(int zeile);
    void bankWaehlen();
    void finanzamtWaehlen();
    bool mitBerechnung() const { return FTUVABerechnung != nullptr; }

    std::unique_ptr<THausfinanzamt> fHausfinanzamt;
    std::unique_ptr<TbetragRec> fKammerumlage;
    std::vector<std::unique_ptr<TUVA>> uvaList;
    int oldIndex = -1;
    int fDisabledIdx = -1;
    int fDisabledLine = -1;
    bool summeIstUeberschuss = false;
    bool fLaden = false;
    Currency fRueckBetrag;
    int32_t fUmbFinanzamtID = 0;
    int32_t fRueckBankID = 0;
};

// The dialog for the print run.
TSelbstbemAntwort UVASelbstbemessungAbfragen(THausfinanzamt& hf, int32_t vonMonat, int32_t bisMonat, const TbetragRec* kammerumlage,
                                TUVABerechnung& b);
