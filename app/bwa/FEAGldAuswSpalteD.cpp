/*
 * Runs the dialog that edits one column of an evaluation, or, in row-data mode, the data selection
 * that columns take from their row. SetItm copies the column into fItm, the first show lets Laden
 * fill the widgets, and OK runs Validate and then speichern, which write back into fItm; the
 * target column changes when Uebernehmen is called on it. The chosen sum structures are the
 * exception to this flow, because their IDs go into fItm.Rec as soon as a root or sub-line is
 * picked. Signal handlers keep pages, panels and dependent boxes in step, and while fLaden is
 * non-zero they leave out the presets meant for a user's click. The free EAGld functions at the
 * top hold the sum-structure and code lookups, and the dialog uses most of them itself.
 */
#include "app/bwa/FEAGldAuswSpalteD.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "base/values/SysFormat.h"

#include "app/bwa/EAGldAuswFormel.h"

#include "app/bwa/FEAGldAuswertungB.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FKostenart.h"
#include "app/masterdata/FKostenstelle.h"
#include "app/structureeditors/FEAFormatierungD.h"
#include "app/structureeditors/FEAGldSpaltenDatum.h"
#include "app/structures/EAGliederungEx.h"

#include "datamodel/records/DMandantKlEAFormat.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsBank.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/MinMax.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <map>

namespace {

QCheckBox* box(QWidget* p, QLayout* l, const char* name, const QString& text)
{
    auto* b = EAGldBenannt(new QCheckBox(text, p), name);
    l->addWidget(b);
    return b;
}

// The button group decides which radios exclude each other, so the sets stay independent of the
// parent or layout they are placed in. A radio put into the wrong group would switch off a choice
// of another question.
QRadioButton* radio(QWidget* p, QLayout* l, QButtonGroup* g, const char* name, const QString& text)
{
    auto* r = EAGldBenannt(new QRadioButton(text, p), name);
    l->addWidget(r);
    g->addButton(r);
    return r;
}

// The root of a sum structure of the kind with that code; 0 for none.
int32_t rootZuCode(TEAGliederungArt art, int32_t code)
{
    // Walks through the structures until the status is no longer 0 and takes the first root whose
    // kind and fPosIndex both match. Kind and code have to be tested together because roots of
    // different kinds may carry the same code.
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next())
        if (g.fIstRoot && TEAGliederungArt(qklayout::LEnum(g.fArt_ID, EIDTEAGliederungArt)) == art && g.fPosIndex == code)
            return g.fID;
    return 0;
}

// Reads one structure line by its ID into g. The answer is true just when the ID is not 0, the
// read ended with status 0 and the record really carries that ID; on false the contents of g must
// not be used.
bool gldLesen(TBaseEAGliederung& g, int32_t id)
{
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyID(id);
    g.GetPB()->Curr();
    return id != 0 && g.GetPB()->status() == 0 && int32_t(g.fID) == id;
}

// The root of the structure a sum line belongs to (the line itself when it is one); 0 for none.
int32_t summenRoot(int32_t id)
{
    TBaseEAGliederung g;
    return gldLesen(g, id) ? (g.fIstRoot ? int32_t(g.fID) : int32_t(g.fRoot_ID)) : 0;
}

// A cost centre, cost object, profit centre or cost type by its code: the stored code and its
// description; empty for none.
template <class R>
std::pair<QString, QString> stammCode(const QString& code)
{
    // Blank input returns before the table is opened, so an empty field cannot match a record with
    // a blank code.
    if (code.trimmed().isEmpty())
        return {};
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    // The comparison ignores case and surrounding blanks, but the stored spelling is returned:
    // typing " k10 " finds "K10" and gives back "K10" with its description. This is a scan over
    // the records that stops at the first match.
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        if (r.LCode().trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return {r.LCode().trimmed(), r.LBezeichnung().trimmed()};
    return {};
}

// The from/to edit browses the master records of its kind (F4, Down); the chosen record's code
// goes into it and the window looks it up as after typing it.
template <class R, class B>
void stammAuswahl(TFormBase* form, QLineEdit* edit, const std::function<void(QLineEdit*)>& gewaehlt)
{
    // The cast is unchecked, so the edit passed in must have been created as a TMkSpeedEdit.
    // vonBis does this for the range fields of this dialog.
    auto* e = static_cast<TMkSpeedEdit*>(edit);
    e->onGetRecClass = [](QObject*, TRecordClass& c) { c = R::StaticClass(); };
    // The typed text becomes the key, so the list can open near what is already in the field.
    e->onGetKey = [e](QObject*, int8_t& k, TKeyBuffer& b) { R::MakeKeyCode(k, b, e->text().trimmed()); };
    e->onGetBrowseClass = [](QObject*, TFormClass& c) { c = TFormClass::Of<B>(); };
    // The exit handler does nothing here; in this dialog leaving a range field is handled by its
    // editingFinished connection to codeSuchen.
    e->OnExit = TNotifyEvent(e, e, [](QObject*) {});
    e->onSelect = TNotifyEvent(e, e, [form, e, gewaehlt](QObject*) {
        Application().Guard(form, [&] {
            if (e->SelectRecord(srSelectCombo) && e->SelectedRecord()) {
                e->setText(static_cast<R*>(e->SelectedRecord())->LCode().trimmed());
                // Setting the text from code does not emit editingFinished, so the callback has to
                // start the lookup that fills the description.
                gewaehlt(e);
            }
        });
    });
}

// A format set of the group "Spaltenformatierung" by its code: its ID and description; 0 for none.
int32_t spaltenFormat(const QString& text, QString* bez = nullptr)
{
    bool zahl = false;
    // Empty or non-numeric text fails the conversion and gives 0 without reading the table. In
    // that case, and when no set has the code, bez is left untouched, so a caller has to pass in
    // an empty string to see "not found" as an empty description.
    const int32_t code = text.trimmed().toInt(&zahl);
    if (!zahl)
        return 0;
    TEAFormatierung f;
    f.GetPB()->SetStatusFilter({4, 9});
    for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
        if (f.LFormatGruppe_Nr() == eafSpalte && f.fCode == code) {
            if (bez)
                *bez = f.LBezeichnung().trimmed();
            return f.fID;
        }
    return 0;
}

// Every kind other than gtSuKst and gtSuKtr is worded as profit centre; callers are expected to
// pass one of the three sum kinds.
QString artText(TEAGliederungArt art)
{
    return art == gtSuKst ? QStringLiteral("Kostenstellen") : art == gtSuKtr ? QStringLiteral("Kostenträger") : QStringLiteral("Profitcenter");
}

} // namespace

// Words the three ranges of a level slider. For "Kostenstellen", -1 gives "Alle Kostenstellen
// einzeln", 0 gives "Ausgewählte Summe" and 3 gives "Untersummen: 3 Hierarchiestufen".
QString TfmEAGldAuswSpalteD::LevelText(const QString& art, int position)
{
    if (position < 0)
        return QStringLiteral("Alle ") + art + QStringLiteral(" einzeln");
    if (position == 0)
        return QStringLiteral("Ausgewählte Summe");
    return QStringLiteral("Untersummen: ") + QString::number(position) + QStringLiteral(" Hierarchiestufen");
}

// Turns typed text into the ID of a sum root. Text that is not a whole number gives 0 just like an
// unknown code, so callers see one "nothing found" value.
int32_t EAGldSummenRootZuCode(TEAGliederungArt art, const QString& text)
{
    bool zahl = false;
    const int32_t code = text.trimmed().toInt(&zahl);
    return zahl ? rootZuCode(art, code) : 0;
}

// Shows a stored structure ID in the root and sub-line fields. One ID stands for both: if it is a
// root, the sub-line field is empty; if it is a sub-line, its description goes there and its root
// is read separately for code and description. An ID that cannot be read empties all fields and
// locks the sub-line button, since there is no structure to choose a line from.
void EAGldSummenGliederungZeigen(int32_t id, QLineEdit* root, QLabel* bez, QLineEdit* sub, QPushButton* nbSub, bool aenderbar)
{
    TBaseEAGliederung g;
    if (!gldLesen(g, id)) {
        root->clear();
        bez->clear();
        sub->clear();
        nbSub->setEnabled(false);
        return;
    }
    nbSub->setEnabled(aenderbar);
    if (!g.fIstRoot) {
        sub->setText(g.LBezeichnung().trimmed());
        TBaseEAGliederung r;
        if (gldLesen(r, g.fRoot_ID)) {
            root->setText(QString::number(r.fPosIndex));
            bez->setText(r.LBezeichnung().trimmed());
        }
    } else {
        root->setText(QString::number(g.fPosIndex));
        bez->setText(g.LBezeichnung().trimmed());
        sub->clear();
    }
}

// Sets a new root without losing a sub-line chosen below the same root. If id is 57 below root 50,
// then root 50 leaves 57, root 60 sets 60, and root 0 sets 0 and so removes the selection. This
// matters because leaving the code field runs through here even when the code was not changed.
void EAGldSummenRootSetzen(int32_t& id, int32_t root)
{
    // The code of the current root keeps its chosen sub-line.
    if (root == 0 || root != summenRoot(id))
        id = root;
}

// Opens the root chooser for the kind, standing on the root of the current selection. A stored
// sub-line is first traced up to its root, since the chooser offers roots.
int32_t EAGldSummenRootWaehlen(QWidget* parent, TEAGliederungArt art, int32_t id)
{
    const QString titel = art == gtSuKst ? QStringLiteral("Summenkostenstellen")
        : art == gtSuKtr                 ? QStringLiteral("Summenkostenträger")
                                         : QStringLiteral("Summenprofitcenter");
    return WaehleGliederungRoot(parent, art, summenRoot(id), {}, titel);
}

std::pair<QString, QString> EAGldKostenstelleZuCode(const QString& code)
{
    return stammCode<TBaseKostenstelle>(code);
}

// Gives a cost centre edit outside this dialog the same browse list. The edit must be a
// TMkSpeedEdit, because stammAuswahl casts it without a check; gewaehlt is called after a record
// has been picked.
void EAGldKostenstellenAuswahl(TFormBase* form, QLineEdit* edit, const std::function<void(QLineEdit*)>& gewaehlt)
{
    stammAuswahl<TBaseKostenstelle, TfmKostenstelleB>(form, edit, gewaehlt);
}

// Turns typed letters into capitals while the user types. textEdited is emitted for user input but
// not for setText, so the handler does not call itself. setText moves the cursor to the end, so
// its position is put back; otherwise typing in the middle of a code would jump.
void EAGldGrossSchreiben(QLineEdit* e)
{
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(pos);
        }
    });
}

QString EAGldKstLevelText(int position)
{
    return TfmEAGldAuswSpalteD::LevelText(artText(gtSuKst), position);
}

