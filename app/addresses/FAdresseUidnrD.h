#pragma once
// One VAT identification number of an address: the number, kept upper case without blanks, and
// its nation, proposed from the number's country prefix.

#include "app/masterdata/FBaseStamm.h"

class TMkEdit;

class TfmAdresseUidnrD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmAdresseUidnrD(QWidget* owner = nullptr);

    TMkEdit* edUIDNummer = nullptr;
    TStammVerweis* edNation = nullptr;

private:
    void nachInit(QObject*);
    void uidVerlassen();
};
