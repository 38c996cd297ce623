/*
 * Edits the settings of one line of a structure in a dialog and marks beside the fields whether
 * they differ from the template line with the same GUID. Load copies the record into the controls
 * and Save copies them back; FErsatzgliederung and FDavonVon hold the two linked lines in between.
 * User edits end in AenderungenAnzeigen, which recolours the panels, and a double click on a panel
 * takes the template's value back through Wiederherstellen. AntirekursRefresh is raised while code
 * fills the controls, which keeps the handlers from comparing or moving half-loaded texts.
 * EnterText remembers a field's earlier text, so that dependent fields can tell whether they still
 * follow it.
 */
#include "app/structureeditors/FEAGliederungE1CodeD.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "app/structures/FEAGldAuswahl.h"

#include <QtGui/QIntValidator>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>

namespace {

// Dynamic property on a panel that holds its comparison state: 0 without a template line, 1 equal
// to the template, 2 different.
const char* const kPanelZustand = "vorbildZustand";

// Writes a check box the way the template's values spell it, so that the two can be compared as
// text; two boxes in a row give for example "YN".
QString janein(bool b) { return b ? QStringLiteral("Y") : QStringLiteral("N"); }

} // namespace

// Builds the controls and connects them, but reads no line yet: captions, visibility and contents
// that depend on the line are set in Load and SeiteGewaehlt.
TfmEAGliederungE1CodeD::TfmEAGliederungE1CodeD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmEAGliederungE1CodeD"));
    setWindowTitle(QStringLiteral("Einstellungen Summe"));
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    edE1Code = edit("edE1Code");
    edBMDCode = edit("edBMDCode");
    edNummerierung = edit("edNummerierung");
    // At most nine digits keep the number at 999999999 or below, which fits a 32-bit int, so the
    // toInt in Save cannot overflow. An emptied field is allowed and is stored as 0.
    edNummerierung->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edNummerierung));
    edFormatLevel = edit("edFormatLevel");
    // A half-typed "-" or an empty field can be present while typing; toInt turns both into 0 in
    // FormatLevelGeaendert and Save.
    edFormatLevel->setValidator(new QIntValidator(-99, 99, edFormatLevel));
    lbDesignFormatLevel = new QLabel(this);
    lbDesignFormatLevel->setObjectName(QStringLiteral("lbDesignFormatLevel"));
    edErsatzgliederung = edit("edErsatzgliederung");
    // The field merely displays the name of the linked line; the link itself is the pointer
    // FErsatzgliederung, set by the picker. Typing here would change the text without the link,
    // hence read-only.
    edErsatzgliederung->setReadOnly(true);
    cbErsatzGldSummeVerwenden = new QCheckBox(QStringLiteral("Betrag der Summe verwenden"), this);
    cbErsatzGldSummeVerwenden->setObjectName(QStringLiteral("cbErsatzGldSummeVerwenden"));
    edDavonVon = edit("edDavonVon");
    edDavonVon->setReadOnly(true);
    const auto waehler = [this](const char* name) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QStringLiteral("..."));
        return b;
    };
    nbErsatzgliederung = waehler("nbErsatzgliederung");
    nbDavonVon = waehler("nbDavonVon");
    const auto radio = [this](const char* name, const char* text, QWidget* parent) {
        auto* r = new QRadioButton(QString::fromUtf8(text), parent);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    // The side buttons get a parent of their own, because radio buttons exclude each other among
    // siblings: sharing a parent with the positive/negative buttons would make one choice clear
    // the other.
    auto* pnSeite = new QWidget(this);
    rbAlle = radio("rbAlle", "Alle", pnSeite);
    rbAktiv = radio("rbAktiv", "Aktiv", pnSeite);
    rbPassiv = radio("rbPassiv", "Passiv", pnSeite);
    rbAufwand = radio("rbAufwand", "Aufwand", pnSeite);
    rbErtrag = radio("rbErtrag", "Ertrag", pnSeite);
    auto* sl = new QHBoxLayout(pnSeite);
    sl->setContentsMargins(0, 0, 0, 0);
    for (QRadioButton* r : {rbAlle, rbAktiv, rbPassiv, rbAufwand, rbErtrag}) {
        // The side is shown, not chosen, here: Load checks the button and Save writes the same
        // side back.
        r->setEnabled(false);
        sl->addWidget(r);
    }
    edKontoklasseVon = edit("edKontoklasseVon");
    edKontoklasseBis = edit("edKontoklasseBis");
    cbZwischensumme = new QCheckBox(QStringLiteral("Zwischensumme"), this);
    cbZwischensumme->setObjectName(QStringLiteral("cbZwischensumme"));
    cbZwSummeLevelBeibehalten = new QCheckBox(QStringLiteral("nur Nummerierung ändern"), this);
    cbZwSummeLevelBeibehalten->setObjectName(QStringLiteral("cbZwSummeLevelBeibehalten"));
    edFristigkeit = new QComboBox(this);
    edFristigkeit->setObjectName(QStringLiteral("edFristigkeit"));
    // The order of the entries is part of the data: the index is stored as the TFristigkeit value
    // and is also the position in the letters "AKML" that stand for the template's value.
    edFristigkeit->addItems({QStringLiteral("Laut. Stamm (kurzfr.)"), QStringLiteral("Kurzfristig"), QStringLiteral("Mittelfristig"),
                             QStringLiteral("Langfristig")});
    pnPosNeg = new QWidget(this);
    rbPositiv = radio("rbPositiv", "Positiv", pnPosNeg);
    rbNegativ = radio("rbNegativ", "Negativ", pnPosNeg);
    rbPosOderNeg = radio("rbPosOderNeg", "Pos. oder Neg.", pnPosNeg);
    auto* pl = new QHBoxLayout(pnPosNeg);
    pl->setContentsMargins(0, 0, 0, 0);
    for (QRadioButton* r : {rbPositiv, rbNegativ, rbPosOderNeg})
        pl->addWidget(r);
    edPreMatchcode = edit("edPreMatchcode");
    edMatchcode = edit("edMatchcode");
    edBezeichnung = edit("edBezeichnung");
    edPreNegativMatchcode = edit("edPreNegativMatchcode");
    edNegativMatchcode = edit("edNegativMatchcode");
    edNegativBezeichnung = edit("edNegativBezeichnung");
    // The prefix fields show the first three characters of a matchcode and are filled by
    // setzeMatchcode alone or by moving a side's texts, so they take neither input nor focus.
    for (QLineEdit* e : {edPreMatchcode, edPreNegativMatchcode}) {
        e->setEnabled(false);
        e->setFocusPolicy(Qt::NoFocus);
        e->setMaximumWidth(50);
    }
    pnE1CodeChanged = panel("pnE1CodeChanged");
    pnBMDCodeChanged = panel("pnBMDCodeChanged");
    pnNummerierungChanged = panel("pnNummerierungChanged");
    pnFormatLevelChanged = panel("pnFormatLevelChanged");
    pnErsatzgliederungChanged = panel("pnErsatzgliederungChanged");
    pnErsatzGldSummeVerwendenChanged = panel("pnErsatzGldSummeVerwendenChanged");
    pnDavonVonChanged = panel("pnDavonVonChanged");
    pnKontoklassechanged = panel("pnKontoklassechanged");
    pnZwischensummeChanged = panel("pnZwischensummeChanged");
    pnFristigkeitChanged = panel("pnFristigkeitChanged");
    pnMatchcodeChanged = panel("pnMatchcodeChanged");
    pnBezeichnungChanged = panel("pnBezeichnungChanged");
    pnNegativMatchcodeChanged = panel("pnNegativMatchcodeChanged");
    pnNegativBezeichnungChanged = panel("pnNegativBezeichnungChanged");
    pnPosOderNegChanged = panel("pnPosOderNegChanged");

    auto* form = new QFormLayout;
    // Adds a row and returns its label, so that rows shown for some kinds only can be hidden
    // together with their caption. Labels whose object name starts with "pn" are the colour panels
    // and get stretch 0; anything else, plain labels included, shares the width with stretch 1.
    const auto zeile = [&](const QString& text, std::initializer_list<QWidget*> w) {
        auto* h = new QHBoxLayout;
        for (QWidget* x : w)
            h->addWidget(x, qobject_cast<QLabel*>(x) && x->objectName().startsWith(QLatin1String("pn")) ? 0 : 1);
        auto* l = new QLabel(text, this);
        form->addRow(l, h);
        return l;
    };
    zeile(QStringLiteral("E1 Code:"), {edE1Code, pnE1CodeChanged});
    zeile(QStringLiteral("BMD Code:"), {edBMDCode, pnBMDCodeChanged});
    zeile(QStringLiteral("Nummerierung:"), {edNummerierung, pnNummerierungChanged});
    QLabel* lbFormatLevel = zeile(QStringLiteral("Formatierung Level:"), {edFormatLevel, lbDesignFormatLevel, pnFormatLevelChanged});
    QLabel* lbErsatz = zeile(QStringLiteral("ErsatzGld:"), {edErsatzgliederung, nbErsatzgliederung, pnErsatzgliederungChanged});
    zeile(QString(), {cbErsatzGldSummeVerwenden, pnErsatzGldSummeVerwendenChanged});
    QLabel* lbDavon = zeile(QStringLiteral("Davon von:"), {edDavonVon, nbDavonVon, pnDavonVonChanged});
    zeile(QString(), {pnSeite});
    zeile(QStringLiteral("Kontoklasse von:"), {edKontoklasseVon, new QLabel(QStringLiteral("bis"), this), edKontoklasseBis, pnKontoklassechanged});
    zeile(QString(), {cbZwischensumme, cbZwSummeLevelBeibehalten, pnZwischensummeChanged});
    QLabel* lbFrist = zeile(QStringLiteral("Fristigkeit:"), {edFristigkeit, pnFristigkeitChanged});
    zeile(QString(), {pnPosNeg, pnPosOderNegChanged});
    // The texts of one side: matchcode with its prefix, and name, each with its panel.
    const auto texte = [this](QLabel*& lbMc, const QString& mcText, QLabel*& lbBez, const QString& bezText, QLineEdit* pre,
                              QLineEdit* mc, QLabel* pnMc, QLineEdit* bez, QLabel* pnBez) {
        // Both texts of a side sit in one widget, so SeiteGewaehlt can show or hide the side with
        // a single call.
        auto* w = new QWidget(this);
        auto* f = new QFormLayout(w);
        f->setContentsMargins(0, 0, 0, 0);
        lbMc = new QLabel(mcText, w);
        lbBez = new QLabel(bezText, w);
        auto* m = new QHBoxLayout;
        m->addWidget(pre);
        m->addWidget(mc, 1);
        m->addWidget(pnMc);
        f->addRow(lbMc, m);
        auto* b = new QHBoxLayout;
        b->addWidget(bez, 1);
        b->addWidget(pnBez);
        f->addRow(lbBez, b);
        return w;
    };
    pnPositivTexte = texte(lbMatchcode, QStringLiteral("Matchcode:"), lbBezeichnung, QStringLiteral("Aufwand Bezeichnung:"), edPreMatchcode,
                           edMatchcode, pnMatchcodeChanged, edBezeichnung, pnBezeichnungChanged);
    pnNegativTexte = texte(lbNegativMatchcode, QStringLiteral("Negativ-Matchcode:"), lbNegativBezeichnung, QStringLiteral("Negativ-Bez.:"),
                           edPreNegativMatchcode, edNegativMatchcode, pnNegativMatchcodeChanged, edNegativBezeichnung,
                           pnNegativBezeichnungChanged);
    // The buddies give the "&" in the captions set by SeiteGewaehlt its effect: the mnemonic moves
    // the focus to the field belonging to the label.
    lbMatchcode->setBuddy(edMatchcode);
    lbBezeichnung->setBuddy(edBezeichnung);
    lbNegativMatchcode->setBuddy(edNegativMatchcode);
    lbNegativBezeichnung->setBuddy(edNegativBezeichnung);

    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    auto* bl = new QHBoxLayout;
    bl->addStretch();
    bl->addWidget(nbOk);
    bl->addWidget(nbCancel);
    auto* l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addWidget(pnPositivTexte);
    l->addWidget(pnNegativTexte);
    l->addLayout(bl);
    // The controls that only some kinds show, with their labels.
    lbFormatLevel->setObjectName(QStringLiteral("lbFormatLevel"));
    // Load finds these labels again by object name and hides them without testing for null, so a
    // name changed here has to be changed there as well.
    lbErsatz->setObjectName(QStringLiteral("lbErsatzgliederung"));
    lbDavon->setObjectName(QStringLiteral("lbDavonVon"));
    lbFrist->setObjectName(QStringLiteral("lbFristigkeit"));

    auto* miOk = new QAction(QStringLiteral("&OK"), this);
    miOk->setShortcut(QKeySequence(Qt::Key_F12));
    auto* miCancel = new QAction(QStringLiteral("&Abbrechen"), this);
    miCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* a : {miOk, miCancel}) {
        // The two actions are in no menu; adding them to the window is what makes F12 and Escape
        // work, whichever control has the focus.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    ConnectGuarded(miOk, &QAction::triggered, [this] { DoOk(); });
    ConnectGuarded(miCancel, &QAction::triggered, [this] { DoCancel(); });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(nbErsatzgliederung, &QToolButton::clicked, [this] { ErsatzgliederungWaehlen(); });
    ConnectGuarded(nbDavonVon, &QToolButton::clicked, [this] { DavonVonWaehlen(); });
    // These two fields need the filter for F4, which opens the picker like the button beside them.
    for (QLineEdit* e : {edErsatzgliederung, edDavonVon})
        e->installEventFilter(this);
    for (QRadioButton* r : {rbPositiv, rbNegativ, rbPosOderNeg})
        ConnectGuarded(r, &QRadioButton::toggled, [this, r] {
            // A change of choice emits toggled twice, once for the button left and once for the
            // one entered; the test lets it through for the entered one, so SeiteGewaehlt runs
            // once.
            if (r->isChecked())
                SeiteGewaehlt();
        });
    // textEdited reports typing but not setText. Code that fills fields therefore triggers none of
    // these handlers and has to call AenderungenAnzeigen itself, as Load and Wiederherstellen do.
    for (QLineEdit* e : {edE1Code, edBMDCode, edNummerierung, edKontoklasseBis, edMatchcode, edNegativMatchcode})
        ConnectGuarded(e, &QLineEdit::textEdited, [this] { AenderungenAnzeigen(); });
    ConnectGuarded(edFormatLevel, &QLineEdit::textEdited, [this] { FormatLevelGeaendert(); });
    ConnectGuarded(edBezeichnung, &QLineEdit::textEdited, [this] { nameGetippt(true); });
    ConnectGuarded(edNegativBezeichnung, &QLineEdit::textEdited, [this] { nameGetippt(false); });
    // editingFinished comes with Return and with the loss of focus, so the matchcode is made
    // unique when the field is left and not at every key.
    ConnectGuarded(edMatchcode, &QLineEdit::editingFinished, [this] { matchcodeVerlassen(true); });
    ConnectGuarded(edNegativMatchcode, &QLineEdit::editingFinished, [this] { matchcodeVerlassen(false); });
    ConnectGuarded(edKontoklasseVon, &QLineEdit::textEdited, [this] {
        // "bis" follows "von" as long as the user has not set it apart.
        if (edKontoklasseBis->text() == EnterText)
            edKontoklasseBis->setText(edKontoklasseVon->text());
        // Moving the remembered text along at every key keeps the two fields coupled. With "4" in
        // both, typing "40" finds "bis" equal to the remembered "4" and sets it to "40"; had "bis"
        // been "7", it would stay "7".
        EnterText = edKontoklasseVon->text();
        AenderungenAnzeigen();
    });
    ConnectGuarded(edKontoklasseVon, &QLineEdit::editingFinished, [this] { EnterText = edKontoklasseVon->text(); });
    ConnectGuarded(cbZwischensumme, &QCheckBox::clicked, [this] {
        // The second box is a refinement of the first and must not stay checked without it.
        // clicked reports user clicks alone, so Load and Wiederherstellen set the enabled state on
        // their own.
        cbZwSummeLevelBeibehalten->setEnabled(cbZwischensumme->isChecked());
        if (!cbZwischensumme->isChecked())
            cbZwSummeLevelBeibehalten->setChecked(false);
        AenderungenAnzeigen();
    });
    for (QCheckBox* c : {cbZwSummeLevelBeibehalten, cbErsatzGldSummeVerwenden})
        ConnectGuarded(c, &QCheckBox::clicked, [this] { AenderungenAnzeigen(); });
    ConnectGuarded(edFristigkeit, &QComboBox::activated, [this] { AenderungenAnzeigen(); });
    // Entering a name or matchcode field remembers its text, so that the matchcode follows the
    // name until the user changes it.
    for (QLineEdit* e : {edBezeichnung, edNegativBezeichnung, edMatchcode, edNegativMatchcode, edKontoklasseVon})
        e->installEventFilter(this);
    activeControls->activeAtNew = edBezeichnung;
    activeControls->activeAtChange = edBezeichnung;
}

