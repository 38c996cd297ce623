/*
 * Maintains the calculated booking rules, called formulas here, which belong to a month and have
 * variables of their own. The list window opens the formula dialog for a new, copied or existing
 * formula, and that dialog opens the variable dialog. A variable needs the ID of a stored formula,
 * so the variable dialog calls back through OnParentSave, and a new formula is written no later
 * than with its first variable. In the formula dialog, FormelID is 0 until the formula is stored,
 * VorbildID names the model of a copy not yet written, and FOrigMonat and FOrigJahr hold the month
 * last dealt with. Changes are written inside Kore::InTransaktion, with Kore::Geschrieben after
 * each record, and months locked for document dates refuse changes to their formulas.
 */
#include "app/costtools/FKoreFormel.h"
#include "app/costtools/KoreBeleg.h"
#include "app/costtools/KoreDetailLeiste.h"
#include "app/costtools/KoreBetrag.h"
#include "app/costtools/KoreFelder.h"
#include "app/costtools/KoreFormelMgr.h"
#include "app/costtools/KoreStrukturFeld.h"
#include "app/costtools/UmlageLauf.h"

#include "app/kore/KoreBuchung.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/shell/FMainShared.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FKostenart.h"
#include "app/masterdata/FKostenstelle.h"
#include "app/structureeditors/FEAGliederungEditD.h"
#include "app/structures/EAGliederungEx.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlKoreFormel.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/dialogs/FormelEditor.h"
#include "base/forms/FensterAktion.h"
#include "base/forms/UiServices.h"
#include "base/values/Formula.h"
#include "base/values/Validators.h"
#include "base/values/Values.h"
#include "datamodel/records/LiesID.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtGui/QShortcut>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

using CostTools::feld;
using CostTools::knopf;
using CostTools::zeilenID;
using CostTools::idPerCode;

// The month goes into EncodeDate unchecked, so callers make sure beforehand that it lies between 1
// and 12.
TDateTime monatsEnde(int jahr, int monat) { return Umlage::MonatsLetzter(TDateTime::EncodeDate(jahr, monat, 1)); }

// The range is tested before a date is formed. An empty or half-typed month or year, which toInt
// turns into 0, therefore counts as not locked instead of reaching EncodeDate.
bool gesperrt(int jahr, int monat) { return monat >= 1 && monat <= 12 && jahr > 0 && Umlage::MonatGesperrt(TDateTime::EncodeDate(jahr, monat, 1)); }

// The sort number of a formula written into a month: it keeps its own when it stays, else it
// goes after the last formula there.
int32_t sortierungIm(int jahr, int monat, int32_t formelID)
{
    // Starting at 0 gives the first formula of an empty month the number 1. In a month with the
    // numbers 1, 2 and 5 a new formula gets 6; gaps are not filled.
    int32_t letzte = 0;
    for (int32_t id : Umlage::FormelnDesMonats(QDate(jahr, monat, 1))) {
        TBaseKoreFormel f;
        if (Kore::LiesID(f, id)) {
            // A new formula is looked up with ID 0, so that this match does not apply to it and it
            // goes to the end.
            if (id == formelID)
                return f.fSortierung;
            letzte = std::max(letzte, int32_t(f.fSortierung));
        }
    }
    return letzte + 1;
}

// Starts at the formula's first variable by name and reads on until the status is not 0 or a
// record of another formula appears. The IDs are collected before anything else happens, so
// callers can change or remove the records without disturbing the read. The result is in name
// order, which VariableAendern relies on.
std::vector<int32_t> variablenIDs(int32_t formelID)
{
    std::vector<int32_t> r;
    TBaseKoreFormelVariable v;
    v.GetPB()->SetStatusFilter({4, 9});
    v.SetKeyVariablenname(formelID, QString());
    for (v.GetPB()->Get(9); v.GetPB()->status() == 0 && v.fKore_Formel_ID == formelID; v.GetPB()->Next())
        r.push_back(v.fID);
    return r;
}

// The record ID is stored in every cell of the row, so it can be read from whichever column is at
// hand; the list window reads it from column 0. The table takes ownership of the items.
void zeileSetzen(QTableWidget* t, int32_t id, const QStringList& texte)
{
    const int r = t->rowCount();
    t->insertRow(r);
    for (int c = 0; c < texte.size(); ++c) {
        auto* item = new QTableWidgetItem(texte[c]);
        item->setData(Qt::UserRole, int(id));
        t->setItem(r, c, item);
    }
}

} // namespace

// ================================================================ variable

