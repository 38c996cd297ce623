/*
 * Adds to the expression editor a set of structure trees from which the names of lines are
 * inserted into the formula. FormShow sets the tabs and posts an event; SeitenBinden, run by that
 * event, gives each page its structure and limits which lines can be seen and picked. The limits
 * are written into the SelVisible and SelSelectable flags of the lines themselves, which other
 * users of the structures share, so fVerborgen and fAbGrenze record the changes and the destructor
 * takes them back. MatchCodeList collects the known names once and serves both the translated
 * preview and the variable list.
 */
#include "app/structureeditors/FEAGldExprEd.h"

#include "app/structures/EAGliederungEx.h"
#include "app/structures/FEAGldAuswahl.h"
#include "base/forms/Application.h"
#include "base/values/Formula.h"
#include "base/values/Values.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

namespace {

// Carries no data; it only has SeitenBinden run from the event loop, after FormShow has returned.
class TSeitenEvent : public QEvent {
public:
    static QEvent::Type typ()
    {
        // registerEventType hands out a new number on each call, so it is kept in a static;
        // otherwise the posted type and the one compared in customEvent would differ.
        static const auto t = QEvent::Type(QEvent::registerEventType());
        return t;
    }
    TSeitenEvent() : QEvent(typ()) { }
};

// The calls of the asset values: caption and the name after "AFA_", or the whole name.
struct TAfAEintrag {
    const char* caption;
    const char* name;
    // True when name is already the whole function name: "Zugang" becomes AFA_Zugang, while
    // "AFA_GWG" is used as it stands.
    bool vollstaendig;
};
// Captions and names are read with fromLatin1, so new entries should stay within ASCII. The name
// also forms the object name of the menu entry and must therefore be unique.
constexpr TAfAEintrag kAfA[] = {
    {"Anschaffungswert Anfang", "Anschaffungswert_Anfang", false},
    {"Zugang", "Zugang", false},
    {"Abgang", "Abgang", false},
    {"Anschaffungswert Ende", "Anschaffungswert_Ende", false},
    {"Buchwert Anfang", "Buchwert_Anfang", false},
    {"Buchwert Abgang", "Buchwert_Abgang", false},
    {"Buchwert Ende", "Buchwert_Ende", false},
    {"Umbuchung Abgang", "Umbuchung_Abgang", false},
    {"Umbuchung Zugang", "Umbuchung_Zugang", false},
    {"Kummulierte Abschreibung Anfang", "AFA_kumuliert_Anfang", true},
    {"Kummulierte Abschreibung Abgang", "Kumulierte_AfA_Abgang", false},
    {"Abschreibung", "Abschreibung", false},
    {"Abschreibung (GWG)", "AFA_GWG", true},
    {"Ausserordentliche Abschreibung", "Ausserordentliche_AfA", false},
    {"Kummulierte Abschreibung Ende", "AFA_kumuliert_Ende", true},
};

// The living line at position i, counted from 0; null without a structure or when it has fewer
// lines, which verbergen and the binding of the pages rely on.
TEAGliederungEx* obereZeile(TEAGliederungEx* gld, size_t i)
{
    if (!gld)
        return nullptr;
    const std::vector<TEAGliederungEx*> l = gld->Lebende();
    return i < l.size() ? l[i] : nullptr;
}

} // namespace