// Creates a colour marker and enters it in fPanels, the list by which eventFilter recognises a
// double click that asks for the template's value. A label created elsewhere would not react.
QLabel* TfmEAGliederungE1CodeD::panel(const char* name)
{
    auto* p = new QLabel(this);
    p->setObjectName(QString::fromLatin1(name));
    p->setFixedSize(10, 18);
    // Without this the label would not paint the Window colour of its palette, which is how
    // setzePanel shows the state.
    p->setAutoFillBackground(true);
    p->installEventFilter(this);
    fPanels.push_back(p);
    return p;
}

// Handles three events of the watched controls: a double click on a panel, F4 in the two link
// fields, and the focus entering a text field. The first two are consumed, while the focus event
// goes on to the base class. These calls do not come through ConnectGuarded, so they are wrapped
// in Guard here.
bool TfmEAGliederungE1CodeD::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (auto* p = qobject_cast<QLabel*>(o); p && std::find(fPanels.begin(), fPanels.end(), p) != fPanels.end()) {
            Application().Guard(this, [&] { Wiederherstellen(p); });
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F4 && (o == edErsatzgliederung || o == edDavonVon)) {
        Application().Guard(this, [&] { o == edErsatzgliederung ? ErsatzgliederungWaehlen() : DavonVonWaehlen(); });
        return true;
    }
    // For the matchcodes the prefix is included, because matchcodeVerlassen compares prefix and
    // field together: with "ABC" and "DEF" the remembered text is "ABCDEF".
    if (e->type() == QEvent::FocusIn)
        if (auto* ed = qobject_cast<QLineEdit*>(o))
            EnterText = ed == edMatchcode ? edPreMatchcode->text() + ed->text()
                        : ed == edNegativMatchcode ? edPreNegativMatchcode->text() + ed->text()
                                                   : ed->text();
    return TFormBaseDetail::eventFilter(o, e);
}

