#pragma once
// The formula editor of structure formulas and format conditions: the general formula editor
// where structure lines are named by their matchcodes, with a read-only view of the formula as
// it is stored (names replaced by the lines' identifiers). Pages of structure lines beside the
// variables insert a line's name by double-click or as a call from the insert menu.

#include "app/structures/EAGldNamensliste.h"
#include "base/dialogs/FormelEditor.h"

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class TEAGliederungEx;
class TfmEAGldAuswahlF;

class TfmEAGldExprEd : public TfmExprEd {
    Q_OBJECT
public:
    explicit TfmEAGldExprEd(QWidget* owner = nullptr);
    ~TfmEAGldExprEd() override;

    // The formula collection whose lines may be named (its first three top lines the basis, the
    // P&L and the balance sheet, the fourth the key-figure copy); a key-figure structure whose
    // own lines may be named too; the line whose formula is edited.
    TEAGliederungEx* EAGliederung = nullptr;
    TEAGliederungEx* Kennzahl = nullptr;
    TEAGliederungEx* CurrItem = nullptr;
    // The line whose formula is edited where lines are computed in order: the names of the line,
    // its parents and the lines after it are not offered.
    const TEAGliederungEx* Grenze = nullptr;
    bool NurKore = false;
    bool ShowReadOnly = false;
    // Names the caller adds with what they stand for ("Wert" is the "Aktueller Wert").
    QHash<QString, QString> Zusatznamen;

    // Name -> what it stands for and its identifier; built on first use.
    const TEAGldNamensliste& MatchCodeList();
    void SetMatchcodeVisible(bool visible);

    void FormShow() override;
    void meExpressionChange() override;
    // Binds every page to its lines and shows them; the show posts it to run once the form is up.
    void SeitenBinden();
    // Runs the search of every page that shows lines.
    void Search(const QString& text);
    // The frame of the page shown, none on the base editor's pages.
    TfmEAGldAuswahlF* AktiveAuswahl() const;
    // Shows on the insert menu the items that fit the line selected on the page shown.
    void InsertMenuAnpassen();

    // Lines of the base key figures (key-figure structure number 1), read on first use.
    TEAGliederungEx* BasisKennzahlen();

    QLabel* lbMatchcode;
    QLineEdit* edMatchcode;
    QLabel* lbTranslated;
    QPlainTextEdit* edTranslated;
    QLabel* lbSearch;
    QLineEdit* edSearch;

    QWidget *tsBasis, *tsGuV, *tsBilanz, *tsFormeln, *tsKennzahlen1, *tsAktKennzahl;
    TfmEAGldAuswahlF *fmBasis, *fmGuV, *fmBilanz, *fmFormeln, *fmKennzahlen1, *fmAktKennzahl;

    QMenu* pmInsertMenu;
    QAction *miEndwert, *miAnfangswert, *miVeraenderung, *miWert, *miMenge, *miMengeBud, *miMengeEinh, *miMengeEinhBud;
    QAction *miEndwertNeg, *miAnfangswertNeg, *miVeraenderungNeg, *miWertNeg;
    QMenu *miFristigkeiten, *miAfA;
    QAction *miKurzfristig, *miMittelfristig, *miLangfristig;
    QAction *miSpeichern2, *miAbbrechen2;

protected:
    void GetVarList() override;
    void customEvent(QEvent* e) override;

private:
    enum TNameArt { naPositiv, naNegativ, naPrimaer };
    // Inserts the selected line's name with the suffix, or as a call of the function.
    void einfuegen(TNameArt art, const QString& suffix, const QString& funktion = QString(), const QString& extra = QString());
    void seiteAnlegen(QWidget*& seite, TfmEAGldAuswahlF*& frame, const char* name, const char* frameName, const QString& caption);
    void verbergen(TEAGliederungEx* zeile);
    // Shows of the lines computed from Grenze on only those above earlier lines, none of them
    // selectable; key-figure and formula lines that stand for another line (data lines, outside
    // references) are neither shown nor chosen, nor those at position 999 or in the deleted-lines
    // group. Answers whether z
    // stays shown; abGrenzeRuecksetzen puts the flags back.
    bool auswahlSperren(TEAGliederungEx* z, const QSet<QString>& spaeter);
    void abGrenzeRuecksetzen();
    bool hatFormeln() const;
    std::vector<TfmEAGldAuswahlF*> frames() const;

    std::optional<TEAGldNamensliste> fMatchCodeList;
    std::unique_ptr<TEAGliederungEx> fBasisKennzahlen;
    // The lines this editor hid in its pages, shown again when it goes.
    std::vector<TEAGliederungEx*> fVerborgen;
    struct TAuswahlFlags {
        TEAGliederungEx* zeile;
        bool visible, selectable;
    };
    std::vector<TAuswahlFlags> fAbGrenze;
};

// Registers every name of the collection's lines in the formula (numbers 0, the "_ID" names as
// the line's GUID), so that a formula naming lines by matchcode can be checked.
void EAGldNamenRegistrieren(TFormula& formula, const TEAGldNamensliste& liste);
