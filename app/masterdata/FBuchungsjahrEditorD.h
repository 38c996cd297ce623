#pragma once
// The client's fiscal years as coloured bars on a time axis: an administrator drags borders,
// splits, merges, moves years by a month, marks years for deletion with their data, adds a year
// at either end and edits one year's dates below the bars. OK checks the shape, lists the
// follow-up work and, when the user agrees, rewrites the years and queues the work.

#include "base/forms/FBase.h"

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QToolButton;
class TBuchungsjahr;
class TBuchungsjahrList;
class TDateEditEx;

class TfmBuchungsjahrEditorD : public TFormBase {
    Q_OBJECT
public:
    enum TEditorTool { etNormal, etSchneiden, etLoeschen, etZusammenfuehren };

    explicit TfmBuchungsjahrEditorD(QWidget* owner = nullptr);
    ~TfmBuchungsjahrEditorD() override;

    // Opens the editor modally on the stored years.
    static int Zeigen();

    TBuchungsjahrList& Liste() const { return *buchungsjahrliste; }
    TEditorTool Tool() const { return currTool; }
    int AktJahr() const { return aktBJI; }
    bool EditModus() const { return fEditModus; }
    double FirstScale = 1.0;
    // The colour scheme (0..2) of year i, stable when years are added before the first.
    int Farbschema(int i) const;

    QToolButton* sbNormal = nullptr;
    QToolButton* sbSchere = nullptr;
    QToolButton* sbLoeschen = nullptr;
    QToolButton* sbLoeschen2 = nullptr;
    QPushButton* nbNeu2 = nullptr;
    QPushButton* nbNeu = nullptr;
    QWidget* ppRuler = nullptr;
    QWidget* pnBuchungsjahre = nullptr;
    QWidget* ppBuchungsjahre = nullptr;
    QScrollBar* sbBuchungsjahre = nullptr;
    QScrollBar* sbScale = nullptr;
    TDateEditEx* edVonDatum = nullptr;
    TDateEditEx* edBisDatum = nullptr;
    TDateEditEx* edHalbjahresdatumAFA = nullptr;
    TDateEditEx* edBelegdatumssperre = nullptr;
    TDateEditEx* edAbschlussdatum = nullptr;
    QRadioButton* cbKeineAfa = nullptr;
    QRadioButton* cbHalbjaehrig = nullptr;
    QRadioButton* cbGanzjaehrig = nullptr;
    QPushButton* nbUebernehmen = nullptr;
    QPushButton* nbAbbruch2 = nullptr;
    QCheckBox* cbGeloeschteLoeschen = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;

    // The painting and mouse work of the bars, also reached by the paint boxes.
    void ZeichneLineal(QWidget* box);
    void ZeichneJahre(QWidget* box);
    void MausDruck(int x);
    void MausBewegung(int x);
    void MausLos();
    void MausDoppelklick();
    void ScrollbarEinrichten();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void sbClick(TEditorTool tool);
    void nbNeuClick(bool dahinter);
    void sbBuchungsjahreChange(int position);
    void sbScaleChange(int position);
    void nbUebernehmenClick();
    void nbAbbruch2Click();
    void cbAfaClick();
    void edBisDatumEnter();
    void nbOkClick();
    void zeigeJahr(int i);
    void detailAnzeigen();
    void editModus(bool an);
    void neuZeichnen();

    std::unique_ptr<TBuchungsjahrList> buchungsjahrliste;
    std::unique_ptr<TBuchungsjahr> dsBuchungsjahr;
    TEditorTool currTool = etNormal;
    bool MouseDown = false;
    int MouseStartPos = 0;
    int MouseItem = -1;
    bool MouseIsStart = false;
    int MouseMoveItem = -1;
    int aktBJI = -1;
    int ScrollStartPos = 0;
    bool sbAntirekurs = false;
    bool fEditModus = false;
    int fPositionScale = 50;
};