// A panel that has never been set has no such property; the invalid value converts to 0, the same
// as having no template line.
int TfmEAGliederungE1CodeD::PanelZustand(const QLabel* panel) { return panel->property(kPanelZustand).toInt(); }

// Finds the counterpart of the edited line in the template by GUID. Null covers several cases that
// are treated alike: no line set, a structure without a template, and a line the template does not
// contain.
const TEAGliederungEx* TfmEAGliederungE1CodeD::vorlageZeile() const
{
    TEAGliederungEx* base = FEAGliederung ? FEAGliederung->Root()->BaseTree() : nullptr;
    return base ? base->SearchByGUID(FEAGliederung->MyGUID()) : nullptr;
}

// The template's value as text, empty without a template line. As a template value can be empty
// too, callers that need to tell the difference ask vorlageZeile.
QString TfmEAGliederungE1CodeD::vorlage(TEABaseChange was) const
{
    const TEAGliederungEx* v = vorlageZeile();
    return v ? v->GetCurrValue(was) : QString();
}

// Stores the state and colours the panel by it. Without a template line the result of the
// comparison is ignored, since it was made against an empty text.
void TfmEAGliederungE1CodeD::setzePanel(QLabel* p, bool gleich)
{
    const int zustand = vorlageZeile() ? (gleich ? 1 : 2) : 0;
    p->setProperty(kPanelZustand, zustand);
    // Indexed by the state, so the order is fixed: 0 olive for no template line, 1 green for
    // equal, 2 red for different.
    const QColor farben[] = {QColor(128, 128, 0), QColor(0, 160, 0), QColor(220, 0, 0)};
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, farben[zustand]);
    p->setPalette(pal);
}

