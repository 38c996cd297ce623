#pragma once
// One statement turnover in detail: the customer or vendor it belongs to, the open items it
// settles, the candidates of the search and its posting text. It works on a copy that the
// booking window takes back only after OK.

#include "base/forms/FBaseDetail.h"

#include <memory>

class QByteArray;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class TCustomSpeedEdit;
class TFibuUmsatz;
class TOLEDropTargetHelper;
class TVOZeraMgrFileHLP;
class TZahlungseingangMgr;

class TfmZahlungseingangEditor : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmZahlungseingangEditor(QWidget* owner = nullptr);
    ~TfmZahlungseingangEditor() override;

    void FormShow() override;
    void DoLoad() override { }
    void DoOk() override;
    void Validate() override;
    void Save() override;

    TZahlungseingangMgr* mgr = nullptr;
    TFibuUmsatz* itm = nullptr;
    int Antirekurs = 0;

    QLineEdit* edBetrag;
    QLineEdit* edKundendaten;
    QPlainTextEdit* edVerwendungszweck;
    TCustomSpeedEdit* edKonto;
    QRadioButton* rbKunde;
    QRadioButton* rbLieferant;
    QLineEdit* edKontoFirmenname1;
    QLineEdit* edKontoFirmenname2;
    QLineEdit* edKontoBank;
    QLineEdit* edKontoStrasse;
    QLineEdit* edKontoOrt;
    QLabel* lbSaldo;
    QLabel* lbMultiCheck;
    QTreeWidget* vtOPListe;
    QLabel* lbTop10Kunden;
    QTreeWidget* vtTop10Kunden;
    QPlainTextEdit* edBuchungstext;
    QPushButton* nbOPAuswahl;
    QPushButton* nbSachkonto;
    QPushButton* nbZahlungsvorschlag;
    QPushButton* nbVorlage;
    QPushButton* nbVIP;
    QPushButton* nbErneuteSuche;
    QPushButton* nbOK;
    QPushButton* nbCancel;
    // The turnover's archived document: shown only when the turnover names one.
    QPushButton* btnShowBeleg;
    QLabel* lblBArcode;

    // The id the editor opened with, or the one the archive gave when the document was stored.
    QString OrigCurrExtUIDNr;
    // A document file taken over as the turnover's (dropped, or from a mail as its contents).
    void BelegDateiUebernehmen(const QString& datei, const QByteArray& daten);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void anzeigen();
    void kontoAnzeigen();
    void listenFuellen();
    void kontoUebernehmen();
    void kontoartWechseln(int art);
    void sachkontoSplitt();
    void opAuswahl(bool shift);
    void vorlageWaehlen(bool vip);
    void kontoNachOPNummer();
    void zahlungsvorschlagWaehlen();
    int aktuelleKontoart() const;
    TVOZeraMgrFileHLP& dateiArchiv();
    std::unique_ptr<TVOZeraMgrFileHLP> fVOZeraMgrFileHLP;
    std::unique_ptr<TOLEDropTargetHelper> fDtHelper;
    // A payment amount of the turnover in the client's home currency.
    Currency inlandBetrag(Currency betrag) const;
};

// Edits the turnover in a working copy; true (and the turnover changed) after OK.
bool ZahlungseingangBearbeiten(TZahlungseingangMgr& mgr, TFibuUmsatz& u);
