#pragma once
// The G/L lines of one statement turnover: per row an account (customer, vendor or G/L account),
// an amount, a VAT rate, the cost-accounting fields, the open items or donor of the line and its
// own booking text. It edits the turnover it is given in place; callers that must be able to
// discard hand it a copy. Also used on the turnover built from a booking template.

#include "base/forms/FBaseDetail.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class TCustomSpeedEdit;
class TMkSpeedEdit;
class TNumericEdit;
class TKonto;
class TKontoBewegung;
class TFibuUmsatz;
class TFibuUmsatzOPH;
class TZahlungseingangMgr;

class TfmZahlungseingangSachkonto : public TFormBaseDetail {
    Q_OBJECT
public:
    static constexpr int kMaxZeilen = 200;
    // The ten columns of a row in focus order.
    enum TSpalte { spKonto, spBetrag, spMwst, spProfit, spKst, spUmlKst, spZ1, spZ2, spKtr, spKoart, spAnzahl };

    struct TZeile {
        QLabel* lbNr = nullptr;
        TCustomSpeedEdit* edSachkonto = nullptr;
        TNumericEdit* edBetrag = nullptr;
        QCheckBox* cbFix = nullptr;
        TNumericEdit* edMwst = nullptr;
        QPushButton* nbTXT = nullptr;
        QPushButton* nbOP = nullptr;
        TMkSpeedEdit* edProfit = nullptr;
        TMkSpeedEdit* edKst = nullptr;
        TMkSpeedEdit* edUmlKst = nullptr;
        TMkSpeedEdit* edZ1 = nullptr;
        TMkSpeedEdit* edZ2 = nullptr;
        TMkSpeedEdit* edKtr = nullptr;
        TMkSpeedEdit* edKoart = nullptr;
        QWidget* Spalte(int s) const;
    };

    explicit TfmZahlungseingangSachkonto(QWidget* owner = nullptr);
    ~TfmZahlungseingangSachkonto() override;

    void FormShow() override;
    void DoLoad() override { }
    void DoOk() override;
    void Validate() override;
    void Save() override;
    // Kept for the user like a list's, although the dialog is modal.
    bool RememberPosSize() override { return true; }

    // Data to controls, and controls to data from row ersteZeile on.
    void Refresh();
    void Restore(int ersteZeile = 1);
    void ZeilenHinzufuegen(int n);

    TFibuUmsatz* itm = nullptr;
    TZahlungseingangMgr* mgr = nullptr;
    bool VorlageModus = false;
    bool VorlageBetragMussStimmen = false;
    QString SelectMode_Kundendaten, SelectMode_Adresse, SelectMode_Verwendungszweck;
    Currency SelectMode_Betrag;
    int CurrAnzZeilen() const { return int(fZeilen.size()); }
    int antirekurs = 0;
    int kaLocked = 255;
    bool NurLeereAnspringen = false;
    bool inFormShow = false;

    const TZeile& Zeile(int p) const { return fZeilen[size_t(p - 1)]; }

    QScrollArea* sbZeilen = nullptr;
    QWidget* pnZeilen = nullptr;
    QLabel* lbFix = nullptr;
    QLabel* lbSumme = nullptr;
    QLabel* lbGesamt = nullptr;
    QLabel* lbRest = nullptr;
    QLabel* lbAnzahl = nullptr;
    QCheckBox* cbEinzelnBuchen = nullptr;
    QPushButton* nbZusaetzlicheZeilen = nullptr;
    QWidget* pnInfo = nullptr;
    QLineEdit* edInfoKundendaten = nullptr;
    QLineEdit* edInfoBetrag = nullptr;
    QPlainTextEdit* edInfoAdresse = nullptr;
    QPlainTextEdit* edInfoVerwendungszweck = nullptr;
    QPushButton* btnShowBeleg = nullptr;
    QLabel* lblBArcode = nullptr;
    QPushButton* nbOK = nullptr;
    QPushButton* nbCancel = nullptr;
    QAction* miOP = nullptr;
    QAction* miText = nullptr;
    std::vector<QAction*> kontoBefehle;

    // The open items that the line settles, chosen in the clearing dialog without posting; true
    // after OK, when the line's open-item entries were replaced.
    static bool OPAusgleich(TFibuUmsatzOPH& opitm, bool keineZukuenftigenOP);
    // The donor of a line on a donation account; false (nothing shown) for any other account.
    static bool SpendeAbfragen(TFibuUmsatzOPH& opitm);
    // An earlier movement's booking text for the account in sender (a record selection edit).
    static bool KontoblattBrowser(QObject* sender, QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool FormShortCut(QKeyEvent* key) override;
    bool focusNextPrevChild(bool next) override;
    QWidget* FindNextControl(QWidget* current, bool forward, bool checkTabStop, bool checkParent) override;

private:
    TFibuUmsatzOPH* linie(int p) const;
    // Row and column of a row control; false for any other widget.
    bool position(QObject* w, int& p, int& s) const;
    bool kandidat(int p, int s) const;
    QWidget* naechstes(int p, int s, bool vor) const;
    void kontoGeaendert(int p, bool ausListe);
    void kostenGeaendert(int p, int s, bool ausListe);
    void kontoWaehlen(int p);
    // The account whose search word the row's account field holds: one at once (its number goes
    // into the field), else the one picked in the account search.
    bool kontoNachSuchwort(int p, TKonto& k);
    void opListe(int p, int art);
    void opKnopf(int p, bool shift);
    void textKnopf(int p);
    void listeBuchungen(int p);
    void belegAnzeigen();
    void kontoBefehleSchalten(bool an);
    int zeileMitFokus() const;
    void mwstVorschlag(TFibuUmsatzOPH& z, int32_t sachkontoID);
    void kostenAusSachkonto(TFibuUmsatzOPH& z, int32_t sachkontoID);
    QString infoVerwendungszweck() const;

    // The width the unused columns and the information panel take away from the dialog.
    int versteckteBreite();

    std::vector<TZeile> fZeilen;
    QGridLayout* fRaster = nullptr;
    QHBoxLayout* fOben = nullptr;
    bool fSpaltenAktiv[spAnzahl] {};
    bool fGespeichert = false;
    bool fSuchwortSuche = false;
};

class QTreeWidget;

// The pick for the account numbered ktonr, placed below bei; true with a non-empty text.
bool ZEKontoblattAuswahl(const QString& ktonr, QWidget* bei, QString& text);
// The posting text of a journal line; empty without the line.
QString ZEJournalzeilenText(int32_t jouZeileID);

// The clearing dialog on a payment that is not posted: the items the user settles, with payment
// and discount, become entries of parent (under opParent, when given). nummerFrei says whether a
// new item's number (the dialog's comparison key) is still free. True after OK.
bool ZEOPAusgleichWaehlen(TKonto& konto, TKontoBewegung& zahlung, bool keineZukuenftigenOP,
                          const std::function<bool(const QString&)>& nummerFrei, TFibuUmsatz* parent, TFibuUmsatzOPH* opParent,
                          std::vector<std::unique_ptr<TFibuUmsatzOPH>>& ergebnis);
// Whether no new-item entry of the turnover (other than ohne) or of another turnover of its
// manager already uses the number in cmpKey.
bool ZEOPNummerFrei(const TFibuUmsatz& umsatz, const TFibuUmsatzOPH* ohne, const QString& cmpKey);
