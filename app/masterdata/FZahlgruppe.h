#pragma once
// Payment groups of customers and vendors, kept in one table told apart by "Fuer_Kunde": for
// customers the dunning types (levels, charges, interest and letter texts per level), for
// vendors the outgoing-payment groups. Both name a house bank, tolerance days and the
// remittance-text option of their SEPA payments.

#include "app/masterdata/FCodeTabellen.h"

#include <array>

class TMahnart;
class TMkNumericEdit;
class TMkOverComboBox;

// What both kinds of group share: the house bank and the remittance-text option.
class TfmZahlgruppeD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    TfmZahlgruppeD(QWidget* owner, const TCodeTabelle& tabelle);

    TStammVerweis *edHausbank = nullptr, *edVZOptionen = nullptr;

protected:
    TMahnart* Mahnart() const;
    virtual void nachAnzeige(QObject* sender);
    virtual void vorRestore(QObject* sender);
};

class TfmZahlungsausgangD : public TfmZahlgruppeD {
    Q_OBJECT
public:
    explicit TfmZahlungsausgangD(QWidget* owner = nullptr);
};

class TfmMahnartD : public TfmZahlgruppeD {
    Q_OBJECT
public:
    explicit TfmMahnartD(QWidget* owner = nullptr);
    // Saves the dunning type, then opens the letter texts of the level in the home language.
    void nbMahntextClick(int stufe);

    TMkNumericEdit* edVerzugszinsen = nullptr;
    TMkOverComboBox *cbMahnsperre = nullptr, *cbAutoEuro = nullptr;
    TStammVerweis* edWaehrung = nullptr;
    // Per level 1 to 9 (index 0 is level 1).
    std::array<TMkNumericEdit*, 9> edMahnintervall {}, edMahnspesen {};
    std::array<QPushButton*, 9> nbMahntext {};
    std::array<TMkCheckBox*, 9> cbArchivBelDrucken {};

protected:
    void nachAnzeige(QObject* sender) override;
    void vorRestore(QObject* sender) override;
    void CodeVorschlagen() override;

private:
    void waehrungGewaehlt();
    void spesenVerlassen(int stufe);
    void spesenAnzeigen();
    int32_t fWaehrungVorher = 0;
};

class TfmMahnartB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    TfmMahnartB(QWidget* owner, bool fuerKunde);
    // Copies the selected group with all its letter texts under the next code of its half.
    void Model() override;
};
class TfmKUMahnartB : public TfmMahnartB {
    Q_OBJECT
public:
    explicit TfmKUMahnartB(QWidget* owner = nullptr);
};
class TfmLIMahnartB : public TfmMahnartB {
    Q_OBJECT
public:
    explicit TfmLIMahnartB(QWidget* owner = nullptr);
};

// The copy of a payment group and its letter texts: the next code of its half, one transaction.
// Answers the ID of the copy.
int32_t ZahlgruppeKopieren(int32_t mahnartID);
