#pragma once
// "Import": master data of the open client from the table files of a folder, as an ini text
// description ("import.ini" or a user's "importNN.ini" in the program folder) names and maps
// them, every record through its table's entry form; the run's errors go to "error.log" in the
// folder and into the dialog, rejected lines stay in (or replace) their table files.

#include "app/initext/DosImport.h"
#include "app/initext/IniTextImport.h"
#include "base/forms/FBase.h"

#include <optional>
#include <vector>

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
    // No client open: every chosen "dosfibu.N" becomes the new client N, with the standard data of
    // a new client, its master data through the table run and its movements through the standard
    // booking format; a client whose data do not import cleanly is removed again.
    void ImportiereDosFiBuDateien();
    // The movements the split wrote for the new client: the errors of the booking import (0:
    // clean), negative when the user aborted.
    int ImportiereDosFiBuBewegungsDaten(const QString& bewegungsDatei, const std::vector<int>& dosZeilen, IniText::TImportProtokoll& protokoll);
    // Removes a client this run made (its database, folder and record) and tells what went.
    void MandantEntfernen(int mandant, const QString& ordner, const QString& text);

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
    // For a caller that runs the window as a step of its own: the files it offered once shown,
    // and the table run's result when one ran (its errors, -1 when it was aborted).
    int AngeboteneDateien = 0;
    std::optional<int> LaufErgebnis;

private:
    // The folder of the older DOS programs' files (or the merchandise run).
    bool DosOrdner() const;
    // The table run with the settings of the dialog; dos: the split's tab-separated files.
    int TabellenLauf(bool dos, IniText::TImportProtokoll& protokoll);
    // Splits fDosDateiName into the table files of fWinPfadName, the list showing them; split
    // brings what differs between the runs.
    int DosDateiSplitten(IniText::TDosSplit& split, IniText::TImportProtokoll& protokoll);
    QStringList fSL;
    bool fDateienAnzeigen = false;
    // Before each table of the table run (the DOS takeover's standard data of its nation).
    std::function<void()> fVorTabelle;
};

class TfmAnmeldung;

namespace FImport {
// How the window ended: the folder and the files it offered, its table run's result if one ran.
struct TAusgang {
    QString ordner;
    int dateien = 0;
    std::optional<int> lauf;
};
// The menu entry: the dialog for the open client shown modally.
TAusgang Oeffnen(TfmImport::TDatenZiel ziel = TfmImport::dzFiBu, TfmImport::TAutoImportRLGMode modus = TfmImport::aiNicht);
// The log-in's "Pravo-&Import": with both descriptions there, the dialog for the older DOS
// program's files, with the user of the log-in provisionally logged in.
void DosImportAusAnmeldung(TfmAnmeldung& anmeldung);
} // namespace FImport