TfmEAGldExprEd::TfmEAGldExprEd(QWidget* owner) : TfmExprEd(owner)
{
    setObjectName(QStringLiteral("fmEAGldExprEd"));
    QWidget* unten = meExpression->parentWidget();
    // Relies on the base form using a QVBoxLayout here, and for the form itself further down:
    // static_cast checks nothing, so a change of layout in the base form has to be followed here.
    auto* l = static_cast<QVBoxLayout*>(unten->layout());
    auto* zeile = new QHBoxLayout;
    lbMatchcode = new QLabel(QStringLiteral("Matchcode:"), unten);
    lbMatchcode->setObjectName(QStringLiteral("lbMatchcode"));
    edMatchcode = new QLineEdit(unten);
    edMatchcode->setObjectName(QStringLiteral("edMatchcode"));
    lbMatchcode->setBuddy(edMatchcode);
    // Matchcodes are stored in upper case.
    connect(edMatchcode, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText puts the cursor at the end, so its position is restored to allow typing in the
        // middle of the code. setText does not emit textEdited, so the handler doesn't call
        // itself.
        const int pos = edMatchcode->cursorPosition();
        edMatchcode->setText(t.toUpper());
        edMatchcode->setCursorPosition(pos);
    });
    zeile->addWidget(lbMatchcode);
    zeile->addWidget(edMatchcode, 1);
    l->insertLayout(0, zeile);
    lbTranslated = new QLabel(QStringLiteral("Gespeichert als:"), unten);
    lbTranslated->setObjectName(QStringLiteral("lbTranslated"));
    edTranslated = new QPlainTextEdit(unten);
    edTranslated->setObjectName(QStringLiteral("edTranslated"));
    edTranslated->setReadOnly(true);
    edTranslated->setFocusPolicy(Qt::NoFocus);
    edTranslated->setMaximumHeight(60);
    lbTranslated->setBuddy(edTranslated);
    l->addWidget(lbTranslated);
    l->addWidget(edTranslated);

    auto* suche = new QHBoxLayout;
    lbSearch = new QLabel(QStringLiteral("Suchen:"), this);
    lbSearch->setObjectName(QStringLiteral("lbSearch"));
    edSearch = new QLineEdit(this);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    lbSearch->setBuddy(edSearch);
    suche->addWidget(lbSearch);
    suche->addWidget(edSearch, 1);
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, suche);
    ConnectGuarded(edSearch, &QLineEdit::textChanged, [this] { Search(edSearch->text()); });

    pmInsertMenu = new QMenu(this);
    pmInsertMenu->setObjectName(QStringLiteral("pmInsertMenu"));
    // Creates a menu entry that belongs to the menu m, with an object name to find it by and a
    // guarded handler.
    const auto item = [this](QMenu* m, const QString& caption, const char* name, std::function<void()> tun) {
        QAction* a = m->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        ConnectGuarded(a, &QAction::triggered, std::move(tun));
        return a;
    };
    // Gives the quantity calls a second argument behind the line's identifier.
    const QString menge = QStringLiteral(", \"\"");
    // Inserts the same text as miWert; the two differ in caption, and InsertMenuAnpassen decides
    // by the kind of line which is offered.
    miEndwert = item(pmInsertMenu, QStringLiteral("(End)wert"), "miEndwert", [this] { einfuegen(naPositiv, QString()); });
    miAnfangswert = item(pmInsertMenu, QStringLiteral("Anfangswert"), "miAnfangswert", [this] { einfuegen(naPositiv, QStringLiteral("_A")); });
    miVeraenderung = item(pmInsertMenu, QStringLiteral("Veränderung"), "miVeraenderung", [this] { einfuegen(naPositiv, QStringLiteral("_V")); });
    miWert = item(pmInsertMenu, QStringLiteral("Wert"), "miWert", [this] { einfuegen(naPositiv, QString()); });
    miMenge = item(pmInsertMenu, QStringLiteral("Kore-Menge"), "miMenge",
                   [this, menge] { einfuegen(naPositiv, QString(), QStringLiteral("MengeGld"), menge); });
    miMengeBud = item(pmInsertMenu, QStringLiteral("Kore-Menge Budgetiert"), "miMengeBud",
                      [this, menge] { einfuegen(naPositiv, QString(), QStringLiteral("MengeBudgetiertGld"), menge); });
    miMengeEinh = item(pmInsertMenu, QStringLiteral("Kore-Mengeneinheit"), "miMengeEinh",
                       [this] { einfuegen(naPositiv, QString(), QStringLiteral("MengeneinheitGld")); });
    miMengeEinhBud = item(pmInsertMenu, QStringLiteral("Kore-Mengeneinheit Budgetiert"), "miMengeEinhBud",
                          [this] { einfuegen(naPositiv, QString(), QStringLiteral("MengeneinheitBudgetiertGld")); });
    pmInsertMenu->addSeparator();
    miEndwertNeg = item(pmInsertMenu, QStringLiteral("(End)wert (Neg)"), "miEndwertNeg", [this] { einfuegen(naNegativ, QString()); });
    miAnfangswertNeg = item(pmInsertMenu, QStringLiteral("Anfangswert (Neg)"), "miAnfangswertNeg",
                            [this] { einfuegen(naNegativ, QStringLiteral("_A")); });
    miVeraenderungNeg = item(pmInsertMenu, QStringLiteral("Veränderung (Neg)"), "miVeraenderungNeg",
                             [this] { einfuegen(naNegativ, QStringLiteral("_V")); });
    miWertNeg = item(pmInsertMenu, QStringLiteral("Wert (Neg)"), "miWertNeg", [this] { einfuegen(naNegativ, QString()); });
    pmInsertMenu->addSeparator();
    miFristigkeiten = pmInsertMenu->addMenu(QStringLiteral("Fristigkeiten"));
    miFristigkeiten->setObjectName(QStringLiteral("miFristigkeiten"));
    miKurzfristig = item(miFristigkeiten, QStringLiteral("Kurzfristig"), "miKurzfristig",
                         [this] { einfuegen(naPositiv, QString(), QStringLiteral("Kurzfristig")); });
    miMittelfristig = item(miFristigkeiten, QStringLiteral("Mittelfristig"), "miMittelfristig",
                           [this] { einfuegen(naPositiv, QString(), QStringLiteral("Mittelfristig")); });
    miLangfristig = item(miFristigkeiten, QStringLiteral("Langfristig"), "miLangfristig",
                         [this] { einfuegen(naPositiv, QString(), QStringLiteral("Langfristig")); });
    miAfA = pmInsertMenu->addMenu(QStringLiteral("AfA"));
    miAfA->setObjectName(QStringLiteral("miAfA"));
    for (const TAfAEintrag& e : kAfA) {
        const QString name = QString::fromLatin1(e.name);
        // Captured by value below, since the handler runs long after the loop has ended. For
        // "Zugang" and a line with matchcode X the entry inserts AFA_Zugang(X_ID).
        const QString funktion = e.vollstaendig ? name : QStringLiteral("AFA_") + name;
        item(miAfA, QString::fromLatin1(e.caption), "", [this, funktion] { einfuegen(naPositiv, QString(), funktion); })
            ->setObjectName(QStringLiteral("miAfA_") + name);
    }
    pmInsertMenu->addSeparator();
    miSpeichern2 = item(pmInsertMenu, QStringLiteral("Speichern"), "miSpeichern2", [this] { DoOk(); });
    miAbbrechen2 = item(pmInsertMenu, QStringLiteral("Abbrechen"), "miAbbrechen2", [this] { DoCancel(); });
    // The form's own F12 and Esc stay the only window shortcuts; these act while the menu is open.
    miSpeichern2->setShortcut(QKeySequence(Qt::Key_F12));
    miAbbrechen2->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* a : {miSpeichern2, miAbbrechen2})
        a->setShortcutContext(Qt::WidgetShortcut);

    seiteAnlegen(tsBasis, fmBasis, "tsBasis", "fmBasis", QStringLiteral("Basisgld."));
    seiteAnlegen(tsGuV, fmGuV, "tsGuV", "fmGuV", QStringLiteral("G.u.V."));
    seiteAnlegen(tsBilanz, fmBilanz, "tsBilanz", "fmBilanz", QStringLiteral("Bilanz"));
    seiteAnlegen(tsFormeln, fmFormeln, "tsFormeln", "fmFormeln", QStringLiteral("Formeln"));
    seiteAnlegen(tsKennzahlen1, fmKennzahlen1, "tsKennzahlen1", "fmKennzahlen1", QStringLiteral("Basis-Kennzahlen"));
    seiteAnlegen(tsAktKennzahl, fmAktKennzahl, "tsAktKennzahl", "fmAktKennzahl", QStringLiteral("Kennzahlen"));
}

