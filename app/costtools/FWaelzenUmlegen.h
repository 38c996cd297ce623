#pragma once
// The allocation keys ("Umlegen", cost centre to cost centres) and charge-off keys ("Wälzen",
// cost centre to cost objects): their list and the editor of one key with its targets. A key and
// its targets are written together on OK; a key of a locked month is neither saved nor deleted.

#include "base/forms/FBase.h"

#include <QtCore/QPointer>

#include <array>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TMkEdit;
class TMkSpeedEdit;

namespace CostTools {
class TDetailLeiste;
class TStrukturFeld;
struct TBelegFeld;
}

class TfmWaelzenUmlegenD : public TFormBase {
    Q_OBJECT
public:
    explicit TfmWaelzenUmlegenD(bool umlegen, QWidget* owner = nullptr);
    ~TfmWaelzenUmlegenD() override;

    // Loads a key (0: a new one of the month given).
    void Laden(int32_t id, int monat = 0, int jahr = 0);
    // Checks and writes the key with its targets in one transaction; answers the key's id.
    int32_t Speichern();
    void nbOkClick();
    void ZielNeu();
    // Removes the selected target row; opens the selected row's cell of that column for editing.
    void ZielEntfernen();
    void ZielAendern(int spalte);
    // A key of a locked month is only looked at: nothing can be typed and nothing is saved.
    // Off again opens what it closed, so a step onto an open month's key can be edited.
    void NurAnsehen(bool an = true);
    bool Ansehen() const { return fAnsehen; }
    // Enter in the kind goes on into the targets, adding the first one to an empty list.
    bool FormShortCut(QKeyEvent* key) override;

    const bool Umlegen;
    int32_t KeyID = 0;
    TMkEdit *edMonat = nullptr, *edJahr = nullptr, *edBezeichnung = nullptr, *edArt = nullptr, *edKoartTyp = nullptr,
            *edBuchenKoartTyp = nullptr, *edGruppe = nullptr;
    TMkSpeedEdit* edVorlage = nullptr;
    TMkSpeedEdit *edVonProfit = nullptr, *edVonKst = nullptr, *edVonKoart = nullptr, *edSammelKoart = nullptr,
                 *edKoartFuerAufteilung = nullptr, *edMengeneinheit = nullptr;
    // The charge-off editor's sum-cost-centre structure (none in the allocation editor) and the
    // cost-type structure.
    CostTools::TStrukturFeld *stKst = nullptr, *stKoart = nullptr;
    // The split cost type or its structure and the yearly basis of the dynamic kinds.
    CostTools::TStrukturFeld* stAuftKoart = nullptr;
    QCheckBox* cbAufteilungJahreswert = nullptr;
    std::unique_ptr<CostTools::TBelegFeld> Beleg;
    QCheckBox* cbAktiv = nullptr;
    QPlainTextEdit* edBuchungstext = nullptr;
    QLabel *edSumme = nullptr, *lbSumme = nullptr;
    QLabel* lbBelegdatumssperre = nullptr;
    QTableWidget* lvNach = nullptr;
    QPushButton *nbNeuZiel = nullptr, *nbOk = nullptr, *nbCancel = nullptr;
    QMenu* pmNach = nullptr;
    // Steps through the list the key was opened from, deletes it, its attributes.
    CostTools::TDetailLeiste* Leiste = nullptr;

private:
    void summeZeigen();
    void aufteilungZeigen();
    void spaltenTitel();
    void artGeaendert(const QString& vorher);
    void quelleKstGeaendert(const QString& vorher);
    void quelleKoartGeaendert(const QString& vorher);
    void sammelGeaendert(const QString& vorher);
    void zielGeaendert(QTableWidgetItem* item);
    // F4 in a target cell: the cell's records' list at its text; the code chosen goes into it.
    void zielNachschlagen(int zeile, int spalte);
    // A cell edit ended by Tab, Shift+Tab, Up or Down goes on in the cell that way; past the
    // last row a new target is added.
    void zielWeiter(int zeile, int spalte, int taste);
    // A new empty target row at the end; its row.
    int zielAnhaengen();
    void betragOhneEinzelkostenart();
    // The hierarchy code of the key's cost centre (0 without one).
    int32_t quellHierarchie() const;
    QFormLayout* fLayout = nullptr;
    // The look-ups of the target columns profit centre, cost centre or cost object, cost type.
    std::array<TMkSpeedEdit*, 3> fZielSuche {};
    bool fVorlage = false;
    bool fAnsehen = false;
    // What looking only closed, and the target list's edit triggers before.
    std::vector<QPointer<QWidget>> fAnsehenZu;
    int fNachTrigger = 0;
    // Set while the form fills the target list itself.
    int fAntirekurs = 0;
};

class TfmWaelzenUmlegenB : public TFormBase {
    Q_OBJECT
public:
    explicit TfmWaelzenUmlegenB(bool umlegen, QWidget* owner = nullptr);
    static TfmWaelzenUmlegenB* Zeigen(bool umlegen);
    static TfmWaelzenUmlegenB* Offen(bool umlegen);

    // The keys of the current fiscal year, or of every year with "Alle anzeigen"; the selected
    // key stays selected.
    void RefreshData();
    void New();
    void Change();
    void DoDelete();
    // Copies the selected key with its targets at once, behind the last key of its group; a key
    // of a locked month goes into today's month.
    void DoModel();
    // Swaps the selected key with its neighbour of the same group (-1 up, +1 down).
    void Verschieben(int richtung);
    // Renames the group of every key in the selected key's group, in one transaction.
    void GruppeAendern();
    int32_t AktuelleID() const;

    const bool Umlegen;
    QTableWidget* lvData = nullptr;
    QCheckBox* cbAlleAnzeigen = nullptr;
    QLineEdit* edFind = nullptr;
    QPushButton *nbNeu = nullptr, *nbAendern = nullptr, *nbVorbild = nullptr, *nbLoeschen = nullptr;
    QMenu* pmCommand = nullptr;
    QAction *miNachOben = nullptr, *miNachUnten = nullptr, *miGruppeAendern = nullptr;

    // Insert, Enter and Delete in the list: new key, open the key, delete it.
    bool FormShortCut(QKeyEvent* key) override;

protected:
    bool event(QEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    // Month and year of the key saved last from this list (0 before any).
    int fAktMonat = 0, fAktJahr = 0;
};

// "Gruppe": the new name of a key group.
class TfmWUGruppeAendern : public TFormBase {
    Q_OBJECT
public:
    explicit TfmWUGruppeAendern(QWidget* owner = nullptr);
    void nbOkClick();

    TMkEdit* edGruppe = nullptr;
    QPushButton *nbOk = nullptr, *nbCancel = nullptr;
};

namespace CostTools {

void SchluesselBefehleInstallieren();
void SchluesselBefehleEntfernen();

} // namespace CostTools
