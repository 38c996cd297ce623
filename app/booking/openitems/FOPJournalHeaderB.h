#pragma once
// The vouchers a settled item's postings may go into: the user picks one and sets its document
// type, number, date and the VAT-return period of the purpose (settlement, on-account payment,
// on-account settlement, cash-basis VAT).

#include "base/forms/FBase.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TOPBerechnungItem;
class TOPBerechnungJHItem;

class TfmOPJournalHeaderB : public TFormBase {
    Q_OBJECT
public:
    explicit TfmOPJournalHeaderB(QWidget* owner = nullptr);
    ~TfmOPJournalHeaderB() override;

    TOPBerechnungItem* fBase = nullptr;
    // 1 settlement, 2 on-account payment, 3 on-account settlement, 4 cash-basis VAT rebooking.
    int fModus = 1;
    // The entry to preselect (-1: the top row); after OK the chosen one.
    int fSelected = -1;
    // Only the preselected entry is edited, and its VAT period serves all four purposes.
    bool fQuickChange = false;

    void nbOKClick();

    QTreeWidget* lvData = nullptr;
    QLineEdit* edBelegart = nullptr;
    QLineEdit* edBelegnummer = nullptr;
    QLineEdit* edBelegdatum = nullptr;
    QComboBox* cbUVAPeriode = nullptr;
    QPushButton* nbOK = nullptr;
    QPushButton* nbSchliessen = nullptr;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    bool FormShortCut(QKeyEvent* key) override;

private:
    void fuellen();
    void zeileLaden(int index);
    void zeileUebernehmen();
    void datumVerlassen();
    void periodenFuellen(int32_t finanzamt, int32_t periode);
    TOPBerechnungJHItem* eintrag(int index) const;

    int fGeladen = -1;
    int32_t fFinanzamt = 0;
    bool fSetzt = false;
};
