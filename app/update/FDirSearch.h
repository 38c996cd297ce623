#pragma once
// "Datenbank Verzeichnis": the folders of the system database and of the accounting-system
// database, typed or chosen, when the start finds them missing.

#include "base/forms/FBase.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfmDirSearch : public TFormBase {
public:
    explicit TfmDirSearch(QWidget* parent = nullptr);

    QLabel* Beschriftung;
    QLineEdit* edSysDir;
    QLineEdit* edFibuDir;
    QPushButton* nbUNCsys1;
    QPushButton* nbUNCfibu1;
    QPushButton* nbOK;
    QPushButton* nbAbbrechen;

    // The ellipsis of a folder field: the folder dialog at the field's nearest existing folder.
    void OrdnerWaehlen(QLineEdit* feld);
    // "UNC": the field's folder as its real path, links resolved (a folder reached through a link
    // to a mounted share becomes the path on that share).
    void UNCPfad(QLineEdit* feld);
};

// Where the folder dialog starts for a typed folder: the text without its last folders until it
// names an existing one; empty when nothing of it exists.
QString DirSearchStartOrdner(const QString& text);

// The start's check of the two database folders (empty: the installation's defaults). When one is
// missing, the dialog asks for both until they exist or the user lets them be created; false after
// Cancel. Both come back absolute with a trailing separator.
bool DatenbankOrdnerErfragen(const QString& basis, QString& system, QString& fibu);
