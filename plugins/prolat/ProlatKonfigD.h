#pragma once
// The configuration of the database monitoring: the monitored tables of the open databases per
// system user (or for every user), each with its days of retention, its level ("Operationen",
// "Daten", "Felder"), its info formula and, at the field level, the fields to log.

#include <QtWidgets/QDialog>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QToolButton;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTreeWidget;

class TfmProlatKonfigD : public QDialog {
    Q_OBJECT
public:
    explicit TfmProlatKonfigD(QWidget* parent = nullptr);

    // Master-data tables get the client's days of master-data monitoring as their default.
    static bool Stammdaten(const QString& tableName);

    QTreeWidget* lvTabellen = nullptr;
    QLineEdit* edBenutzer = nullptr;
    QComboBox* edDatenbank = nullptr;
    QComboBox* edTabelle = nullptr;
    QSpinBox* edAnzTage = nullptr;
    QButtonGroup* rbStufe = nullptr;
    QLineEdit* edInfoFormel = nullptr;
    QToolButton* sbInfoFormel = nullptr;
    QListWidget* lvFelder = nullptr;
    QComboBox* edFeld = nullptr;
    QComboBox* cbBelegart = nullptr;
    QLabel* lbBelegart = nullptr;
    QPushButton* nbFeldNeu = nullptr;
    QPushButton* nbFeldLoeschen = nullptr;
    QPushButton* nbNeu = nullptr;
    QPushButton* nbSpeichern = nullptr;
    QPushButton* nbLoeschen = nullptr;
    QPushButton* nbKopieren = nullptr;
    QPushButton* nbAlleStammdaten = nullptr;

    // Saves the row being edited; false (with the message shown) when it is refused.
    bool Speichern();
    // Removes the selected row when nothing was logged for it.
    bool Loeschen();
    // Copies a configuration row with its fields to another user (0: every user); the new row's
    // ID, or 0 with the message shown when that user has the table configured already.
    int32_t Kopieren(int32_t vorbildID, int32_t benutzerID);
    // Every master-data table of the client database monitored at the level "Daten" for the
    // user, or those rows reset that still hold the default; a row with logged changes stays.
    void AlleStammdaten(int32_t benutzerID, bool auswaehlen);
    // Every master-data table of the client database has a row for the user.
    static bool StammdatenAusgewaehlt(int32_t benutzerID);

private:
    void ListeLaden(int32_t waehlen = 0);
    void Zeigen(int32_t id);
    void NeuAnfangen();
    void DatenbankGewaehlt();
    void TabelleGewaehlt();
    void StufeGewaehlt();
    void FeldEintragen(const QString& feld, const QString& belegart);
    void Melden(const QString& text);
    // The user the master-data command acts for: the typed one, else the selected row's, else 0.
    int32_t StammdatenBenutzer();
    void StammdatenKnopf();
    void KopierenDialog();

    int32_t fID = 0; // the row being edited, 0 for a new one
};
