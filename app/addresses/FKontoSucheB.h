#pragma once
// The account search "SuchBegriffe": the search rows of every customer, vendor and general-ledger
// account, found by search word, account number or within one kind. Typing in the list extends
// the text of the field that opened it and moves the list as the user types.

#include "base/controls/FCustBrowse.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>

#include <cstdint>
#include <memory>

class QLineEdit;
class QRadioButton;
class TKonto;

// The key of the first row at or after the text in the order keyNo (2: of the kind art, 255 any
// kind); the text is shortened until a search word begins with it (empty: the order's first key).
// Raises "Falsche Sortierung!" for an order other than 1 to 4.
TKeyBuffer KontoSucheSchluessel(int8_t keyNo, int art, QString& text);

// Whether the account number stands in the comma-terminated list of numbers as a whole entry.
bool KontoInListe(const QString& ktonr, const QString& liste);

class TfmKontoSucheB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmKontoSucheB(QWidget* owner = nullptr);
    ~TfmKontoSucheB() override;

    // Restricts the list to one kind (0 customers, 1 vendors, 2 general ledger; 255 all).
    void InitForKontoart(int kontoart);
    int FuerKontoArt() const { return fFuerKontoArt; }
    void SetFuerBereich(int bereich) { fFuerBereich = bereich; }
    // Lists only the contra accounts of one account movement (-1: no restriction).
    void SetFilterKBID(int32_t id);
    // The field whose text the typing in the list extends.
    QPointer<QLineEdit> SpeedEdit;
    // Further rows to hide (the account selectors' choice of kinds).
    std::function<bool(TRecord* konto)> Passt;

    // The incremental typing: the key typed in the list (QChar() for none, '\b' for Backspace).
    void Tippen(QChar key);
    void miNeuQuickClick();

    void IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer) override;
    void InitKey(int keyNo, TKeyBuffer& key, bool& found) override;
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    bool FormShortCut(QKeyEvent* key) override;
    TFormClass GetDetailClass() override;
    void SetupDetailForm() override;
    // New asks for the kind of account in the unrestricted list; change and model open the
    // general-ledger account's window for its rows, the address dialog for the others.
    void DoNew() override;
    void DoChange() override;
    void DoModel() override;
    // The row of the account the detail saved.
    TRecord* GetAlignDataRec() override;

    QLineEdit* edSuchWort = nullptr;
    QRadioButton *rbKeine = nullptr, *rbSaldo = nullptr, *rbAdresse = nullptr;
    QAction* miNeuQuick = nullptr;
    QAction *miBeleganzeigeLinie = nullptr, *miBeleganzeige = nullptr;
    // "Belegarchiv...": the archive documents of the selected account.
    void miBeleganzeigeClick();
    // The number of archive documents of the account of a row, read once per account.
    int BelegAnzahl(TRecord* zeile);
    int LastInputLen = -1;

    // The quick address dialog for a customer (true) or vendor: the new account number, empty
    // when cancelled. Set by the address windows' start.
    static std::function<QString(bool kunde, QWidget* bei)>& NeuQuick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum TDetailArt { kaUndef, kaSach, kaKund, kaLief };
    void artDerZeile();
    // The general-ledger and the address detail are kept apart, each shown again for its kind.
    void detailFormAblegen(bool neu);
    void detailFormWaehlen();
    QPointer<TFormBaseDetail> SDetailForm, PDetailForm;
    // The detail choice from or to the user's profile "Kontosuchbrowser".
    void detailsProfil(bool laden);
    void neuQuickCaption();
    void zeigen(const QString& text);
    bool filtern(TRecord* rec);
    QString gegenkonten();
    QString kontoText(TRecord* rec, int spalte);
    // The hint of the account text: a G/L account's short text, else the address's name lines,
    // street and nation-postcode-town on lines of their own.
    QString kontoHinweis(TRecord* rec);
    // The name of the account's currency, read once per currency while the search is open.
    QString waehrungsName(TKonto* k);
    QHash<int32_t, QString> fWaehrungsNamen;

    int fFuerKontoArt = 255;
    int fFuerBereich = 0;
    int32_t fFilterKBID = -1;
    QString fFilterText;
    int fOrigCol0Width = -1;
    bool fFolgtAuswahl = false;
    TDetailArt fArt = kaUndef;
    bool fNewRecord = false;
    int fLoadCount = 0;
    std::unique_ptr<TRecord> fAlign;
    QHash<int32_t, int> fCachedBA;
};

// Opens the account search for a field: the number chosen, empty when cancelled. A business area
// other than 0 lists only the customers of that area.
QString KontoSucheAuswaehlen(QLineEdit* feld, const QString& text, int kontoart, int bereich = 0);