// Compares the fields with the template line and recolours the panels. It works on the controls
// and not on the record, so the colours show what OK would store before anything is stored. The
// comparison is one of texts, so the control's value has to be put into the same form as
// GetCurrValue returns.
void TfmEAGliederungE1CodeD::AenderungenAnzeigen()
{
    // While AntirekursRefresh is raised the controls are partly old and partly new; whoever raised
    // it calls this method again after lowering it.
    if (AntirekursRefresh || !FEAGliederung)
        return;
    // A line without matchcodes compares as empty, matching what Save stores for it, even if the
    // hidden fields contain text.
    const bool ohneMc = FEAGliederung->NoMatchcode();
    const QString mc = ohneMc ? QString() : edPreMatchcode->text() + edMatchcode->text();
    const QString nmc = ohneMc ? QString() : edPreNegativMatchcode->text() + edNegativMatchcode->text();
    const bool mcGleich = mc == vorlage(eabcMatchcode);
    const bool nmcGleich = nmc == vorlage(eabcNegativMatchcode);
    const bool bezGleich = edBezeichnung->text() == vorlage(eabcBezeichnung);
    const bool nbezGleich = edNegativBezeichnung->text() == vorlage(eabcNegativBezeichnung);
    setzePanel(pnMatchcodeChanged, mcGleich);
    setzePanel(pnNegativMatchcodeChanged, nmcGleich);
    setzePanel(pnBezeichnungChanged, bezGleich);
    setzePanel(pnNegativBezeichnungChanged, nbezGleich);
    // One panel for both sides: it counts as equal only when all four texts do, and a double click
    // on it restores all four.
    setzePanel(pnPosOderNegChanged, mcGleich && nmcGleich && bezGleich && nbezGleich);
    setzePanel(pnE1CodeChanged, edE1Code->text() == vorlage(eabcE1Code));
    setzePanel(pnBMDCodeChanged, edBMDCode->text() == vorlage(eabcBMDCode));
    setzePanel(pnFormatLevelChanged, edFormatLevel->text() == vorlage(eabcFormatLevel));
    setzePanel(pnNummerierungChanged, edNummerierung->text() == vorlage(eabcFixeNummer));
    // Links are compared by GUID, since the line in the edited structure and its counterpart in
    // the template are different objects.
    setzePanel(pnErsatzgliederungChanged, (FErsatzgliederung ? FErsatzgliederung->MyGUID() : QString()) == vorlage(eabcAlternativGld));
    setzePanel(pnErsatzGldSummeVerwendenChanged, janein(cbErsatzGldSummeVerwenden->isChecked()) == vorlage(eabcAlternativGldUseSumme));
    setzePanel(pnDavonVonChanged, (FDavonVon ? FDavonVon->MyGUID() : QString()) == vorlage(eabcDavonVonGld));
    // Both bounds form one value joined by a comma: "4" and "5" compare as "4,5". Wiederherstellen
    // splits it at the first comma.
    setzePanel(pnKontoklassechanged, edKontoklasseVon->text() + u',' + edKontoklasseBis->text() == vorlage(eabcKontoklasse));
    setzePanel(pnZwischensummeChanged,
               janein(cbZwischensumme->isChecked()) + janein(cbZwSummeLevelBeibehalten->isChecked()) == vorlage(eabcIstZwischensumme));
    // The index picks the letter, so entry 1, "Kurzfristig", gives "K". The clamp keeps a combo
    // box without a selection (index -1) from reading before the letters.
    setzePanel(pnFristigkeitChanged, QString(QChar::fromLatin1("AKML"[std::clamp(edFristigkeit->currentIndex(), 0, 3)])) == vorlage(eabcFristigkeit));
}

// Splits a matchcode into a prefix of three characters and the rest: "ABCDEF" becomes "ABC" and
// "DEF", while "AB" fills the prefix and leaves the field empty. Reading the two joined gives the
// code back unchanged.
void TfmEAGliederungE1CodeD::setzeMatchcode(bool positiv, const QString& mc)
{
    (positiv ? edPreMatchcode : edPreNegativMatchcode)->setText(mc.left(3));
    (positiv ? edMatchcode : edNegativMatchcode)->setText(mc.mid(3));
}

