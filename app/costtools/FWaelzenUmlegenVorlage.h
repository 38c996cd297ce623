#pragma once
// Allocation and charge-off key templates: a distribution that changes over time, held as dated
// entries each pointing to a hidden key copy whose targets apply from its month on. The list of
// one kind's templates and the editor of one template with its entries.

#include "base/forms/FBase.h"

#include <QtCore/QDate>

class QLineEdit;
class QPushButton;
namespace CostTools {
class TDetailLeiste;
}
class QTableWidget;
class TMkEdit;

class TfmWaelzenUmlegenVorlageD : public TFormBase {
    Q_OBJECT
public:
    explicit TfmWaelzenUmlegenVorlageD(bool umlegen, QWidget* owner = nullptr);

    // Loads a template (0: a new one).
    void Laden(int32_t id);
    // Writes code and name; answers the template's id.
    int32_t Speichern();
    void nbOkClick();

    // The entry commands; a new or re-dated entry asks for its month.
    void EintragNeu();
    void EintragKopie();
    void EintragAendern();
    void EintragDatumAendern();
    void EintragLoeschen();
    void EintraegeZeigen();
    int32_t AktuellerEintrag() const;

    const bool Umlegen;
    int32_t VorlageID = 0;
    TMkEdit *edCode = nullptr, *edBezeichnung = nullptr;
    QTableWidget* lvDatums = nullptr;
    QPushButton *nbNeu = nullptr, *nbLoeschen = nullptr, *nbAendern = nullptr, *nbDatumAendern = nullptr, *nbKopie = nullptr,
                *nbOk = nullptr, *nbCancel = nullptr;
    // Steps through the list the template was opened from, deletes it, its attributes.
    CostTools::TDetailLeiste* Leiste = nullptr;

private:
    // Inserts an entry of that month with a key copy (of `muster` with its targets, or a new
    // percentage key); answers the entry's id.
    int32_t eintragAnlegen(TDateTime datum, int32_t muster);
};

class TfmWaelzenUmlegenVorlageB : public TFormBase {
    Q_OBJECT
public:
    explicit TfmWaelzenUmlegenVorlageB(bool umlegen, QWidget* owner = nullptr);
    static TfmWaelzenUmlegenVorlageB* Zeigen(bool umlegen);

    void RefreshData();
    void New();
    void Change();
    void DoDelete();
    // Copies the selected template with its entries, key copies and targets under the next
    // free code.
    void Kopieren();
    int32_t AktuelleID() const;
    bool FormShortCut(QKeyEvent* key) override;
    // The list as the key editor's template look-up: it opens at the code, and Enter or a
    // double-click chooses; answers the code chosen, -1 when it is closed without a choice.
    static int32_t Waehlen(bool umlegen, int32_t code);

    const bool Umlegen;
    // Opened as the look-up: opening a template chooses it.
    bool Auswahl = false;
    QTableWidget* lvData = nullptr;
    QLineEdit* edFind = nullptr;
    QPushButton *nbNeu = nullptr, *nbAendern = nullptr, *nbLoeschen = nullptr, *nbKopie = nullptr;
};

namespace CostTools {

void VorlageBefehleInstallieren();
void VorlageBefehleEntfernen();

} // namespace CostTools
