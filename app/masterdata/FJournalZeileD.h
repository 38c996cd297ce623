#pragma once
// The booking text of one journal line, and the document type and archive document of its
// voucher; in the reversal mode the dialog only collects date, number and archive document of a
// reversal.

#include "base/controls/FCustDetail.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TBaseBelegart;
class TDateEditEx;
class TJournalHeader;
class TJournalZeile;
class TMkEdit;
class TMkMemo;

class TfmJournalZeileD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmJournalZeileD(QWidget* owner = nullptr);
    ~TfmJournalZeileD() override;

    void SetStornoMode(bool value) { fStornoMode = value; }
    TJournalZeile* JournalZeile() const;
    TJournalHeader* JournalHeader() const { return fKopf.get(); }

    void Load() override;
    void Validate() override;
    void Save() override;
    void DoOk() override;

    // A document type by its code (a non-zero number) or its match code.
    static std::unique_ptr<TBaseBelegart> BelegartSuchen(const QString& text);
    // Where a dropped file is written inside the temporary folder: under its base name only.
    static QString AblagePfad(const QString& ordner, const QString& dateiname);
    // Opens the dialog on the journal line id; answers whether it ended with OK.
    static bool Zeigen(int32_t journalZeileID, bool stornoMode = false);

    // Whether a document archive is at work (it decides the archive panel); unset: none.
    static std::function<bool()>& ArchivAktiv();

    TMkEdit* edBelegart = nullptr;
    QLabel* lbBelegart = nullptr;
    TDateEditEx* edBelegdatum = nullptr;
    QLineEdit* edBelegnummer = nullptr;
    TMkMemo* edBuchungstext = nullptr;
    QWidget* pnBelegarchiv = nullptr;
    TMkEdit* edExtBelegnummer = nullptr;
    QPushButton* btShowBeleg = nullptr;
    QPushButton* nbSollOeNB = nullptr;
    QPushButton* nbHabenOeNB = nullptr;

    // The national-bank reporting data of the line's debit (true) or credit movement.
    void OeNBBearbeiten(bool soll);
    // Whether the movement is to be reported: its own service kind, or that of its ledger account.
    static bool OeNBMeldung(int32_t kontoBewegungID);

private:
    bool fStornoMode = false;
    std::unique_ptr<TJournalHeader> fKopf;
    QString fOrigBelegart, fOrigExterneUID;
    bool fBelegartGeaendert = false;
    int32_t fSollBewegung = 0, fHabenBewegung = 0;
    bool fOeNBGekuerzt = false;
};