TfmKoreFormelVariable::TfmKoreFormelVariable(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmKoreFormelVariable"));
    SetCaption(QStringLiteral("Kalk. Buchungsregel Variable"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    edVariablenname = feld(this, f, "edVariablenname", QStringLiteral("Variablenname:"), 30);
    edVonDatum = CostTools::MonatsFeld(this, f, "edVonDatum", QStringLiteral("Von Datum:"));
    edBiSDatum = CostTools::MonatsFeld(this, f, "edBiSDatum", QStringLiteral("Bis Datum:"));
    edKoart = CostTools::codeFeld<TBaseKostenart>(this, f, "edKoart", QStringLiteral("Kostenart:"), 32, &TFormClass::Of<TfmKostenartB>);
    stKoart = new CostTools::TStrukturFeld(this, f, "edGliederungKoart", "edSubGliederungKoart", QStringLiteral("Koart-Gliederung:"), gtKoart);
    // A variable sums the cost types of a sum line; single assignment lines are not offered.
    stKoart->DatenzeilenZeigen = false;
    cbBasisgliederung = stKoart->BasisKastenAnlegen(f, "cbBasisgliederung");
    // Either a single cost type or a structure line.
    CostTools::BeiAenderung(this, edKoart, [this] { stKoart->Leeren(); });
    connect(stKoart, &CostTools::TStrukturFeld::GliederungGeaendert, edKoart, [this] { edKoart->clear(); });
    auto* h = new QHBoxLayout;
    v->addLayout(h);
    h->addStretch();
    nbOk = knopf(this, h, "nbOk", QStringLiteral("OK"));
    nbCancel = knopf(this, h, "nbCancel", QStringLiteral("Abbrechen"));
    // Cleans the name as soon as the field is left, so the user sees the name that will be stored.
    // nbOkClick cleans it once more in case the field was not left first.
    connect(edVariablenname, &QLineEdit::editingFinished, this,
            [this] { edVariablenname->setText(NameBereinigen(edVariablenname->text())); });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    connect(nbCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    auto* speichern = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(speichern, &QShortcut::activated, this, [this] { nbOk->click(); });
}

// Leaving a field while the window goes must not run its handler on a half-destroyed form.
TfmKoreFormelVariable::~TfmKoreFormelVariable() { disconnect(edVariablenname, nullptr, this, nullptr); }

// Forbidden characters first become blanks and then all blanks go, inner ones included: "Lohn
// (alt)" ends as "Lohnalt". The result can be empty or begin with a digit; nbOkClick turns such
// names away.
QString TfmKoreFormelVariable::NameBereinigen(const QString& name)
{
    static const QString verboten = QStringLiteral("\"§%&/()[]{}\\?ß'~+*:;<>|");
    QString r = name;
    for (QChar& c : r)
        if (verboten.contains(c))
            c = u' ';
    r.remove(u' ');
    return r;
}

// An ID of 0, or one whose record is no longer found, leads to the input of a new variable. Its
// period is proposed from the stored formula if there is one; the month and year passed in count
// only while the formula has not been written yet.
void TfmKoreFormelVariable::Laden(int32_t formelID, int32_t id, int monat, int jahr)
{
    FormelID = formelID;
    VariableID = id;
    TBaseKoreFormelVariable v;
    stKoart->Setzen(0, 0);
    if (id != 0 && Kore::LiesID(v, id)) {
        edVariablenname->setText(v.LVariablenname().trimmed());
        edVonDatum->SetAsDateTime(v.LVonDatum());
        edBiSDatum->SetAsDateTime(v.LBisDatum());
        edKoart->setText(CodeZuID<TBaseKostenart>(v.fKostenart_ID));
        stKoart->Setzen(v.fExtEAGld_Koart_ID, v.fExtSubEAGld_Koart_ID);
    } else {
        TBaseKoreFormel f;
        if (formelID != 0 && Kore::LiesID(f, formelID)) {
            monat = f.fMonat;
            jahr = f.fJahr;
        }
        // Without a usable month both dates are left alone, and nbOkClick insists that they are
        // filled in.
        if (monat >= 1 && monat <= 12 && jahr > 0) {
            edVonDatum->SetAsDateTime(TDateTime::EncodeDate(jahr, monat, 1));
            edBiSDatum->SetAsDateTime(monatsEnde(jahr, monat));
        }
    }
    edVariablenname->setFocus();
}

void TfmKoreFormelVariable::nbOkClick()
{
    // Moves the focus away from the field being edited, so that its handlers have run before the
    // values are read; F12 alone would leave the focus where it is.
    nbOk->setFocus();
    const QString name = NameBereinigen(edVariablenname->text());
    edVariablenname->setText(name);
    const TDateTime von = edVonDatum->GetAsDateTime(), bis = edBiSDatum->GetAsDateTime();
    if (double(von) == 0)
        throw EValidationViolation(QStringLiteral("Von-Datum darf nicht Leer sein!"));
    if (double(bis) == 0)
        throw EValidationViolation(QStringLiteral("Bis-Datum darf nicht Leer sein!"));
    // Only whole days are compared, the time of day is cut off. The same day in both fields is
    // accepted.
    if (std::floor(double(von)) > std::floor(double(bis)))
        throw EValidationViolation(QStringLiteral("Bis-Datum muss nach dem Von-Datum liegen!"));
    // An empty name gives a null character, which lies in neither range, so it is refused by the
    // same test. Only the plain letters A to Z and a to z count: a name beginning with "Ä" is
    // refused as well.
    const QChar erstes = name.isEmpty() ? QChar() : name.at(0);
    if (!((erstes >= u'A' && erstes <= u'Z') || (erstes >= u'a' && erstes <= u'z')))
        throw EValidationViolation(QStringLiteral("Variablenname muss mit einem Buchstaben beginnen!"));
    const int32_t koart = idPerCode<TBaseKostenart>(edKoart->text(), QStringLiteral("Kostenart"));
    // The cost type takes precedence: the structure is read only when no cost type was entered, so
    // a variable is never stored with both.
    const int32_t gld = koart == 0 ? stKoart->RootID() : 0;
    if (koart == 0 && gld == 0)
        throw EValidationViolation(QStringLiteral("Es muss entweder eine Kostenart oder eine Kostenartengliederung ausgewählt werden!"));
    if (gld != 0 && stKoart->SubID() == 0)
        throw EValidationViolation(QStringLiteral("Es muss eine Untersumme der Kostenartengliederung ausgewählt werden!"));
    // Comes after all checks of this dialog, so a rejected variable does not cause the formula to
    // be written. It also stands before the transaction below, because saving the formula runs one
    // of its own. If that save throws, the variable is not written and the dialog stays open.
    if (OnParentSave)
        FormelID = OnParentSave();
    Kore::InTransaktion([&] {
        TKoreFormelVariable v;
        // A variable that was removed in the meantime is treated as new and inserted again instead
        // of failing on the update.
        const bool neu = VariableID == 0 || !Kore::LiesID(v, VariableID);
        if (neu)
            v.Init();
        v.fKore_Formel_ID = FormelID;
        v.SVariablenname(name);
        v.fKostenart_ID = koart;
        v.fExtEAGld_Koart_ID = gld;
        v.fExtSubEAGld_Koart_ID = gld != 0 ? stKoart->SubID() : 0;
        // The period is widened to whole months: input from 15 March to 10 April is stored as 1
        // March to 30 April. That fits the list of variables, which shows month and year only.
        v.SVonDatum(Umlage::MonatsErster(von));
        v.SBisDatum(Umlage::MonatsLetzter(bis));
        if (neu)
            v.GetPB()->Insert();
        else
            v.GetPB()->Update();
        // Tested before Geschrieben, so that a name already in use is reported to the user by that
        // name.
        if (v.GetPB()->status() == 5)
            throw EValidationViolation(QStringLiteral("Variable \"%1\" existiert bereits!").arg(name));
        Kore::Geschrieben(v, QStringLiteral("Kore-Formel-Variable"));
        VariableID = v.fID;
    });
    SetModalResult(mrOk);
}

// ================================================================ formula

TfmKoreFormelD::TfmKoreFormelD(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmKoreFormelD"));
    SetCaption(QStringLiteral("Kore kalk. Buchungsregeln"));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    v->addLayout(f);
    edBezeichnung = feld(this, f, "edBezeichnung", QStringLiteral("Bezeichnung:"), 40);
    edMonat = feld(this, f, "edMonat", QStringLiteral("Monat:"), 2);
    edJahr = feld(this, f, "edJahr", QStringLiteral("Jahr:"), 4);
    edKoartTyp = feld(this, f, "edKoartTyp", QStringLiteral("Koart Typ:"), 1);
    edKoartTyp->setToolTip(QStringLiteral("F Fix, V Variabel, B Beides"));
    edZielKostenart = CostTools::codeFeld<TBaseKostenart>(this, f, "edZielKostenart", QStringLiteral("Ziel-Kostenart:"), 32, &TFormClass::Of<TfmKostenartB>);
    edProfitcenter = CostTools::codeFeld<TBaseProfitcenter>(this, f, "edProfitcenter", QStringLiteral("Profitcenter:"), 32, &TFormClass::Of<TfmProfitcenterB>);
    stProfit = new CostTools::TStrukturFeld(this, f, "edGliederungProfit", "edSubGliederungProfit", QStringLiteral("SuPc- Gliederung:"), gtSuPrf,
                                          &TFormClass::Of<TfmEASummenProfitcenterB>);
    edKostenstelle = CostTools::codeFeld<TBaseKostenstelle>(this, f, "edKostenstelle", QStringLiteral("Kostenstelle:"), 32, &TFormClass::Of<TfmKostenstelleB>);
    stKst = new CostTools::TStrukturFeld(this, f, "edGliederungKst", "edSubGliederungKst", QStringLiteral("SuKst-Gliederung:"), gtSuKst,
                                          &TFormClass::Of<TfmEASummenKostenstellenB>);
    cbMitDirektWaelzen = new QCheckBox(QStringLiteral("Direkte Wälzungen berücksichtigen"), this);
    cbMitDirektWaelzen->setObjectName(QStringLiteral("cbMitDirektWaelzen"));
    f->addRow(QString(), cbMitDirektWaelzen);
    edKostentraeger = CostTools::codeFeld<TBaseKostentraeger>(this, f, "edKostentraeger", QStringLiteral("Kostenträger:"), 32, &TFormClass::Of<TfmKostentraegerB>);
    stKtr = new CostTools::TStrukturFeld(this, f, "edGliederungKtr", "edSubGliederungKtr", QStringLiteral("SuKtr-Gliederung:"), gtSuKtr,
                                          &TFormClass::Of<TfmEASummenKostentraegerB>);
    edUmbuchungsKst = CostTools::codeFeld<TBaseKostenstelle>(this, f, "edUmbuchungsKst", QStringLiteral("Umbuchen von Kst:"), 32, &TFormClass::Of<TfmKostenstelleB>);
    auto* formelZeile = new QHBoxLayout;
    edFormel = new TMkEdit(this);
    edFormel->setObjectName(QStringLiteral("edFormel"));
    // The field only displays the formula. Changes come through FormelBearbeiten, which keeps
    // Formel and the shown text the same.
    edFormel->setReadOnly(true);
    btFormel = new QToolButton(this);
    btFormel->setObjectName(QStringLiteral("btFormel"));
    btFormel->setText(QStringLiteral("..."));
    formelZeile->addWidget(edFormel, 1);
    formelZeile->addWidget(btFormel);
    f->addRow(QStringLiteral("Formel:"), formelZeile);
    lvVariablen = new QTableWidget(0, 4, this);
    lvVariablen->setObjectName(QStringLiteral("lvVariablen"));
    lvVariablen->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Koart"), QStringLiteral("Von"), QStringLiteral("Bis")});
    lvVariablen->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvVariablen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvVariablen->horizontalHeader()->setStretchLastSection(true);
    f->addRow(QStringLiteral("Variablen:"), lvVariablen);
    auto* varKnoepfe = new QHBoxLayout;
    nbNeu = knopf(this, varKnoepfe, "nbNeu", QStringLiteral("&Neu"));
    nbAendern = knopf(this, varKnoepfe, "nbAendern", QStringLiteral("&Ändern"));
    nbLoeschen = knopf(this, varKnoepfe, "nbLoeschen", QStringLiteral("&Löschen"));
    varKnoepfe->addStretch();
    f->addRow(QString(), varKnoepfe);
    edBuchungstext = new QPlainTextEdit(this);
    edBuchungstext->setObjectName(QStringLiteral("edBuchungstext"));
    edBuchungstext->setTabChangesFocus(true);
    edBuchungstext->setMaximumHeight(60);
    f->addRow(QStringLiteral("Buchungstext:"), edBuchungstext);
    // The filter is handed over as a function and not as a text, so the setting is read when the
    // field asks for it. Without the settings record it is empty.
    Beleg = std::make_unique<CostTools::TBelegFeld>(this, f, [] {
        return MandantDivEinstellung2 ? MandantDivEinstellung2->LbaFilterKoreFormelBeleg().trimmed() : QString();
    });
    auto* unten = new QHBoxLayout;
    v->addLayout(unten);
    lbBelegdatumssperre = new QLabel(QStringLiteral("Belegdatumssperre"), this);
    lbBelegdatumssperre->setObjectName(QStringLiteral("lbBelegdatumssperre"));
    lbBelegdatumssperre->setStyleSheet(QStringLiteral("color: red;"));
    lbBelegdatumssperre->hide();
    unten->addWidget(lbBelegdatumssperre);
    unten->addStretch();
    nbOk = knopf(this, unten, "nbOk", QStringLiteral("OK"));
    nbCancel = knopf(this, unten, "nbCancel", QStringLiteral("Abbrechen"));
    // The strip gets this dialog's own loading and saving as callbacks, so stepping to another
    // record follows the same rules for locked months and the same checks as opening and OK.
    Leiste = new CostTools::TDetailLeiste(
        this, unten, nbOk, TKoreFormel::StaticClass(),
        [this](int32_t id) {
            // Each formula stepped to is only looked at when its own month is locked.
            TBaseKoreFormel f;
            Laden(id, Kore::LiesID(f, id) && gesperrt(f.fJahr, f.fMonat));
        },
        [this] { Speichern(); });
    miDebug = new QAction(QStringLiteral("DEBUG"), this);
    miDebug->setObjectName(QStringLiteral("miDebug"));
    setContextMenuPolicy(Qt::ActionsContextMenu);
    addAction(miDebug);

    // Both fields share one handler, since only month and year together tell whether the month is
    // locked and whether the variables have to move.
    for (TMkEdit* e : {edMonat, edJahr})
        connect(e, &QLineEdit::editingFinished, this, [this] { Application().Guard(this, [&] { monatVerlassen(); }); });
    // setText does not emit textEdited, so putting the letter into upper case does not call this
    // handler again.
    connect(edKoartTyp, &QLineEdit::textEdited, edKoartTyp, [this](const QString& t) {
        if (t != t.toUpper())
            edKoartTyp->setText(t.toUpper());
    });
    connect(cbMitDirektWaelzen, &QCheckBox::toggled, this, [this] { kostentraegerFreigeben(); });
    // A single record or a structure line, never both.
    for (const auto& paar : {std::pair {edProfitcenter, stProfit}, std::pair {edKostenstelle, stKst}, std::pair {edKostentraeger, stKtr}}) {
        QLineEdit* einzel = paar.first;
        CostTools::TStrukturFeld* struktur = paar.second;
        CostTools::BeiAenderung(this, einzel, [struktur] { struktur->Leeren(); });
        connect(struktur, &CostTools::TStrukturFeld::GliederungGeaendert, einzel, [einzel] { einzel->clear(); });
    }
    ConnectGuarded(btFormel, &QToolButton::clicked, [this] { FormelBearbeiten(); });
    ConnectGuarded(nbNeu, &QPushButton::clicked, [this] { VariableNeu(); });
    ConnectGuarded(nbAendern, &QPushButton::clicked, [this] { VariableAendern(); });
    ConnectGuarded(nbLoeschen, &QPushButton::clicked, [this] { VariableLoeschen(); });
    connect(lvVariablen, &QTableWidget::cellDoubleClicked, this, [this] { Application().Guard(this, [&] { VariableAendern(); }); });
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    connect(nbCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(miDebug, &QAction::triggered, this, [this] { Application().Guard(this, [&] { DebugClick(); }); });
    auto* speichern = new QShortcut(QKeySequence(Qt::Key_F12), this);
    connect(speichern, &QShortcut::activated, this, [this] { nbOk->click(); });
    resize(560, 640);
}

TfmKoreFormelD::~TfmKoreFormelD()
{
    // A field that loses the focus while the window is being destroyed would still run
    // monatVerlassen, which uses other controls and may ask a question and write variables.
    for (TMkEdit* e : {edMonat, edJahr})
        disconnect(e, nullptr, this, nullptr);
}

void TfmKoreFormelD::LadenAlsVorbild(int32_t vorbild)
{
    // Must come first: Laden fills the fields from the model but also sets FormelID to the model
    // and VorbildID to 0. The next two lines turn the loaded record into a new formula that
    // remembers where its variables come from.
    Laden(vorbild);
    FormelID = 0;
    VorbildID = vorbild;
    // A copy goes behind the formulas of its month, wherever its model stands.
    FOrigMonat = FOrigJahr = 0;
    // The list was filled by Laden under the model's own ID and is read again now that both IDs
    // have changed.
    VariablenZeigen();
}

void TfmKoreFormelD::Laden(int32_t id, bool nurAnsehen, int aktMonat, int aktJahr)
{
    FormelID = id;
    VorbildID = 0;
    NurAnsehen = nurAnsehen;
    TKoreFormel f;
    // If the record cannot be found, the dialog falls back to a new formula and FormelID becomes
    // 0, so a later save inserts instead of updating.
    if (id != 0 && Kore::LiesID(f, id)) {
        edBezeichnung->setText(f.LBezeichnung().trimmed());
        edMonat->setText(QString::number(f.fMonat));
        edJahr->setText(QString::number(f.fJahr));
        edKoartTyp->setText(CostTools::koartTypText(f.LKoartTyp_Nr()));
        edZielKostenart->setText(CodeZuID<TBaseKostenart>(f.fZielKostenart_ID));
        edProfitcenter->setText(CodeZuID<TBaseProfitcenter>(f.fProfitcenter_ID));
        edKostenstelle->setText(CodeZuID<TBaseKostenstelle>(f.fKostenstelle_ID));
        cbMitDirektWaelzen->setChecked(f.fMitDirektWaelzen);
        edKostentraeger->setText(CodeZuID<TBaseKostentraeger>(f.fKostentraeger_ID));
        edUmbuchungsKst->setText(CodeZuID<TBaseKostenstelle>(f.fUmbKostenstelle_ID));
        // The structures are set after the single codes, because a change in a code field empties
        // the structure that belongs to it.
        stProfit->Setzen(f.fExtEAGld_Prof_ID, f.fExtSubEAGld_Prof_ID);
        stKst->Setzen(f.fExtEAGld_Kst_ID, f.fExtSubEAGld_Kst_ID);
        stKtr->Setzen(f.fExtEAGld_Ktr_ID, f.fExtSubEAGld_Ktr_ID);
        Formel = f.GetFormel();
        edBuchungstext->setPlainText(f.LKore_Buchungstext());
        Beleg->Setzen(f.LExterneUID());
        Leiste->Zeigen(&f, id);
    } else {
        FormelID = 0;
        Leiste->Zeigen(nullptr, 0);
        // After the last formula of the open fiscal year, else in its first month.
        QDate vorschlag = QDate::currentDate();
        if (AktBuchungsJahr) {
            const QDate von = AktBuchungsJahr->LVon_Datum().ToDate(), bis = AktBuchungsJahr->LBis_Datum().ToDate();
            vorschlag = QDate(von.year(), von.month(), 1);
            TBaseKoreFormel l;
            l.GetPB()->SetStatusFilter({4, 9});
            // The largest possible values behind year and month place the key after every formula
            // of the year's last month, so the read ends at the last formula up to that month.
            l.SetKeyMonat(int16_t(bis.year()), int16_t(bis.month()), INT32_MAX, INT32_MAX);
            l.GetPB()->Get(11);
            // Year and month are compared as one running month number. For a year starting in July
            // 2024 the limit is 2024 * 12 + 7 = 24295; a last formula from June 2024 gives 24294
            // and is too old, so the first month of the year stays as the proposal.
            if (l.GetPB()->status() == 0 && l.fJahr * 12 + l.fMonat >= von.year() * 12 + von.month())
                vorschlag = QDate(l.fJahr, l.fMonat, 1);
        }
        // The month of the formula saved last from the same list comes first.
        if (aktJahr != 0 && aktMonat >= 1 && aktMonat <= 12)
            vorschlag = QDate(aktJahr, aktMonat, 1);
        edMonat->setText(QString::number(vorschlag.month()));
        edJahr->setText(QString::number(vorschlag.year()));
        edKoartTyp->setText(QStringLiteral("B"));
        cbMitDirektWaelzen->setChecked(false);
        Formel.clear();
        Beleg->Setzen(QString());
    }
    Leiste->SetAnsehen(NurAnsehen);
    edFormel->setText(Formel);
    // Taken from the fields just filled, so that monatVerlassen sees no change as long as the user
    // leaves them alone.
    FOrigMonat = edMonat->text().toInt();
    FOrigJahr = edJahr->text().toInt();
    VariablenZeigen();
    sperreZeigen();
    // Switching off nbOk also stops F12, which merely clicks the button. The cost-object fields
    // are missing from this list because they depend on the check box too; kostentraegerFreigeben
    // sets them afterwards.
    for (QWidget* w : std::initializer_list<QWidget*> {edBezeichnung, edMonat, edJahr, edKoartTyp, edZielKostenart, edProfitcenter,
                                                       stProfit->edGliederung, stProfit->edSubGliederung, edKostenstelle,
                                                       stKst->edGliederung, stKst->edSubGliederung, cbMitDirektWaelzen, edUmbuchungsKst,
                                                       btFormel, nbNeu, nbAendern, nbLoeschen, edBuchungstext, Beleg->edtExtBelegnummer, nbOk})
        w->setEnabled(!NurAnsehen);
    kostentraegerFreigeben();
    edBezeichnung->setFocus();
}

// The cost object and its structure count only with direct charge-offs.
void TfmKoreFormelD::kostentraegerFreigeben()
{
    // Disabled fields keep their text. Speichern therefore tests the check box itself and stores 0
    // for cost object and structure when it is off.
    for (QWidget* w : std::initializer_list<QWidget*> {edKostentraeger, stKtr->edGliederung, stKtr->edSubGliederung})
        w->setEnabled(!NurAnsehen && cbMitDirektWaelzen->isChecked());
}

// Judges the month on screen, not the stored one, so the notice already appears while another
// month is being entered.
void TfmKoreFormelD::sperreZeigen() { lbBelegdatumssperre->setVisible(gesperrt(edJahr->text().toInt(), edMonat->text().toInt())); }

void TfmKoreFormelD::monatVerlassen()
{
    // Brings the input into range: "0" or letters become 1, "15" becomes 12 and "07" is rewritten
    // as "7". An empty field stays empty and counts as 0, which ends the handler further down.
    int monat = edMonat->text().toInt();
    if (!edMonat->text().trimmed().isEmpty() && monat <= 0)
        monat = 1;
    if (monat > 12)
        monat = 12;
    if (monat != 0 && QString::number(monat) != edMonat->text().trimmed())
        edMonat->setText(QString::number(monat));
    const int jahr = edJahr->text().toInt();
    sperreZeigen();
    // Nothing follows while month or year is missing, or when they equal the month last dealt
    // with. This is what makes repeated calls harmless, for example one from leaving the field and
    // the next from Speichern.
    if (monat == 0 || jahr == 0 || (monat == FOrigMonat && jahr == FOrigJahr))
        return;
    // A model copy's variables are its model's, dated in the model's month, until it is written.
    int altMonat = FOrigMonat, altJahr = FOrigJahr;
    if (VorbildID != 0 && FormelID == 0) {
        TBaseKoreFormel m;
        if (Kore::LiesID(m, VorbildID)) {
            altMonat = m.fMonat;
            altJahr = m.fJahr;
        }
    }
    // The question stands last in the condition, so it is put only when there are variables and
    // the month really differs from the one they are dated for.
    if (variablenFormel() != 0 && !variablenIDs(variablenFormel()).empty() && altMonat != 0 && altJahr != 0
        && (monat != altMonat || jahr != altJahr)
        && UiServices().MessageDlg(QStringLiteral("Datumsänderungen auf Variablen übernehmen?"), mtConfirmation, mbYesNo, 0) == mrYes) {
        if (FormelID == 0) {
            // Written in the new month first; its copied variables then move along.
            FOrigMonat = monat;
            FOrigJahr = jahr;
            // Speichern calls monatVerlassen again. As FOrigMonat and FOrigJahr already hold the
            // new month, that inner call returns early and the question does not come up twice.
            vorbildSpeichern();
        }
        // The distance in months, across year ends too: from November 2024 to February 2025 it is
        // 24302 - 24299 = 3. A move to an earlier month gives a negative number, which addMonths
        // accepts.
        const int verschiebung = (jahr * 12 + monat) - (altJahr * 12 + altMonat);
        // The shifted variables are written at once, not together with the formula on OK. One
        // transaction covers them all, so they move together.
        Kore::InTransaktion([&] {
            for (int32_t id : variablenIDs(FormelID)) {
                TKoreFormelVariable v;
                if (!Kore::LiesID(v, id))
                    continue;
                // addMonths keeps the day where it can: 30 April plus one month is 30 May.
                // Rounding to the first and last day again restores whole months, here up to 31
                // May.
                v.SVonDatum(Umlage::MonatsErster(TDateTime::FromDate(v.LVonDatum().ToDate().addMonths(verschiebung))));
                v.SBisDatum(Umlage::MonatsLetzter(TDateTime::FromDate(v.LBisDatum().ToDate().addMonths(verschiebung))));
                v.GetPB()->Update();
                Kore::Geschrieben(v, QStringLiteral("Kore-Formel-Variable"));
            }
        });
        VariablenZeigen();
    }
    // Also reached when the user declines, so the same change of month is not asked about a second
    // time.
    FOrigMonat = monat;
    FOrigJahr = jahr;
}

void TfmKoreFormelD::VariablenZeigen()
{
    // The selection is remembered by record ID, since the rows are built anew. If that record is
    // no longer in the list, the first row is selected instead. This also happens after a model
    // copy is written, because its variables have new IDs.
    const int32_t vorher = zeilenID(lvVariablen);
    lvVariablen->setRowCount(0);
    for (int32_t id : variablenIDs(variablenFormel())) {
        TBaseKoreFormelVariable v;
        if (!Kore::LiesID(v, id))
            continue;
        zeileSetzen(lvVariablen, id,
                    {v.LVariablenname().trimmed(), CodeZuID<TBaseKostenart>(v.fKostenart_ID), v.LVonDatum().ToDate().toString(QStringLiteral("MM.yyyy")),
                     v.LBisDatum().ToDate().toString(QStringLiteral("MM.yyyy"))});
        if (id == vorher)
            lvVariablen->selectRow(lvVariablen->rowCount() - 1);
    }
    if (lvVariablen->currentRow() < 0 && lvVariablen->rowCount() > 0)
        lvVariablen->selectRow(0);
}

void TfmKoreFormelD::FormelBearbeiten()
{
    // The copy is stored before its formula is edited, so from here on the list shows the copy's
    // own variables.
    if (VorbildID != 0 && FormelID == 0)
        vorbildSpeichern();
    TFormula f;
    // The editor only needs the names of the variables that may be used, so each one is given the
    // value 0.
    for (int r = 0; r < lvVariablen->rowCount(); ++r)
        f.AddSimpleVariable(lvVariablen->item(r, 0)->text(), TValueExtended::CreateAsCopy(0));
    // The editor works on a copy of the text, so a cancelled edit leaves Formel as it was.
    QString text = Formel;
    if (EditFormulaText(&f, text, DefaultSelOptions)) {
        Formel = text;
        edFormel->setText(Formel);
    }
}

// Checks the fields and writes the formula with its selection. With pruefen false the target cost
// type and the formula text may still be unfinished, which the saves in between need. With
// schreiben false nothing of the formula is written and the call ends after month and codes have
// been looked at. The result is the formula's ID, 0 if it has not been stored yet.
int32_t TfmKoreFormelD::Speichern(bool pruefen, bool schreiben)
{
    if (NurAnsehen)
        throw EValidationViolation(QStringLiteral("Datensatz kann aufgrund der Belegdatumssperre nicht gespeichert werden!"));
    // Called explicitly because the save can start while the focus is still in the month or year
    // field. It may correct the month, so the fields are read only afterwards.
    monatVerlassen();
    const int monat = edMonat->text().toInt(), jahr = edJahr->text().toInt();
    // The order of the tests matters: the year is looked up by the month's last day, and that date
    // can be formed only from a valid month.
    if (monat < 1 || monat > 12 || jahr < 1900 || !TBuchungsjahr::CreateByDate(monatsEnde(jahr, monat)))
        throw EValidationViolation(QStringLiteral("Datum muss in einem Buchungsjahr liegen!"));
    if (gesperrt(jahr, monat))
        throw EValidationViolation(QStringLiteral("Datensatz kann aufgrund der Belegdatumssperre nicht gespeichert werden!"));
    // The codes are turned into IDs before the exit for schreiben false, so that the mere check
    // covers them too.
    const int32_t ziel = idPerCode<TBaseKostenart>(edZielKostenart->text(), QStringLiteral("Kostenart"));
    const int32_t profit = idPerCode<TBaseProfitcenter>(edProfitcenter->text(), QStringLiteral("Profitcenter"));
    const int32_t kst = idPerCode<TBaseKostenstelle>(edKostenstelle->text(), QStringLiteral("Kostenstelle"));
    const int32_t ktr = cbMitDirektWaelzen->isChecked() ? idPerCode<TBaseKostentraeger>(edKostentraeger->text(), QStringLiteral("Kostenträger")) : 0;
    const int32_t umb = idPerCode<TBaseKostenstelle>(edUmbuchungsKst->text(), QStringLiteral("Kostenstelle"));
    const int32_t gldProfit = stProfit->RootID(), gldKst = stKst->RootID();
    const int32_t gldKtr = cbMitDirektWaelzen->isChecked() ? stKtr->RootID() : 0;
    if (!schreiben)
        return FormelID;
    Beleg->Pruefen();
    if (pruefen) {
        if (ziel == 0)
            throw EValidationViolation(QStringLiteral("Ziel-Kostenart darf nicht Leer sein!"));
        // A leading "=" is taken off for the check only; the formula is stored as entered. "=A+B"
        // is checked as "A+B", and a lone "=" counts as empty.
        QString formel = Formel.trimmed();
        if (formel.startsWith(u'='))
            formel.remove(0, 1);
        if (formel.trimmed().isEmpty()) {
            // An empty formula is no obstacle: after the warning the save goes on.
            UiServices().MessageBox(QStringLiteral("Warnung: Formel ist Leer!"), QStringLiteral("Warnung"), MB_OK | MB_ICONWARNING);
        } else {
            QStringList namen;
            for (int r = 0; r < lvVariablen->rowCount(); ++r)
                namen << lvVariablen->item(r, 0)->text();
            try {
                // Only the names in the table are known to the check, so the list must show the
                // current variables at this point.
                Umlage::FormelPruefen(formel, namen);
            } catch (const EValidationViolation&) {
                // Violations pass through unchanged. The handler below turns other exceptions into
                // a violation with the same message, so callers see one kind of error for a wrong
                // formula.
                throw;
            } catch (const Exception& e) {
                throw EValidationViolation(e.Message());
            }
        }
    }
    Kore::InTransaktion([&] {
        TKoreFormel f;
        // A formula that was removed while the dialog was open is inserted anew, with a new place
        // in its month.
        const bool neu = FormelID == 0 || !Kore::LiesID(f, FormelID);
        if (neu)
            f.Init();
        // Must come before month and year are overwritten below, since it compares the stored
        // values with the entered ones. A formula staying in its month keeps its number; one moved
        // into a month with the numbers 1 to 3 gets 4.
        if (neu || f.fMonat != monat || f.fJahr != jahr)
            f.fSortierung = sortierungIm(jahr, monat, neu ? 0 : int32_t(f.fID));
        f.fMonat = int16_t(monat);
        f.fJahr = int16_t(jahr);
        f.SBezeichnung(edBezeichnung->text().trimmed());
        f.SKoartTyp_Nr(CostTools::koartTyp(edKoartTyp->text()));
        f.fZielKostenart_ID = ziel;
        f.fProfitcenter_ID = profit;
        f.fKostenstelle_ID = kst;
        f.fMitDirektWaelzen = cbMitDirektWaelzen->isChecked();
        f.fKostentraeger_ID = ktr;
        f.fExtEAGld_Prof_ID = gldProfit;
        // The line of a structure is stored only together with its structure, so no line ID is
        // left behind when the structure was emptied. The same holds for cost centres and cost
        // objects below.
        f.fExtSubEAGld_Prof_ID = gldProfit != 0 ? stProfit->SubID() : 0;
        f.fExtEAGld_Kst_ID = gldKst;
        f.fExtSubEAGld_Kst_ID = gldKst != 0 ? stKst->SubID() : 0;
        // Without direct charge-offs the cost-object selection means nothing.
        f.fExtEAGld_Ktr_ID = gldKtr;
        f.fExtSubEAGld_Ktr_ID = gldKtr != 0 ? stKtr->SubID() : 0;
        f.fUmbKostenstelle_ID = umb;
        f.SKore_Buchungstext(edBuchungstext->toPlainText());
        f.SExterneUID(Beleg->Text());
        f.SetFormel(Formel);
        Leiste->MerkmaleUebernehmen(f);
        if (neu)
            f.GetPB()->Insert();
        else
            f.GetPB()->Update();
        Kore::Geschrieben(f, QStringLiteral("Kore-Formel"));
        // Set inside the transaction because the copied variables below need the ID of the formula
        // just written.
        FormelID = f.fID;
        // A model copy takes its model's variables along, in name order.
        if (neu && VorbildID != 0)
            for (int32_t id : variablenIDs(VorbildID)) {
                TKoreFormelVariable alt, kopie;
                Kore::LiesID(alt, id);
                // The copy takes over all of the variable's fields. Then the record ID is cleared
                // and the owner exchanged, so that it becomes a record of its own under the new
                // formula.
                alt.AssignTo(&kopie);
                kopie.fID = 0;
                kopie.fKore_Formel_ID = FormelID;
                kopie.GetPB()->Insert();
                Kore::Geschrieben(kopie, QStringLiteral("Kore-Formel-Variable"));
            }
    });
    // From here the formula stands on its own: it has its variables, and further saves update it.
    VorbildID = 0;
    FOrigMonat = monat;
    FOrigJahr = jahr;
    return FormelID;
}

void TfmKoreFormelD::nbOkClick()
{
    // Leaving the month field may already run monatVerlassen here. The call inside Speichern then
    // finds the month unchanged and does nothing more.
    nbOk->setFocus();
    Speichern();
    // Reached only when Speichern did not throw; after a violation the dialog stays open with its
    // input.
    SetModalResult(mrOk);
}

int32_t TfmKoreFormelD::vorbildSpeichern()
{
    // The full check is left out, because target cost type and formula may still be missing while
    // the user is working on the variables.
    Speichern(false);
    // Replaces the model's variable IDs in the table by those of the copies, so that what follows
    // works on the copy's records.
    VariablenZeigen();
    return FormelID;
}

void TfmKoreFormelD::VariableNeu()
{
    // A model copy is written first; a new formula's fields are checked now and it is written
    // only when its first variable is.
    if (VorbildID != 0 && FormelID == 0)
        vorbildSpeichern();
    else if (FormelID == 0)
        Speichern(false, false);
    std::unique_ptr<TfmKoreFormelVariable> d(TFormBase::CreateForm<TfmKoreFormelVariable>());
    // The callback runs only when the variable passes its own checks on OK. If the variable dialog
    // is cancelled, a new formula remains unwritten.
    d->OnParentSave = [this] { return formelFuerVariable(); };
    // FormelID can still be 0 here, so month and year on screen are passed along for the proposed
    // period.
    d->Laden(FormelID, 0, edMonat->text().toInt(), edJahr->text().toInt());
    d->ShowModal();
    VariablenZeigen();
}

int32_t TfmKoreFormelD::formelFuerVariable()
{
    // Only the first variable of a new formula triggers the save; after that the known ID is
    // returned at once.
    if (FormelID == 0) {
        Speichern(false);
        VariablenZeigen();
    }
    return FormelID;
}

void TfmKoreFormelD::VariableAendern()
{
    int32_t id = zeilenID(lvVariablen);
    if (id == 0)
        return;
    // The model's variable stands for the copy's variable of the same name.
    if (VorbildID != 0 && FormelID == 0) {
        const int zeile = lvVariablen->currentRow();
        vorbildSpeichern();
        // The ID picked before belongs to the model, so the row number has to lead to the copy.
        // That works because both lists are read in name order: the variable in row 2 of the model
        // is in row 2 of the copy.
        lvVariablen->selectRow(zeile);
        id = zeilenID(lvVariablen);
    }
    std::unique_ptr<TfmKoreFormelVariable> d(TFormBase::CreateForm<TfmKoreFormelVariable>());
    // FormelID is already set at this point, so the callback returns it without saving the formula
    // again.
    d->OnParentSave = [this] { return formelFuerVariable(); };
    d->Laden(FormelID, id);
    d->ShowModal();
    VariablenZeigen();
}

void TfmKoreFormelD::VariableLoeschen()
{
    const int32_t id = zeilenID(lvVariablen);
    TKoreFormelVariable v;
    if (id == 0 || !Kore::LiesID(v, id))
        return;
    Kore::InTransaktion([&] {
        v.GetPB()->Remove();
        Kore::Geschrieben(v, QStringLiteral("Kore-Formel-Variable"));
    });
    VariablenZeigen();
}

void TfmKoreFormelD::DebugClick()
{
    // The run works on the stored record, so the input is saved with the same checks as on OK. The
    // dialog stays open afterwards.
    const int32_t id = Speichern();
    TBaseKoreFormel f;
    Kore::LiesID(f, id);
    Umlage::PruefeZeitraum(TDateTime::EncodeDate(f.fJahr, f.fMonat, 1), monatsEnde(f.fJahr, f.fMonat));
    Umlage::TKoreFormelMgr mgr;
    QString datei;
    Kore::InTransaktion([&] { datei = mgr.DebugRun(f); });
    UiServices().MessageDlg(QStringLiteral("Protokoll: ") + datei, mtInformation, mbOKOnly, 0);
}

// ================================================================ list

namespace {

QPointer<TfmKoreFormelB>& offeneListe()
{
    // A QPointer becomes null by itself when the window is destroyed, so a list that was closed
    // and deleted leaves no stale pointer. The reference lets Zeigen store a new window here.
    static QPointer<TfmKoreFormelB> l;
    return l;
}

QString auswahlText(int32_t struktur, int32_t zeile, const QString& einzeln)
{
    for (int32_t id : {zeile, struktur})
        if (id != 0) {
            TBaseEAGliederung g;
            if (Kore::LiesID(g, id))
                return g.LBezeichnung().trimmed();
        }
    return einzeln;
}

} // namespace

TfmKoreFormelB::TfmKoreFormelB(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmKoreFormelB"));
    SetCaption(QStringLiteral("Kalk. Buchungsregel"));
    auto* v = new QVBoxLayout(this);
    cbAlleAnzeigen = new QCheckBox(QStringLiteral("Alle anzeigen"), this);
    cbAlleAnzeigen->setObjectName(QStringLiteral("cbAlleAnzeigen"));
    v->addWidget(cbAlleAnzeigen);
    lvData = new QTableWidget(0, 6, this);
    lvData->setObjectName(QStringLiteral("lvData"));
    lvData->setHorizontalHeaderLabels({QStringLiteral("Monat"), QStringLiteral("Bezeichnung"), QStringLiteral("Profitcenter"),
                                       QStringLiteral("Kostenstelle"), QStringLiteral("Kostenträger"), QStringLiteral("BetragArt")});
    lvData->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvData->horizontalHeader()->setStretchLastSection(true);
    lvData->setContextMenuPolicy(Qt::ActionsContextMenu);
    v->addWidget(lvData, 1);
    miNachOben = new QAction(QStringLiteral("Nach &oben"), this);
    miNachOben->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    miNachUnten = new QAction(QStringLiteral("Nach &unten"), this);
    miNachUnten->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
    for (QAction* a : {miNachOben, miNachUnten}) {
        // The actions belong to the table so that they appear in its context menu. The window-wide
        // shortcut context lets Ctrl+O and Ctrl+U work while a button or the check box has the
        // focus.
        a->setShortcutContext(Qt::WindowShortcut);
        lvData->addAction(a);
    }
    connect(miNachOben, &QAction::triggered, this, [this] { Application().Guard(this, [&] { Verschieben(true); }); });
    connect(miNachUnten, &QAction::triggered, this, [this] { Application().Guard(this, [&] { Verschieben(false); }); });
    auto* h = new QHBoxLayout;
    v->addLayout(h);
    nbNeu = knopf(this, h, "nbNeu", QStringLiteral("&Neu"));
    nbAendern = knopf(this, h, "nbAendern", QStringLiteral("Ä&ndern"));
    nbVorbild = knopf(this, h, "nbVorbild", QStringLiteral("&Kopieren..."));
    nbLoeschen = knopf(this, h, "nbLoeschen", QStringLiteral("&Löschen"));
    h->addStretch();
    miVorbild = FensterAktion(this, this, nullptr, "miVorbild", QStringLiteral("Kopieren..."), QKeySequence(Qt::SHIFT | Qt::Key_Insert));
    // Inserted before "Nach oben", so copying comes first in the table's context menu.
    lvData->insertAction(miNachOben, miVorbild);
    ConnectGuarded(miVorbild, &QAction::triggered, [this] { DoModel(); });
    ConnectGuarded(nbVorbild, &QPushButton::clicked, [this] { DoModel(); });
    ConnectGuarded(nbNeu, &QPushButton::clicked, [this] { New(); });
    ConnectGuarded(nbAendern, &QPushButton::clicked, [this] { Change(); });
    ConnectGuarded(nbLoeschen, &QPushButton::clicked, [this] { DoDelete(); });
    connect(cbAlleAnzeigen, &QCheckBox::toggled, this, [this] { RefreshData(); });
    connect(lvData, &QTableWidget::cellDoubleClicked, this, [this] { Application().Guard(this, [&] { Change(); }); });
    resize(720, 420);
    // Comes last because it reads the check box and fills the table, which both have to exist by
    // then.
    RefreshData();
}

TfmKoreFormelB* TfmKoreFormelB::Offen() { return offeneListe().data(); }

TfmKoreFormelB* TfmKoreFormelB::Zeigen()
{
    // A closed list is on its way out; a new one shows the data as it is now.
    if (!offeneListe() || !offeneListe()->isVisible()) {
        // Between closing and the actual deletion the pointer is still set while the window is
        // already invisible. deleteLater leaves the removal to the event loop, in case the old
        // window is still handling an event.
        if (offeneListe())
            offeneListe()->deleteLater();
        offeneListe() = new TfmKoreFormelB();
        // Closing the window destroys it, and the pointer in offeneListe then turns null.
        offeneListe()->setAttribute(Qt::WA_DeleteOnClose);
    }
    offeneListe()->show();
    offeneListe()->activateWindow();
    return offeneListe().data();
}

bool TfmKoreFormelB::FormShortCut(QKeyEvent* key)
{
    if (CostTools::ListenTaste(this, key, [this] { New(); }, [this] { Change(); }, [this] { DoDelete(); }))
        return true;
    return TFormBase::FormShortCut(key);
}

bool TfmKoreFormelB::event(QEvent* e)
{
    if (e->type() == QEvent::Type(FMainFibuBJ::WM_BJWECHSELANFRAGE)) {
        // The query before a change of fiscal year is answered at once, since the list itself
        // holds no input that would have to be saved first.
        static_cast<TShellMessageEvent*>(e)->Result = 1;
        return true;
    }
    if (e->type() == QEvent::Type(FMainFibuBJ::WM_BJGEWECHSELT)) {
        // Which months are shown depends on the open year, so the list is read again after the
        // change.
        Application().Guard(this, [this] { RefreshData(); });
        return true;
    }
    return TFormBase::event(e);
}

void TfmKoreFormelB::RefreshData()
{
    const int32_t vorher = AktuelleID();
    lvData->setRowCount(0);
    // Without "Alle anzeigen" the months of the open fiscal year.
    QDate von(1, 1, 1), bis(9999, 12, 1);
    if (!cbAlleAnzeigen->isChecked() && AktBuchungsJahr) {
        von = AktBuchungsJahr->LVon_Datum().ToDate();
        bis = AktBuchungsJahr->LBis_Datum().ToDate();
    }
    // Year and month become one running number, so the comparison holds across year ends: December
    // 2025 is 24312 and January 2026 is 24313.
    const int ende = bis.year() * 12 + bis.month();
    TBaseKoreFormel f;
    f.GetPB()->SetStatusFilter({4, 9});
    // Starts with the smallest possible sort number, so that no formula of the first month is
    // skipped. The loop can stop at the first formula past the last month, because the records
    // come in order of month.
    f.SetKeyMonat(int16_t(von.year()), int16_t(von.month()), INT32_MIN, 0);
    for (f.GetPB()->Get(9); f.GetPB()->status() == 0 && f.fJahr * 12 + f.fMonat <= ende; f.GetPB()->Next()) {
        zeileSetzen(lvData, f.fID,
                    {QStringLiteral("%1.%2").arg(f.fMonat).arg(f.fJahr), f.LBezeichnung().trimmed(),
                     auswahlText(f.fExtEAGld_Prof_ID, f.fExtSubEAGld_Prof_ID, CodeZuID<TBaseProfitcenter>(f.fProfitcenter_ID)),
                     auswahlText(f.fExtEAGld_Kst_ID, f.fExtSubEAGld_Kst_ID, CodeZuID<TBaseKostenstelle>(f.fKostenstelle_ID)),
                     auswahlText(f.fExtEAGld_Ktr_ID, f.fExtSubEAGld_Ktr_ID, CodeZuID<TBaseKostentraeger>(f.fKostentraeger_ID)),
                     CostTools::koartTypText(f.LKoartTyp_Nr())});
        if (f.fID == vorher)
            lvData->selectRow(lvData->rowCount() - 1);
    }
    if (lvData->currentRow() < 0 && lvData->rowCount() > 0)
        lvData->selectRow(0);
}

int32_t TfmKoreFormelB::AktuelleID() const { return zeilenID(lvData); }

void TfmKoreFormelB::zeigen(TfmKoreFormelD& d)
{
    // The month is remembered only after OK, as the proposal for the next new formula; a cancelled
    // dialog leaves the previous one in place.
    if (d.ShowModal() == mrOk) {
        fAktMonat = d.edMonat->text().toInt();
        fAktJahr = d.edJahr->text().toInt();
    }
    // Needed after a cancel as well: saving the first variable, writing a model copy or stepping
    // through records may have changed data before the dialog was cancelled.
    RefreshData();
    // The formula worked on stays selected.
    for (int r = 0; r < lvData->rowCount(); ++r)
        if (lvData->item(r, 0)->data(Qt::UserRole).toInt() == d.FormelID && d.FormelID != 0)
            lvData->selectRow(r);
}

void TfmKoreFormelB::New()
{
    std::unique_ptr<TfmKoreFormelD> d(TFormBase::CreateForm<TfmKoreFormelD>());
    d->Laden(0, false, fAktMonat, fAktJahr);
    zeigen(*d);
}

void TfmKoreFormelB::DoModel()
{
    const int32_t id = AktuelleID();
    if (id == 0)
        return;
    // Only the model's ID is passed on. Nothing is stored until the user confirms or works on the
    // copy's formula or variables.
    std::unique_ptr<TfmKoreFormelD> d(TFormBase::CreateForm<TfmKoreFormelD>());
    d->LadenAlsVorbild(id);
    zeigen(*d);
}

void TfmKoreFormelB::Change()
{
    const int32_t id = AktuelleID();
    TBaseKoreFormel f;
    // If another window has removed the formula in the meantime, nothing opens.
    if (id == 0 || !Kore::LiesID(f, id))
        return;
    std::unique_ptr<TfmKoreFormelD> d(TFormBase::CreateForm<TfmKoreFormelD>());
    // The strip is given the table and the actions for refreshing and deleting before Laden shows
    // the record in it.
    d->Leiste->ListeSetzen(lvData, [this] { RefreshData(); }, [this] { DoDelete(); });
    // A formula of a locked month is shown for viewing only.
    d->Laden(id, gesperrt(f.fJahr, f.fMonat));
    zeigen(*d);
}

void TfmKoreFormelB::DoDelete()
{
    const int32_t id = AktuelleID();
    if (id == 0)
        return;
    // Both answers lead to the removal of the formula; the answer only decides what happens to the
    // bookings it created.
    const bool buchungenLoeschen =
        UiServices().MessageDlg(QStringLiteral("Sollen eventuell bereits erstellte Kore-Buchungen gelöscht (JA) oder auf manuell gebucht (NEIN) umgestellt werden?"),
                                mtConfirmation, mbYesNo, 0)
        == mrYes;
    TKoreFormel f;
    if (!Kore::LiesID(f, id))
        throw EValidationViolation(QStringLiteral("Kalk. Buchungsregel wurde bereits gelöscht."));
    // Checked before the transaction, so for a locked month neither bookings nor variables nor the
    // formula are touched.
    if (gesperrt(f.fJahr, f.fMonat))
        throw EValidationViolation(QStringLiteral("Datensatz ") + f.LBezeichnung().trimmed()
                                   + QStringLiteral(" liegt vor der Belgdatumssperre und darf nicht gelöscht werden!"));
    Kore::InTransaktion([&] {
        if (buchungenLoeschen) {
            Umlage::TKoreFormelMgr mgr;
            mgr.LoescheFormelBuchungen(f);
        } else {
            // The documents stay as manual bookings: "M" in place of the leading "K".
            QSet<int32_t> journale;
            TBaseKoreBewegung k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyRKore_Formel(id);
            // Several movements can belong to the same document, so the set holds each journal ID
            // once. They are gathered completely before any header is changed.
            for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKoreFormel_ID == id; k.GetPB()->Next())
                journale.insert(k.fJouHead_ID);
            for (int32_t jh : journale) {
                // Read by key so that the booking text (a note) comes with the record.
                TJournalHeader h;
                h.SetKeyID(jh);
                h.GetPB()->Get(5);
                if (h.GetPB()->status() != 0)
                    continue;
                // Only numbers with the leading "K" are changed; a document already numbered
                // otherwise keeps number and text.
                const QString nummer = h.LBelegnummer().trimmed();
                if (!nummer.startsWith(u'K'))
                    continue;
                // Null characters are taken out before trimming, because trimmed removes white
                // space only and a text made of nulls would not count as empty.
                const QString text = h.LKore_Buchungstext().remove(QChar(0)).trimmed();
                h.SKore_Buchungstext(text.isEmpty() ? QStringLiteral("(Manuell)") : QStringLiteral("(Manuell) ") + text);
                // Example: document "K123" with the text "Miete" becomes "M123" with "(Manuell)
                // Miete"; without a text just "(Manuell)" is entered.
                h.SBelegnummer(u'M' + nummer.mid(1));
                h.GetPB()->Update();
                Kore::Geschrieben(h, QStringLiteral("Journal"));
            }
        }
        // The variables go before their formula and in the same transaction, so none remain behind
        // without an owner.
        for (int32_t v : variablenIDs(id)) {
            TKoreFormelVariable r;
            if (Kore::LiesID(r, v)) {
                r.GetPB()->Remove();
                Kore::Geschrieben(r, QStringLiteral("Kore-Formel-Variable"));
            }
        }
        f.GetPB()->Remove();
        Kore::Geschrieben(f, QStringLiteral("Kore-Formel"));
    });
    RefreshData();
}

void TfmKoreFormelB::Verschieben(bool nachOben)
{
    const int r = lvData->currentRow();
    const int n = nachOben ? r - 1 : r + 1;
    // Covers three cases at once: no row selected, the first row moving up and the last row moving
    // down.
    if (r < 0 || n < 0 || n >= lvData->rowCount())
        return;
    TBaseKoreFormel a, b;
    if (!Kore::LiesID(a, AktuelleID()) || !Kore::LiesID(b, lvData->item(n, 0)->data(Qt::UserRole).toInt()))
        return;
    // Sort numbers count within one month only, so a formula does not move past the border to a
    // neighbouring month.
    if (a.fJahr != b.fJahr || a.fMonat != b.fMonat)
        return;
    Kore::InTransaktion([&] {
        // Moving up a formula with number 4 past one with 3 gives it 3 and the other 4. If both
        // have 2, the swap changes nothing, so the one that is to stand below gets 3.
        std::swap(a.fSortierung, b.fSortierung);
        // Equal numbers would keep their order: the one moving down goes one further.
        if (a.fSortierung == b.fSortierung)
            (nachOben ? b : a).fSortierung += 1;
        // Both records are written in one transaction, so a failure between them does not leave
        // just one of the two numbers changed.
        a.GetPB()->Update();
        Kore::Geschrieben(a, QStringLiteral("Kore-Formel"));
        b.GetPB()->Update();
        Kore::Geschrieben(b, QStringLiteral("Kore-Formel"));
    });
    // The list selects by record ID again, so the selection follows the moved formula and the
    // command can be repeated at once.
    RefreshData();
}

namespace CostTools {

void FormelBefehleInstallieren()
{
    FMainFibuModulBefehle().insert(QStringLiteral("miKostenrechnungKostenerfassungKalkBuchungsregeln"),
                                   [](TfmMainFibu*) { TfmKoreFormelB::Zeigen(); });
}

// Uses the same key as the installation above; a change to one needs the same change to the other.
void FormelBefehleEntfernen() { FMainFibuModulBefehle().remove(QStringLiteral("miKostenrechnungKostenerfassungKalkBuchungsregeln")); }

} // namespace CostTools
