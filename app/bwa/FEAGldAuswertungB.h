#pragma once
// The lists of evaluation definitions: the evaluations of one structure (side list of the
// key-figure compilations beside them) and the column definitions. Both serve as a modal
// selection and as a window of their own from the main menu.

#include <QtCore/QHash>
#include <QtWidgets/QDialog>

#include <QtCore/QList>

#include "app/bwa/FEAGldAuswertungD.h"

#include <functional>

class QLineEdit;
class QSplitter;
class QVBoxLayout;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class TfmEAGldAuswertungB : public QDialog {
    Q_OBJECT
public:
    explicit TfmEAGldAuswertungB(QWidget* parent = nullptr);
    // Lists only this structure's evaluations, without the side list (0: every structure).
    void SetFuerGliederung(int32_t gliederungID);
    // The side list stands on the evaluation's structure, the list on the evaluation.
    void SetSelectAuswertung(int32_t id);
    // The side list stands on the structure.
    void SetSelectGliederung(int32_t id);
    // The evaluation chosen; 0 without one.
    int32_t Auswahl() const;
    bool IstSpaltendefinition() const { return fSpaltendefinition; }

    // The window of the evaluations or of the column definitions from the main menu; an open
    // one comes to the front.
    static TfmEAGldAuswertungB* Oeffnen(QWidget* owner, bool spaltendefinitionen);
    bool AlsFenster() const { return fAlsFenster; }
    // The width the window takes when it opens: the main list's columns whole and, while the
    // side list is shown, the side list's width and 10 pixels more.
    int AdjustedClientWidth() const;
    // The width of a list that shows its columns whole.
    int ListenBreite(const QTreeWidget* l) const;

    QTreeWidget* lvSelect = nullptr;
    QTreeWidget* lvData = nullptr;
    QLineEdit* edFind = nullptr;
    QRadioButton* rbAktive = nullptr;
    QRadioButton* rbAlle = nullptr;
    QPushButton *nbNeu = nullptr, *nbVorbild = nullptr, *nbAendern = nullptr, *nbAnsehen = nullptr;

protected:
    TfmEAGldAuswertungB(QWidget* parent, bool spaltendefinition);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void seitenlisteFuellen();
    // Re-reads the list in its key range; stays on the evaluation when it is still listed.
    void listeFuellen(int32_t aufID);
    void suchen(const QString& text);
    // The definition dialog in the mode, on the entry of the list for all but a new one.
    void detail(TEAGldAuswDetailModus modus);
    // The structure code the list is limited to.
    int32_t gliederungCode() const;
    bool fSpaltendefinition = false;
    int32_t fFuerGliederung = 0;
    bool fAlsFenster = false;
    bool fBreiteGesetzt = false;
    QSplitter* fSplitter = nullptr;
    QVBoxLayout* fKnoepfe = nullptr;
    QHash<const QTreeWidget*, int> fSpaltenBreiten;
};

// Picks a key-figure compilation (a root structure of the evaluation kind) in a modal list
// positioned on the current one; `codes` limits the list when not empty. 0 when cancelled.
int32_t WaehleZusammenstellung(QWidget* parent, int32_t aktuellID, const QList<int>& codes);
// The same for the roots of another structure kind, under a caption of its own.
int32_t WaehleGliederungRoot(QWidget* parent, TEAGliederungArt art, int32_t aktuellID, const QList<int>& codes, const QString& titel);

class TfmEAGldSpaltendefinitionB : public TfmEAGldAuswertungB {
    Q_OBJECT
public:
    explicit TfmEAGldSpaltendefinitionB(QWidget* parent = nullptr) : TfmEAGldAuswertungB(parent, true) { }
};