// Builds all pages and then connects the handlers of the radios, boxes and sliders. That order
// matters: a handler such as sichtbarkeit touches widgets of several groups, so all of them must
// exist before the first toggle can reach it. The column's values are not read here but in Laden.
TfmEAGldAuswSpalteD::TfmEAGldAuswSpalteD(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmEAGldAuswSpalteD"));
    SetCaption(QStringLiteral("Spalte"));
    auto* vl = new QVBoxLayout(this);

    // Matchcode, description and formula above the pages.
    pnMatchcode = EAGldBenannt(new QWidget(this), "pnMatchcode");
    auto* fm = new QFormLayout(pnMatchcode);
    fm->setContentsMargins(0, 0, 0, 0);
    // Adds one labelled edit to a form layout, with a "..." button behind it when b is given. The
    // button takes no focus, so a click on it leaves the cursor in the edit and does not count as
    // leaving the field.
    const auto zeile = [](QWidget* p, QFormLayout* f, const QString& caption, QLineEdit*& e, const char* name, QPushButton** b,
                          const char* bname) {
        e = EAGldBenannt(new QLineEdit(p), name);
        auto* h = new QHBoxLayout;
        h->addWidget(e, 1);
        if (b) {
            *b = EAGldBenannt(new QPushButton(QStringLiteral("..."), p), bname);
            (*b)->setFocusPolicy(Qt::NoFocus);
            (*b)->setAutoDefault(false);
            h->addWidget(*b);
        }
        auto* l = new QLabel(caption, p);
        l->setBuddy(e);
        f->addRow(l, h);
    };
    zeile(pnMatchcode, fm, QStringLiteral("Bezeichnung:"), edBezeichnung, "edBezeichnung", nullptr, nullptr);
    zeile(pnMatchcode, fm, QStringLiteral("Matchcode:"), edMatchcode, "edMatchcode", nullptr, nullptr);
    zeile(pnMatchcode, fm, QStringLiteral("Formel:"), edFormel, "edFormel", &nbFormel, "nbFormel");
    edMatchcode->setMaxLength(50);
    edBezeichnung->setMaxLength(200);
    vl->addWidget(pnMatchcode);

    pcSeiten = EAGldBenannt(new QTabWidget(this), "pcSeiten");
    vl->addWidget(pcSeiten, 1);

    // Period.
    tsZeitraum = EAGldBenannt(new QWidget(pcSeiten), "tsZeitraum");
    auto* vz = new QVBoxLayout(tsZeitraum);
    frDatum = EAGldBenannt(new TfrmEAGldSpaltenDatum(tsZeitraum), "frDatum");
    vz->addWidget(frDatum);
    pcSeiten->addTab(tsZeitraum, QStringLiteral("Zeitraum"));

    // General-ledger data.
    tsFibu = EAGldBenannt(new QWidget(pcSeiten), "tsFibu");
    auto* vf = new QVBoxLayout(tsFibu);
    pnFibuDaten = EAGldBenannt(new QWidget(tsFibu), "pnFibuDaten");
    auto* hf = new QHBoxLayout(pnFibuDaten);
    hf->setContentsMargins(0, 0, 0, 0);
    auto* gArt = new QButtonGroup(this);
    rbSaldo = radio(pnFibuDaten, hf, gArt, "rbSaldo", QStringLiteral("Saldo"));
    rbBudget = radio(pnFibuDaten, hf, gArt, "rbBudget", QStringLiteral("Budget"));
    cbMenge = box(pnFibuDaten, hf, "cbMenge", QStringLiteral("Leer (Menge bei Kore)"));
    // Hidden but still in use: datenArtGeaendert keeps it equal to cbKoreMenge, and speichern
    // reads the quantity flag from here.
    cbMenge->hide();
    vf->addWidget(pnFibuDaten);
    auto* hs = new QHBoxLayout;
    vf->addLayout(hs);
    cbEBSoll = box(tsFibu, hs, "cbEBSoll", QStringLiteral("EB Soll"));
    cbEBHaben = box(tsFibu, hs, "cbEBHaben", QStringLiteral("EB Haben"));
    cbSoll = box(tsFibu, hs, "cbSoll", QStringLiteral("Soll"));
    cbHaben = box(tsFibu, hs, "cbHaben", QStringLiteral("Haben"));
    cbUmsatzBeiBestand = box(tsFibu, vf, "cbUmsatzBeiBestand", QStringLiteral("Monatsbewegungen bei Bilanzkonten"));
    auto* hu = new QHBoxLayout;
    vf->addLayout(hu);
    auto* gUm = new QButtonGroup(this);
    rbMitUmNach = radio(tsFibu, hu, gUm, "rbMitUmNach", QStringLiteral("mit Um-/Nachb."));
    rbOhneUmNach = radio(tsFibu, hu, gUm, "rbOhneUmNach", QStringLiteral("ohne Um-/Nachb."));
    rbNurUmNach = radio(tsFibu, hu, gUm, "rbNurUmNach", QStringLiteral("nur Um-/Nachb."));
    cbWaehrungPrimaer = box(tsFibu, vf, "cbWaehrungPrimaer", QStringLiteral("Primaerwährung verwenden"));
    vf->addStretch(1);
    pcSeiten->addTab(tsFibu, QStringLiteral("Daten FIBU"));

    // Cost accounting and profit centres.
    tsKore = EAGldBenannt(new QWidget(pcSeiten), "tsKore");
    auto* vk = new QVBoxLayout(tsKore);
    auto* gPrf = new QButtonGroup(this);
    auto* hp = new QHBoxLayout;
    vk->addLayout(hp);
    rbPrf = radio(tsKore, hp, gPrf, "rbPrf", QStringLiteral("Profitcenter:"));
    rbPrfLautDatenauswahl = radio(tsKore, hp, gPrf, "rbPrfLautDatenauswahl", QStringLiteral("Profitcenter laut Datenauswahl"));
    rbPrfSumme = radio(tsKore, hp, gPrf, "rbPrfSumme", QStringLiteral("Summe aller Profitcenter"));
    auto* gSumme = new QGridLayout;
    vk->addLayout(gSumme);
    // Builds one grid row for a sum structure: root code with chooser, root description, sub-line
    // with chooser, level slider and level text. Profit centre, cost centre and cost object use
    // rows 0, 1 and 2 of the same grid, so their columns line up; sichtbarkeit shows and hides the
    // parts of a row together.
    const auto summenZeile = [&](int row, QLineEdit*& root, const char* rootName, QPushButton*& nbRoot, const char* nbRootName, QLabel*& rootBez,
                                 const char* rootBezName, QLineEdit*& sub, const char* subName, QPushButton*& nbSub, const char* nbSubName,
                                 QSlider*& level, const char* levelName, QLabel*& levelText, const char* levelTextName) {
        root = EAGldBenannt(new QLineEdit(tsKore), rootName);
        nbRoot = EAGldBenannt(new QPushButton(QStringLiteral("..."), tsKore), nbRootName);
        nbRoot->setAutoDefault(false);
        nbRoot->setFocusPolicy(Qt::NoFocus);
        auto* rootFeld = new QHBoxLayout;
        rootFeld->addWidget(root);
        rootFeld->addWidget(nbRoot);
        rootBez = EAGldBenannt(new QLabel(tsKore), rootBezName);
        sub = EAGldBenannt(new QLineEdit(tsKore), subName);
        // The sub-line cannot be typed. It is chosen through subWaehlen and shows the description
        // of the structure line whose ID is in fItm.Rec.
        sub->setReadOnly(true);
        nbSub = EAGldBenannt(new QPushButton(QStringLiteral("..."), tsKore), nbSubName);
        nbSub->setAutoDefault(false);
        level = EAGldBenannt(new QSlider(Qt::Horizontal, tsKore), levelName);
        // -1 stands for single entries, 0 for the chosen sum, and 1 to 10 for that many levels of
        // subtotals, as LevelText words them.
        level->setRange(-1, 10);
        levelText = EAGldBenannt(new QLabel(tsKore), levelTextName);
        gSumme->addLayout(rootFeld, row, 0);
        gSumme->addWidget(rootBez, row, 1);
        gSumme->addWidget(sub, row, 2);
        gSumme->addWidget(nbSub, row, 3);
        gSumme->addWidget(level, row, 4);
        gSumme->addWidget(levelText, row, 5);
    };
    summenZeile(0, edPrfRoot, "edPrfRoot", nbPrfRoot, "nbPrfRoot", lbPrfRoot, "lbPrfRoot", edSubPrf, "edSubPrf", nbSubPrf, "nbSubPrf", tbPrfLevel, "tbPrfLevel",
                lbPrfLevel, "lbPrfLevel");
    auto* hq = new QHBoxLayout;
    vk->addLayout(hq);
    cbPrfQuer = box(tsKore, hq, "cbPrfQuer", QStringLiteral("Profitcenter Quer"));
    cbPrfMitSumme = box(tsKore, hq, "cbPrfMitSumme", QStringLiteral("mit Summe"));
    // Builds one from/to panel with two code fields and their descriptions. The box for single
    // entries is optional: the cost type range passes nullptr and so has no "einzeln".
    const auto vonBis = [this](QWidget*& panel, const char* name, QLineEdit*& von, const char* vonName, QLabel*& vonBez, const char* vonBezName,
                               QLineEdit*& bis, const char* bisName, QLabel*& bisBez, const char* bisBezName, QCheckBox** einzeln,
                               const char* einzelnName) {
        panel = EAGldBenannt(new QWidget(tsKore), name);
        auto* g = new QGridLayout(panel);
        g->setContentsMargins(0, 0, 0, 0);
        von = EAGldBenannt(new TMkSpeedEdit(panel), vonName);
        bis = EAGldBenannt(new TMkSpeedEdit(panel), bisName);
        vonBez = EAGldBenannt(new QLabel(panel), vonBezName);
        bisBez = EAGldBenannt(new QLabel(panel), bisBezName);
        g->addWidget(new QLabel(QStringLiteral("von:"), panel), 0, 0);
        g->addWidget(von, 0, 1);
        g->addWidget(vonBez, 0, 2);
        g->addWidget(new QLabel(QStringLiteral("bis:"), panel), 1, 0);
        g->addWidget(bis, 1, 1);
        g->addWidget(bisBez, 1, 2);
        if (einzeln) {
            *einzeln = EAGldBenannt(new QCheckBox(QStringLiteral("einzeln"), panel), einzelnName);
            g->addWidget(*einzeln, 0, 3);
        }
        // Both fields get capitals while typing and a lookup on leaving. The lookup puts in the
        // stored code or clears the field, so a code that does not exist does not stay in it.
        for (QLineEdit* e : {von, bis}) {
            EAGldGrossSchreiben(e);
            connect(e, &QLineEdit::editingFinished, this, [this, e] { codeSuchen(e); });
        }
    };
    auto* hvb = new QHBoxLayout;
    cbPrfVonBis = box(tsKore, hvb, "cbPrfVonBis", QStringLiteral("von/bis Auswahl"));
    // One box serves cost centres and cost objects. The radio chosen at the moment decides which
    // of the two panels it opens, see sichtbarkeit.
    cbKstKtrVonBis = box(tsKore, hvb, "cbKstKtrVonBis", QStringLiteral("von/bis Auswahl"));
    vonBis(pnPrfVonBis, "pnPrfVonBis", edPrfVon, "edPrfVon", lbPrfVon, "lbPrfVon", edPrfBis, "edPrfBis", lbPrfBis, "lbPrfBis", &cbPrfEinzeln,
           "cbPrfEinzeln");
    vonBis(pnKstVonBis, "pnKstVonBis", edKstVon, "edKstVon", lbKstVon, "lbKstVon", edKstBis, "edKstBis", lbKstBis, "lbKstBis", &cbKstEinzeln,
           "cbKstEinzeln");
    vonBis(pnKtrVonBis, "pnKtrVonBis", edKtrVon, "edKtrVon", lbKtrVon, "lbKtrVon", edKtrBis, "edKtrBis", lbKtrBis, "lbKtrBis", &cbKtrEinzeln,
           "cbKtrEinzeln");
    vonBis(pnKoartVonBis, "pnKoartVonBis", edKoartVon, "edKoartVon", lbKoartVon, "lbKoartVon", edKoartBis, "edKoartBis", lbKoartBis,
           "lbKoartBis", nullptr, nullptr);
    const auto gewaehlt = [this](QLineEdit* e) { codeSuchen(e); };
    for (QLineEdit* e : {edKstVon, edKstBis})
        stammAuswahl<TBaseKostenstelle, TfmKostenstelleB>(this, e, gewaehlt);
    for (QLineEdit* e : {edKtrVon, edKtrBis})
        stammAuswahl<TBaseKostentraeger, TfmKostentraegerB>(this, e, gewaehlt);
    for (QLineEdit* e : {edPrfVon, edPrfBis})
        stammAuswahl<TBaseProfitcenter, TfmProfitcenterB>(this, e, gewaehlt);
    for (QLineEdit* e : {edKoartVon, edKoartBis})
        stammAuswahl<TBaseKostenart, TfmKostenartB>(this, e, gewaehlt);
    pnKoreDaten = EAGldBenannt(new QWidget(tsKore), "pnKoreDaten");
    auto* vkd = new QVBoxLayout(pnKoreDaten);
    vkd->setContentsMargins(0, 0, 0, 0);
    auto* hk = new QHBoxLayout;
    vkd->addLayout(hk);
    auto* gKore = new QButtonGroup(this);
    rbKoart = radio(pnKoreDaten, hk, gKore, "rbKoart", QStringLiteral("Kostenarten (alle Kst. und Ktr.)"));
    rbKst = radio(pnKoreDaten, hk, gKore, "rbKst", QStringLiteral("Kostenstellen"));
    rbKtr = radio(pnKoreDaten, hk, gKore, "rbKtr", QStringLiteral("Kostenträger"));
    vk->addWidget(pnKoreDaten);
    summenZeile(1, edKstRoot, "edKstRoot", nbKstRoot, "nbKstRoot", lbKstRoot, "lbKstRoot", edSubKst, "edSubKst", nbSubKst, "nbSubKst", tbKstLevel, "tbKstLevel",
                lbKstLevel, "lbKstLevel");
    summenZeile(2, edKtrRoot, "edKtrRoot", nbKtrRoot, "nbKtrRoot", lbKtrRoot, "lbKtrRoot", edSubKtr, "edSubKtr", nbSubKtr, "nbSubKtr", tbKtrLevel, "tbKtrLevel",
                lbKtrLevel, "lbKtrLevel");
    vk->addLayout(hvb);
    for (QWidget* p : {pnPrfVonBis, pnKstVonBis, pnKtrVonBis, pnKoartVonBis})
        vk->addWidget(p);
    auto* hd = new QHBoxLayout;
    vk->addLayout(hd);
    cbKoreHaendisch = box(tsKore, hd, "cbKoreHaendisch", QStringLiteral("kalk. Kore"));
    cbKoreBuchhaltung = box(tsKore, hd, "cbKoreBuchhaltung", QStringLiteral("Buchhaltung"));
    cbKoreFix = box(tsKore, hd, "cbKoreFix", QStringLiteral("Fix"));
    cbKoreVariabel = box(tsKore, hd, "cbKoreVariabel", QStringLiteral("Variabel"));
    cbUmlegen = box(tsKore, hd, "cbUmlegen", QStringLiteral("Umlegen"));
    cbWaelzen = box(tsKore, hd, "cbWaelzen", QStringLiteral("Wälzen"));
    pnKoreArten = EAGldBenannt(new QWidget(tsKore), "pnKoreArten");
    auto* ha = new QHBoxLayout(pnKoreArten);
    ha->setContentsMargins(0, 0, 0, 0);
    auto* gArtKore = new QButtonGroup(this);
    rbSaldoKore = radio(pnKoreArten, ha, gArtKore, "rbSaldoKore", QStringLiteral("Saldo"));
    rbBudgetKore = radio(pnKoreArten, ha, gArtKore, "rbBudgetKore", QStringLiteral("Budget"));
    cbKoreMenge = box(pnKoreArten, ha, "cbKoreMenge", QStringLiteral("Menge"));
    vk->addWidget(pnKoreArten);
    vk->addStretch(1);
    pcSeiten->addTab(tsKore, QStringLiteral("Daten Kore"));

    // Display.
    tsAnzeige = EAGldBenannt(new QWidget(pcSeiten), "tsAnzeige");
    auto* va = new QVBoxLayout(tsAnzeige);
    cbFuerBildschirm = box(tsAnzeige, va, "cbFuerBildschirm", QStringLiteral("Für Bildschirm"));
    cbFuerDruck = box(tsAnzeige, va, "cbFuerDruck", QStringLiteral("Für Druck"));
    cbFuerExport = box(tsAnzeige, va, "cbFuerExport", QStringLiteral("Für Export (Excel)"));
    cbFuerDiagramm = box(tsAnzeige, va, "cbFuerDiagramm", QStringLiteral("Für Diagramm"));
    // Hidden, yet Laden fills it and speichern reads it, so the stored diagram flag passes through
    // the dialog unchanged.
    cbFuerDiagramm->hide();
    cbFilterSpalte = box(tsAnzeige, va, "cbFilterSpalte", QStringLiteral("Filterspalte"));
    cbHauptSpalte = box(tsAnzeige, va, "cbHauptSpalte", QStringLiteral("Hauptspalte"));
    cbBezeichnungsspalte = box(tsAnzeige, va, "cbBezeichnungsspalte", QStringLiteral("Bezeichnungsspalte"));
    cbDatumDrucken = box(tsAnzeige, va, "cbDatumDrucken", QStringLiteral("Datum andrucken"));
    auto* fa = new QFormLayout;
    va->addLayout(fa);
    edSpaltenbreiteDruck = EAGldBenannt(new QLineEdit(tsAnzeige), "edSpaltenbreiteDruck");
    auto* hb = new QHBoxLayout;
    hb->addWidget(edSpaltenbreiteDruck);
    hb->addWidget(new QLabel(QStringLiteral("mm"), tsAnzeige));
    fa->addRow(QStringLiteral("Spaltenbreite Druck:"), hb);
    edFormatierung = EAGldBenannt(new TMkSpeedEdit(tsAnzeige), "edFormatierung");
    lbFormatierung = EAGldBenannt(new QLabel(tsAnzeige), "lbFormatierung");
    nbCustomEAFormat = EAGldBenannt(new QPushButton(QStringLiteral("Ben."), tsAnzeige), "nbCustomEAFormat");
    nbCustomEAFormat->setAutoDefault(false);
    auto* hfm = new QHBoxLayout;
    hfm->addWidget(edFormatierung);
    hfm->addWidget(lbFormatierung, 1);
    hfm->addWidget(nbCustomEAFormat);
    fa->addRow(QStringLiteral("Formatierung:"), hfm);
    va->addStretch(1);
    pcSeiten->addTab(tsAnzeige, QStringLiteral("Anzeigeoptionen"));

    tsUeberschriften = EAGldBenannt(new QWidget(pcSeiten), "tsUeberschriften");
    auto* fu = new QFormLayout(tsUeberschriften);
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = "edUeberschrift" + QByteArray::number(i + 1);
        const QByteArray knopf = "nbUeberschrift" + QByteArray::number(i + 1);
        zeile(tsUeberschriften, fu, QStringLiteral("Überschrift %1:").arg(i + 1), edUeberschrift[i], name.constData(), &nbUeberschrift[i],
              knopf.constData());
    }
    pcSeiten->addTab(tsUeberschriften, QStringLiteral("Überschriften"));

    // The data source below the pages.
    auto* hq2 = new QHBoxLayout;
    vl->addLayout(hq2);
    auto* gQuelle = new QButtonGroup(this);
    // These three stand outside the pages because they decide which data pages are visible at all,
    // see datenquelleGeaendert.
    rbSachkonto = radio(this, hq2, gQuelle, "rbSachkonto", QStringLiteral("Sachkontoauswertung (keine Kore)"));
    rbKostenrechnung = radio(this, hq2, gQuelle, "rbKostenrechnung", QStringLiteral("Kostenrechnung"));
    rbLautDatenauswahl = radio(this, hq2, gQuelle, "rbLautDatenauswahl", QStringLiteral("laut Datenauswahl der Auswertung"));

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    nbOk = EAGldBenannt(new QPushButton(QStringLiteral("&OK"), this), "nbOk");
    nbOk->setDefault(true);
    nbAbbrechen = EAGldBenannt(new QPushButton(QStringLiteral("Abbrechen"), this), "nbAbbrechen");
    nbAbbrechen->setAutoDefault(false);
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbAbbrechen);
    vl->addLayout(knoepfe);
    auto* miOK = new QAction(QStringLiteral("OK"), this);
    miOK->setShortcut(Qt::Key_F12);
    auto* miCancel = new QAction(QStringLiteral("Abbrechen"), this);
    miCancel->setShortcut(Qt::Key_Escape);
    for (QAction* a : {miOK, miCancel}) {
        // F12 and Escape work wherever the focus is in the window. With the context menu policy
        // below, the same two actions also appear in the dialog's context menu.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // OK goes through ConnectGuarded because nbOkClick can throw EValidationViolation, and an
    // exception must not leave a slot into the Qt event loop. Cancel just sets the result and is
    // connected plainly.
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    ConnectGuarded(miOK, &QAction::triggered, [this] { nbOkClick(); });
    connect(nbAbbrechen, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(miCancel, &QAction::triggered, this, [this] { SetModalResult(mrCancel); });
    ConnectGuarded(nbFormel, &QPushButton::clicked, [this] { formelBearbeiten(edFormel, true); });
    for (int i = 0; i < 4; ++i)
        ConnectGuarded(nbUeberschrift[i], &QPushButton::clicked, [this, i] { formelBearbeiten(edUeberschrift[i], false); });
    ConnectGuarded(nbCustomEAFormat, &QPushButton::clicked, [this] { eigeneFormatierungBearbeiten(); });

    // The filter notes the description when its field gets the focus; matchcodeAusBezeichnung
    // needs that text to tell a derived matchcode from one typed by hand.
    edBezeichnung->installEventFilter(this);
    connect(edBezeichnung, &QLineEdit::textEdited, this, [this] { matchcodeAusBezeichnung(); });
    connect(edMatchcode, &QLineEdit::editingFinished, this, [this] { edMatchcode->setText(NormalisiereMatchcode(edMatchcode->text())); });
    // Each set of controls reports which side was changed: false for the ledger page, true for the
    // cost accounting page. datenArtGeaendert then copies that side to the other one.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(rbSaldo), static_cast<QAbstractButton*>(rbBudget), static_cast<QAbstractButton*>(cbMenge)})
        connect(b, &QAbstractButton::toggled, this, [this] { datenArtGeaendert(false); });
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(rbSaldoKore), static_cast<QAbstractButton*>(rbBudgetKore), static_cast<QAbstractButton*>(cbKoreMenge)})
        connect(b, &QAbstractButton::toggled, this, [this] { datenArtGeaendert(true); });
    // toggled comes twice on a switch, once from the radio going off and once from the one going
    // on. Reacting to the one going on gives a single run, at a time when the new choice is set.
    for (QRadioButton* r : {rbSachkonto, rbKostenrechnung, rbLautDatenauswahl})
        connect(r, &QRadioButton::toggled, this, [this](bool an) {
            if (an)
                datenquelleGeaendert();
        });
    for (QRadioButton* r : {rbPrf, rbPrfLautDatenauswahl, rbPrfSumme, rbKoart, rbKst, rbKtr})
        connect(r, &QRadioButton::toggled, this, [this, r](bool an) {
            if (an)
                ausZeileGeklickt(r);
        });
    // Together with the next connection this keeps one rule: cbWaelzen is never left on without
    // cbUmlegen. Ticking the first ticks the second, and clearing the second clears the first. The
    // two do not chase each other, since setChecked with an unchanged state emits nothing.
    connect(cbWaelzen, &QCheckBox::toggled, this, [this](bool an) {
        if (an)
            cbUmlegen->setChecked(true);
    });
    connect(cbUmlegen, &QCheckBox::toggled, this, [this](bool an) {
        if (!an)
            cbWaelzen->setChecked(false);
    });
    connect(cbPrfQuer, &QCheckBox::toggled, this, [this] { prfQuerGeklickt(); });
    // A typed format code shows its description; an unknown one is cleared.
    const auto formatZeigen = [this] {
        QString bez;
        if (spaltenFormat(edFormatierung->text(), &bez) == 0)
            edFormatierung->clear();
        lbFormatierung->setText(bez);
    };
    connect(edFormatierung, &QLineEdit::editingFinished, this, formatZeigen);
    // F4 (or Down) lists the column format sets, standing on the typed code.
    auto* format = static_cast<TMkSpeedEdit*>(edFormatierung);
    format->onGetRecClass = [](QObject*, TRecordClass& c) { c = TEAFormatierung::StaticClass(); };
    // Text that is not a number converts to 0, so the list is then positioned with code 0.
    format->onGetKey = [format](QObject*, int8_t& k, TKeyBuffer& b) {
        TEAFormatierung::MakeKeyArt(k, b, eafSpalte, format->text().trimmed().toInt());
    };
    format->onGetBrowseClass = [](QObject*, TFormClass& c) { c = TFormClass::Of<TfmEAFormatierungSpaltenB>(); };
    format->OnExit = TNotifyEvent(format, format, [](QObject*) {});
    // The chosen code is set from the program, which does not emit editingFinished, so
    // formatZeigen is called directly to fill the description.
    format->onSelect = TNotifyEvent(format, format, [this, format, formatZeigen](QObject*) {
        Application().Guard(this, [&] {
            if (format->SelectRecord(srSelectCombo) && format->SelectedRecord()) {
                format->setText(QString::number(static_cast<TEAFormatierung*>(format->SelectedRecord())->fCode));
                formatZeigen();
            }
        });
    });
    for (QCheckBox* b : {cbKstKtrVonBis, cbPrfVonBis})
        connect(b, &QCheckBox::toggled, this, [this, b] { vonBisGeklickt(b); });
    const std::pair<QSlider*, std::pair<QLabel*, TEAGliederungArt>> regler[] = {
        {tbKstLevel, {lbKstLevel, gtSuKst}}, {tbKtrLevel, {lbKtrLevel, gtSuKtr}}, {tbPrfLevel, {lbPrfLevel, gtSuPrf}}};
    for (const auto& [s, l] : regler) {
        QLabel* text = l.first;
        const TEAGliederungArt art = l.second;
        connect(s, &QSlider::valueChanged, this, [text, art](int v) { text->setText(LevelText(artText(art), v)); });
    }
    const std::pair<QLineEdit*, TEAGliederungArt> roots[] = {{edKstRoot, gtSuKst}, {edKtrRoot, gtSuKtr}, {edPrfRoot, gtSuPrf}};
    for (const auto& [e, art] : roots) {
        // The kind is copied into a plain variable because a lambda cannot capture a structured
        // binding before C++20. The same holds for the two loops that follow.
        const TEAGliederungArt a = art;
        connect(e, &QLineEdit::editingFinished, this, [this, a] { Application().Guard(this, [this, a] { rootGeaendert(a); }); });
    }
    const std::pair<QPushButton*, TEAGliederungArt> rootKnoepfe[] = {{nbKstRoot, gtSuKst}, {nbKtrRoot, gtSuKtr}, {nbPrfRoot, gtSuPrf}};
    for (const auto& [b, art] : rootKnoepfe) {
        const TEAGliederungArt a = art;
        ConnectGuarded(b, &QPushButton::clicked, [this, a] { rootWaehlen(a); });
    }
    const std::pair<QPushButton*, TEAGliederungArt> subs[] = {{nbSubKst, gtSuKst}, {nbSubKtr, gtSuKtr}, {nbSubPrf, gtSuPrf}};
    for (const auto& [b, art] : subs) {
        const TEAGliederungArt a = art;
        ConnectGuarded(b, &QPushButton::clicked, [this, a] { subWaehlen(a); });
    }
    // Matches the cleared cbPrfQuer the dialog starts with: the sum box belongs to the profit
    // centres set side by side and is released by prfQuerGeklickt.
    cbPrfMitSumme->setEnabled(false);
    pcSeiten->setCurrentIndex(0);
    resize(640, 480);
}

