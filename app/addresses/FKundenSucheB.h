#pragma once
// The customer search "SuchBegriffe": the search rows of the accounts with the address of their
// account; the look-up of the customer field of the in-house customer administration, which hides
// its blocked customers unless it asks for all of them.

#include "base/controls/FCustBrowse.h"

#include <cstdint>
#include <functional>

class TRecord;

// Whether the customer search also lists the blocked customers of the in-house administration
// (its "Alle Kunden" button); off at start.
extern bool EVAlleKundenAnzeigen;

class TfmKundenSucheB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmKundenSucheB(QWidget* owner = nullptr);

    // Whether the in-house administration record of an address blocks its customer; set by the
    // in-house administration, unset while no address has such a record.
    static std::function<bool(int32_t adresseID)>& EigenverwaltungGesperrt();

    TFormClass GetDetailClass() override;
    void DoNew() override;
    void DoChange() override;
    void DoModel() override;
    void SetupDetailForm() override;
    void FormShow() override;

    // The name lines 1 to 3 of the row's account address, one blank between non-empty lines.
    static QString NameDerZeile(TRecord* zeile);
    // Whether a row is listed (rows of blocked in-house customers only with "Alle Kunden").
    static bool Anzeigen(TRecord* zeile);

    // Lists only customers' rows (account kind 0): the in-house administration's choice.
    bool NurKunden = false;
    // Opens the search as a choice for the typed text (its account number's row when such an
    // account exists, else from the match code); the chosen row's account number, empty for none.
    static QString KundeWaehlen(const QString& text, QWidget* bei);

private:
    bool NewRecord = false;
};
