#pragma once
// "Export für BMD": the accounts of the open client for BMD 5.x, a master-data file of every
// customer, vendor and G/L account and a booking file with one opening line per G/L account with
// a balance, both TAB text in BMD 5.x's columns. Both files are complete before either replaces
// an earlier one.

#include "base/forms/FBaseDetail.h"

#include <QtCore/QStringList>

#include <memory>

class QLineEdit;
class QPushButton;
class TKonto;
class TPropCollector;

class TfmBMDExportD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmBMDExportD(QWidget* owner = nullptr) : TfmBMDExportD(owner, false) { }
    ~TfmBMDExportD() override;

    void Save() override;
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

    QString fileName() const;
    void setFileName(const QString& name);
    QString fileNameBucherf() const;
    void setFileNameBucherf(const QString& name);

    // The master-data line of an account (every value followed by a TAB, a missing one a blank).
    static QString StammdatenZeile(TKonto& konto);
    static QString StammdatenKopf();

    QLineEdit* edStammDaten = nullptr;
    QPushButton* nbStammDaten = nullptr;
    QLineEdit* edBuchungsErfassung = nullptr;
    QPushButton* nbBuchungsErfassung = nullptr;
    QPushButton* nbOK = nullptr;
    QPushButton* nbCancel = nullptr;

protected:
    // ntcs: the trial balance for BMD NTCS, one file "Salden:", the master-data field hidden.
    TfmBMDExportD(QWidget* owner, bool ntcs);

private:
    void nbOKClick();
    void dateiWaehlen(QLineEdit* feld, const QString& titel);
    std::unique_ptr<TPropCollector> pcBMDExport;
};

// "BMD NTCS Bilanz...": the trial balance of the G/L accounts of the current fiscal year as the
// data-analysis service writes it in its format 3, into one file for BMD NTCS.
class TfmBMDNTCSExportD : public TfmBMDExportD {
    Q_OBJECT
public:
    explicit TfmBMDNTCSExportD(QWidget* owner = nullptr);
    void Save() override;
};

namespace BmdStammdatenExport {
// The main menu's "BMD 5.x (Stammdaten und Salden)..." and "BMD NTCS Bilanz...".
void Installieren();
void Entfernen();
} // namespace BmdStammdatenExport
