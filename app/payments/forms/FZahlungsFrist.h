#pragma once
// "Zahlungsfrist": the due-by date, the discount and the invoice-date limit of an automatic
// addition of due items.

#include "datamodel/layouts/DMandantBase.h"

#include "base/forms/FBaseDetail.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class TfmZahlungsFrist : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmZahlungsFrist(QWidget* owner = nullptr);
    void FormShow() override;

    void SDatum(TDateTime d);
    // The date of an edit; the null date when it holds none.
    static TDateTime DatumVon(QLineEdit* e);

    QLineEdit *edDatum, *edRechnungsdatum;
    QCheckBox *cbSkonto, *cbRechnungsdatum;
    QPushButton *nbOK, *nbCancel;
};
