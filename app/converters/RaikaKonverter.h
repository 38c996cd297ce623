#pragma once
// "Optionen" of the cash-book converter: the document type and the cash or bank account of one
// run, asked for at every conversion and kept nowhere. The Abacus converter asks only for the
// document type (the account row hidden).

#include "base/forms/FBase.h"

#include "base/utils/Rtl.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfmVtlImportConverter_RAIKA : public TFormBase {
public:
    explicit TfmVtlImportConverter_RAIKA(QWidget* owner = nullptr);
    QLineEdit *edBelegart, *edKassaKonto;
    QLabel* lbKassaKonto;
    QPushButton* nbOK;
};

namespace raikakonverter {
// "31.12.23" and "31.12.2023"; 0 for any other text and for a day that does not exist.
TDateTime kassabuchDatum(const QString& text);
// The amount of column spalte (from 0) of a line; raises for a text that is no amount.
Currency kassabuchBetrag(const QString& text, const QString& datei, int zeile, int spalte);
} // namespace raikakonverter