// Has the model generate a matchcode for the given text, with the codes in the dialog taken into
// account.
QString TfmEAGliederungE1CodeD::generiere(const QString& text, bool trim, bool positiv)
{
    // The record holds the dialog's matchcodes while the model makes the new one unique.
    TEAGldZeile& r = FEAGliederung->Rec();
    // The record is lent for the length of the call. Its own codes come back on success as well as
    // on an exception, so nothing of the unsaved dialog stays in it before Save.
    const QString tmp = r.LMatchcode(), tmpNeg = r.LNegativMatchcode();
    r.SMatchcode(edPreMatchcode->text() + edMatchcode->text());
    r.SNegativMatchcode(edPreNegativMatchcode->text() + edNegativMatchcode->text());
    QString ergebnis;
    try {
        ergebnis = FEAGliederung->GenerateMatchcode(text, trim, positiv);
    } catch (...) {
        r.SMatchcode(tmp);
        r.SNegativMatchcode(tmpNeg);
        throw;
    }
    r.SMatchcode(tmp);
    r.SNegativMatchcode(tmpNeg);
    return ergebnis;
}

// Runs at every key in a name field. The panels are refreshed first because the early return below
// skips the rest, and again at the end because the matchcode may have changed.
void TfmEAGliederungE1CodeD::nameGetippt(bool positiv)
{
    AenderungenAnzeigen();
    // A line that exists in the template keeps its matchcode when it is renamed; the code follows
    // the name only for lines without a template counterpart.
    if (AntirekursRefresh || vorlageZeile() || FEAGliederung->NoMatchcode())
        return;
    QLineEdit* name = positiv ? edBezeichnung : edNegativBezeichnung;
    const QString aktuell = positiv ? edPreMatchcode->text() + edMatchcode->text() : edPreNegativMatchcode->text() + edNegativMatchcode->text();
    // The matchcode follows the name as long as it is the one the old name gave.
    const QString alt = FEAGliederung->GenerateMatchcode(EnterText.isEmpty() ? QStringLiteral(" ") : EnterText, true, positiv);
    // An empty code is filled too. EnterText moves along only when the code followed: once the
    // user has set a code of his own, it remains at the name from which the comparison started,
    // and further typing leaves that code alone.
    if (aktuell.isEmpty() || aktuell == alt) {
        setzeMatchcode(positiv, generiere(name->text(), true, positiv));
        EnterText = name->text();
    }
    AenderungenAnzeigen();
}

// Completes a matchcode typed by hand when its field is left, by letting the model generate one
// from the typed text without the trim option.
void TfmEAGliederungE1CodeD::matchcodeVerlassen(bool positiv)
{
    if (FEAGliederung->NoMatchcode())
        return;
    QLineEdit* ed = positiv ? edMatchcode : edNegativMatchcode;
    QLineEdit* pre = positiv ? edPreMatchcode : edPreNegativMatchcode;
    // Passing through the field without a change must not generate a new code.
    if (pre->text() + ed->text() == EnterText)
        return;
    // Emptying the field drops the prefix as well; otherwise the three characters left over would
    // go into the record as a code while the new one is generated.
    if (ed->text().isEmpty())
        pre->clear();
    setzeMatchcode(positiv, generiere(ed->text(), false, positiv));
    // editingFinished can come twice, for Return and then for the loss of focus. With the new code
    // remembered, the second call finds nothing changed.
    EnterText = pre->text() + ed->text();
    AenderungenAnzeigen();
}

// Shows what the typed correction does to the level, as a small sum, and refreshes the panels.
void TfmEAGliederungE1CodeD::FormatLevelGeaendert()
{
    const int wert = edFormatLevel->text().toInt();
    // DesignFormatLevel includes the correction still stored in the record, so that is taken out
    // before the typed one is added. With a design level of 3 and a stored 1 the basis is 2:
    // typing 2 shows "2 + 2 = 4", typing -1 shows "2 - 1 = 1", and typing -2 reaches 0 and shows
    // the lowest level, "1".
    const int basis = FEAGliederung->DesignFormatLevel() - FEAGliederung->Rec().fFormatLevel;
    const int ergebnis = basis + wert;
    if (ergebnis <= 0)
        lbDesignFormatLevel->setText(QStringLiteral("1"));
    else if (wert == 0)
        lbDesignFormatLevel->setText(QString::number(ergebnis));
    else if (wert > 0)
        lbDesignFormatLevel->setText(QStringLiteral("%1 + %2 = %3").arg(basis).arg(wert).arg(ergebnis));
    else
        lbDesignFormatLevel->setText(QStringLiteral("%1 - %2 = %3").arg(basis).arg(-wert).arg(ergebnis));
    AenderungenAnzeigen();
}

// Adapts captions and visible fields to the chosen side and, after a choice by the user, moves the
// texts to it. Load calls it too, with the move suppressed.
void TfmEAGliederungE1CodeD::SeiteGewaehlt()
{
    const int art = int(FEAGliederung->Art());
    // Kind 0 gets no captions because Load hides the whole choice for it; the profit and loss kind
    // names the sides by income and expense.
    const QString pos = art == 0 ? QString() : art == int(gtGuV) ? QStringLiteral("Ertrag") : QStringLiteral("Positiv");
    const QString neg = art == 0 ? QString() : art == int(gtGuV) ? QStringLiteral("Aufwand") : QStringLiteral("Negativ");
    rbPositiv->setText(pos);
    rbNegativ->setText(neg);
    pnPositivTexte->setVisible(rbPositiv->isChecked() || rbPosOderNeg->isChecked());
    pnNegativTexte->setVisible(rbNegativ->isChecked() || rbPosOderNeg->isChecked());
    if (rbPosOderNeg->isChecked()) {
        lbMatchcode->setText(pos + QStringLiteral(" &Matchcode"));
        lbBezeichnung->setText(pos + QStringLiteral(" &Bezeichnung"));
        lbNegativMatchcode->setText(neg + QStringLiteral(" &Matchcode"));
        lbNegativBezeichnung->setText(neg + QStringLiteral(" &Bezeichnung"));
    } else {
        (rbPositiv->isChecked() ? lbMatchcode : lbNegativMatchcode)->setText(QStringLiteral("&Matchcode"));
        (rbPositiv->isChecked() ? lbBezeichnung : lbNegativBezeichnung)->setText(QStringLiteral("&Bezeichnung"));
    }
    if (!AntirekursRefresh) {
        // The side chosen while empty takes over the texts of the other side.
        const auto uebernimm = [this](bool zuPositiv) {
            QLineEdit* vonPre = zuPositiv ? edPreNegativMatchcode : edPreMatchcode;
            QLineEdit* vonMc = zuPositiv ? edNegativMatchcode : edMatchcode;
            QLineEdit* vonBez = zuPositiv ? edNegativBezeichnung : edBezeichnung;
            QLineEdit* zuPre = zuPositiv ? edPreMatchcode : edPreNegativMatchcode;
            QLineEdit* zuMc = zuPositiv ? edMatchcode : edNegativMatchcode;
            QLineEdit* zuBez = zuPositiv ? edBezeichnung : edNegativBezeichnung;
            // One filled text on the target side is enough to stop the move, so nothing entered
            // there is overwritten.
            if (!zuMc->text().isEmpty() || !zuBez->text().isEmpty())
                return;
            zuPre->setText(vonPre->text());
            zuMc->setText(vonMc->text());
            zuBez->setText(vonBez->text());
            // The texts are moved, not copied. That makes the choice reversible: going from
            // positive to negative empties the positive side, and going back finds it empty and
            // fetches the texts again.
            vonPre->clear();
            vonMc->clear();
            vonBez->clear();
        };
        // With "Pos. oder Neg." both sides stay visible and keep their own texts, so nothing is
        // moved.
        if (rbPositiv->isChecked())
            uebernimm(true);
        else if (rbNegativ->isChecked())
            uebernimm(false);
    }
    AenderungenAnzeigen();
}

