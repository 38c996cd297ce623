#pragma once
// Removes every master record of the chosen kinds that nothing refers to any more. The record
// layer's referential checks decide record by record; records in use stay (not marked deleted),
// every other failure is reported at the end.

#include "app/masterdata/FBaseStamm.h"

#include "base/records/SSMkAccRecord.h"

#include <QtCore/QStringList>

#include <functional>

class QCheckBox;

struct TStammLoeschenBericht {
    int geloescht = 0;
    int verwendet = 0;   // kept back by a reference
    QStringList fehler;  // any other failure, with the record's table and ID
};

// Removes the unused records of one kind, each (with the address that goes along with a customer
// or vendor) in a transaction of its own; fortschritt gets the running number of the record.
void StammdatenartLoeschen(TRecordClass cls, TStammLoeschenBericht& bericht,
                           const std::function<void(int32_t)>& fortschritt = {});

class TfmStammdatenLoeschen : public TFormWerkzeugD {
    Q_OBJECT
public:
    explicit TfmStammdatenLoeschen(QWidget* owner = nullptr);
    ~TfmStammdatenLoeschen() override;

    // The kinds in the order they are processed (a customer goes before its address).
    QCheckBox *cbSachkonten = nullptr, *cbKunden = nullptr, *cbLieferanten = nullptr, *cbKostenstellen = nullptr,
              *cbKostentraeger = nullptr, *cbKostenarten = nullptr, *cbBanken = nullptr, *cbAdressen = nullptr;

protected:
    void Ausfuehren() override;
    void Abbrechen() override { close(); }
};

// The main menu's "Stammdaten löschen...": one modeless instance, brought to the front when open.
void StammdatenLoeschenZeigen();
