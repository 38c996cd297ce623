#pragma once
// The sort-order browse of the trial balances and the payment analysis: the table's unique
// indexes, and before them the lists' own orders, chosen by their letter.

#include "base/dialogs/IndexB.h"

enum TSaldoIndexModus { siDefault = 0, siSaldenListe = 1, siZahlungsanalyse = 2, siFaelligkeitsvorschau = 3 };

class TfmSaldenListeIndexB : public TfmIndexB {
    Q_OBJECT
public:
    explicit TfmSaldenListeIndexB(QWidget* owner = nullptr);

    TSaldoIndexModus fSaldoIndexModus = siDefault;
    // The letter of a chosen special order, else the index number.
    QString GetSelectedText() override;
    void SetSelectedText(const QString& text) override;
    void FormShow() override;

private:
    // The chosen special order (-1, -2, -3), 0 for an index.
    int fAuswahl = 0;
};
