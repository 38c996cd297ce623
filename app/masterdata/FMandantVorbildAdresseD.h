#pragma once
// The client's model address: what a new address, customer and vendor start with, and the print
// settings of each document kind, which can be handed on to every existing customer or vendor.

#include "base/controls/FCustDetail.h"
#include "base/forms/FBase.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TMandantVorbildRec;
class TMkEdit;

class TfmMandantVorbildAdresseD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmMandantVorbildAdresseD(QWidget* owner = nullptr);
    ~TfmMandantVorbildAdresseD() override;

    TMandantVorbildRec* Vorbild() const;
    void Load() override;
    void Validate() override;
    void Save() override;

    // Opens the model of the open client: in change mode when it exists, else as new.
    static int Zeigen();

    // What a transfer hands on; kinds 1..5 of customers (offer, order, delivery note, invoice,
    // dunning letter), 1..2 of vendors (inquiry, purchase order).
    struct TUebertragung {
        bool medium = true, formular = true, anzahl = true;
    };
    static void Uebertragen(bool kunden, int art, TUebertragung was);
    // Asks what to hand on and, after saving the model, hands it on.
    void UebertragenClick(bool kunden, int art);

    QTabWidget* pcVorbild = nullptr;
    // The relation fields, typed as codes; the name of the found record beside each.
    struct TBezug {
        const char* name;
        TMkEdit* edit = nullptr;
        QLabel* label = nullptr;
    };
    std::vector<TBezug> Bezuege;
    TMkEdit* Bezug(const char* name) const;
    QComboBox* cbKundeZahlart = nullptr;
    QComboBox* cbKundeLiefersperre = nullptr;
    QComboBox* cbLieferantZahlart = nullptr;
    QComboBox* cbLieferantSpesenZuLasten = nullptr;
    QCheckBox* cbKundeEinziehungssperre = nullptr;
    QCheckBox* cbLieferantUeberweisungssperre = nullptr;
    QCheckBox* cbLieferantEinkaufsperre = nullptr;
    QSpinBox* seKundeDruckanz[5] = {};
    QComboBox* cbKundeAusgabe[5] = {};
    QSpinBox* seLieferantDruckanz[2] = {};
    QComboBox* cbLieferantAusgabe[2] = {};
    QPushButton* nbUebertragen[4] = {};
};

class TfmMandantVorbildadresseUebertragenD : public TFormBase {
    Q_OBJECT
public:
    explicit TfmMandantVorbildadresseUebertragenD(QWidget* owner = nullptr);
    QCheckBox* cbAusgabemedium = nullptr;
    QCheckBox* cbDruckformular = nullptr;
    QCheckBox* cbDruckanzahl = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbSchliessen = nullptr;
};
