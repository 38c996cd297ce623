#pragma once
// The question after a saved VAT id was changed: whether the new number goes into the postings
// of the address's customer and vendor accounts, of every fiscal year or of the current one.

#include "base/forms/FBase.h"

#include <QtCore/QString>

#include <memory>

class QPushButton;
class TAdresseUIDNR;

class TfmAdresseUIDNRChanged : public TFormBase {
    Q_OBJECT
public:
    explicit TfmAdresseUIDNRChanged(QWidget* owner = nullptr);
    ~TfmAdresseUIDNRChanged() override;

    // The changed record (the form keeps its own copy) and the number it had before.
    void SetUIDNR(const TAdresseUIDNR& uidnr, const QString& origUIDNR);

    QPushButton* nbAlleJahre = nullptr;
    QPushButton* nbAktJahr = nullptr;
    QPushButton* nbNein = nullptr;

private:
    void eintragen(bool alleJahre);

    std::unique_ptr<TAdresseUIDNR> UIDNR;
    QString FOrigUIDNR;
};

// Writes the record's new VAT id into the postings of its address's customer and vendor accounts
// (every fiscal year, or the current one) that carry the old one, all in one transaction; a
// printed period whose EU sales list named the old id is marked for correction. Answers the
// number of account movements rewritten.
int UIDNRInBuchungenEintragen(const TAdresseUIDNR& uidnr, const QString& origUIDNR, bool alleJahre);