TfmEAGldExprEd::~TfmEAGldExprEd()
{
    for (TfmEAGldAuswahlF* f : frames())
        f->SetGoingDown(true);
    // The structures can outlive this form, so their flags go back to what they were before it.
    // The structures bound here must still exist at this point.
    abGrenzeRuecksetzen();
    // verbergen records only lines that were visible, so setting true restores exactly the old
    // state.
    for (TEAGliederungEx* z : fVerborgen)
        z->SelVisible = true;
}

void TfmEAGldExprEd::seiteAnlegen(QWidget*& seite, TfmEAGldAuswahlF*& frame, const char* name, const char* frameName,
                                  const QString& caption)
{
    seite = new QWidget;
    seite->setObjectName(QString::fromLatin1(name));
    // The frame must stay a direct child of its page: AktiveAuswahl finds the active frame by
    // comparing its parent with the current tab.
    frame = new TfmEAGldAuswahlF(seite);
    frame->setObjectName(QString::fromLatin1(frameName));
    auto* l = new QVBoxLayout(seite);
    l->addWidget(frame);
    QTreeWidget* tree = frame->vtvGliederung;
    // A double-click names the line; the tree opens with its expander.
    tree->setExpandsOnDoubleClick(false);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& p) {
        // The entries are adjusted to the selected line before the menu opens; popup returns at
        // once, and the chosen entry acts later through its own handler.
        TApplication::Instance().Guard(this, [this] { InsertMenuAnpassen(); });
        pmInsertMenu->popup(tree->viewport()->mapToGlobal(p));
    });
    ConnectGuarded(tree, &QTreeWidget::itemDoubleClicked, [this] { einfuegen(naPrimaer, QString()); });
    // The tab widget takes ownership of the page, which was created without a parent.
    pcInfo->addTab(seite, caption);
}