// Fills the controls from the record. Values outside the known ranges are clamped to the nearest
// button or entry, so a bad number selects something instead of reading past the array. Without a
// line the controls stay as they are.
void TfmEAGliederungE1CodeD::Load()
{
    TFormBaseDetail::Load();
    if (!FEAGliederung)
        return;
    // From here to the decrement, handlers set off by setChecked neither recolour panels nor move
    // texts between the sides.
    AntirekursRefresh++;
    const TEAGldZeile& r = FEAGliederung->Rec();
    edE1Code->setText(r.LE1Code());
    edBMDCode->setText(r.LBMDCode());
    edFormatLevel->setText(QString::number(r.fFormatLevel));
    edNummerierung->setText(QString::number(r.fFixeNummer));
    setzeMatchcode(true, r.LMatchcode());
    edBezeichnung->setText(r.LBezeichnung());
    setzeMatchcode(false, r.LNegativMatchcode());
    edNegativBezeichnung->setText(r.LNegativBezeichnung());
    QRadioButton* seiten[] = {rbAlle, rbAktiv, rbPassiv, rbAufwand, rbErtrag};
    seiten[std::clamp(int(r.LSubAllowed_Nr()), 0, 4)]->setChecked(true);
    edKontoklasseVon->setText(r.LKontoklasse_Von());
    edKontoklasseBis->setText(r.LKontoklasse_Bis());
    cbZwischensumme->setChecked(r.fZwischensumme);
    cbZwSummeLevelBeibehalten->setChecked(r.fZwSummeLevelBehalten);
    // setChecked does not emit clicked, so the dependent box has to be enabled or disabled here.
    cbZwSummeLevelBeibehalten->setEnabled(r.fZwischensumme);
    cbErsatzGldSummeVerwenden->setChecked(r.fAltGldNachSumme);
    edFristigkeit->setCurrentIndex(std::clamp(int(r.LFristigkeit_Nr()), 0, 3));
    // The link is stored on one of the two partners only, see Save, so it is looked for in both
    // directions.
    FErsatzgliederung = FEAGliederung->Ersatzgliederung();
    if (!FErsatzgliederung)
        FErsatzgliederung = FEAGliederung->RevErsatzgliederung();
    // Has to come after the check box was loaded: without a partner it disables the box and clears
    // it again.
    ersatzZeigen();
    FDavonVon = r.fDavonVonGld_ID ? FEAGliederung->Root()->SearchByID(r.fDavonVonGld_ID) : nullptr;
    edDavonVon->setText(FDavonVon ? FDavonVon->BezeichnungEff() : QString());
    // The side is not stored but follows from the texts: both filled gives "Pos. oder Neg.", only
    // the negative ones give negative, and a line without any text starts as positive.
    const bool positiv = !r.LMatchcode().isEmpty() || !r.LBezeichnung().isEmpty();
    const bool negativ = !r.LNegativMatchcode().isEmpty() || !r.LNegativBezeichnung().isEmpty();
    (positiv && negativ ? rbPosOderNeg : negativ ? rbNegativ : rbPositiv)->setChecked(true);
    // Called explicitly because setChecked emits nothing when the button was already checked, and
    // the captions depend on the kind of the line as well.
    SeiteGewaehlt();
    FormatLevelGeaendert();

    // What each kind shows.
    const int art = int(FEAGliederung->Art());
    const auto zeige = [this](std::initializer_list<QWidget*> w, bool sichtbar) {
        for (QWidget* x : w)
            x->setVisible(sichtbar);
    };
    const auto label = [this](const char* name) { return findChild<QWidget*>(QString::fromLatin1(name)); };
    zeige({edErsatzgliederung, label("lbErsatzgliederung"), cbErsatzGldSummeVerwenden, pnErsatzgliederungChanged,
           pnErsatzGldSummeVerwendenChanged},
          art == 0);
    // The term applies to the asset and liability sides of kind 0; other lines do not show it.
    const bool bilanzSeite = r.LSubAllowed_Nr() == gaAktiv || r.LSubAllowed_Nr() == gaPassiv;
    zeige({edFristigkeit, label("lbFristigkeit"), pnFristigkeitChanged}, art == 0 && bilanzSeite);
    zeige({edDavonVon, label("lbDavonVon"), pnDavonVonChanged, edFormatLevel, label("lbFormatLevel"), pnFormatLevelChanged,
           lbDesignFormatLevel, cbZwischensumme, cbZwSummeLevelBeibehalten, pnZwischensummeChanged},
          art != 0);
    zeige({pnPosNeg, pnPosOderNegChanged}, art != 0 && art != int(gtKoartBasis));
    const bool mc = !FEAGliederung->NoMatchcode();
    zeige({edPreMatchcode, edMatchcode, lbMatchcode, pnMatchcodeChanged, edPreNegativMatchcode, edNegativMatchcode,
           lbNegativMatchcode, pnNegativMatchcodeChanged},
          mc);
    // The comparison has to follow the decrement; the calls made above while the counter was
    // raised returned without colouring anything.
    AntirekursRefresh--;
    AenderungenAnzeigen();
}

