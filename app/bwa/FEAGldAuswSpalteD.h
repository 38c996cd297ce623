#pragma once
// The column of an evaluation ("Spalte"): which data, period, cost-accounting or profit-centre
// selection and display options give its values. In row data selection mode the same dialog
// edits what an evaluation row hands to the columns that take their selection from the row.
// The dialog works on a copy; after OK the caller takes it back with Uebernehmen.

#include "app/evaluation/EAGldAuswDefinition.h"

#include "base/forms/FBase.h"

#include <functional>
#include <utility>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class TfrmEAGldSpaltenDatum;

// A control of a dialog under the name tests and layouts find it by.
template <class W>
W* EAGldBenannt(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The sum structures of cost centres, cost objects and profit centres as the dialogs choose them:
// the root of a kind by its typed code (0 for none); the root's code and description with the
// chosen sub-line's description (all empty, the sub-line button off, for none); a chosen root
// that is not the current line's own replaces it; the roots' list positioned on the current one.
int32_t EAGldSummenRootZuCode(TEAGliederungArt art, const QString& text);
void EAGldSummenGliederungZeigen(int32_t id, QLineEdit* root, QLabel* bez, QLineEdit* sub, QPushButton* nbSub, bool aenderbar);
void EAGldSummenRootSetzen(int32_t& id, int32_t root);
int32_t EAGldSummenRootWaehlen(QWidget* parent, TEAGliederungArt art, int32_t id);
// A cost centre by its typed code: its stored code and description; empty for none.
std::pair<QString, QString> EAGldKostenstelleZuCode(const QString& code);
// The edit (a speed edit) browses the cost centres (F4, Down); the chosen code goes into it.
void EAGldKostenstellenAuswahl(TFormBase* form, QLineEdit* edit, const std::function<void(QLineEdit*)>& gewaehlt);
// Codes are stored in capitals: what is typed into the edit is shown so.
void EAGldGrossSchreiben(QLineEdit* e);
// The level label of the cost-centre slider at a position.
QString EAGldKstLevelText(int position);

class TfmEAGldAuswSpalteD : public TFormBase {
    Q_OBJECT
public:
    explicit TfmEAGldAuswSpalteD(QWidget* owner = nullptr);

    // The column edited: it stays the original, the dialog edits a copy.
    void SetItm(TEAGldAuswDefinition::TSpalte* spalte);
    TEAGldAuswDefinition::TSpalte& Itm() { return fItm; }
    // After OK: the edited column goes back into ziel, with its own format set when that was edited.
    void Uebernehmen(TEAGldAuswDefinition::TSpalte& ziel);
    // The evaluation the column belongs to (not owned) and the last live column its formula may
    // name (-1 for none).
    TEAGldAuswDefinition* mgr = nullptr;
    int PrePos = -1;
    bool IstZeilenDaten = false;
    // Opened from the result window: the from/to ranges of single cost centres, cost objects,
    // profit centres and cost types are offered.
    bool IstBeiKennzahlenanzeige = false;
    // View only: nothing can be changed and OK closes without a result.
    void SetNurAnsehen(bool an);
    // Reads the column into the controls (done when the window shows first).
    void Laden();

    void nbOkClick();
    // The checks of OK; the focus goes to the control named.
    void Validate();
    // The live columns' matchcodes the formula may use.
    QStringList FormelVariablen() const;


    QTabWidget* pcSeiten = nullptr;
    QWidget *tsZeitraum = nullptr, *tsFibu = nullptr, *tsKore = nullptr, *tsAnzeige = nullptr, *tsUeberschriften = nullptr;
    QWidget *pnMatchcode = nullptr, *pnKoreDaten = nullptr, *pnFibuDaten = nullptr, *pnKoreArten = nullptr;
    QLineEdit *edMatchcode = nullptr, *edBezeichnung = nullptr, *edFormel = nullptr;
    QLineEdit* edUeberschrift[4] = {};
    QPushButton* nbUeberschrift[4] = {};
    QPushButton *nbFormel = nullptr, *nbCustomEAFormat = nullptr, *nbOk = nullptr, *nbAbbrechen = nullptr;
    // The column's period.
    TfrmEAGldSpaltenDatum* frDatum = nullptr;
    // General-ledger data.
    QRadioButton *rbSaldo = nullptr, *rbBudget = nullptr;
    QCheckBox *cbMenge = nullptr, *cbEBSoll = nullptr, *cbEBHaben = nullptr, *cbSoll = nullptr, *cbHaben = nullptr,
              *cbUmsatzBeiBestand = nullptr, *cbWaehrungPrimaer = nullptr;
    QRadioButton *rbMitUmNach = nullptr, *rbOhneUmNach = nullptr, *rbNurUmNach = nullptr;
    // The data source below the pages.
    QRadioButton *rbSachkonto = nullptr, *rbKostenrechnung = nullptr, *rbLautDatenauswahl = nullptr;
    // Cost accounting and profit centres.
    QRadioButton *rbPrf = nullptr, *rbPrfLautDatenauswahl = nullptr, *rbPrfSumme = nullptr;
    QRadioButton *rbKoart = nullptr, *rbKst = nullptr, *rbKtr = nullptr;
    QLineEdit *edKstRoot = nullptr, *edKtrRoot = nullptr, *edPrfRoot = nullptr;
    QLabel *lbKstRoot = nullptr, *lbKtrRoot = nullptr, *lbPrfRoot = nullptr;
    QLineEdit *edSubKst = nullptr, *edSubKtr = nullptr, *edSubPrf = nullptr;
    QPushButton *nbSubKst = nullptr, *nbSubKtr = nullptr, *nbSubPrf = nullptr;
    QPushButton *nbKstRoot = nullptr, *nbKtrRoot = nullptr, *nbPrfRoot = nullptr;
    QSlider *tbKstLevel = nullptr, *tbKtrLevel = nullptr, *tbPrfLevel = nullptr;
    QLabel *lbKstLevel = nullptr, *lbKtrLevel = nullptr, *lbPrfLevel = nullptr;
    QCheckBox *cbPrfQuer = nullptr, *cbPrfMitSumme = nullptr;
    // The from/to ranges and their panels; "einzeln" splits a range into its single units.
    QCheckBox *cbKstKtrVonBis = nullptr, *cbPrfVonBis = nullptr, *cbKstEinzeln = nullptr, *cbKtrEinzeln = nullptr, *cbPrfEinzeln = nullptr;
    QWidget *pnKstVonBis = nullptr, *pnKtrVonBis = nullptr, *pnPrfVonBis = nullptr, *pnKoartVonBis = nullptr;
    QLineEdit *edKstVon = nullptr, *edKstBis = nullptr, *edKtrVon = nullptr, *edKtrBis = nullptr, *edPrfVon = nullptr, *edPrfBis = nullptr,
              *edKoartVon = nullptr, *edKoartBis = nullptr;
    QLabel *lbKstVon = nullptr, *lbKstBis = nullptr, *lbKtrVon = nullptr, *lbKtrBis = nullptr, *lbPrfVon = nullptr, *lbPrfBis = nullptr,
           *lbKoartVon = nullptr, *lbKoartBis = nullptr;
    QCheckBox *cbKoreHaendisch = nullptr, *cbKoreBuchhaltung = nullptr, *cbKoreFix = nullptr, *cbKoreVariabel = nullptr,
              *cbUmlegen = nullptr, *cbWaelzen = nullptr;
    QRadioButton *rbSaldoKore = nullptr, *rbBudgetKore = nullptr;
    QCheckBox* cbKoreMenge = nullptr;
    // Display.
    QCheckBox *cbFuerBildschirm = nullptr, *cbFuerDruck = nullptr, *cbFuerExport = nullptr, *cbFuerDiagramm = nullptr,
              *cbFilterSpalte = nullptr, *cbHauptSpalte = nullptr, *cbBezeichnungsspalte = nullptr, *cbDatumDrucken = nullptr;
    QLineEdit *edSpaltenbreiteDruck = nullptr, *edFormatierung = nullptr;
    QLabel* lbFormatierung = nullptr;

    // The level label of a kind ("Kostenstellen", "Kostenträger", "Profitcenter") at a position.
    static QString LevelText(const QString& art, int position);
    // The sub-line choice under a sum line of kind 8, 9 or 10; true when the user confirmed.
    static bool SubSelectGld(QWidget* sender, TEAGliederungArt art, TEAGldAuswSpalte& spalte);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The expression editor on the edit's text: a column formula, or a heading.
    void formelBearbeiten(QLineEdit* edit, bool spaltenFormel);
    // The column's own format set: a copy edited in the format dialog, taken on its OK.
    void eigeneFormatierungBearbeiten();
    const std::unique_ptr<TEAFormatierungEx>& aktuellesFormat() const;
    void formatKnopfZeigen();
    void matchcodeAusBezeichnung();
    QString matchcodeAbleiten(const QString& text) const;
    void datenArtGeaendert(bool vonKore);
    void datenquelleGeaendert();
    void ausZeileGeklickt(QRadioButton* rb);
    void sichtbarkeit();
    void rootGeaendert(TEAGliederungArt art);
    void rootSetzen(TEAGliederungArt art, int32_t root);
    void rootWaehlen(TEAGliederungArt art);
    void subWaehlen(TEAGliederungArt art);
    void anzeigeGld(TEAGliederungArt art);
    void prfQuerGeklickt();
    void zeilenDatenEinschraenken();
    void vonBisGeklickt(QCheckBox* box);
    void codeSuchen(QLineEdit* e);
    bool fKoartFilterErlaubt = false;
    void speichern();
    int32_t& gldRef(TEAGliederungArt art);

    TEAGldAuswDefinition::TSpalte fItm;
    // The period frame edits the date fields of this copy of the column.
    TEAGldAuswSpalteEx fZeit;
    TEAGldAuswDefinition::TSpalte* fOrigItm = nullptr;
    QString fBezBeiEintritt;
    int fLaden = 0;
    int fAntirekurs = 0;
    bool fGeladen = false;
    bool fNurAnsehen = false;
    bool fFormatBearbeitet = false;
};
