#pragma once
// The export definitions of structures with their values: the list and the detail of the
// definitions (up to 40 columns with formulas, width and format, read from and written to
// ".zge" files) and the dialog "Gliederung Export" that writes a structure of a period into a
// text file or a document.

#include "app/masterdata/FBaseStamm.h"

#include <QtCore/QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabBar;
class QTabWidget;
class TDateEdit;
class TErwGliederungExportMgr;
struct TErwGliederungExportColumnConfigItem;
class TErwGliederungExport;
class TMkCheckBox;
class TMkEdit;
class TCustomNumericEdit;
class TMkNumericEdit;
class TPropCollector;

class TfmErwGliederungExportD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    static constexpr int SpaltenAnzahl = 40;

    explicit TfmErwGliederungExportD(QWidget* owner = nullptr);
    ~TfmErwGliederungExportD() override;
    bool RememberPosSize() override { return true; }

    // The column configuration of the shown definition; created on first use.
    TErwGliederungExportMgr& ExportMgr();
    // Shows column n (the list grows to hold it) and stores the shown one before.
    void SpalteZeigen(int n);
    // Writes the controls into the shown column.
    void SpalteSpeichern();
    // The shown column changes place with its neighbour.
    void nbVorherClick();
    void nbNaechsterClick();
    // "&Export..." and "&Import...": the definition as a ".zge" file.
    void nbExportClick();
    void nbImportClick();
    int AngezeigteSpalte() const { return fAlterTab; }
    // The file name proposed for a definition: its description with the characters a file name
    // cannot hold replaced.
    static QString DateiVorschlag(const QString& bezeichnung);
    // The next code: above every standard and every user definition.
    static int32_t CodeVorschlag();

    // A code the standard or the user definitions already hold is refused before it is stored.
    void Validate() override;
    void Save() override;
    void ModelInit() override;

    TMkNumericEdit* edCode = nullptr;
    TMkEdit* edBezeichnung = nullptr;
    TMkCheckBox* cbStandard = nullptr;
    QTabBar* tcConfig = nullptr;
    QComboBox* cxSpalte = nullptr;
    QLineEdit *edDetailFormel = nullptr, *edSummenFormel = nullptr, *edUeberschriftFormel = nullptr, *edTabellenUeberschrift = nullptr,
              *edFormatString = nullptr;
    TCustomNumericEdit* edBreite = nullptr;
    QCheckBox *cbSummenUnterstreichen = nullptr, *cbNullDetails = nullptr, *cbNullSummen = nullptr, *cbTextSpalte = nullptr;
    QPushButton *nbVorher = nullptr, *nbNaechster = nullptr, *nbExport = nullptr, *nbImport = nullptr;

protected:
    void CodeVorschlagen() override;

private:
    TErwGliederungExport* Rec() const;
    void vorAnzeige(QObject* sender);
    void nachAnzeige(QObject* sender);
    void vordefiniertGewaehlt(int index);
    void felderZeigen(const TErwGliederungExportColumnConfigItem& c);
    void eigeneDefinition();
    // The expression editor on the formula of the edit; OK puts the edited formula back.
    void formelBearbeiten(QLineEdit* e, bool ueberschrift);
    void spalteLeeren(int n);
    bool aenderbar() const;

    std::unique_ptr<TErwGliederungExportMgr> fMgr;
    std::vector<QPushButton*> fFormelKnoepfe;
    int fAlterTab = 0;
    int fWache = 0;
    bool fImport = false;
};

class TfmErwGliederungExportB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmErwGliederungExportB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmErwGliederungExportD>(); }
    void ValidateDelete(TRecord* record) override;
    // "Std. aktualisieren": the delivered standard definitions of the standard import folder.
    void nbStdAktualisierenClick();

    QPushButton* nbStdAktualisieren = nullptr;
};

// "Gliederung Export": one structure of a kind, a definition and a period, written as a text
// file or a document; the controls are kept per user.
class TfmErwGliederungWordExport : public TFormBase {
    Q_OBJECT
public:
    explicit TfmErwGliederungWordExport(QWidget* owner = nullptr);
    ~TfmErwGliederungWordExport() override;

    // The open window, brought to the front instead of opening a second one.
    static QPointer<TfmErwGliederungWordExport>& Aktuell();
    static TfmErwGliederungWordExport* Oeffnen(QWidget* owner);

    // The structure head of the chosen kind and the typed root code (0: none); shows its
    // description.
    int32_t GliederungSuchen();
    // The definition with the typed code: the chosen one when it has the code, else the user's
    // before the standard one (0: none); shows its description.
    int32_t FormularSuchen();
    void JahrSetzen(int32_t buchungsjahrID);
    void nbGliederungClick();
    void nbFormularClick();
    void nbBuchungsjahrClick();
    void DateinameWaehlen(bool word);
    // "Export": the run with the controls' options; true when a file was written.
    bool nbExportClick();

    QRadioButton *rbGuV = nullptr, *rbBilanz = nullptr, *rbKoart = nullptr, *rbKennzahlen = nullptr;
    QLineEdit *edGliederung = nullptr, *edFormular = nullptr, *edBuchungsjahr = nullptr;
    QLabel *lbGliederung = nullptr, *lbFormular = nullptr;
    QPushButton *nbGliederung = nullptr, *nbFormular = nullptr, *nbBuchungsjahr = nullptr;
    TDateEdit *edVonDatum = nullptr, *edBisDatum = nullptr;
    QCheckBox *cbOhneUeberschriften = nullptr, *cbOhneSummentexte = nullptr, *cbOhneDetails = nullptr;
    QTabWidget* pcArt = nullptr;
    QLineEdit *edTextFileName = nullptr, *edWordFileName = nullptr;
    QPushButton *nbTextFileName = nullptr, *nbWordFileName = nullptr;
    QCheckBox *cbWordQuer = nullptr, *cbUseDot = nullptr, *cbKillDot = nullptr, *cbUeberschriftImKopf = nullptr, *cbUnterstreichen = nullptr,
              *cbDoppelseitig = nullptr, *cbIndent = nullptr;
    QPushButton *nbExport = nullptr, *nbSchliessen = nullptr;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

private:
    int art() const;
    std::unique_ptr<TPropCollector> fProfil;
    int32_t fGliederungID = 0, fFormularID = 0, fBuchungsjahrID = 0;
    bool fGezeigt = false;
};

namespace ErwGliederungExportFenster {
// The definition list and the export dialog behind their main-menu entries.
void Installieren();
void Entfernen();
// The delivered standard definitions of the standard import folder into the client.
void StandardExporteImportieren();
} // namespace ErwGliederungExportFenster
