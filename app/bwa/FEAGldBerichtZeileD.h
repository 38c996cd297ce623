#pragma once
// What an evaluation window evaluates ("Auswertung Auswahl/Zusammenstellung"): an evaluation
// chosen directly, or a column definition combined with a key-figure compilation, a print form of
// list 108 and the filter flag.

#include "datamodel/records/DMandantKlEAGldAuswertung.h"

#include "base/forms/FBase.h"

#include <cstdint>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class TDateEdit;

// The quick print the dialog serves: none, or the kind of standard structure it prints.
enum TEAQuickPrintMode { qpNein, qpGuV, qpBilanz, qpSachGld, qpSachGld_KST };

// The print form of the evaluation list 108 with that code (its variant in bez); 0 for none.
int32_t EAGldDruckformularZuCode(int32_t code, QString* bez = nullptr);

// The selection one line holds (the fields of a report line).
struct TEAGldBerichtZeileWahl {
    int32_t EAGldAuswertung_ID = 0;
    int32_t EAGliederung_ID = 0;
    bool FilterAktiv = false;
    int32_t Druck_Formular_ID = 0;
};

class TfmEAGldBerichtZeileD : public TFormBase {
    Q_OBJECT
public:
    explicit TfmEAGldBerichtZeileD(QWidget* owner = nullptr);

    // The line shown; the dialog works on its own copy until OK.
    void SetItm(const TEAGldBerichtZeileWahl& z);
    const TEAGldBerichtZeileWahl& Itm() const { return fItm; }

    // The evaluation of a typed "compilation/code" (a text without a slash is the code of an
    // evaluation without compilation; other text counts as 0); 0 for none.
    static int32_t AuswertungZuText(const QString& text);
    // Page change: back to the direct choice, or to the manual combination.
    void SeiteGewechselt(int seite);
    void AuswertungGeaendert();
    void SpaltenGeaendert();
    void ZusammenstellungGeaendert();
    void DruckformularGeaendert();
    // The checks of OK; the focus goes to the field that is missing.
    void Pruefen();
    void nbOkClick();
    // As OK, marked as an export.
    void nbExportClick();

    // The quick print: the evaluation is chosen within the compilations of the mode, with the
    // period; every OK or "Export" runs the callback and the dialog stays open.
    void SetQuickPrint(TEAQuickPrintMode mode);
    TEAQuickPrintMode IsQuickPrint() const { return fQuickPrint; }
    std::function<void(TfmEAGldBerichtZeileD&)> OnQuickPrintCallback;
    bool isExport = false;
    // The fiscal year (0: the current one) with its dates.
    void JahrSetzen(int32_t buchungsjahrID);
    void nbBuchungsjahrClick();
    // The compilation codes the mode offers, and the one an other code is replaced by.
    static QList<int> QuickPrintCodes(TEAQuickPrintMode mode);
    static int32_t QuickPrintErsatz(TEAQuickPrintMode mode);
    // The lists of column definitions and compilations come with their own windows.
    void nbSpaltenClick();
    void nbZusammenstellungClick();
    void nbAuswertungClick();

    QTabWidget* pcSeiten = nullptr;
    QLineEdit *edAuswertung = nullptr, *edSpalten = nullptr, *edZusammenstellung = nullptr, *edDruckformular = nullptr;
    QLabel *edAuswertungBez = nullptr, *edAuswertungGld = nullptr, *lbSpalten = nullptr, *lbZusammenstellung = nullptr, *lbDruckformular = nullptr;
    QCheckBox* cbFilterAktiv = nullptr;
    QPushButton *nbAuswertung = nullptr, *nbSpalten = nullptr, *nbZusammenstellung = nullptr, *nbOk = nullptr, *nbAbbrechen = nullptr,
                *nbExport = nullptr, *nbBuchungsjahr = nullptr;
    QWidget* pnQuickPrint = nullptr;
    QLineEdit* edBuchungsjahr = nullptr;
    TDateEdit *edVonDatum = nullptr, *edBisDatum = nullptr;
    QCheckBox* cbVonDatum = nullptr;
    // The cost centres of the quick print by cost centres: a sum structure (its root, a sub-line
    // and the level of its sums), or a from/to range of single cost centres.
    QWidget *pnKst = nullptr, *pnKstGld = nullptr, *pnKstVonBis = nullptr;
    QLineEdit *edKstRoot = nullptr, *edSubKst = nullptr, *edKstVon = nullptr, *edKstBis = nullptr;
    QLabel *lbKstRoot = nullptr, *lbKstLevel = nullptr, *lbKstVon = nullptr, *lbKstBis = nullptr;
    QPushButton *nbKstRoot = nullptr, *nbSubKst = nullptr;
    QSlider* tbKstLevel = nullptr;
    QCheckBox *cbKstVonBis = nullptr, *cbKstEinzeln = nullptr;
    // The cost-centre data selection as chosen: its sum structure and the slider's level.
    const TEAGldAuswSpalte& KstAuswahl() const { return fKst; }

    // What the window answers for the lists that come later.
    static std::function<void(const QString&)>& NichtVerfuegbar();

private:
    void anzeigen();
    void kstAnzeigen();
    void kstRootGeaendert();
    void kstCodeSuchen(QLineEdit* e);
    TEAGldBerichtZeileWahl fItm, fArbeit;
    int32_t fGemerkteAuswertung = 0;
    QString fSpaltenBeiEintritt, fZusammenstellungBeiEintritt, fAuswertungGezeigt;
    int fLaden = 0;
    TEAQuickPrintMode fQuickPrint = qpNein;
    int32_t fBuchungsjahrID = 0;
    TEAGldAuswSpalte fKst;
};