std::vector<TfmEAGldAuswahlF*> TfmEAGldExprEd::frames() const
{
    return {fmBasis, fmGuV, fmBilanz, fmFormeln, fmKennzahlen1, fmAktKennzahl};
}

// Without a structure the answer is also true; only a structure marked FormelsammlungOhneFormeln
// drops the pages of formulas and base key figures.
bool TfmEAGldExprEd::hatFormeln() const { return !EAGliederung || !EAGliederung->FormelsammlungOhneFormeln; }

// Never returns null: the structure's own base key figures come first, then number 1 of that kind,
// loaded once and kept by this form. Callers must not free the result, as it belongs either to the
// structure or to the form.
TEAGliederungEx* TfmEAGldExprEd::BasisKennzahlen()
{
    if (TEAGliederungEx* k = EAGliederung ? EAGliederung->BasisKennzahlenGliederung() : nullptr)
        return k;
    if (!fBasisKennzahlen) {
        fBasisKennzahlen = std::make_unique<TEAGliederungEx>();
        if (!fBasisKennzahlen->Laden(gtKennzahlen, 1)) {
            // A client without key figures gets an empty structure of that kind.
            fBasisKennzahlen = std::make_unique<TEAGliederungEx>();
            // Starts from a new object, so nothing of the failed load remains in the empty
            // structure.
            fBasisKennzahlen->InitAsNewSumme(gtKennzahlen);
        }
    }
    return fBasisKennzahlen.get();
}

// Null when the current tab is none of the structure pages; einfuegen and InsertMenuAnpassen then
// do nothing.
TfmEAGldAuswahlF* TfmEAGldExprEd::AktiveAuswahl() const
{
    QWidget* seite = pcInfo->currentWidget();
    for (TfmEAGldAuswahlF* f : frames())
        if (f->parentWidget() == seite)
            return f;
    return nullptr;
}

// Builds the text for the selected line and puts it at the cursor, replacing any selected text.
// With matchcode X, the suffix "_A" gives X_A, and the function Kurzfristig gives
// Kurzfristig(X_ID). A function call ignores the suffix, and extra goes behind the identifier
// inside the brackets.
void TfmEAGldExprEd::einfuegen(TNameArt art, const QString& suffix, const QString& funktion, const QString& extra)
{
    TfmEAGldAuswahlF* f = AktiveAuswahl();
    TEAGliederungEx* g = f ? f->SelectedEAGliederung() : nullptr;
    // Lines shown only as the way to their children are not selectable and insert nothing, and
    // neither does a read-only form, whose expression FormShow disables.
    if (!g || !g->SelSelectable || !meExpression->isEnabled())
        return;
    const QString name = art == naNegativ ? g->NegativMatchcodeEff() : art == naPrimaer ? g->MatchcodePrimaer() : g->MatchcodeEff();
    if (name.isEmpty())
        return;
    const QString text = funktion.isEmpty() ? name + suffix : funktion + u'(' + name + QStringLiteral("_ID") + extra + u')';
    meExpression->insertPlainText(text);
}

