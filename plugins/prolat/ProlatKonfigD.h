#pragma once
// The configuration of the database monitoring: the monitored tables of the open databases per
// system user (or for every user), each with its days of retention, its level ("Operationen",
// "Daten", "Felder"), its info formula and, at the field level, the fields to log.

#include <QtWidgets/QDialog>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QToolButton;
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
    QPushButton* nbFeldNeu = nullptr;
    QPushButton* nbFeldLoeschen = nullptr;
    QPushButton* nbNeu = nullptr;
    QPushButton* nbSpeichern = nullptr;
    QPushButton* nbLoeschen = nullptr;

    // Saves the row being edited; false (with the message shown) when it is refused.
    bool Speichern();
    // Removes the selected row when nothing was logged for it.
    bool Loeschen();

private:
    void ListeLaden(int32_t waehlen = 0);
    void Zeigen(int32_t id);
    void NeuAnfangen();
    void DatenbankGewaehlt();
    void TabelleGewaehlt();
    void StufeGewaehlt();
    void Melden(const QString& text);

    int32_t fID = 0; // the row being edited, 0 for a new one
};