// Takes the template's value into the field belonging to the panel. Only the controls change, so
// cancelling still discards it. The panel for both sides runs through the four text branches and
// then chooses the side again.
void TfmEAGliederungE1CodeD::Wiederherstellen(QLabel* p)
{
    if (!vorlageZeile())
        return;
    // Keeps the choice of side below from moving the texts just restored to the other side.
    AntirekursRefresh++;
    if (p == pnMatchcodeChanged || p == pnPosOderNegChanged)
        setzeMatchcode(true, vorlage(eabcMatchcode));
    if (p == pnNegativMatchcodeChanged || p == pnPosOderNegChanged)
        setzeMatchcode(false, vorlage(eabcNegativMatchcode));
    if (p == pnBezeichnungChanged || p == pnPosOderNegChanged)
        edBezeichnung->setText(vorlage(eabcBezeichnung));
    if (p == pnNegativBezeichnungChanged || p == pnPosOderNegChanged)
        edNegativBezeichnung->setText(vorlage(eabcNegativBezeichnung));
    if (p == pnE1CodeChanged)
        edE1Code->setText(vorlage(eabcE1Code));
    if (p == pnBMDCodeChanged)
        edBMDCode->setText(vorlage(eabcBMDCode));
    if (p == pnNummerierungChanged)
        edNummerierung->setText(vorlage(eabcFixeNummer));
    if (p == pnFormatLevelChanged)
        edFormatLevel->setText(vorlage(eabcFormatLevel));
    if (p == pnErsatzgliederungChanged) {
        // The template gives the link as a GUID; an empty one means that it has no partner, and
        // the link is removed.
        const QString guid = vorlage(eabcAlternativGld);
        FErsatzgliederung = guid.isEmpty() ? nullptr : FEAGliederung->SearchByGUID(guid);
        ersatzZeigen();
    }
    if (p == pnDavonVonChanged) {
        const QString guid = vorlage(eabcDavonVonGld);
        FDavonVon = guid.isEmpty() ? nullptr : FEAGliederung->SearchByGUID(guid);
        edDavonVon->setText(FDavonVon ? FDavonVon->BezeichnungEff() : QString());
    }
    // "Use the sum's amount" has a meaning only with a partner, so the template's "Y" is taken
    // only when one is shown at present.
    if (p == pnErsatzGldSummeVerwendenChanged)
        cbErsatzGldSummeVerwenden->setChecked(!edErsatzgliederung->text().isEmpty() && vorlage(eabcAlternativGldUseSumme) == QLatin1String("Y"));
    if (p == pnKontoklassechanged) {
        const QString k = vorlage(eabcKontoklasse);
        // Without a comma there is no range, and both fields are emptied; "4,5" gives "4" and "5".
        const int komma = k.indexOf(u',');
        edKontoklasseVon->setText(komma < 0 ? QString() : k.left(komma));
        edKontoklasseBis->setText(komma < 0 ? QString() : k.mid(komma + 1));
    }
    if (p == pnZwischensummeChanged) {
        // Two letters, one for each box: "YN" checks the first and clears the second. The size
        // tests cover an empty or shorter value.
        const QString f = vorlage(eabcIstZwischensumme);
        cbZwischensumme->setChecked(f.size() > 0 && f.at(0) == u'Y');
        cbZwSummeLevelBeibehalten->setChecked(f.size() > 1 && f.at(1) == u'Y');
        cbZwSummeLevelBeibehalten->setEnabled(cbZwischensumme->isChecked());
    }
    if (p == pnFristigkeitChanged) {
        const int i = QStringLiteral("AKML").indexOf(vorlage(eabcFristigkeit));
        // The test for empty is needed because searching for an empty text succeeds at position 0,
        // which would select the first entry.
        if (i >= 0 && !vorlage(eabcFristigkeit).isEmpty())
            edFristigkeit->setCurrentIndex(i);
    }
    if (p == pnPosOderNegChanged) {
        // The same rule as in Load, applied to the restored fields.
        const bool positiv = !edBezeichnung->text().isEmpty() || !edMatchcode->text().isEmpty();
        const bool negativ = !edNegativBezeichnung->text().isEmpty() || !edNegativMatchcode->text().isEmpty();
        (positiv && negativ ? rbPosOderNeg : negativ ? rbNegativ : rbPositiv)->setChecked(true);
    }
    AntirekursRefresh--;
    // setText does not emit textEdited, so the sum beside the field is brought up to date here,
    // after the decrement.
    if (p == pnFormatLevelChanged)
        FormatLevelGeaendert();
    AenderungenAnzeigen();
}

void TfmEAGliederungE1CodeD::DoOk()
{
    // F12 leaves the focus in the field being edited. Moving it to the button makes that field
    // emit editingFinished, so a matchcode just typed is completed by matchcodeVerlassen before
    // the base class goes on.
    if (nbOk->isVisible() && CanFocus(nbOk))
        nbOk->setFocus();
    TFormBaseDetail::DoOk();
}

// Writes the controls into the record after the base class has done its part. The line has to be
// set. Texts of a side that is not chosen are stored empty even if its hidden fields still contain
// something, because Load derives the side from them.
void TfmEAGliederungE1CodeD::Save()
{
    TFormBaseDetail::Save();
    TEAGldZeile& r = FEAGliederung->Rec();
    r.SE1Code(edE1Code->text());
    r.SBMDCode(edBMDCode->text());
    r.fFormatLevel = edFormatLevel->text().toInt();
    r.fFixeNummer = edNummerierung->text().toInt();
    const bool positiv = rbPositiv->isChecked() || rbPosOderNeg->isChecked();
    const bool negativ = rbNegativ->isChecked() || rbPosOderNeg->isChecked();
    // For a line without matchcodes both codes are cleared, whatever the fields contain.
    const bool mc = !FEAGliederung->NoMatchcode();
    r.SMatchcode(positiv && mc ? NormalisiereMatchcode(edPreMatchcode->text() + edMatchcode->text()) : QString());
    r.SBezeichnung(positiv ? edBezeichnung->text() : QString());
    r.SNegativMatchcode(negativ && mc ? NormalisiereMatchcode(edPreNegativMatchcode->text() + edNegativMatchcode->text()) : QString());
    r.SNegativBezeichnung(negativ ? edNegativBezeichnung->text() : QString());
    // The same order as in Load; the index is the stored value of the side.
    QRadioButton* const seiten[] = {rbAlle, rbAktiv, rbPassiv, rbAufwand, rbErtrag};
    for (int i = 0; i < 5; ++i)
        if (seiten[i]->isChecked())
            r.SSubAllowed_Nr(TEAGliederungSubAllowed(i));
    // The link goes from the liabilities or income side to the assets or expenses side: an
    // assets or expenses sum is named by its partner, any other sum names it.
    if (TEAGliederungEx* rev = FEAGliederung->RevErsatzgliederung()) {
        // Old links are removed in both directions before the new one is set. Otherwise a former
        // partner would go on naming this line after the user chose another or none.
        rev->Rec().fAltGldNachSumme = false;
        rev->Rec().fAlternativGld_ID = 0;
    }
    r.fAlternativGld_ID = 0;
    if (FErsatzgliederung) {
        const TEAGliederungSubAllowed seite = r.LSubAllowed_Nr();
        if (seite == gaAktiv || seite == gaAufwand)
            FErsatzgliederung->Rec().fAlternativGld_ID = r.fID;
        else
            r.fAlternativGld_ID = FErsatzgliederung->Rec().fID;
    }
    // 0 stands for no link, which is what Load tests for.
    r.fDavonVonGld_ID = FDavonVon ? FDavonVon->Rec().fID : 0;
    r.SKontoklasse_Von(edKontoklasseVon->text());
    r.SKontoklasse_Bis(edKontoklasseBis->text());
    r.fZwischensumme = cbZwischensumme->isChecked();
    r.fZwSummeLevelBehalten = cbZwSummeLevelBeibehalten->isChecked();
    r.fAltGldNachSumme = cbErsatzGldSummeVerwenden->isChecked();
    // Asked again after the links were rewritten, so this finds the new partner if that one names
    // this line, and gives it the same flag.
    if (TEAGliederungEx* rev = FEAGliederung->RevErsatzgliederung())
        rev->Rec().fAltGldNachSumme = r.fAltGldNachSumme;
    r.SFristigkeit_Nr(TFristigkeit(edFristigkeit->currentIndex()));
}

