#pragma once
// "Import": master data of the open client from the table files of a folder, as an ini text
// description ("import.ini" or a user's "importNN.ini" in the program folder) names and maps
// them, every record through its table's entry form; the run's errors go to "error.log" in the
// folder and into the dialog, rejected lines stay in (or replace) their table files.

#include "app/initext/IniTextImport.h"
#include "base/forms/FBase.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class TfmImport : public TFormBase {
    Q_OBJECT
public:
    enum TDatenZiel { dzFiBu, dzVoZi, dzFakt };
    enum TAutoImportRLGMode { aiNicht, aiRLG, aiRLGEA };
    explicit TfmImport(QWidget* owner = nullptr);

    TDatenZiel DatenZiel = dzFiBu;
    TAutoImportRLGMode AutoImportRLG = aiNicht;

    void FormShow() override;
    void edPfadNameChange();
    void cbUserIniClick();
    void edIniDateiNameSelect();
    void edPfadNameSelect();
    void DateilisteAnzeigen();
    void lxImportDateiListeClick();
    void miAllesSelektierenClick();
    void nbImportClick();
    // The table run over the chosen files of fWinPfadName.
    int ImportiereWinStammDateien();
    void AutoImportStarten();
    // The merchandise program's FP and FK files of the open client.
    void ImportiereDosVoZiDateien();

    QLabel* lbListHeader = nullptr;
    QLineEdit* edPfadName = nullptr;
    QCheckBox *cbUserIni = nullptr, *cbMitKopfzeile = nullptr, *cbWinFilesDelete = nullptr, *cbDosFilesDelete = nullptr;
    QListWidget* lxImportDateiListe = nullptr;
    QPlainTextEdit* meFehlerListe = nullptr;
    QLineEdit* edIniDateiName = nullptr;
    QPushButton *nbImport = nullptr, *bbEnde = nullptr;
    QAction* miAllesSelektieren = nullptr;

    QString fIniDateiName, fIniPfadName, fVoziIniDateiName, fPfadName, fWinPfadName, fDosDateiName, fDosVoZiDateiName, fLogDateiName;
    int fMandantCode = 0;
    int fAnzahlFehler = 0;
    bool fWindowsImport = false;

private:
    // The folder of the older DOS programs' files (or the merchandise run).
    bool DosOrdner() const;
    // The table run with the settings of the dialog; dos: the split's tab-separated files.
    int TabellenLauf(bool dos, IniText::TImportProtokoll& protokoll);
    QStringList fSL;
    bool fDateienAnzeigen = false;
};

namespace FImport {
// The menu entry: the dialog for the open client shown modally.
void Oeffnen(TfmImport::TDatenZiel ziel = TfmImport::dzFiBu, TfmImport::TAutoImportRLGMode modus = TfmImport::aiNicht);
} // namespace FImport