// Takes the column to edit. The values are copied into fItm, while the pointer is kept for the
// matchcode check and for the column's own format, so the column must live as long as the dialog
// uses it. fItm.Format is emptied on purpose: until the user edits a format here, aktuellesFormat
// reads the one of the original. Clearing fGeladen makes the next show load anew.
void TfmEAGldAuswSpalteD::SetItm(TEAGldAuswDefinition::TSpalte* spalte)
{
    fOrigItm = spalte;
    if (spalte)
        fItm.Assign(*spalte);
    fItm.Format.reset();
    fFormatBearbeitet = false;
    fGeladen = false;
}

// Has to be set before the dialog is first shown, because Laden is what disables the inputs. With
// it set, nbOkClick ends like a cancel and a format opened from here is shown for viewing.
void TfmEAGldAuswSpalteD::SetNurAnsehen(bool an)
{
    fNurAnsehen = an;
}

// Loads once after each SetItm, not on each show, so hiding and showing the dialog again keeps
// what was typed. Settings that Laden reads, such as mgr, IstZeilenDaten and
// IstBeiKennzahlenanzeige, must be in place before the first show.
void TfmEAGldAuswSpalteD::showEvent(QShowEvent* e)
{
    if (!fGeladen)
        Application().Guard(this, [this] { Laden(); });
    TFormBase::showEvent(e);
}