// Shows the partner's name and ties the check box to it: with no name to show, the box is disabled
// and cleared, so Save cannot store the flag without a partner.
void TfmEAGliederungE1CodeD::ersatzZeigen()
{
    edErsatzgliederung->setText(FErsatzgliederung ? FErsatzgliederung->BezeichnungEff() : QString());
    cbErsatzGldSummeVerwenden->setEnabled(!edErsatzgliederung->text().isEmpty());
    if (edErsatzgliederung->text().isEmpty())
        cbErsatzGldSummeVerwenden->setChecked(false);
}

namespace {

// The side on which a replacement partner has to stand; the two balance sides and the two profit
// and loss sides are swapped, and any other value gives gaAlle.
TEAGliederungSubAllowed gegenseite(TEAGliederungSubAllowed s)
{
    switch (s) {
    case gaAktiv: return gaPassiv;
    case gaPassiv: return gaAktiv;
    case gaAufwand: return gaErtrag;
    case gaErtrag: return gaAufwand;
    default: return gaAlle;
    }
}

} // namespace

// Lets the user pick the replacement partner from the opposite side. The choice stays in
// FErsatzgliederung until Save; if the picker returns false, the link is unchanged.
void TfmEAGliederungE1CodeD::ErsatzgliederungWaehlen()
{
    if (!FEAGliederung)
        return;
    TEAGliederungEx* root = FEAGliederung->Root();
    const TEAGliederungSubAllowed gegen = gegenseite(FEAGliederung->Rec().LSubAllowed_Nr());
    // Every sum of the structure; of the top lines only the one of the opposite side.
    const std::function<void(TEAGliederungEx*)> markieren = [&](TEAGliederungEx* n) {
        for (TEAGliederungEx* k : n->Lebende()) {
            // The flags are kept in the lines themselves and survive from one picker to the next.
            // Both are therefore set afresh for every living line, which also undoes what
            // DavonVonWaehlen has hidden.
            k->SelVisible = !k->Rec().fIstDaten;
            k->SelSelectable = true;
            markieren(k);
        }
    };
    markieren(root);
    const std::vector<TEAGliederungEx*> oben = root->Lebende();
    // Has to follow the marking, which would show the top lines again. Of the first four the one
    // with the opposite side stays visible; the fifth is hidden regardless of its side.
    for (size_t i = 0; i < oben.size() && i < 5; ++i)
        oben[i]->SelVisible = i < 4 && oben[i]->Rec().LSubAllowed_Nr() == gegen;
    // Without a partner of its own, the line starts the picker at the partner of the nearest line
    // above that has one, so the search begins close to the likely place.
    TEAGliederungEx* jetzt = FErsatzgliederung;
    for (TEAGliederungEx* z = FEAGliederung; !jetzt && z; z = z->Vorgaenger())
        if (!(jetzt = z->Ersatzgliederung()))
            jetzt = z->RevErsatzgliederung();
    TEAGliederungEx* gewaehlt = nullptr;
    if (EAGldZeileAuswaehlen(root, jetzt, edErsatzgliederung, gewaehlt)) {
        // A selection outside the opposite side, or none, removes the link instead of keeping the
        // former one.
        FErsatzgliederung = gewaehlt && gewaehlt->Rec().LSubAllowed_Nr() == gegen ? gewaehlt : nullptr;
        ersatzZeigen();
    }
    AenderungenAnzeigen();
}

// Picks the line of which this one is a part. Everything is hidden first and then the path up to
// the root is opened, so siblings and lines below cannot be chosen and no line can be linked to
// itself.
void TfmEAGliederungE1CodeD::DavonVonWaehlen()
{
    if (!FEAGliederung)
        return;
    TEAGliederungEx* root = FEAGliederung->Root();
    // Only the lines above this one.
    const std::function<void(TEAGliederungEx*)> verbergen = [&](TEAGliederungEx* n) {
        for (TEAGliederungEx* k : n->Lebende()) {
            k->SelVisible = false;
            k->SelSelectable = false;
            verbergen(k);
        }
    };
    verbergen(root);
    for (TEAGliederungEx* z = FEAGliederung->Vorgaenger(); z; z = z->Vorgaenger()) {
        z->SelVisible = true;
        z->SelSelectable = true;
    }
    TEAGliederungEx* gewaehlt = nullptr;
    if (EAGldZeileAuswaehlen(root, FDavonVon, edDavonVon, gewaehlt)) {
        // A confirmed picker without a line gives null, which empties the field and is stored as 0
        // by Save.
        FDavonVon = gewaehlt;
        edDavonVon->setText(FDavonVon ? FDavonVon->BezeichnungEff() : QString());
    }
    AenderungenAnzeigen();
}
