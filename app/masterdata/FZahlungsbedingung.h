#pragma once
// Payment terms of customers and vendors: due days, two cash discounts and value-date days, each
// counted in days or as a day of a following month (or its end), and the instalment
// configuration a term may carry.

#include "app/masterdata/FCodeTabellen.h"
#include "datamodel/layouts/DMandantBase.h"

class QComboBox;
class QLabel;
class TKonto;
class TMkCheckBox;
class TRatenMgrRec;
class TMkNumericEdit;

namespace codetabellen {
extern const TCodeTabelle Zahlungsbedingung;
}

// The instalment configuration of a payment term; none without one.
std::unique_ptr<TBaseRatenkonfiguration> ZahlungsbedingungRaten(int32_t zahlungsbedID);

// The payment term of the customer or vendor behind an account (0: none, or a general-ledger account).
int32_t KontoZahlungsbedingung(const TKonto& k);

// Starts plan from the instalment configuration of a payment term, as the line's own plan
// (not the master data's); false, and plan untouched, when the term carries none.
bool ZahlungsbedingungRatenplan(int32_t zahlungsbedID, TRatenMgrRec& plan);

// The payment-term choice of a new instalment agreement: the browse of one half listing only the
// terms that carry an instalment configuration, from the lowest code, placed at bei. None when
// no such term exists (the browse is then not shown) or the user cancels.
std::unique_ptr<TBaseZahlungsbedingung> RatenZahlungsbedingungWaehlen(bool fuerKunde, QWidget* bei);

class TfmZahlungsbedingungD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmZahlungsbedingungD(QWidget* owner = nullptr);

    void Validate() override;
    void nbRatenClick();
    void nbRatenLoeschenClick();
    void UltimoClick(int zeile);

    // The four rows: net days, discount 1, discount 2, value date.
    enum { zNetto, zSkonto1, zSkonto2, zValuta, zAnzahl };
    TMkNumericEdit* edTage[zAnzahl] = {};
    TMkNumericEdit* edProzent[zAnzahl] = {}; // discounts only
    QComboBox* cbTageart[zAnzahl] = {};
    TMkCheckBox* cbUltimo[zAnzahl] = {};
    TMkCheckBox* cbImmerAbfragen = nullptr;
    QLabel* lbRatenVorhanden = nullptr;
    QPushButton* nbRaten = nullptr;
    QPushButton* nbRatenLoeschen = nullptr;

private:
    void Freigeben();
    void RatenZustand();
    void nachAnzeige(QObject* sender);
    void vorRestore(QObject* sender);
    bool fHatRaten = false;
};

class TfmKUZahlungsbedingungB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmKUZahlungsbedingungB(QWidget* owner = nullptr);
};
class TfmLIZahlungsbedingungB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmLIZahlungsbedingungB(QWidget* owner = nullptr);
};