bool TfmEAGldAuswSpalteD::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edBezeichnung && event->type() == QEvent::FocusIn)
        fBezBeiEintritt = edBezeichnung->text();
    return TFormBase::eventFilter(watched, event);
}

// Returns a reference into the working record, so an assignment through it changes the selection
// at once. Any kind other than cost centre and cost object leads to the profit centre field.
int32_t& TfmEAGldAuswSpalteD::gldRef(TEAGliederungArt art)
{
    TEAGldAuswSpalte& r = *fItm.Rec;
    return art == gtSuKst ? r.fExtKstGliederung_ID : art == gtSuKtr ? r.fExtKtrGliederung_ID : r.fExtPrfGliederung_ID;
}

// Derives a free matchcode from a text. If "ABC" is taken, "ABC_1" is tried; if that is taken too,
// the underscore in the second-last place shows that there is already a counter, and IncAlphaStr
// raises it instead of adding another "_1". Each candidate is normalised again before the next
// check. Without mgr, or when the text normalises to nothing, no check is made.
QString TfmEAGldAuswSpalteD::matchcodeAbleiten(const QString& text) const
{
    QString m = NormalisiereMatchcode(text);
    while (mgr && !m.isEmpty() && mgr->MatchcodeVergeben(m, fOrigItm)) {
        if (m.size() >= 2 && m.at(m.size() - 2) == u'_')
            m = IncAlphaStr(m, 1);
        else
            m += QStringLiteral("_1");
        m = NormalisiereMatchcode(m);
    }
    return m;
}

void TfmEAGldAuswSpalteD::matchcodeAusBezeichnung()
{
    if (fLaden != 0)
        return;
    // The matchcode follows the description only while nobody changed it by hand.
    if (matchcodeAbleiten(fBezBeiEintritt) == edMatchcode->text()) {
        // The new text becomes the basis at once, so the next keystroke is compared with this one
        // and not with the text at the time the field was entered. Without this, the matchcode
        // would stop following after the first letter.
        fBezBeiEintritt = edBezeichnung->text();
        edMatchcode->setText(matchcodeAbleiten(fBezBeiEintritt));
    }
}

