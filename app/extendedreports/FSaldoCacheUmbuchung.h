#pragma once
// Balance-sheet rebookings of the balance cache ("Bilanzumbuchungen"): balanced debit and credit
// amounts on G/L accounts for one period of a fiscal year, kept beside the journal and added by
// the balance cache as its rebookings layer.

#include "base/forms/FBaseDetail.h"
#include "base/utils/Rtl.h"

#include <QtCore/QDate>
#include <QtCore/QPointer>

#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TKontoselector;
class TMkSpeedEdit;

struct TSaldoCacheUmbZeile {
    int32_t Konto_ID = 0;
    QString Ktonr;
    Currency Betrag;
    bool Sollbuchung = true;
    int Fristigkeit = 0;
    QString Text;
};

namespace SaldoCacheUmbuchungen {

// The periods of a fiscal year: "EB" 0, "m.yyyy" 1.., "Bil." 13.
std::vector<std::pair<QString, int>> Perioden(const QDate& von, const QDate& bis);
// Refuses a rebooking without lines or with unequal sums, with the user's message.
void Pruefen(const std::vector<TSaldoCacheUmbZeile>& zeilen);
// Stores header and lines in one transaction of its own and marks the year's rebookings layer
// for rebuilding. With a header_ID the stored rebooking is changed: its text, period and lines
// are replaced, or the error says it was deleted in the meantime.
void Speichern(int32_t BJ_ID, int monat, const QString& text, const std::vector<TSaldoCacheUmbZeile>& zeilen, int32_t header_ID = 0);

struct TGespeichert {
    int32_t BJ_ID = 0;
    int monat = 1;
    QString text;
    std::vector<TSaldoCacheUmbZeile> zeilen;
};
// A stored rebooking with its lines in their order; its year and period are those of its first
// line. False when the rebooking no longer exists.
bool Laden(int32_t header_ID, TGespeichert& u);
// Removes the rebooking with all its lines in one transaction of its own.
void Loeschen(int32_t header_ID);

} // namespace SaldoCacheUmbuchungen

class TfmSaldoCachUmbuchungD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmSaldoCachUmbuchungD(QWidget* owner = nullptr);

    void Load() override;
    void Validate() override;
    void Save() override;

    QComboBox* edMonat = nullptr;
    QPlainTextEdit* edMemo = nullptr;
    QTableWidget* vtvZeilen = nullptr;
    TMkSpeedEdit* edKonto = nullptr;
    QLineEdit* edKontoBez = nullptr;
    QLineEdit* edSollBetrag = nullptr;
    QLineEdit* edHabenBetrag = nullptr;
    QComboBox* edFristigkeit = nullptr;
    QLineEdit* edText = nullptr;
    QLineEdit* edSummeSoll = nullptr;
    QLineEdit* edSummeHaben = nullptr;
    QLineEdit* edSumme = nullptr;
    QPushButton* nbAdd = nullptr;
    QPushButton* nbOk = nullptr;

    void nbAddClick();
    void nbEnterClickClick();
    // The stored rebooking a change opens (0: a new one).
    int32_t Header_ID = 0;

private:
    TSaldoCacheUmbZeile& aktuelle();
    void zeilenZeigen();
    void feldZeigen();
    void betragGeaendert(bool soll, const QString& text);

    std::vector<TSaldoCacheUmbZeile> fZeilen;
    int fAktuell = -1;
    bool fZeigt = false;
    int32_t fBJ_ID = 0;
    TKontoselector* fKontoselector = nullptr;
};

// The year's rebooking lines; Ins enters a new rebooking, Enter changes the rebooking of the
// current line, Del removes the whole rebooking of the current or of every marked line.
class TfmSaldoCacheUmbuchungB : public TFormBase {
    Q_OBJECT
public:
    explicit TfmSaldoCacheUmbuchungB(QWidget* owner = nullptr);
    static TfmSaldoCacheUmbuchungB* Oeffnen();

    void Aktualisieren();
    void Neu();
    void Aendern();
    void Loeschen();
    // After a save: the list shows the rebooking's first line.
    void ZeigeUmbuchung(int32_t header_ID);

    QTableWidget* lvData = nullptr;

    void FormCloseQuery(bool& canClose) override;
    void FormClose(TCloseAction& action) override;

protected:
    // The main window's fiscal-year messages: the list shows the new year's lines from the first.
    bool event(QEvent* e) override;

private:
    QPointer<TfmSaldoCachUmbuchungD> fDetail;
};
