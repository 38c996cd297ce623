#pragma once
// The date dialog of the balance lists: one date or a date range, optionally in whole months.
// A range needs both dates, the from date not after the to date.

#include "base/forms/FBaseDetail.h"

#include <QtCore/QDate>

class QAction;
class QLabel;
class QPushButton;
class TDateEdit;

class TfmDatumVonBisEingabeD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmDatumVonBisEingabeD(QWidget* owner = nullptr);

    void DoLoad() override { }
    void DoSave() override { }
    void DoOk() override;

    QLabel* lbInfo;
    QLabel* lbVon;
    TDateEdit* edVon;
    QLabel* lbBis;
    TDateEdit* edBis;
    QPushButton* nbOk;
    QPushButton* nbCancel;
    QAction* miOk;
    QAction* miCancel;
    // Set for a range: both dates are checked before OK closes.
    bool ZeitraumPruefen = false;
};

// Shows the dialog; true on OK with the dates (whole months: from the 1st of the from month to
// the last day of the to month); cancel leaves both unchanged.
bool DatumVonBisAbfragen(bool nurBis, QDate& von, QDate& bis, const QString& info, bool ganzeMonate);
bool DatumEingeben(QDate& datum, bool ganzeMonate, const QString& info);
bool DatumVonBisEingeben(QDate& von, QDate& bis, bool ganzeMonate, const QString& info);