// Keeps the balance, budget and quantity controls of the two data pages equal, with the page named
// by vonKore leading. Clicking rbBudgetKore switches rbBudget on, whose toggled signal calls this
// method again; fAntirekurs keeps that inner call from copying back, while its second part still
// updates the debit and credit boxes. Afterwards rbBudget and cbMenge hold the valid state for
// both pages.
void TfmEAGldAuswSpalteD::datenArtGeaendert(bool vonKore)
{
    if (fAntirekurs == 0) {
        ++fAntirekurs;
        const auto fertig = qScopeGuard([this] { --fAntirekurs; });
        if (vonKore) {
            (rbBudgetKore->isChecked() ? rbBudget : rbSaldo)->setChecked(true);
            cbMenge->setChecked(cbKoreMenge->isChecked());
        } else {
            (rbBudget->isChecked() ? rbBudgetKore : rbSaldoKore)->setChecked(true);
            cbKoreMenge->setChecked(cbMenge->isChecked());
        }
    }
    // A budget has no debit/credit split.
    const bool budget = rbBudget->isChecked();
    // A budget ticks all four boxes and locks them. Going back to the balance unlocks them but
    // leaves them ticked; the earlier choice is not restored.
    for (QCheckBox* b : {cbEBSoll, cbEBHaben, cbSoll, cbHaben}) {
        if (budget)
            b->setChecked(true);
        b->setEnabled(!budget && !fNurAnsehen);
    }
}

// Shows the data pages that fit the source: the ledger page for a ledger evaluation, the cost page
// for cost accounting, and both when the data selection decides. In the last case the cost centre,
// cost object and cost type radios are hidden, because that choice then comes from the row.
void TfmEAGldAuswSpalteD::datenquelleGeaendert()
{
    const int fibu = pcSeiten->indexOf(tsFibu), kore = pcSeiten->indexOf(tsKore);
    if (rbSachkonto->isChecked()) {
        pcSeiten->setTabVisible(fibu, true);
        pcSeiten->setTabVisible(kore, false);
    } else if (rbKostenrechnung->isChecked()) {
        pcSeiten->setTabVisible(fibu, false);
        pcSeiten->setTabVisible(kore, true);
        pnKoreDaten->setVisible(true);
        // Cost accounting needs one of the three kinds. A column loaded from another source has
        // none ticked, so cost types become the default.
        if (!rbKoart->isChecked() && !rbKst->isChecked() && !rbKtr->isChecked())
            rbKoart->setChecked(true);
        cbWaelzen->setVisible(true);
        cbUmlegen->setVisible(true);
    } else {
        pcSeiten->setTabVisible(fibu, true);
        pcSeiten->setTabVisible(kore, true);
        pnKoreDaten->setVisible(false);
        cbWaelzen->setVisible(false);
        cbUmlegen->setVisible(false);
    }
    sichtbarkeit();
}

// Runs for the radio that has just been switched on and sets choices that go with it, before
// sichtbarkeit redraws the page. While Laden runs, the range, Umlegen and Wälzen presets are
// skipped, so that stored values are not overwritten.
void TfmEAGldAuswSpalteD::ausZeileGeklickt(QRadioButton* rb)
{
    // From the result window a kind without sum line starts with its range.
    if (IstBeiKennzahlenanzeige && fLaden == 0) {
        if ((rb == rbKst && edKstRoot->text().isEmpty()) || (rb == rbKtr && edKtrRoot->text().isEmpty()))
            cbKstKtrVonBis->setChecked(true);
        if (rb == rbPrf && edPrfRoot->text().isEmpty())
            cbPrfVonBis->setChecked(true);
    }
    if (rb == rbKst || rb == rbKtr) {
        // Choosing cost centres or cost objects moves a fixed profit centre to "laut
        // Datenauswahl". The user can choose the profit centre again afterwards; sichtbarkeit then
        // limits it to its sum.
        if (!IstZeilenDaten && rbPrf->isChecked())
            rbPrfLautDatenauswahl->setChecked(true);
        // isHidden asks for the box's own state, so the test also works while another page is in
        // front. The preset is Umlegen for both kinds and Wälzen for cost objects alone.
        if (fLaden == 0 && !cbUmlegen->isHidden()) {
            cbUmlegen->setChecked(true);
            cbWaelzen->setChecked(rb == rbKtr);
        }
    }
    sichtbarkeit();
}

// Works out from the radios and boxes which fields are shown, and is called after each change of
// either. A range replaces the sum structure of its kind, so the two are never offered together.
// It changes no selection except the profit centre level in the last step.
void TfmEAGldAuswSpalteD::sichtbarkeit()
{
    const bool kst = rbKst->isChecked(), ktr = rbKtr->isChecked(), prf = rbPrf->isChecked();
    const auto zeigen = [](bool an, std::initializer_list<QWidget*> ws) {
        for (QWidget* w : ws)
            w->setVisible(an);
    };
    const bool kstKtrBereich = cbKstKtrVonBis->isChecked(), prfBereich = cbPrfVonBis->isChecked();
    zeigen(kst && !kstKtrBereich, {edKstRoot, nbKstRoot, lbKstRoot, edSubKst, nbSubKst, tbKstLevel, lbKstLevel});
    zeigen(ktr && !kstKtrBereich, {edKtrRoot, nbKtrRoot, lbKtrRoot, edSubKtr, nbSubKtr, tbKtrLevel, lbKtrLevel});
    zeigen(prf && !prfBereich, {edPrfRoot, nbPrfRoot, lbPrfRoot, edSubPrf, nbSubPrf, tbPrfLevel, lbPrfLevel});
    zeigen(prf && IstZeilenDaten, {cbPrfQuer, cbPrfMitSumme});
    // The ranges are asked only from the result window.
    zeigen(IstBeiKennzahlenanzeige && (kst || ktr), {cbKstKtrVonBis});
    zeigen(IstBeiKennzahlenanzeige && prf, {cbPrfVonBis});
    zeigen(IstBeiKennzahlenanzeige && fKoartFilterErlaubt, {pnKoartVonBis});
    // The range boxes get ticked in result-window mode alone, so these panels need no further test
    // for it.
    zeigen(kstKtrBereich && kst, {pnKstVonBis});
    zeigen(kstKtrBereich && ktr, {pnKtrVonBis});
    zeigen(prfBereich && prf, {pnPrfVonBis});
    // One profit centre beside single cost centres or cost objects: only its sum.
    if (!IstZeilenDaten && prf && (kst || ktr) && !pnKoreDaten->isHidden()) {
        tbPrfLevel->setValue(0);
        tbPrfLevel->setEnabled(false);
    } else {
        tbPrfLevel->setEnabled(!fNurAnsehen);
    }
}

// Picks the fields of the kind and shows the ID in the working record in them. It has to be called
// after each change made through gldRef, since the fields do not follow the record by themselves.
void TfmEAGldAuswSpalteD::anzeigeGld(TEAGliederungArt art)
{
    QLineEdit* root = art == gtSuKst ? edKstRoot : art == gtSuKtr ? edKtrRoot : edPrfRoot;
    QLabel* bez = art == gtSuKst ? lbKstRoot : art == gtSuKtr ? lbKtrRoot : lbPrfRoot;
    QLineEdit* sub = art == gtSuKst ? edSubKst : art == gtSuKtr ? edSubKtr : edSubPrf;
    QPushButton* nb = art == gtSuKst ? nbSubKst : art == gtSuKtr ? nbSubKtr : nbSubPrf;
    EAGldSummenGliederungZeigen(gldRef(art), root, bez, sub, nb, !fNurAnsehen);
}

// Runs when a root code field is left. An unknown or empty code resolves to 0, which removes the
// structure and so empties the fields; the code of the present root keeps its sub-line.
void TfmEAGldAuswSpalteD::rootGeaendert(TEAGliederungArt art)
{
    if (fLaden != 0)
        return;
    QLineEdit* e = art == gtSuKst ? edKstRoot : art == gtSuKtr ? edKtrRoot : edPrfRoot;
    rootSetzen(art, EAGldSummenRootZuCode(art, e->text()));
}

// A 0 from the chooser leaves the selection as it is, unlike an unknown typed code, which removes
// it.
void TfmEAGldAuswSpalteD::rootWaehlen(TEAGliederungArt art)
{
    if (const int32_t root = EAGldSummenRootWaehlen(this, art, gldRef(art)))
        rootSetzen(art, root);
}

void TfmEAGldAuswSpalteD::rootSetzen(TEAGliederungArt art, int32_t root)
{
    EAGldSummenRootSetzen(gldRef(art), root);
    anzeigeGld(art);
}

