#pragma once
// Asks for one date, or for two (a range); cancelling keeps the defaults.

#include "base/forms/FBase.h"

#include <QtCore/QDate>

class QLabel;
class QPushButton;
class TDateEditEx;

class TfmDatum : public TFormBase {
    Q_OBJECT
public:
    explicit TfmDatum(QWidget* owner = nullptr);

    // "Datum", no default; the null date when cancelled.
    static QDate DatumAbfragen();
    static QDate DatumAbfragen(const QString& caption, const QDate& defDatum, bool& ok);
    // With a second date above the first, returned through defDatum2 on OK only.
    static QDate DatumAbfragen(const QString& caption, const QDate& defDatum, bool& ok, const QString& caption2,
                               QDate& defDatum2);

    QLabel* lbTitel = nullptr;
    TDateEditEx* edDatum = nullptr;
    QLabel* lbTitel2 = nullptr;
    TDateEditEx* edDatum2 = nullptr;
    QPushButton* nbOk = nullptr;
};
