#pragma once
// The options of the receivables ageing ("Forderungsabzinsung"): cut-off month, number of
// months, partial payments and item details; OK writes the workbook into the export folder and
// opens it.

#include "base/forms/FBaseDetail.h"

#include <QtCore/QDate>

class QCheckBox;
class QDateEdit;
class QPushButton;
class QSpinBox;

class TfmForderungsabzinsung : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmForderungsabzinsung(QWidget* owner = nullptr);
    void Create() override;
    void Save() override;

    // "Forderungsabzinsung" and the cut-off month as yyyymm in the export folder.
    static QString Dateiname(const QDate& stichtag);
    QString LetzteDatei() const { return fDatei; }

    QDateEdit* edStichtag = nullptr;
    QSpinBox* edAnzahlMonate = nullptr;
    QCheckBox* cbTeilzahlungen = nullptr;
    QCheckBox* cbDetailiert = nullptr;
    QCheckBox* cbNachBereich = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;

private:
    QString fDatei;
};
