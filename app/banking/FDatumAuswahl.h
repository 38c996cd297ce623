#pragma once
// The execution date of a bank file: never before today, at most MaxDatumOffset days ahead, and
// for some formats the choice between a normal and an urgent execution.

#include "base/forms/FBaseDetail.h"
#include "base/utils/Rtl.h"

#include <climits>

class QAction;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TDateEdit;

class TfmDatumAuswahl : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmDatumAuswahl(QWidget* owner = nullptr);

    void DoLoad() override { }
    void DoSave() override { }
    void DoOk() override;

    QGroupBox* gxDatum;
    TDateEdit* edDatum;
    QGroupBox* gxDurchfuehrungsArt;
    QRadioButton* rbDurchfuehrungsArt1;
    QRadioButton* rbDurchfuehrungsArt2;
    QPushButton* nbOk;
    QAction* miOk;
    QAction* miCancel;
    int MaxDatumOffset = INT_MAX;

    // The urgency choice enabled, or greyed out and disabled.
    void DurchfuehrungsArtAktiv(bool aktiv);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Corrects the entered date; false when it lies too far ahead (the message was shown).
    bool DatumPruefen();
};

namespace EB {
// Asks for the execution date of a bank file (dates before today become today); answers whether
// the urgent execution was chosen. Cancel raises the silent abort "Abbruch bei Electronic-Banking".
bool FrageDurchfuehrungsdatum(bool dringendErlaubt, TDateTime& datum, int maxTage);
} // namespace EB
