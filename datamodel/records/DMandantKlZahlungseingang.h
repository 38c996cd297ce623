#pragma once
// Turnovers read from bank statements and the booking templates of the bank-statement automation:
// their relations, the document number as a number and the identification text.

#include "datamodel/layouts/DMandantBase.h"

class TZahlungseingang : public TBaseZahlungseingang {
    QK_OBJECT(TZahlungseingang, TBaseZahlungseingang, TRecordClassInfo)
public:
    // Also copies the group's code (empty for none).
    void SZEGruppe(TBaseZEGruppe* value);
    // The document number with at least eight digits and leading zeros.
    void SBelegnummer_asInteger(int32_t value);
    // 0 when the document number is no number.
    int32_t LBelegnummer_asInteger() const;

    // The lines in the order of (Sortierung, ID).
    TBaseZahlungseingangOP* LZahlungseingaengeOP_Sortierung_ID();

    QString IdText() override;
};
