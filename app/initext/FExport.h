#pragma once
// "Export": master data of the open client into text files as an ini text description says
// ("export.ini" or a user's "exportNN.ini" in the program folder), one file per chosen table,
// with the run's errors in "error.log" of the export folder.

#include "app/initext/IniTextExport.h"
#include "base/forms/FBase.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QAction;

class TfmExport : public TFormBase {
    Q_OBJECT
public:
    enum TDatenQuelle { dqFiBu, dqVoZi };
    explicit TfmExport(QWidget* owner = nullptr);

    TDatenQuelle DatenQuelle = dqFiBu;

    void FormShow() override;
    void LadeBeschreibung();
    void cbUserIniClick();
    void lxAuswahl();
    void miAllesSelektierenClick();
    void bbExportClick();
    // The run over every selected table.
    void ExportiereWinDateien();
    void edPfadNameSelect();
    void edIniDateiNameSelect();

    QLineEdit* edPfadName = nullptr;
    QCheckBox *cbUserIni = nullptr, *cbMitKopfzeile = nullptr, *cbReImport = nullptr, *cbAdressNr = nullptr;
    QListWidget* lxExportDateiListe = nullptr;
    QPlainTextEdit* meFehlerListe = nullptr;
    QLineEdit* edIniDateiName = nullptr;
    QPushButton *bbExport = nullptr, *bbEnde = nullptr;
    QAction* miAllesSelektieren = nullptr;

    QString fIniDateiName, fIniPfadName, fPfadName;

private:
    QStringList fZeilen;
};

namespace FExport {
// Fills the list with the table sections of the description; "Mahnart" once in a sorted list,
// with "-K"/"-L" for the customers' and the vendors' section in an unsorted one.
void SektionenAuflisten(const QStringList& lines, QListWidget* list);
// The menu entry: the dialog shown modally.
void Oeffnen();

// The parts the export and the import dialog share: a named edit with an ellipsis action, a
// named check box, the toggling "Alles selektieren" of a file list, and the choice of a folder or
// of a user description (true when the user chose one).
QLineEdit* EditMitAuswahl(QWidget* form, const char* name, QAction*& auswahl);
QCheckBox* Schalter(QWidget* form, const QString& text, const char* name);
void AllesSelektieren(QListWidget* list, QAction* eintrag, QPushButton* start);
bool OrdnerWaehlen(QLineEdit* edit, const QString& titel, bool neu);
bool BeschreibungWaehlen(QLineEdit* edit, const QString& titel, const QString& filter);
} // namespace FExport
