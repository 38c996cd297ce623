#pragma once
// Business areas of customers and vendors: the G/L accounts their postings need, whether open
// items are kept, and the one-off switch of an area to open-item management, which turns the
// balances of its accounts into opening open items.

#include "app/masterdata/FCodeTabellen.h"

#include <array>
#include <memory>

class TBaseBereich;
class TBereich;
class TKonto;
class TKontoselector;
class TBaseBuchungsjahr;

// Switches an area to open-item management for a fiscal year: every account of the area with a
// balance at the year's end gets one open item of that balance, then the area is flagged. All
// of it is one transaction, and an area already switched is left alone, so a rerun never
// creates a second set of items.
class TBereichAufOPVerwaltung {
public:
    explicit TBereichAufOPVerwaltung(const TBaseBuchungsjahr& buchungsjahr);
    // Answers the number of open items created (0 for an area already switched).
    int Start(int32_t bereichID);

private:
    int32_t fBelegartID = 0;
    TDateTime fStichtag;
};

// A G/L account field of the area: the account selector resolves what is typed, the area keeps
// the ledger account behind the chosen account.
struct TBereichKontoFeld {
    QLabel* label = nullptr;
    TMkSpeedEdit* edit = nullptr;
    TMkEdit* beschreibung = nullptr;
    TKontoselector* selector = nullptr;
};
// An account field as a table row: the record's id field, the edit's name and its caption.
struct TBereichKonto {
    const char* feld;
    const char* name;
    const char* caption;
};
// Builds such a field in the form's layout; typing marks the form dirty.
std::unique_ptr<TBereichKontoFeld> BereichKontoFeld(TFormCustomDetail* form, QFormLayout* layout, const char* name, const QString& caption);
// The account of a ledger account id (Sachkonto_ID); false for 0 or an unknown one.
bool KontoZuSachkonto(int32_t sachkonto, TKonto& konto);
// The field shows the account of the ledger account the record's id field names (none for 0).
void BereichKontoAnzeigen(TBereichKontoFeld& feld, TRecord* rec, const char* idFeld);
// The record's id field takes the ledger account of the field's account, 0 when it is empty.
void BereichKontoSchreiben(TBereichKontoFeld& feld, TRecord* rec, const char* idFeld);

class TfmBereichD : public TfmCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmBereichD(QWidget* owner = nullptr);
    ~TfmBereichD() override;
    void Validate() override;
    void OPVerwaltungEinschalten();
    // Saves the area and opens its discount settings.
    void nbSkontoEinstClick();

    TMkCheckBox *cbOP_Aktiv = nullptr, *cbOP_Projekt = nullptr;
    TStammVerweis* edHausbank = nullptr;
    // The G/L accounts, in the order of kBereichKonten.
    std::array<std::unique_ptr<TBereichKontoFeld>, 13> edKonten {};
    QAction* acOPVerwaltung = nullptr;
    QPushButton* nbSkontoEinst = nullptr;

private:
    void nachAnzeige(QObject*);
    void vorRestore(QObject*);
    void opRegel();
    // The area as last shown: the model of an area made from another.
    std::unique_ptr<TBaseBereich> fGezeigt;
};

class TfmKUBereichB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmKUBereichB(QWidget* owner = nullptr);
};
class TfmLIBereichB : public TfmCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmLIBereichB(QWidget* owner = nullptr);
};

// A house bank named by its code, shown with its matchcode and account.
const TStammVerweis::TDef& HausbankVerweis();