void TfmEAGldExprEd::InsertMenuAnpassen()
{
    TfmEAGldAuswahlF* f = AktiveAuswahl();
    const TEAGliederungEx* g = f ? f->SelectedEAGliederung() : nullptr;
    // Without a selected line the menu keeps its last state; its insert entries then have no
    // effect.
    if (!g)
        return;
    const TEAGliederungArt art = g->Rec().LArt_Nr();
    const TEAGliederungSubAllowed side = g->Rec().LSubAllowed_Nr();
    // bilanz marks lines offered with start, end and change values; guv and the kinds other than
    // basis and balance sheet are offered with a single value. Example: a basis line on side
    // gaAktiv with only a positive matchcode shows the end value, start value and change, the
    // maturities and the asset values, but neither Wert nor the quantities.
    const bool bilanz = (art == gtBasis && (side == gaAktiv || side == gaPassiv)) || art == gtBilanz;
    const bool guv = (art == gtBasis || art == gtBilanz) && (side == gaAufwand || side == gaErtrag);
    const bool andere = art != gtBasis && art != gtBilanz;
    const bool werte = guv || andere;
    // Entries using the positive or negative name appear only if the record holds the matchcode in
    // question; a line with both offers both groups.
    const bool pos = !g->Rec().LMatchcode().isEmpty();
    const bool neg = !g->Rec().LNegativMatchcode().isEmpty();
    for (QAction* a : {miWert, miMenge, miMengeBud, miMengeEinh, miMengeEinhBud})
        a->setVisible(werte && pos);
    for (QAction* a : {miEndwert, miAnfangswert, miVeraenderung})
        a->setVisible(bilanz && pos);
    miWertNeg->setVisible(werte && neg);
    for (QAction* a : {miEndwertNeg, miAnfangswertNeg, miVeraenderungNeg})
        a->setVisible(bilanz && neg);
    miFristigkeiten->menuAction()->setVisible(bilanz);
    // Asset values are offered only on the gaAktiv side, a narrower condition than that of the
    // maturities above.
    miAfA->menuAction()->setVisible(bilanz && side == gaAktiv);
}

void TfmEAGldExprEd::Search(const QString& text)
{
    for (TfmEAGldAuswahlF* f : {fmBasis, fmBilanz, fmGuV})
        f->Search(text);
    // Follows the conditions under which SeitenBinden gives these pages a structure, so pages
    // without one are not searched.
    if (hatFormeln()) {
        fmFormeln->Search(text);
        fmKennzahlen1->Search(text);
    }
    if (Kennzahl)
        fmAktKennzahl->Search(text);
}

void TfmEAGldExprEd::verbergen(TEAGliederungEx* zeile)
{
    // A line that is already hidden is not recorded: the destructor would otherwise show a line
    // that was hidden before this form touched it. This also makes a repeated call harmless.
    if (!zeile || !zeile->SelVisible)
        return;
    zeile->SelVisible = false;
    fVerborgen.push_back(zeile);
}

// Works from the children up and returns whether the line remains visible, which lets the parent
// stay visible as the way to it. Flags are changed only where they differ, and the old pair is
// noted in fAbGrenze first.
bool TfmEAGldExprEd::auswahlSperren(TEAGliederungEx* z, const QSet<QString>& spaeter)
{
    // A hidden line is passed over with everything below it, so lines hidden by verbergen never
    // get into fAbGrenze.
    if (!z->SelVisible)
        return false;
    bool kinder = false;
    for (TEAGliederungEx* k : z->Lebende())
        kinder = auswahlSperren(k, spaeter) || kinder;
    // The root itself keeps its flags; it counts as visible even when all its children are hidden.
    if (z->IstRoot())
        return true;
    const bool vorbei = EAGldAbGrenze(spaeter, z->MyGUID());
    // Example: a line past the limit with a visible child stays visible but can't be picked;
    // without such a child it disappears. A line before the limit is visible and can be picked,
    // unless the rules for key figures and formulas below take that away.
    bool zeigen = !vorbei || kinder;
    bool waehlbar = !vorbei;
    const TEAGliederungArt art = z->Art();
    if (art == gtKennzahlen || art == gtFormeln) {
        // A data line or a line standing for another structure's line is named through the
        // line it stands for; position 999 and the deleted lines hold lines nobody names.
        const bool stellvertretend = z->Rec().fIstDaten || z->ExterneGliederung() || z->Rec().fExtEAGliederung_ID;
        // This outweighs visible children: a line standing for another one is hidden even if
        // something below it would be shown, and its parent is told so.
        zeigen = zeigen && !stellvertretend && z->Rec().fPosIndex != 999 && z != z->GeloeschteGruppe();
        waehlbar = waehlbar && !stellvertretend;
    }
    // Unchanged lines are left out of the record, so abGrenzeRuecksetzen touches only what was
    // altered here.
    if (zeigen == z->SelVisible && waehlbar == z->SelSelectable)
        return zeigen;
    fAbGrenze.push_back({z, z->SelVisible, z->SelSelectable});
    z->SelVisible = zeigen;
    z->SelSelectable = waehlbar;
    return zeigen;
}