// Lets the user choose a sum line below the root that the column already has and writes its ID
// into spalte. It returns false, with spalte unchanged, when there is no readable structure or the
// dialog is cancelled. With true the ID may still be the same as before, so callers just refresh
// their display.
bool TfmEAGldAuswSpalteD::SubSelectGld(QWidget* sender, TEAGliederungArt art, TEAGldAuswSpalte& spalte)
{
    int32_t& ref = art == gtSuKst ? spalte.fExtKstGliederung_ID : art == gtSuKtr ? spalte.fExtKtrGliederung_ID : spalte.fExtPrfGliederung_ID;
    TBaseEAGliederung g;
    if (!gldLesen(g, ref))
        return false;
    // The stored ID may be a sub-line chosen earlier. The list is built from its root, so that all
    // lines of the structure can be chosen and not just those below the old one.
    const int32_t root = g.fIstRoot ? int32_t(g.fID) : int32_t(g.fRoot_ID);
    QDialog d(sender ? sender->window() : nullptr);
    d.setObjectName(QStringLiteral("fmEAGldSubAuswahl"));
    d.setWindowTitle(artText(art));
    auto* vl = new QVBoxLayout(&d);
    auto* tree = EAGldBenannt(new QTreeWidget(&d), "vtGliederung");
    tree->setHeaderHidden(true);
    vl->addWidget(tree);
    auto* bb = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    vl->addWidget(bb);
    QObject::connect(bb, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(bb, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // The sum lines of the structure, data lines left out, in the structure's order.
    std::map<QString, std::tuple<int32_t, int32_t, QString>> linien;
    TBaseEAGliederung l;
    // The map sorts by the structure's sort text with the ID added, padded to ten digits. The ID
    // keeps lines with equal sort text apart, as emplace would otherwise drop the second one;
    // padding makes 42 ("0000000042") sort before 100 ("0000000100").
    l.GetPB()->SetStatusFilter({4, 9});
    for (l.GetPB()->First(); l.GetPB()->status() == 0; l.GetPB()->Next())
        if (int32_t(l.fRoot_ID) == root && !l.fIstRoot && !l.fIstDaten && !l.fGeloescht)
            linien.emplace(l.LLinearSort() + QString::number(l.fID).rightJustified(10, u'0'),
                           std::make_tuple(int32_t(l.fID), int32_t(l.fVorgaenger_ID), l.LBezeichnung().trimmed()));
    std::map<int32_t, QTreeWidgetItem*> knoten;
    for (const auto& [sort, e] : linien) {
        const auto& [id, vorg, bez] = e;
        // A line hangs below its predecessor if that item has already been created. Lines directly
        // under the root find none, since the root is left out of the list, and become top-level
        // items.
        auto it = knoten.find(vorg);
        auto* item = it != knoten.end() ? new QTreeWidgetItem(it->second, {bez}) : new QTreeWidgetItem(tree, {bez});
        item->setData(0, Qt::UserRole, id);
        knoten[id] = item;
        if (id == int32_t(ref))
            tree->setCurrentItem(item);
    }
    tree->expandAll();
    // Opens the list directly below the field it belongs to, like a drop-down.
    if (sender)
        d.move(sender->mapToGlobal(QPoint(0, sender->height())));
    if (d.exec() != QDialog::Accepted)
        return false;
    // The selected state is tested as well as the current item, because an item view can make its
    // first line current on getting the focus without selecting it. Confirming without a choice
    // must not pick that line.
    QTreeWidgetItem* gewaehlt = tree->currentItem();
    // Without a chosen line the column goes back to the root.
    ref = gewaehlt && gewaehlt->isSelected() ? gewaehlt->data(0, Qt::UserRole).toInt() : root;
    return true;
}

void TfmEAGldAuswSpalteD::subWaehlen(TEAGliederungArt art)
{
    QLineEdit* sender = art == gtSuKst ? edSubKst : art == gtSuKtr ? edSubKtr : edSubPrf;
    if (SubSelectGld(sender, art, *fItm.Rec))
        anzeigeGld(art);
}

// Setting profit centres side by side needs more than one of them, so any level other than 1
// (subtotals) and -1 (single entries) is set to 1; a level of 0 or 3 becomes 1. With a range,
// "einzeln" is ticked for the same reason. Switching it off also clears the sum box, which has no
// meaning without it.
void TfmEAGldAuswSpalteD::prfQuerGeklickt()
{
    if (!cbPrfQuer->isChecked()) {
        cbPrfMitSumme->setChecked(false);
        cbPrfMitSumme->setEnabled(false);
        return;
    }
    cbPrfMitSumme->setEnabled(!fNurAnsehen);
    if (fLaden == 0 && tbPrfLevel->value() != 1 && tbPrfLevel->value() != -1)
        tbPrfLevel->setValue(1);
    if (fLaden == 0 && cbPrfVonBis->isChecked())
        cbPrfEinzeln->setChecked(true);
}

// Opening a range proposes single entries, which speichern stores as level -1; without the tick
// the range is stored with level 0. While loading, the stored level decides instead, so the preset
// is skipped.
void TfmEAGldAuswSpalteD::vonBisGeklickt(QCheckBox* box)
{
    if (fLaden == 0 && box->isChecked()) {
        if (box == cbPrfVonBis)
            cbPrfEinzeln->setChecked(true);
        else
            (rbKtr->isChecked() ? cbKtrEinzeln : cbKstEinzeln)->setChecked(true);
    }
    sichtbarkeit();
}

// Looks up the code of a range field in the table of its kind and shows the description beside it.
// Fields not named in the first three tests count as cost types, so a new range field needs its
// own branch here and its own pair in the list below. Setting the text does not emit
// editingFinished, so the lookup does not start itself again.
void TfmEAGldAuswSpalteD::codeSuchen(QLineEdit* e)
{
    std::pair<QString, QString> gefunden;
    if (e == edKstVon || e == edKstBis)
        gefunden = stammCode<TBaseKostenstelle>(e->text());
    else if (e == edKtrVon || e == edKtrBis)
        gefunden = stammCode<TBaseKostentraeger>(e->text());
    else if (e == edPrfVon || e == edPrfBis)
        gefunden = stammCode<TBaseProfitcenter>(e->text());
    else
        gefunden = stammCode<TBaseKostenart>(e->text());
    const std::pair<QLineEdit*, QLabel*> paare[] = {{edKstVon, lbKstVon}, {edKstBis, lbKstBis}, {edKtrVon, lbKtrVon}, {edKtrBis, lbKtrBis},
                                                    {edPrfVon, lbPrfVon}, {edPrfBis, lbPrfBis}, {edKoartVon, lbKoartVon}, {edKoartBis, lbKoartBis}};
    for (const auto& [edit, label] : paare)
        if (edit == e) {
            // Nothing found clears both.
            edit->setText(gefunden.first);
            label->setText(gefunden.second);
        }
}

void TfmEAGldAuswSpalteD::formelBearbeiten(QLineEdit* edit, bool spaltenFormel)
{
    // A heading reads the library alone; a column formula also the cell values and the columns before it.
    QString text = edit->text();
    // mid(3) drops the three fixed names at the head of FormelVariablen and leaves the matchcodes
    // of the columns, from which SpaltenNamen builds its list.
    const EAGldAuswFormel::TNamen namen = spaltenFormel ? EAGldAuswFormel::SpaltenNamen(FormelVariablen().mid(3)) : EAGldAuswFormel::TNamen();
    if (EAGldAuswFormel::Bearbeiten(text, namen, fNurAnsehen))
        edit->setText(text);
}

const std::unique_ptr<TEAFormatierungEx>& TfmEAGldAuswSpalteD::aktuellesFormat() const
{
    // The function returns a reference, so the case without an original needs an object that
    // outlives the call. An edited format counts even if it is empty, which is why
    // fFormatBearbeitet is asked and not the pointer.
    static const std::unique_ptr<TEAFormatierungEx> keins;
    return fFormatBearbeitet ? fItm.Format : fOrigItm ? fOrigItm->Format : keins;
}

// Bold type on the button tells that the column has a format of its own. It has to be called again
// after each change of the format.
void TfmEAGldAuswSpalteD::formatKnopfZeigen()
{
    QFont fett = nbCustomEAFormat->font();
    fett.setBold(TEAGldAuswDefinition::HatFormat(aktuellesFormat()));
    nbCustomEAFormat->setFont(fett);
}

void TfmEAGldAuswSpalteD::eigeneFormatierungBearbeiten()
{
    // The copy reaches the evaluation only through this dialog's OK and the definition's save.
    std::unique_ptr<TEAFormatierungEx> kopie = TEAGldAuswDefinition::FormatKopie(aktuellesFormat());
    // A column without its own format starts with a new, empty one of the column group, so the
    // format dialog has a record to work on.
    if (!kopie) {
        kopie = std::make_unique<TEAFormatierungEx>();
        kopie->New(eafSpalte);
    }
    TEAFormatMgr m(efgiCustomSpalte, QStringLiteral("CustomSpalten Format"));
    m.SetEAFormatierungEx(kopie.get());
    m.ReadFromRecordEx();
    // The form is declared after m and kopie and is therefore destroyed before them, while the
    // manager it was given still exists.
    std::unique_ptr<TfmEAFormatierungD> f(TFormBase::CreateForm<TfmEAFormatierungD>());
    f->SetMgr(&m);
    f->OhneCode = true;
    // Conditions may name the columns before this one.
    f->GUIMgr->Zusatzvariablen = FormelVariablen().mid(3).join(u',');
    f->SetTopLeftCenteredToMainForm();
    // Cancelling, or closing in view mode, returns before anything is written back; the copy is
    // dropped and fItm keeps its former format state.
    if (f->ShowData(fNurAnsehen ? dmView : dmChange) != mrOk || fNurAnsehen)
        return;
    // The manager's values have to be written into the copy before it moves to fItm, because m is
    // gone when this method ends.
    m.WriteToRecordEx();
    fItm.Format = std::move(kopie);
    fFormatBearbeitet = true;
    formatKnopfZeigen();
}

// Hands the edited values to a column, to be called after OK, when speichern has filled fItm. The
// format is passed on just when it was edited here. It is moved, not copied, so fItm.Format is
// empty afterwards, and clearing fFormatBearbeitet keeps a second call from overwriting the
// target's format with nothing. The flag in the record is set after the move because it is read
// from the target's format.
void TfmEAGldAuswSpalteD::Uebernehmen(TEAGldAuswDefinition::TSpalte& ziel)
{
    ziel.Assign(fItm);
    if (!fFormatBearbeitet)
        return;
    ziel.Format = std::move(fItm.Format);
    ziel.Rec->SHasCustomEAFormatierung(TEAGldAuswDefinition::HatFormat(ziel.Format));
    fFormatBearbeitet = false;
}

// Lists the names a formula may use: three fixed ones, then the matchcodes of the live columns up
// to and including PrePos. With PrePos 1 and four live columns, columns 0 and 1 are listed; with
// -1 none is. The fixed names must stay first and stay three, since callers cut them off with
// mid(3).
QStringList TfmEAGldAuswSpalteD::FormelVariablen() const
{
    QStringList v {QStringLiteral("Wert"), QStringLiteral("Wert2"), QStringLiteral("ErgebnisSumme")};
    if (mgr)
        for (int i = 0; i <= PrePos && i < mgr->CountAlive(); ++i)
            if (const QString m = mgr->GetItemAlive(i)->Rec->LMatchcode(); !m.isEmpty())
                v << m;
    return v;
}

// Limits the row-data choices to what the definition leaves open. Without a manager nothing is
// known about the columns, so both parts count as fixed and the choices are locked.
void TfmEAGldAuswSpalteD::zeilenDatenEinschraenken()
{
    bool koreFix = true, profitFix = true;
    if (mgr) {
        const auto fix = mgr->FillHasFixKoreSachkontoProfitcenter(true);
        koreFix = fix.KoreFix;
        profitFix = fix.ProfitFix;
    }
    rbPrf->setEnabled(!profitFix);
    for (QWidget* w : std::initializer_list<QWidget*> {rbKoart, rbKst, rbKtr, rbKostenrechnung})
        w->setEnabled(!koreFix);
    // The structure of the first live row may itself be limited to cost accounting data; a ledger
    // evaluation is then ruled out even if the columns would allow it.
    bool nurKore = false;
    if (mgr)
        if (TEAGldAuswDefinition::TZeile* z = mgr->GetZeileAlive(0)) {
            TBaseEAGliederung g;
            if (gldLesen(g, z->Rec->fEAGliederung_ID))
                nurKore = TEAGliederungDatenEinschraenkung(qklayout::LEnum(g.fDatenEinschraenkung_ID, EIDTEAGliederungDatenEinschraenkung)) == gdKore;
        }
    // setChecked also works on a disabled radio, so the forced choice is set although the user can
    // no longer change it. If the cost part is fixed, cost types are forced too, because cost
    // centres and cost objects are locked.
    if (koreFix || nurKore) {
        rbKostenrechnung->setChecked(true);
        if (koreFix)
            rbKoart->setChecked(true);
        rbSachkonto->setEnabled(false);
    }
}

// Fills the widgets from fItm. Many of these assignments fire the same handlers as a click; the
// raised fLaden makes those handlers skip their presets, so stored values stay as they are.
// Visibility is settled at the end, once all radios have their state.
void TfmEAGldAuswSpalteD::Laden()
{
    ++fLaden;
    // The guard also runs when loading fails. Otherwise fLaden would stay raised and the dialog
    // would ignore later clicks, and each further show would load again.
    const auto fertig = qScopeGuard([this] {
        --fLaden;
        fGeladen = true;
    });
    TEAGldAuswSpalte& r = *fItm.Rec;
    // Period.
    fItm.AlsSpalteEx(fZeit);
    // The period page works on fZeit and not on the record. speichern fetches the input with
    // FormToSpalte and then copies fZeit back into fItm.
    frDatum->SetSpalte(&fZeit);
    // Texts.
    edMatchcode->setText(r.LMatchcode());
    edBezeichnung->setText(r.LBezeichnung());
    // First basis for the matchcode check, for the case that the description is edited before a
    // focus event has noted its text.
    fBezBeiEintritt = r.LBezeichnung();
    edFormel->setText(r.LFormel());
    const QString u[4] = {r.LUeberschrift1(), r.LUeberschrift2(), r.LUeberschrift3(), r.LUeberschrift4()};
    for (int i = 0; i < 4; ++i)
        edUeberschrift[i]->setText(u[i]);
    // Data kind.
    const QString art = r.LDatenArt().left(1).toUpper();
    {
        // Both pages are set directly here, so the mirroring between them is switched off for this
        // block.
        ++fAntirekurs;
        const auto zurueck = qScopeGuard([this] { --fAntirekurs; });
        // B is budget, M is quantity and T is both; any other letter, or none, loads as balance. T
        // therefore ticks the budget radio and the quantity box, and speichern turns that pair
        // back into T.
        const bool budget = art == u"B" || art == u"T";
        const bool menge = art == u"M" || art == u"T";
        (budget ? rbBudget : rbSaldo)->setChecked(true);
        (budget ? rbBudgetKore : rbSaldoKore)->setChecked(true);
        cbMenge->setChecked(menge);
        cbKoreMenge->setChecked(menge);
    }
    cbEBSoll->setChecked(r.fEB_Soll);
    cbEBHaben->setChecked(r.fEB_Haben);
    cbSoll->setChecked(r.fSoll);
    cbHaben->setChecked(r.fHaben);
    // Comes after the four boxes have been filled, so a budget column ends with all of them ticked
    // and locked, whatever the record holds.
    datenArtGeaendert(false);
    cbUmsatzBeiBestand->setChecked(r.fUmsatzBeiBestand);
    const TEAGldSpalteUmNachbuchungen um = r.LUmNachbuchungen_Nr();
    (um == eauOhneUmNach ? rbOhneUmNach : um == eauNurUmNach ? rbNurUmNach : rbMitUmNach)->setChecked(true);
    // Cost accounting.
    cbKoreHaendisch->setChecked(r.fKore_Haendisch);
    cbKoreBuchhaltung->setChecked(r.fKore_Buchhaltung);
    cbKoreFix->setChecked(r.fKore_Fix);
    cbKoreVariabel->setChecked(r.fKore_Variabel);
    // The link between the two boxes works here as well: a record with Wälzen but without Umlegen
    // is shown with both ticked.
    cbUmlegen->setChecked(r.fKore_Umlegen);
    cbWaelzen->setChecked(r.fKore_Waelzen);
    tbKstLevel->setValue(r.fExtKstDatenLevel);
    tbKtrLevel->setValue(r.fExtKtrDatenLevel);
    tbPrfLevel->setValue(r.fExtPrfDatenLevel);
    // valueChanged is not emitted when a level equals the slider's present value. A stored 0 on a
    // new slider would leave the label empty, so the texts are set directly.
    for (auto [s, l, a] : {std::make_tuple(tbKstLevel, lbKstLevel, gtSuKst), std::make_tuple(tbKtrLevel, lbKtrLevel, gtSuKtr),
                           std::make_tuple(tbPrfLevel, lbPrfLevel, gtSuPrf)})
        l->setText(LevelText(artText(a), s->value()));
    const TEAGldSpalteMitKstKtr quelle = r.LExtKoreAusZeile_Nr();
    // A ledger column, or one that follows the data selection, leaves these three radios alone. If
    // the user then switches to cost accounting, datenquelleGeaendert ticks cost types.
    if (quelle == eskKst)
        rbKst->setChecked(true);
    else if (quelle == eskKtr)
        rbKtr->setChecked(true);
    else if (quelle == eskKoart)
        rbKoart->setChecked(true);
    // In row-data mode fExtPrfAusZeile does not count: speichern sets it there in every case, and
    // its radio is hidden. The choice is then read from the structure or range: either one means a
    // chosen profit centre, neither means the sum of all.
    if (r.fExtPrfAusZeile && !IstZeilenDaten)
        rbPrfLautDatenauswahl->setChecked(true);
    else if (r.fExtPrfGliederung_ID != 0 || !fItm.Auswahl[eacPrfVon].isEmpty())
        rbPrf->setChecked(true);
    else
        rbPrfSumme->setChecked(true);
    cbPrfQuer->setChecked(rbPrf->isChecked() && r.fExtPrfQuer);
    cbPrfMitSumme->setChecked(rbPrf->isChecked() && r.fExtPrfQuer && r.fExtPrfMitSumme);
    // Set directly because prfQuerGeklickt runs on a change alone, and a box that was already in
    // the stored state sends no signal.
    cbPrfMitSumme->setEnabled(cbPrfQuer->isChecked());
    (quelle == eskSachkonto ? rbSachkonto : quelle == eskAusZeile ? rbLautDatenauswahl : rbKostenrechnung)->setChecked(true);
    for (TEAGliederungArt a : {gtSuKst, gtSuKtr, gtSuPrf})
        anzeigeGld(a);
    // The ranges; an open end shows empty.
    fKoartFilterErlaubt = mgr && mgr->KoartFilterErlaubt();
    // Counterpart of bereich in speichern: the lowest and highest code stand for an open end and
    // are shown as an empty field. The lookup then adds the description.
    const auto zeigeCode = [this](QLineEdit* e, const QString& code) {
        e->setText(code == MinString() || code == MaxString() ? QString() : code);
        codeSuchen(e);
    };
    const auto& a = fItm.Auswahl;
    if (IstBeiKennzahlenanzeige) {
        // A non-empty lower code marks a stored range. Setting the box also opens the panel
        // through vonBisGeklickt, which leaves "einzeln" alone while loading, so the stored level
        // decides it in the next line.
        if (rbKst->isChecked() && !a[eacKstVon].isEmpty()) {
            cbKstKtrVonBis->setChecked(true);
            cbKstEinzeln->setChecked(r.fExtKstDatenLevel == -1);
            zeigeCode(edKstVon, a[eacKstVon]);
            zeigeCode(edKstBis, a[eacKstBis]);
        }
        if (rbKtr->isChecked() && !a[eacKtrVon].isEmpty()) {
            cbKstKtrVonBis->setChecked(true);
            cbKtrEinzeln->setChecked(r.fExtKtrDatenLevel == -1);
            zeigeCode(edKtrVon, a[eacKtrVon]);
            zeigeCode(edKtrBis, a[eacKtrBis]);
        }
        if (rbPrf->isChecked() && !a[eacPrfVon].isEmpty()) {
            cbPrfVonBis->setChecked(true);
            cbPrfEinzeln->setChecked(r.fExtPrfDatenLevel == -1);
            zeigeCode(edPrfVon, a[eacPrfVon]);
            zeigeCode(edPrfBis, a[eacPrfBis]);
        }
        // The cost type range has no box to switch it on and no replacement for open ends: its
        // codes are stored as typed, and empty means no limit was entered.
        edKoartVon->setText(a[eacKoartVon]);
        edKoartBis->setText(a[eacKoartBis]);
        codeSuchen(edKoartVon);
        codeSuchen(edKoartBis);
    }
    // Display.
    cbFuerBildschirm->setChecked(r.fFuerBildschirm);
    cbFuerDruck->setChecked(r.fFuerDruck);
    cbFuerExport->setChecked(r.fFuerExport);
    cbFuerDiagramm->setChecked(r.fFuerDiagramm);
    cbFilterSpalte->setChecked(r.fFilterSpalte);
    cbHauptSpalte->setChecked(r.fHauptSpalte);
    cbBezeichnungsspalte->setChecked(r.LSpezialspalte_Nr() == essBezeichnung);
    cbDatumDrucken->setChecked(r.fDatumDrucken);
    // A width of 0 is shown as an empty field; in return speichern stores 0 for text that cannot
    // be read as a number.
    const Currency breite = r.fSpaltenbreiteDruck;
    edSpaltenbreiteDruck->setText(breite == Currency() ? QString() : FormatCurr(QStringLiteral("0.00"), breite));
    {
        TEAFormatierung f;
        f.GetPB()->SetStatusFilter({4, 9});
        f.SetKeyID(r.fEAFormatierung_ID);
        f.GetPB()->Curr();
        // The record holds the format's ID while the field shows its code. An ID of 0 or one that
        // cannot be read gives an empty field.
        const bool da = r.fEAFormatierung_ID != 0 && f.GetPB()->status() == 0;
        edFormatierung->setText(da ? QString::number(f.fCode) : QString());
        lbFormatierung->setText(da ? f.LBezeichnung().trimmed() : QString());
    }
    formatKnopfZeigen();
    // The primary currency only where it differs from the euro and from the second currency.
    const TWaehrungDaten* primaer = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    const TWaehrungDaten* sekundaer = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
    // True when there is a primary currency that is not marked as the euro and is not also the
    // secondary one. The box is offered in row-data mode alone, since the other modes do not show
    // it.
    const bool eigeneWaehrung = primaer && !primaer->EU_Waehrung && !(sekundaer && sekundaer->ID == primaer->ID);
    cbWaehrungPrimaer->setVisible(eigeneWaehrung && IstZeilenDaten);
    cbWaehrungPrimaer->setChecked(eigeneWaehrung && r.LWaehrung_Primaer());
    if (primaer)
        cbWaehrungPrimaer->setText(QStringLiteral("Währung ") + primaer->Bezeichnung + QStringLiteral(" verwenden"));
    // Row data selection: only the data pages and the choices that some column takes from the row.
    if (IstZeilenDaten) {
        // Tab pages are hidden through their index in pcSeiten; hiding the page widget itself
        // would leave its tab in place.
        for (QWidget* w : {tsZeitraum, tsUeberschriften, tsAnzeige})
            pcSeiten->setTabVisible(pcSeiten->indexOf(w), false);
        for (QWidget* w : std::initializer_list<QWidget*> {pnMatchcode, rbLautDatenauswahl, rbPrfLautDatenauswahl, pnKoreArten, pnFibuDaten})
            w->hide();
        // A row's data selection cannot refer to itself, so this source falls back to the ledger.
        // It has to happen before zeilenDatenEinschraenken, which may then force cost accounting
        // instead.
        if (rbLautDatenauswahl->isChecked())
            rbSachkonto->setChecked(true);
        zeilenDatenEinschraenken();
        pcSeiten->setCurrentWidget(rbSachkonto->isChecked() ? tsFibu : tsKore);
    }
    // Needed even if no radio changed its state above, since then no handler has set up the pages.
    datenquelleGeaendert();
    if (fNurAnsehen) {
        // Comes last so that nothing above can enable an input again. Labels and the page tabs
        // stay usable, so a viewer can still go through the pages, and Cancel remains as the way
        // out.
        for (QWidget* w : findChildren<QWidget*>())
            if (w != nbAbbrechen && w != pcSeiten && !qobject_cast<QTabBar*>(w) && (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QSlider*>(w)))
                w->setEnabled(false);
        nbAbbrechen->setEnabled(true);
    }
}

// Checks the input before anything is stored and throws at the first problem, with the focus on
// the field concerned. It reads the structure IDs from fItm.Rec and not from the edits, so root
// codes still being typed must have been taken over before; nbOkClick sees to that.
void TfmEAGldAuswSpalteD::Validate()
{
    const auto fehler = [](QWidget* w, const QString& text) {
        w->setFocus();
        throw EValidationViolation(text);
    };
    // Row-data mode has neither matchcode nor description, their panel is hidden, so there is
    // nothing to ask for.
    if (!IstZeilenDaten) {
        if (edMatchcode->text().trimmed().isEmpty())
            fehler(edMatchcode, QStringLiteral("Matchcode darf nicht leer sein!"));
        if (edBezeichnung->text().trimmed().isEmpty())
            fehler(edBezeichnung, QStringLiteral("Bezeichnung darf nicht leer sein!"));
    }
    const bool kore = rbKostenrechnung->isChecked();
    const bool kstKtrBereich = cbKstKtrVonBis->isChecked(), prfBereich = cbPrfVonBis->isChecked();
    // A sum structure is required just where it is used: for cost accounting with this kind chosen
    // and no range in its place.
    if (kore && rbKst->isChecked() && !kstKtrBereich && fItm.Rec->fExtKstGliederung_ID == 0)
        fehler(edKstRoot, QStringLiteral("Bitte eine Summenkostenstelle auswählen!"));
    if (kore && rbKtr->isChecked() && !kstKtrBereich && fItm.Rec->fExtKtrGliederung_ID == 0)
        fehler(edKtrRoot, QStringLiteral("Bitte einen Summenkostenträger auswählen!"));
    // The profit centre is also required when the source is "laut Datenauswahl", because the cost
    // page with its profit centre choice is visible there too.
    if (rbPrf->isChecked() && !prfBereich && !rbSachkonto->isChecked() && fItm.Rec->fExtPrfGliederung_ID == 0)
        fehler(edPrfRoot, QStringLiteral("Bitte ein Summenprofitcenter auswählen!"));
    // The matchcode is compared in its normalised form, the one speichern will store. fOrigItm is
    // passed along so that the check knows which column is being edited.
    if (!IstZeilenDaten && mgr && mgr->MatchcodeVergeben(NormalisiereMatchcode(edMatchcode->text()), fOrigItm))
        fehler(edMatchcode, QStringLiteral("Es gibt bereits eine Spalte mit diesem Matchcode!"));
}

// Writes the widgets into fItm, the working copy, and relies on Validate having passed. Steps that
// correct others come in a fixed order: dropped selections first, slider levels next, then the
// levels of the ranges.
void TfmEAGldAuswSpalteD::speichern()
{
    frDatum->FormToSpalte();
    fItm.ZeitAus(fZeit);
    TEAGldAuswSpalte& r = *fItm.Rec;
    const bool sachkonto = rbSachkonto->isChecked(), kore = rbKostenrechnung->isChecked();
    // Selections the radios no longer ask for go.
    if (!(rbPrf->isChecked() && !sachkonto)) {
        r.fExtPrfGliederung_ID = 0;
        cbPrfQuer->setChecked(false);
    }
    if (!(rbKst->isChecked() && kore))
        r.fExtKstGliederung_ID = 0;
    if (!(rbKtr->isChecked() && kore))
        r.fExtKtrGliederung_ID = 0;
    // In row-data mode the flag is set in every case; Laden therefore ignores it there and reads
    // the choice from the structure or range.
    r.fExtPrfAusZeile = rbPrfLautDatenauswahl->isChecked() || IstZeilenDaten;
    // With cost accounting the kind decides, and no ticked kind counts as cost types. Otherwise
    // the column either follows the row or is a plain ledger column.
    r.SExtKoreAusZeile_Nr(kore ? (rbKst->isChecked() ? eskKst : rbKtr->isChecked() ? eskKtr : eskKoart)
                               : rbLautDatenauswahl->isChecked() ? eskAusZeile : eskSachkonto);
    r.fExtPrfQuer = cbPrfQuer->isChecked();
    r.fExtPrfMitSumme = cbPrfQuer->isChecked() && cbPrfMitSumme->isChecked();
    r.fKore_Haendisch = cbKoreHaendisch->isChecked();
    r.fKore_Buchhaltung = cbKoreBuchhaltung->isChecked();
    r.fKore_Fix = cbKoreFix->isChecked();
    r.fKore_Variabel = cbKoreVariabel->isChecked();
    r.fKore_Umlegen = cbUmlegen->isChecked();
    r.fKore_Waelzen = cbWaelzen->isChecked();
    // These are the levels of the sliders. For a range in use, bereich below replaces the level of
    // its kind, so it must run after these lines.
    r.fExtKstDatenLevel = tbKstLevel->value();
    r.fExtKtrDatenLevel = tbKtrLevel->value();
    r.fExtPrfDatenLevel = tbPrfLevel->value();
    // The from/to codes: an empty lower end is the lowest, an empty upper end the highest code.
    fItm.Auswahl = {};
    // The upper code is stored at v + 1, so in TEAGldAuswahlCode each "bis" has to follow directly
    // after its "von". An empty "von" with "K20" as "bis" is stored as MinString() and "K20". The
    // level becomes -1 for single entries and 0 for one sum, whatever the slider says.
    const auto bereich = [this](QLineEdit* von, QLineEdit* bis, TEAGldAuswahlCode v, QCheckBox* einzeln, int32_t& level) {
        fItm.Auswahl[v] = von->text().trimmed().isEmpty() ? MinString() : von->text().trimmed();
        fItm.Auswahl[v + 1] = bis->text().trimmed().isEmpty() ? MaxString() : bis->text().trimmed();
        level = einzeln->isChecked() ? -1 : 0;
    };
    // Outside the result window the ranges cannot be entered, and the codes stay as emptied above.
    if (IstBeiKennzahlenanzeige) {
        if (cbKstKtrVonBis->isChecked() && rbKst->isChecked())
            bereich(edKstVon, edKstBis, eacKstVon, cbKstEinzeln, r.fExtKstDatenLevel);
        if (cbKstKtrVonBis->isChecked() && rbKtr->isChecked())
            bereich(edKtrVon, edKtrBis, eacKtrVon, cbKtrEinzeln, r.fExtKtrDatenLevel);
        fItm.Auswahl[eacKoartVon] = edKoartVon->text().trimmed();
        fItm.Auswahl[eacKoartBis] = edKoartBis->text().trimmed();
        if (cbPrfVonBis->isChecked() && rbPrf->isChecked())
            bereich(edPrfVon, edPrfBis, eacPrfVon, cbPrfEinzeln, r.fExtPrfDatenLevel);
    }
    r.fEB_Soll = cbEBSoll->isChecked();
    r.fEB_Haben = cbEBHaben->isChecked();
    r.fSoll = cbSoll->isChecked();
    r.fHaben = cbHaben->isChecked();
    r.fUmsatzBeiBestand = cbUmsatzBeiBestand->isChecked();
    r.fFuerBildschirm = cbFuerBildschirm->isChecked();
    r.fFuerDruck = cbFuerDruck->isChecked();
    r.fFuerExport = cbFuerExport->isChecked();
    r.fFuerDiagramm = cbFuerDiagramm->isChecked();
    r.fFilterSpalte = cbFilterSpalte->isChecked();
    r.fHauptSpalte = cbHauptSpalte->isChecked();
    // A formula, calculated or info column keeps its kind unless the box says otherwise.
    const TEAGliederungSpezialSpalte alt = r.LSpezialspalte_Nr();
    // Clearing the box turns a description column into a value column; a column of another special
    // kind is left as it is, because the dialog has no control for it.
    if (cbBezeichnungsspalte->isChecked())
        r.SSpezialspalte_Nr(essBezeichnung);
    else if (alt == essBezeichnung || alt == essWerte)
        r.SSpezialspalte_Nr(essWerte);
    r.fDatumDrucken = cbDatumDrucken->isChecked();
    Currency breite;
    r.fSpaltenbreiteDruck = TryBetragToFloat(edSpaltenbreiteDruck->text(), breite) ? breite : Currency();
    // The typed code is turned back into the ID of a column format; an empty field gives 0, which
    // means none.
    r.fEAFormatierung_ID = spaltenFormat(edFormatierung->text());
    r.SMatchcode(NormalisiereMatchcode(edMatchcode->text()));
    r.SBezeichnung(edBezeichnung->text());
    r.SFormel(edFormel->text());
    r.SUeberschrift1(edUeberschrift[0]->text());
    r.SUeberschrift2(edUeberschrift[1]->text());
    r.SUeberschrift3(edUeberschrift[2]->text());
    r.SUeberschrift4(edUeberschrift[3]->text());
    const bool budget = rbBudget->isChecked(), menge = cbMenge->isChecked();
    // Reverse of the reading in Laden: quantity and budget together give T, quantity alone M,
    // budget alone B, neither S.
    r.SDatenArt(menge && budget ? QStringLiteral("T") : menge ? QStringLiteral("M") : budget ? QStringLiteral("B") : QStringLiteral("S"));
    r.SWaehrung_Primaer(cbWaehrungPrimaer->isVisible() && cbWaehrungPrimaer->isChecked());
    r.SUmNachbuchungen_Nr(rbOhneUmNach->isChecked() ? eauOhneUmNach : rbNurUmNach->isChecked() ? eauNurUmNach : eauMitUmNach);
}

// Shared end of the OK button and F12. If Validate throws, neither speichern nor the result is
// reached, so the dialog stays open with the input kept.
void TfmEAGldAuswSpalteD::nbOkClick()
{
    // Pending exits run before the checks.
    if (nbOk->isEnabled())
        nbOk->setFocus();
    QApplication::processEvents();
    // The button is disabled in view mode, but F12 still arrives here; it closes the dialog like a
    // cancel and stores nothing.
    if (fNurAnsehen) {
        SetModalResult(mrCancel);
        return;
    }
    Validate();
    speichern();
    SetModalResult(mrOk);
}