void TfmEAGldExprEd::abGrenzeRuecksetzen()
{
    // Backwards: a line met on two pages gets its first flags back last.
    for (auto it = fAbGrenze.rbegin(); it != fAbGrenze.rend(); ++it) {
        it->zeile->SelVisible = it->visible;
        it->zeile->SelSelectable = it->selectable;
    }
    // Emptied so that the old flags are written back only once, as both SeitenBinden and the
    // destructor call this.
    fAbGrenze.clear();
}

void TfmEAGldExprEd::SeitenBinden()
{
    // The order of the top lines is fixed: 0 is the basis, 1 the P&L and 2 the balance sheet. A
    // structure with fewer lines simply leaves the page in question without one.
    TEAGliederungEx* basis = obereZeile(EAGliederung, 0);
    for (size_t i = 0; i < 3; ++i)
        verbergen(obereZeile(EAGliederung, i));
    // Cost accounting reads neither the balance sheet nor the P&L groups of the basis.
    if (NurKore)
        for (size_t i = 2; i < 5; ++i)
            verbergen(obereZeile(basis, i));
    if (hatFormeln()) {
        verbergen(obereZeile(EAGliederung, 3));
        fmFormeln->SetEAGliederung(EAGliederung);
        // Comes from the structure if it has base key figures, otherwise from the copy this form
        // loads itself.
        fmKennzahlen1->SetEAGliederung(BasisKennzahlen());
    }
    if (Kennzahl)
        fmAktKennzahl->SetEAGliederung(Kennzahl);
    fmBasis->SetEAGliederung(basis);
    fmGuV->SetEAGliederung(obereZeile(EAGliederung, 1));
    fmBilanz->SetEAGliederung(obereZeile(EAGliederung, 2));
    // Lines are computed children first: the pages of computed lines show what the edited line
    // may name, the lines above it only as the way to those.
    abGrenzeRuecksetzen();
    // Computed only after the previous limits were undone; otherwise a second showing would record
    // already limited flags as the original ones.
    const QSet<QString> spaeter = Grenze ? EAGldGUIDsAbGrenze(*Grenze) : QSet<QString>();
    // Basis, P&L and balance sheet are left out: the limit concerns only pages with computed
    // lines.
    for (TfmEAGldAuswahlF* f : {fmFormeln, fmKennzahlen1, fmAktKennzahl})
        if (f->EAGliederung())
            auswahlSperren(f->EAGliederung(), spaeter);
    // The trees are rebuilt last, when the flags of all pages are final; a line limited through
    // one page may also appear on another.
    for (TfmEAGldAuswahlF* f : frames())
        if (f->EAGliederung())
            f->RefreshTree();
    // Opens on the formula page exactly when FormShow left its tab visible, otherwise on the
    // basis.
    pcInfo->setCurrentWidget(!hatFormeln() || NurKore ? tsBasis : tsFormeln);
}

void TfmEAGldExprEd::customEvent(QEvent* e)
{
    if (e->type() == TSeitenEvent::typ()) {
        TApplication::Instance().Guard(this, [this] { SeitenBinden(); });
        return;
    }
    // Events of other types belong to the base form and must be passed on.
    TfmExprEd::customEvent(e);
}

const TEAGldNamensliste& TfmEAGldExprEd::MatchCodeList()
{
    // Built once and then kept, so the structures, Grenze and Zusatznamen must be set before the
    // first call, which FormShow makes at the latest through meExpressionChange. Nothing here
    // rebuilds the list after a later change.
    if (!fMatchCodeList) {
        TEAGldNamensliste liste;
        if (EAGliederung)
            liste = EAGldNamensliste(*EAGliederung);
        if (Kennzahl) {
            const TEAGldNamensliste k = EAGldNamensliste(*Kennzahl);
            // On equal names the edited key figure wins over the structure, as insert replaces the
            // existing entry; the base key figures below only fill gaps.
            for (auto it = k.constBegin(); it != k.constEnd(); ++it)
                liste.insert(it.key(), it.value());
        }
        // A collection built by hand may lack the copy of the base key figures; their names
        // then come from the key figures themselves.
        if (hatFormeln()) {
            const TEAGldNamensliste k = EAGldNamensliste(*BasisKennzahlen());
            for (auto it = k.constBegin(); it != k.constEnd(); ++it)
                if (!liste.contains(it.key()))
                    liste.insert(it.key(), it.value());
        }
        // Must follow the merging, so that names past the limit are removed whichever structure
        // they came from, and precede the extra names, which the limit does not affect.
        if (Grenze)
            EAGldNamenAbGrenzeEntfernen(liste, *Grenze);
        // The extra names get a description but no identifier. By that GetVarList keeps them in
        // the variable list and EAGldNamenRegistrieren passes them over.
        for (auto it = Zusatznamen.constBegin(); it != Zusatznamen.constEnd(); ++it)
            liste.insert(it.key(), {it.value(), QString(), QString()});
        fMatchCodeList = std::move(liste);
    }
    return *fMatchCodeList;
}

void TfmEAGldExprEd::SetMatchcodeVisible(bool visible)
{
    lbMatchcode->setVisible(visible);
    edMatchcode->setVisible(visible);
}

void TfmEAGldExprEd::FormShow()
{
    TfmExprEd::FormShow();
    // Cost accounting hides the formulas and the balance sheet but keeps the base key figures.
    pcInfo->setTabVisible(pcInfo->indexOf(tsFormeln), hatFormeln() && !NurKore);
    pcInfo->setTabVisible(pcInfo->indexOf(tsKennzahlen1), hatFormeln());
    pcInfo->setTabVisible(pcInfo->indexOf(tsAktKennzahl), Kennzahl != nullptr);
    meExpression->setEnabled(!ShowReadOnly);
    pcInfo->setTabVisible(pcInfo->indexOf(tsBilanz), !NurKore);
    // Fills the translated preview for the expression the form opens with, before anything is
    // typed.
    meExpressionChange();
    // Qt takes over the event and deletes it after delivery.
    QCoreApplication::postEvent(this, new TSeitenEvent);
}

void TfmEAGldExprEd::meExpressionChange()
{
    TfmExprEd::meExpressionChange();
    // Translates the whole text anew after each change, which stays cheap because the name list is
    // cached.
    edTranslated->setPlainText(EAGldNamenZuIdentifiern(meExpression->toPlainText(), MatchCodeList()));
}

void TfmEAGldExprEd::GetVarList()
{
    TfmExprEd::GetVarList();
    // The line references are picked from the structure, not from the variables.
    const TEAGldNamensliste& liste = MatchCodeList();
    // Runs backwards, because taking out a row moves the later ones up; counting forwards would
    // skip the row after each removed one.
    for (int i = lvProps->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* row = lvProps->topLevelItem(i);
        const auto it = liste.constFind(row->text(0));
        if (it == liste.constEnd())
            continue;
        if (!it->identifier.isEmpty())
            delete lvProps->takeTopLevelItem(i);
        else
            row->setToolTip(0, it->bezeichnung);
    }
}

// Makes the line references known to a formula as variables, each with a type that fits its use.
// An identifier ending in _ID becomes a text holding the line's GUID, as functions take it; any
// other, such as one ending in _A, becomes the number 0.
void EAGldNamenRegistrieren(TFormula& formula, const TEAGldNamensliste& liste)
{
    for (auto it = liste.constBegin(); it != liste.constEnd(); ++it) {
        if (it->identifier.isEmpty())
            continue;
        // The ending is tested on the identifier, not on the name the user writes, while the
        // variable is registered under that name.
        if (it->identifier.endsWith(QStringLiteral("_ID")))
            formula.AddSimpleVariable(it.key(), TValueString::CreateAsCopy(it->guid));
        else
            formula.AddSimpleVariable(it.key(), TValueExtended::CreateAsCopy(Extended(0)));
    }
}
