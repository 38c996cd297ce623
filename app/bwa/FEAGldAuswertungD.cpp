/*
 * Edits one evaluation or column definition, held in memory in fDef: LoadData reads or creates it,
 * felderZeigen puts it into the controls, and OK checks and stores it. Changes to columns, rows,
 * texts and three of the check boxes go into fDef at once, while code, descriptions, active flag
 * and print form are copied from the controls in Save. The lists are rebuilt from fDef after a
 * change, and a list position is the index among the columns or rows still alive. Which page is
 * open when saving decides whether the evaluation keeps its own columns or refers to a column
 * definition. Remembered texts tell whether a typed code has been taken over yet.
 */
#include "app/bwa/FEAGldAuswertungD.h"

#include "app/bwa/EAGldAuswFormel.h"
#include "app/bwa/EAGldAuswVorbild.h"

#include "app/bwa/FEAGldAuswSpalteD.h"
#include "app/bwa/FEAGldAuswertungB.h"
#include "app/bwa/FEAGldBerichtZeileD.h"
#include "app/structureeditors/FEAGldAuswZeilenD.h"

#include "app/masterdata/FBaseStamm.h"
#include "app/printing/forms/FFormular.h"
#include "app/structures/FEAGldSyncAuswahl.h"

#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/DMandantExMerkmale.h"

#include "base/forms/Application.h"
#include "base/records/SSMkAccRecord.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

constexpr int16_t kListe108 = 108;

// Empty, non-numeric and out-of-range text gives 0, which Validate rejects as a code.
int32_t defZahl(const QString& text)
{
    bool ok = false;
    const int32_t n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// code and bez are written on success only, so a caller has to test the result before using them.
// ID 0 counts as no form whatever the read returned.
bool formularZuID(int32_t id, int32_t& code, QString& bez)
{
    TBaseFormular f;
    f.GetPB()->SetStatusFilter({4, 9});
    f.SetKeyID(id);
    f.GetPB()->Curr();
    if (id == 0 || f.GetPB()->status() != 0)
        return false;
    code = f.fCode;
    bez = f.LVariante().trimmed();
    return true;
}

// A column definition by its code; 0 for none.
int32_t spaltendefinitionZuCode(int32_t code, QString* bez = nullptr)
{
    // Goes through the table because the search is by code and not by ID; the first column
    // definition with the code wins. bez is left untouched when nothing is found, so callers pass
    // in an empty string.
    TBaseEAGldAuswertung a;
    a.GetPB()->SetStatusFilter({4, 9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
        if (a.fSpaltendefinition && a.fCode == code) {
            if (bez)
                *bez = a.LBezeichnung().trimmed();
            return a.fID;
        }
    return 0;
}

// Same contract as formularZuID. The kind is not tested, so an ID of either kind is resolved.
bool auswertungZuID(int32_t id, int32_t& code, QString& bez)
{
    TBaseEAGldAuswertung a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyID(id);
    a.GetPB()->Curr();
    if (id == 0 || a.GetPB()->status() != 0)
        return false;
    code = a.fCode;
    bez = a.LBezeichnung().trimmed();
    return true;
}

} // namespace

// Builds the controls in code and connects them at the end. fDef starts with an empty definition
// and LoadData replaces the whole object, so the handlers below reach it through fDef at the time
// of the call and keep no pointer to it.
TfmEAGldAuswertungD::TfmEAGldAuswertungD(QWidget* owner) : TFormBase(owner), fDef(std::make_unique<TEAGldAuswDefinition>())
{
    setObjectName(QStringLiteral("fmEAGldAuswertungD"));
    SetCaption(QStringLiteral("Auswertung"));
    auto* vl = new QVBoxLayout(this);
    auto* kopf = new QFormLayout;
    vl->addLayout(kopf);
    // Creates the edit, stores it in the member passed by reference and puts it into a form row,
    // with an optional second control beside it. The label is the edit's buddy, so a mnemonic in
    // the caption would lead to the edit.
    const auto feld = [&](const QString& caption, QLineEdit*& e, const char* name, QWidget* neben = nullptr) {
        e = EAGldBenannt(new QLineEdit(this), name);
        auto* h = new QHBoxLayout;
        h->addWidget(e, 1);
        if (neben)
            h->addWidget(neben);
        auto* l = new QLabel(caption, this);
        l->setBuddy(e);
        kopf->addRow(l, h);
    };
    cbAktiv = EAGldBenannt(new QCheckBox(QStringLiteral("Aktiv"), this), "cbAktiv");
    feld(QStringLiteral("Code:"), edCode, "edCode", cbAktiv);
    edCode->setMaxLength(11);
    feld(QStringLiteral("Bezeichnung:"), edBezeichnung, "edBezeichnung");
    edBezeichnung->setMaxLength(200);
    feld(QStringLiteral("Druckbez.:"), edDruckBezeichnung, "edDruckBezeichnung");
    edDruckBezeichnung->setMaxLength(200);
    lbDruckformular = EAGldBenannt(new QLabel(this), "lbDruckformular");
    nbDruckformular = EAGldBenannt(new QPushButton(QStringLiteral("..."), this), "nbDruckformular");
    nbDruckformular->setFocusPolicy(Qt::NoFocus);
    nbDruckformular->setAutoDefault(false);
    feld(QStringLiteral("Druckformular:"), edDruckformular, "edDruckformular", nbDruckformular);
    // A row made by feld has room for one neighbour, so the form's description is added to the
    // layout of the last row afterwards. This line therefore has to follow the feld call for the
    // print form before another row is added.
    kopf->itemAt(kopf->rowCount() - 1, QFormLayout::FieldRole)->layout()->addWidget(lbDruckformular);
    auto* boxen = new QHBoxLayout;
    vl->addLayout(boxen);
    cbFilterAktiv = EAGldBenannt(new QCheckBox(QStringLiteral("Filter - Nullwerte nicht drucken"), this), "cbFilterAktiv");
    cbGesamtsummeBeiKore = EAGldBenannt(new QCheckBox(QStringLiteral("Gesamtsumme bei Kore-Auswertung"), this), "cbGesamtsummeBeiKore");
    cbUeberschrift4 = EAGldBenannt(new QCheckBox(QStringLiteral("U4"), this), "cbUeberschrift4");
    cbUeberschrift4->setToolTip(QStringLiteral("Koreinfo der Zeilen als Seitenüberschrift 4 drucken"));
    for (QCheckBox* b : {cbFilterAktiv, cbGesamtsummeBeiKore, cbUeberschrift4})
        boxen->addWidget(b);
    boxen->addStretch(1);
    lbAbgeleitet = EAGldBenannt(new QLabel(QStringLiteral("Abgeleitet: kann nicht geändert werden!"), this), "lbAbgeleitet");
    lbVorlage = EAGldBenannt(new QLabel(this), "lbVorlage");
    vl->addWidget(lbAbgeleitet);
    vl->addWidget(lbVorlage);

    pcSpalten = EAGldBenannt(new QTabWidget(this), "pcSpalten");
    vl->addWidget(pcSpalten, 1);
    // Auto default is off so that Enter stays with nbOk, the default button, even when one of
    // these buttons has the focus. nbOk is created by hand for the same reason.
    const auto knopf = [this](QWidget* p, QLayout* l, const char* name, const QString& text) {
        auto* b = EAGldBenannt(new QPushButton(text, p), name);
        b->setAutoDefault(false);
        l->addWidget(b);
        return b;
    };
    pnKennzahlen = EAGldBenannt(new QWidget(this), "pnKennzahlen");
    auto* hz = new QHBoxLayout(pnKennzahlen);
    vtKennzahlen = EAGldBenannt(new QTreeWidget(pnKennzahlen), "vtKennzahlen");
    vtKennzahlen->setRootIsDecorated(false);
    vtKennzahlen->setHeaderLabels({QStringLiteral("Kennzahl")});
    hz->addWidget(vtKennzahlen, 1);
    auto* kk = new QVBoxLayout;
    hz->addLayout(kk);
    nbZeileNew = knopf(pnKennzahlen, kk, "nbZeileNew", QStringLiteral("Neu"));
    nbZeileEdit = knopf(pnKennzahlen, kk, "nbZeileEdit", QStringLiteral("Ändern"));
    nbZeileDelete = knopf(pnKennzahlen, kk, "nbZeileDelete", QStringLiteral("Löschen"));
    nbKennzUp = knopf(pnKennzahlen, kk, "nbKennzUp", QStringLiteral("▲"));
    nbKennzDown = knopf(pnKennzahlen, kk, "nbKennzDown", QStringLiteral("▼"));
    kk->addStretch(1);
    // The panel is created after the tab widget but belongs above it, hence the insertion at the
    // tab widget's own index.
    vl->insertWidget(vl->indexOf(pcSpalten), pnKennzahlen);
    pnKennzahlen->setVisible(false);

    tsSpaltenDefinieren = EAGldBenannt(new QWidget(pcSpalten), "tsSpaltenDefinieren");
    auto* hs = new QHBoxLayout(tsSpaltenDefinieren);
    vtSpalten = EAGldBenannt(new QTreeWidget(tsSpaltenDefinieren), "vtSpalten");
    vtSpalten->setRootIsDecorated(false);
    vtSpalten->setHeaderLabels({QStringLiteral("Bezeichnung")});
    // Several columns can be selected for copying; editing, deleting and moving act only when
    // exactly one is selected.
    vtSpalten->setSelectionMode(QAbstractItemView::ExtendedSelection);
    hs->addWidget(vtSpalten, 1);
    auto* ks = new QVBoxLayout;
    hs->addLayout(ks);
    nbSpalteNew = knopf(tsSpaltenDefinieren, ks, "nbSpalteNew", QStringLiteral("Neu"));
    nbSpalteEdit = knopf(tsSpaltenDefinieren, ks, "nbSpalteEdit", QStringLiteral("Ändern"));
    nbSpalteDelete = knopf(tsSpaltenDefinieren, ks, "nbSpalteDelete", QStringLiteral("Löschen"));
    nbSpalteUp = knopf(tsSpaltenDefinieren, ks, "nbSpalteUp", QStringLiteral("▲"));
    nbSpalteDown = knopf(tsSpaltenDefinieren, ks, "nbSpalteDown", QStringLiteral("▼"));
    nbCopy = knopf(tsSpaltenDefinieren, ks, "nbCopy", QStringLiteral("Kopieren"));
    nbDatenauswahl = knopf(tsSpaltenDefinieren, ks, "nbDatenauswahl", QStringLiteral("Datenauswahl"));
    ks->addStretch(1);
    pnInfo = EAGldBenannt(new QWidget(tsSpaltenDefinieren), "pnInfo");
    auto* vi = new QVBoxLayout(pnInfo);
    for (int i = 0; i < 5; ++i) {
        const QByteArray name = "lbInfo" + QByteArray::number(i + 1);
        lbInfo[i] = EAGldBenannt(new QLabel(pnInfo), name.constData());
        vi->addWidget(lbInfo[i]);
    }
    vi->addStretch(1);
    hs->addWidget(pnInfo);
    pcSpalten->addTab(tsSpaltenDefinieren, QStringLiteral("Spalten definieren"));

    tsSpaltendefinition = EAGldBenannt(new QWidget(pcSpalten), "tsSpaltendefinition");
    auto* vd = new QVBoxLayout(tsSpaltendefinition);
    auto* hd = new QHBoxLayout;
    vd->addLayout(hd);
    hd->addWidget(new QLabel(QStringLiteral("Spaltendefinition:"), tsSpaltendefinition));
    edExtSpalten = EAGldBenannt(new QLineEdit(tsSpaltendefinition), "edExtSpalten");
    hd->addWidget(edExtSpalten);
    nbExtSpalten = knopf(tsSpaltendefinition, hd, "nbExtSpalten", QStringLiteral("..."));
    nbExtSpalten->setFocusPolicy(Qt::NoFocus);
    lbExtSpalten = EAGldBenannt(new QLabel(tsSpaltendefinition), "lbExtSpalten");
    hd->addWidget(lbExtSpalten, 1);
    auto* hk = new QHBoxLayout;
    vd->addLayout(hk);
    nbCopySpaltendef = knopf(tsSpaltendefinition, hk, "nbCopySpaltendef", QStringLiteral("Kopieren"));
    nbDatenauswahl2 = knopf(tsSpaltendefinition, hk, "nbDatenauswahl2", QStringLiteral("Datenauswahl"));
    hk->addStretch(1);
    vd->addStretch(1);
    pcSpalten->addTab(tsSpaltendefinition, QStringLiteral("Spaltendefinition auswählen"));

    auto* texte = new QHBoxLayout;
    vl->addLayout(texte);
    // The position in these arrays is the number textBearbeiten switches on: 0 to 2 are the page
    // headings, 3 the grand total, 4 KoreInfo and 5 ProfitSumme. Reorder them only together with
    // both switches there.
    static const char* const textNamen[6] = {"nbUeberschrift1", "nbUeberschrift2", "nbUeberschrift3", "nbGesamtsummeText", "nbKoreInfoText", "nbProfitSummeText"};
    static const char* const textCaptions[6] = {"Seitenüberschrift 1", "2", "3", "Gesamtsumme", "KoreInfo", "ProfitSumme"};
    for (int i = 0; i < 6; ++i)
        nbTexte[i] = knopf(this, texte, textNamen[i], QString::fromUtf8(textCaptions[i]));
    texte->addStretch(1);

    auto* unten = new QHBoxLayout;
    vl->addLayout(unten);
    nbExport = knopf(this, unten, "nbExport", QStringLiteral("als Vorbild"));
    nbMerkmale = knopf(this, unten, "nbMerkmale", QStringLiteral("&Merkm..."));
    nbMerkmale->setVisible(false);
    unten->addStretch(1);
    nbOk = EAGldBenannt(new QPushButton(QStringLiteral("&OK"), this), "nbOk");
    nbOk->setDefault(true);
    nbAbbrechen = knopf(this, unten, "nbAbbrechen", QStringLiteral("Abbrechen"));
    // Puts OK in front of Abbrechen: the layout holds two buttons, a stretch and Abbrechen, four
    // items in all, so OK goes to index 3.
    unten->insertWidget(unten->count() - 1, nbOk);

    auto* miOK = new QAction(QStringLiteral("OK"), this);
    miOK->setShortcut(Qt::Key_F12);
    auto* miCancel = new QAction(QStringLiteral("Abbrechen"), this);
    miCancel->setShortcut(Qt::Key_Escape);
    auto* miInDateiSpeichern = new QAction(QStringLiteral("in Datei Speichern..."), this);
    auto* miAusDateiLaden = new QAction(QStringLiteral("aus Datei Laden..."), this);
    for (QAction* a : {miOK, miCancel, miInDateiSpeichern, miAusDateiLaden}) {
        // Adding the actions to the window makes their shortcuts work, and with the context menu
        // policy below the same four actions also form the window's context menu.
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    setContextMenuPolicy(Qt::ActionsContextMenu);

    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    ConnectGuarded(miOK, &QAction::triggered, [this] { nbOkClick(); });
    connect(nbAbbrechen, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(miCancel, &QAction::triggered, this, [this] { SetModalResult(mrCancel); });
    ConnectGuarded(nbZeileNew, &QPushButton::clicked, [this] { nbZeileNewClick(); });
    ConnectGuarded(nbZeileEdit, &QPushButton::clicked, [this] { nbZeileEditClick(); });
    ConnectGuarded(nbZeileDelete, &QPushButton::clicked, [this] { nbZeileDeleteClick(); });
    ConnectGuarded(nbKennzUp, &QPushButton::clicked, [this] { nbKennzUpClick(); });
    ConnectGuarded(nbKennzDown, &QPushButton::clicked, [this] { nbKennzDownClick(); });
    connect(vtKennzahlen, &QTreeWidget::itemDoubleClicked, this, [this] { Application().Guard(this, [this] { nbZeileEditClick(); }); });
    ConnectGuarded(nbSpalteNew, &QPushButton::clicked, [this] { nbSpalteNewClick(); });
    ConnectGuarded(nbSpalteEdit, &QPushButton::clicked, [this] { nbSpalteEditClick(); });
    ConnectGuarded(nbSpalteDelete, &QPushButton::clicked, [this] { nbSpalteDeleteClick(); });
    ConnectGuarded(nbSpalteUp, &QPushButton::clicked, [this] { nbSpalteUpClick(); });
    ConnectGuarded(nbSpalteDown, &QPushButton::clicked, [this] { nbSpalteDownClick(); });
    ConnectGuarded(nbCopy, &QPushButton::clicked, [this] { nbCopyClick(); });
    ConnectGuarded(nbCopySpaltendef, &QPushButton::clicked, [this] { nbCopySpaltendefClick(); });
    ConnectGuarded(nbExtSpalten, &QPushButton::clicked, [this] { nbExtSpaltenClick(); });
    ConnectGuarded(nbDatenauswahl, &QPushButton::clicked, [this] { nbDatenauswahlClick(); });
    ConnectGuarded(nbDruckformular, &QPushButton::clicked, [this] { nbDruckformularClick(); });
    ConnectGuarded(nbDatenauswahl2, &QPushButton::clicked, [this] { nbDatenauswahlClick(); });
    connect(vtSpalten, &QTreeWidget::itemDoubleClicked, this, [this] { Application().Guard(this, [this] { nbSpalteEditClick(); }); });
    connect(vtSpalten, &QTreeWidget::itemSelectionChanged, this, [this] { infoZeigen(); });
    connect(pcSpalten, &QTabWidget::currentChanged, this, [this] { infoZeigen(); });
    connect(edExtSpalten, &QLineEdit::editingFinished, this, [this] { Application().Guard(this, [this] { edExtSpaltenExit(); }); });
    for (int i = 0; i < 6; ++i)
        ConnectGuarded(nbTexte[i], &QPushButton::clicked, [this, i] { textBearbeiten(i); });
    ConnectGuarded(nbExport, &QPushButton::clicked, [this] { nbExportClick(); });
    ConnectGuarded(nbMerkmale, &QPushButton::clicked, [this] { nbMerkmaleClick(); });
    ConnectGuarded(miInDateiSpeichern, &QAction::triggered, [this] { miInDateiSpeichernClick(); });
    ConnectGuarded(miAusDateiLaden, &QAction::triggered, [this] { miAusDateiLadenClick(); });
    // The print description follows the description while the two are equal.
    connect(edBezeichnung, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Compares with the text before this keystroke. If both fields hold "Um" and the user
        // types an s, the print description still equals the remembered "Um" and becomes "Ums"
        // too. Once the two differ, the print description stays as it is. textEdited does not fire
        // for setText, so loading the fields does not get here.
        if (edDruckBezeichnung->text() == fBezBeiEintritt)
            edDruckBezeichnung->setText(t);
        fBezBeiEintritt = t;
    });
    // Updates the description label only; the form's ID reaches the record in feldSchreiben.
    connect(edDruckformular, &QLineEdit::editingFinished, this, [this] {
        QString bez;
        EAGldDruckformularZuCode(defZahl(edDruckformular->text()), &bez);
        lbDruckformular->setText(bez);
    });
    // These three also run when felderZeigen sets the boxes; they then write back the value just
    // read from the same record.
    connect(cbFilterAktiv, &QCheckBox::toggled, this, [this](bool an) { fDef->Rec().fFilterAktiv = an; });
    connect(cbGesamtsummeBeiKore, &QCheckBox::toggled, this, [this](bool an) { fDef->Rec().fGesamtsummeBeiKore = an; });
    connect(cbUeberschrift4, &QCheckBox::toggled, this, [this](bool an) { fDef->Rec().fUeberschrift4 = an; });
    resize(720, 520);
}

// Prepares the dialog for a mode and an ID. False means that it must not be shown, which happens
// only in the template choice for a new column definition.
bool TfmEAGldAuswertungD::LoadData(TEAGldAuswDetailModus modus, int32_t id)
{
    fModus = modus;
    // While the counter is above 0, edExtSpaltenExit takes nothing over. The scope guard lowers it
    // on every way out, including the early return and an exception.
    ++fLaden;
    const auto fertig = qScopeGuard([this] { --fLaden; });
    fDef = std::make_unique<TEAGldAuswDefinition>();
    // A definition that cannot be loaded is treated as a new one, and fModus is changed to match.
    // Code after this point has to ask fModus, not the parameter, for the mode in force.
    if (modus == eadNeu || !fDef->Load(id)) {
        fModus = eadNeu;
        // A column definition belongs to no structure and gets 0. New definitions start inactive,
        // so the user has to tick the box to activate them.
        fDef->New(IstSpaltendefinition, IstSpaltendefinition ? 0 : FuerGliederung);
        fDef->Rec().fAktiv = false;
        // A new column definition starts from a template of the store, or from none.
        if (IstSpaltendefinition) {
            QString guid;
            VorbildAuswaehlen(egsSpaltendefinition, gtBasis, QString(), guid, false, QString());
            // "-" ends loading with false, and the caller then drops the dialog; an empty guid
            // goes on with a new definition that has no template.
            if (guid == QLatin1String("-"))
                return false;
            if (!guid.isEmpty())
                EAGldAuswVorbild::SpaltendefinitionNachVorbild(*fDef, guid);
        }
    } else {
        // A newer version of its template taken over while loading is kept at once.
        if (fDef->HasSyncedOnLoad())
            fDef->Save();
        // Comes after the save above, so whatever it changes in fDef is stored only by a later
        // Save.
        if (modus == eadVorbild)
            fDef->PrepareModel();
    }
    SetCaption(IstSpaltendefinition ? QStringLiteral("Spaltendefinition") : QStringLiteral("Auswertung"));
    felderZeigen();
    return true;
}

// Puts the record into the controls. The two remembered texts are set to what is now shown, since
// later handlers detect a user's change by comparing with them. Both callers raise fLaden around
// this call.
void TfmEAGldAuswertungD::felderZeigen()
{
    TEAGldAuswertung& r = fDef->Rec();
    edCode->setText(QString::number(r.fCode));
    edBezeichnung->setText(r.LBezeichnung());
    fBezBeiEintritt = r.LBezeichnung();
    edDruckBezeichnung->setText(r.LDruckBezeichnung());
    cbAktiv->setChecked(r.fAktiv);
    cbFilterAktiv->setChecked(r.fFilterAktiv);
    cbGesamtsummeBeiKore->setChecked(r.fGesamtsummeBeiKore);
    cbUeberschrift4->setChecked(r.fUeberschrift4);
    int32_t code = 0;
    QString bez;
    // code and bez serve two lookups in turn. The returned flag decides whether they are shown,
    // since a failed second lookup would leave the values of the first in them.
    const bool formular = formularZuID(r.fDruck_Formular_ID, code, bez);
    edDruckformular->setText(formular ? QString::number(code) : QString());
    lbDruckformular->setText(formular ? bez : QString());
    const bool ext = auswertungZuID(r.fSpaltenAusGldAusw_ID, code, bez);
    edExtSpalten->setText(ext ? QString::number(code) : QString());
    lbExtSpalten->setText(ext ? bez : QString());
    fExtSpaltenBeiEintritt = edExtSpalten->text();
    Refresh();
    // Starts on the first column so that the info panel and the column buttons have something to
    // work on.
    if (vtSpalten->topLevelItemCount() > 0)
        vtSpalten->setCurrentItem(vtSpalten->topLevelItem(0));
}

// Validate throws on the first failed check, and nothing after it runs. The definition is stored
// before it becomes a template, and it stays stored even if the dialog is cancelled afterwards.
void TfmEAGldAuswertungD::nbExportClick()
{
    Validate();
    Save();
    EAGldAuswVorbild::SpaltendefinitionAlsVorbild(*fDef);
    Refresh();
}

void TfmEAGldAuswertungD::miInDateiSpeichernClick()
{
    Validate();
    Save();
    // The suggested name pads the code to three digits: code 7 gives SP007.zbw and code 1234 gives
    // SP1234.zbw. The definition is already saved at this point, also when no file is chosen.
    const QString datei = EAGldAuswVorbild::ZbwDateiWaehlen(true, QStringLiteral("Spaltendefinition"),
                                                            QStringLiteral("SP%1.zbw").arg(fDef->Rec().fCode, 3, 10, QChar(u'0')));
    if (!datei.isEmpty())
        EAGldAuswVorbild::SpaltendefinitionInArchiv(*fDef, datei);
}

void TfmEAGldAuswertungD::miAusDateiLadenClick()
{
    // A definition without an ID has not been stored yet, so a neutral name is suggested instead
    // of one built from its code.
    const QString vorschlag =
        fDef->ID() != 0 ? QStringLiteral("SP%1.zbw").arg(fDef->Rec().fCode, 3, 10, QChar(u'0')) : QStringLiteral("Spalten.zbw");
    const QString datei = EAGldAuswVorbild::ZbwDateiWaehlen(false, QStringLiteral("Spaltendefinition"), vorschlag);
    if (datei.isEmpty())
        return;
    // An evaluation keeps its structure and rows; only a column definition takes the file's code.
    EAGldAuswVorbild::SpaltendefinitionAusArchiv(*fDef, datei, IstSpaltendefinition);
    ++fLaden;
    const auto fertig = qScopeGuard([this] { --fLaden; });
    felderZeigen();
}

// The dialog works on a copy of the record held by a data source, so cancelling leaves fDef
// untouched. The data source is created on the first click as a child of this dialog and found
// again by its name.
void TfmEAGldAuswertungD::nbMerkmaleClick()
{
    auto* ds = findChild<TMkDataSource*>(QStringLiteral("dsMerkmale"));
    if (!ds) {
        ds = new TMkDataSource(this);
        ds->setObjectName(QStringLiteral("dsMerkmale"));
        ds->SetDictionary(dbMandant);
        ds->SetRecClass(TEAGldAuswertung::StaticClass());
    }
    auto* kopie = dynamic_cast<TEAGldAuswertung*>(ds->GetDataRec());
    if (!kopie)
        return;
    // Copied on every click, because a data source used before may still hold edits from a
    // cancelled dialog.
    kopie->Assign(&fDef->Rec());
    std::unique_ptr<TfmMerkmalD> d(TFormBaseDetail::CreateForParent<TfmMerkmalD>(nullptr, nullptr));
    d->SetDataSource(ds);
    d->SetTopLeftComponent(nbMerkmale, false);
    if (d->ShowData(dmChange) != mrOk)
        return;
    // Just the Merkmale go back; the other fields of the copy are older than what the controls may
    // hold by now.
    fDef->Rec().LMerkmale()->Assign(*kopie->LMerkmale());
}

// Rebuilds the list from the columns still alive, so that item n is GetItemAlive(n). Indices
// without an item, such as -1 for an empty list, are skipped because topLevelItem returns null for
// them. Signals are blocked while the list is half built, and the info panel is updated once at
// the end.
void TfmEAGldAuswertungD::listeZeigen(const std::vector<int>& auswahl, int fokus)
{
    const QSignalBlocker stumm(vtSpalten);
    vtSpalten->clear();
    for (int i = 0; i < fDef->CountAlive(); ++i) {
        auto* item = new QTreeWidgetItem(vtSpalten, {fDef->GetItemAlive(i)->Rec->LMatchcode()});
        item->setData(0, Qt::UserRole, i);
    }
    for (int i : auswahl)
        if (QTreeWidgetItem* item = vtSpalten->topLevelItem(i))
            item->setSelected(true);
    if (QTreeWidgetItem* f = vtSpalten->topLevelItem(fokus)) {
        // NoUpdate moves the current item without touching the selection just restored; the plain
        // call would reduce it to this one item.
        vtSpalten->setCurrentItem(f, 0, QItemSelectionModel::NoUpdate);
        vtSpalten->scrollToItem(f);
    }
    infoZeigen();
}

// Shows fDef again and sets which controls may be used, depending on mode, template and number of
// columns. Selection and current item are read first, because rebuilding the list loses them.
void TfmEAGldAuswertungD::Refresh()
{
    std::vector<int> auswahl = Auswahl();
    const int fokus = vtSpalten->currentItem() ? vtSpalten->indexOfTopLevelItem(vtSpalten->currentItem()) : -1;
    listeZeigen(auswahl, fokus);
    zeilenZeigen(std::max(aktuelleZeile(), 0));
    TEAGldAuswertung& r = fDef->Rec();
    // The page of a column definition, of own columns, or of a chosen column definition.
    const bool eineBezeichnungsspalte = fDef->CountAlive() == 1 && fDef->GetItemAlive(0)->Rec->LSpezialspalte_Nr() == essBezeichnung;
    // An evaluation that refers to no column definition opens on its own columns, with one
    // exception: a new one whose single column is the description column opens on the page for
    // choosing a definition. As soon as a second column is added, the rule leads back to the own
    // columns.
    const bool eigene = IstSpaltendefinition || (r.fSpaltenAusGldAusw_ID == 0 && (fModus != eadNeu || !eineBezeichnungsspalte));
    pcSpalten->setCurrentWidget(eigene ? tsSpaltenDefinieren : tsSpaltendefinition);
    pcSpalten->setTabVisible(pcSpalten->indexOf(tsSpaltendefinition), !IstSpaltendefinition);
    nbDatenauswahl2->setVisible(!IstSpaltendefinition);
    nbExport->setVisible(IstSpaltendefinition);
    const bool vorbild = IstSpaltendefinition && fDef->ID() != 0 && fDef->IstVorbild();
    nbExport->setText(vorbild ? QStringLiteral("ist Vorbild") : QStringLiteral("als Vorbild"));
    // A filled base GUID marks a definition derived from a template; its fields and columns are
    // locked here, as they are when viewing.
    const bool abgeleitet = !r.LBase_GUID().trimmed().isEmpty();
    const bool ansehen = fModus == eadAnsehen;
    for (QWidget* w : std::initializer_list<QWidget*> {edCode, edBezeichnung, edDruckBezeichnung, nbSpalteUp, nbSpalteDown, nbSpalteNew, nbExport,
                                                       edDruckformular, cbFilterAktiv, cbGesamtsummeBeiKore, edExtSpalten, nbExtSpalten,
                                                       nbCopySpaltendef, nbCopy, cbAktiv, cbUeberschrift4})
        w->setEnabled(!abgeleitet && !ansehen);
    // Has to come after the loop, which would enable the button again.
    if (vorbild)
        nbExport->setEnabled(false);
    const bool spalten = fDef->CountAlive() > 0;
    nbSpalteEdit->setEnabled(!abgeleitet && !ansehen && spalten);
    nbSpalteDelete->setEnabled(!abgeleitet && !ansehen && spalten);
    lbAbgeleitet->setVisible(abgeleitet);
    lbVorlage->setVisible(abgeleitet);
    lbVorlage->setText(QStringLiteral("Vorlage: ") + r.LBase_Info().trimmed());
    nbOk->setEnabled(!ansehen);
    TMandantMerkmale* mm = MandantMerkmale();
    nbMerkmale->setVisible(mm && mm->MerkmaleAnzeigen(TEAGldAuswertung::StaticClass()));
    nbMerkmale->setEnabled(!ansehen);
}

// The order is the one Qt returns, not necessarily that of the list. Handlers that need one column
// test for size 1.
std::vector<int> TfmEAGldAuswertungD::Auswahl() const
{
    std::vector<int> a;
    for (QTreeWidgetItem* item : vtSpalten->selectedItems())
        a.push_back(vtSpalten->indexOfTopLevelItem(item));
    return a;
}

// Describes the selected column in five labels, but only while the page of own columns is open and
// exactly one column is selected. The labels are cleared first, so the early returns leave no text
// of another column behind.
void TfmEAGldAuswertungD::infoZeigen()
{
    const std::vector<int> a = Auswahl();
    const bool zeigen = pcSpalten->currentWidget() == tsSpaltenDefinieren && a.size() == 1;
    pnInfo->setVisible(zeigen);
    for (QLabel* l : lbInfo)
        l->clear();
    if (!zeigen)
        return;
    TEAGldAuswDefinition::TSpalte* s = fDef->GetItemAlive(a.front());
    if (!s)
        return;
    if (s->Rec->LSpezialspalte_Nr() == essBezeichnung) {
        lbInfo[0]->setText(QStringLiteral("Bezeichnungsspalte"));
        return;
    }
    TEAGldAusSpalteZeitSimpleRange range;
    TEAGldAusSpalteZeitSimpleExpand expand;
    int option = 0;
    s->GetMeIsSimple(range, expand, option);
    // range, expand and quelle are used as indices into these tables, so the order of the texts
    // has to follow the numbering of the enums.
    static const char* const bereiche[] = {"Gesamtes Jahr", "Jahr bis Aktuelles Monat", "Quartal", "Monat", "Erweiterte Einstellungen"};
    static const char* const varianten[4][5] = {
        {"Aktuelles Jahr", "Vorjahr", "", "", ""},
        {"Aktuelles Jahr", "Vorjahr", "Vorjahr (selbe anzahl Monate)", "Volgejahr", "Volgejahr (selbe anzahl Monate)"},
        {"Aktelles Quartal", "Vorquartal", "Selbes Quartal im Vorjahr", "Vorquartal im Vorjahr", ""},
        {"Aktelles Monat", "Vormonat", "Selbes Monat im Vorjahr", "Vormonat im Vorjahr", ""}};
    static const char* const spalten[] = {"Eine Spalte", "Quartle einzeln", "Monate einzeln", "Quartale mit Summe", "Monate mit Summe"};
    static const char* const daten[] = {"Sachkontosaldo", "Kore-Saldo Kst", "Kore-Saldo Ktr", "Kore-Saldo Koart", "laut. Auswertung"};
    lbInfo[0]->setText(QString::fromUtf8(bereiche[range]));
    // varianten has rows for the first four ranges only, so the custom range must not get to it.
    // option counts from 1: range 1 with option 3 reads varianten[1][2], "Vorjahr (selbe anzahl
    // Monate)". Options outside 1 to 5 give an empty label.
    if (range != szrCustom) {
        lbInfo[1]->setText(option >= 1 && option <= 5 ? QString::fromUtf8(varianten[range][option - 1]) : QString());
        lbInfo[2]->setText(QString::fromUtf8(spalten[expand]));
    }
    const int quelle = int(s->Rec->LExtKoreAusZeile_Nr());
    lbInfo[3]->setText(quelle >= 0 && quelle <= 4 ? QString::fromUtf8(daten[quelle]) : QString());
    // The first letter decides, in either case: "b" or "B" is budget, anything else including an
    // empty value is the balance.
    lbInfo[4]->setText(s->Rec->LDatenArt().left(1).toUpper() == u"B" ? QStringLiteral("Budget") : QStringLiteral("Saldo"));
}

bool TfmEAGldAuswertungD::spalteBearbeiten(TEAGldAuswDefinition::TSpalte& s, int prePos, bool neu, bool ansehen)
{
    TfmEAGldAuswSpalteD d(this);
    d.mgr = fDef.get();
    d.PrePos = prePos;
    // A new column has no original to go back to, so the dialog gets none; its copy is filled from
    // the prepared column instead. s changes only after OK.
    d.SetItm(neu ? nullptr : &s);
    if (neu)
        d.Itm().Assign(s);
    d.SetNurAnsehen(ansehen);
    if (d.ShowModal() != mrOk)
        return false;
    d.Uebernehmen(s);
    return true;
}

// The column is prepared outside the definition and added after OK, so cancelling leaves nothing
// to undo. Its formula may use the columns that exist now: with three columns the last index is 2,
// with none it is -1.
void TfmEAGldAuswertungD::nbSpalteNewClick()
{
    TEAGldAuswDefinition::TSpalte neu;
    neu.InitNeueSpalte();
    if (!spalteBearbeiten(neu, fDef->CountAlive() - 1, true, false))
        return;
    TEAGldAuswDefinition::TSpalte* s = fDef->Add(neu);
    // The evaluation defines its own columns now.
    fDef->Rec().fSpaltenAusGldAusw_ID = 0;
    edExtSpalten->clear();
    lbExtSpalten->clear();
    fExtSpaltenBeiEintritt.clear();
    const int i = fDef->IndexOfAlive(s);
    // Selects the new column before Refresh, which takes over whatever selection it finds in the
    // list.
    listeZeigen({i}, i);
    Refresh();
}

void TfmEAGldAuswertungD::nbSpalteEditClick()
{
    const std::vector<int> a = Auswahl();
    if (a.size() != 1)
        return;
    TEAGldAuswDefinition::TSpalte* s = fDef->GetItemAlive(a.front());
    if (!s)
        return;
    // A double click comes here even when the button is disabled. The button's state, set in
    // Refresh, then turns the dialog into a mere view whose result is dropped.
    const bool aendern = nbSpalteEdit->isEnabled();
    TfmEAGldAuswSpalteD d(this);
    d.mgr = fDef.get();
    // A formula may name only columns to the left of its own; for the first column this gives -1,
    // which stands for none.
    d.PrePos = a.front() - 1;
    d.SetItm(s);
    d.SetNurAnsehen(!aendern);
    if (d.ShowModal() != mrOk || !aendern)
        return;
    d.Uebernehmen(*s);
    listeZeigen(a, a.front());
}

void TfmEAGldAuswertungD::nbSpalteDeleteClick()
{
    const std::vector<int> a = Auswahl();
    if (a.size() != 1)
        return;
    const int i = a.front();
    fDef->DeleteAlive(i);
    const int n = fDef->CountAlive();
    // The column that moves up takes over the selection. Of three columns, deleting index 1
    // selects the new index 1, deleting index 2 selects index 1, and deleting a single column
    // gives -1 and an empty selection.
    const int neu = i < n ? i : n - 1;
    listeZeigen(neu >= 0 ? std::vector<int> {neu} : std::vector<int> {}, neu);
    Refresh();
}

// Rebuilds the row list with the description of each row's structure; a row without a structure,
// or with one that cannot be read, shows "---". An index outside the list leaves no current row.
void TfmEAGldAuswertungD::zeilenZeigen(int aktuell)
{
    const QSignalBlocker b(vtKennzahlen);
    vtKennzahlen->clear();
    for (int i = 0; i < fDef->CountZeilenAlive(); ++i) {
        QString text = QStringLiteral("---");
        TBaseEAGliederung g;
        g.GetPB()->SetStatusFilter({4, 9});
        if (const int32_t id = fDef->GetZeileAlive(i)->Rec->fEAGliederung_ID) {
            g.SetKeyID(id);
            g.GetPB()->Curr();
            if (g.GetPB()->status() == 0)
                text = g.LBezeichnung().trimmed();
        }
        vtKennzahlen->addTopLevelItem(new QTreeWidgetItem(QStringList {text}));
    }
    if (aktuell >= 0 && aktuell < vtKennzahlen->topLevelItemCount())
        vtKennzahlen->setCurrentItem(vtKennzahlen->topLevelItem(aktuell));
}

int TfmEAGldAuswertungD::aktuelleZeile() const
{
    return vtKennzahlen->currentItem() ? vtKennzahlen->indexOfTopLevelItem(vtKennzahlen->currentItem()) : -1;
}

// The structure ID is all that passes through the row dialog: it goes in by way of a helper object
// and comes back into the row after OK.
bool TfmEAGldAuswertungD::zeileBearbeiten(TEAGldAuswDefinition::TZeile& z, bool neu)
{
    const std::unique_ptr<TfmEAGldAuswZeilenD> d(TFormBase::CreateForm<TfmEAGldAuswZeilenD>(this));
    if (!d)
        return false;
    TEAGldAuswZeileEx zeile;
    zeile.EAGliederung_ID = z.Rec->fEAGliederung_ID;
    d->Setitm(&zeile);
    if (d->ShowData(neu ? dmNew : dmChange) != mrOk)
        return false;
    z.Rec->fEAGliederung_ID = d->Getitm()->EAGliederung_ID;
    return true;
}

void TfmEAGldAuswertungD::nbZeileNewClick()
{
    // Refresh does not disable the row buttons, so the row handlers test for the view mode
    // themselves.
    if (fModus == eadAnsehen)
        return;
    // A row outside the definition, needed because zeileBearbeiten writes into one. The real row
    // is added after OK, so cancelling leaves none behind.
    TEAGldAuswDefinition::TZeile probe;
    probe.Rec = std::make_unique<TEAGldAuswZeile>();
    probe.Rec->Init();
    if (!zeileBearbeiten(probe, true))
        return;
    fDef->AddZeile()->Rec->fEAGliederung_ID = probe.Rec->fEAGliederung_ID;
    zeilenZeigen(fDef->CountZeilenAlive() - 1);
}

void TfmEAGldAuswertungD::nbZeileEditClick()
{
    const int i = aktuelleZeile();
    TEAGldAuswDefinition::TZeile* z = fDef->GetZeileAlive(i);
    if (!z || fModus == eadAnsehen)
        return;
    if (zeileBearbeiten(*z, false))
        zeilenZeigen(i);
}

void TfmEAGldAuswertungD::nbZeileDeleteClick()
{
    const int i = aktuelleZeile();
    if (i < 0 || fModus == eadAnsehen)
        return;
    fDef->DeleteZeileAlive(i);
    // Stays on the same index, or on the new last row: deleting index 2 of three rows goes to 1,
    // and deleting the only row gives -1.
    zeilenZeigen(std::min(i, fDef->CountZeilenAlive() - 1));
}

// Swapping is refused for the first row and without a current one, both covered by i <= 0. The
// current position follows the moved row.
void TfmEAGldAuswertungD::nbKennzUpClick()
{
    const int i = aktuelleZeile();
    if (i <= 0 || fModus == eadAnsehen)
        return;
    fDef->MoveZeileAlive(i, i - 1);
    zeilenZeigen(i - 1);
}

void TfmEAGldAuswertungD::nbKennzDownClick()
{
    const int i = aktuelleZeile();
    if (i < 0 || i + 1 >= fDef->CountZeilenAlive() || fModus == eadAnsehen)
        return;
    fDef->MoveZeileAlive(i, i + 1);
    zeilenZeigen(i + 1);
}

// No test for the view mode is needed here or in the handler for moving down, as Refresh disables
// both buttons for viewed and derived definitions.
void TfmEAGldAuswertungD::nbSpalteUpClick()
{
    const std::vector<int> a = Auswahl();
    if (a.size() != 1 || a.front() <= 0)
        return;
    fDef->MoveAlive(a.front(), a.front() - 1);
    listeZeigen({a.front() - 1}, a.front() - 1);
}

void TfmEAGldAuswertungD::nbSpalteDownClick()
{
    const std::vector<int> a = Auswahl();
    if (a.size() != 1 || a.front() + 1 >= fDef->CountAlive())
        return;
    fDef->MoveAlive(a.front(), a.front() + 1);
    listeZeigen({a.front() + 1}, a.front() + 1);
}

// Kopieren returns the indices of the copies; they become the new selection, so they can be
// handled further right away. The last copy becomes the current item.
void TfmEAGldAuswertungD::nbCopyClick()
{
    const std::vector<int> kopien = fDef->Kopieren(Auswahl());
    if (kopien.empty())
        return;
    listeZeigen(kopien, kopien.back());
    vtSpalten->setFocus();
}

// Takes over the typed code of a column definition. It runs when editing ends and is also called
// by the picker, the copy button and OK, so it has to tolerate repeated calls.
void TfmEAGldAuswertungD::edExtSpaltenExit()
{
    if (fLaden != 0)
        return;
    // An unchanged text has been dealt with already. Without this test, each time the field is
    // left the proposals would be copied again, over changes made since.
    if (edExtSpalten->text() == fExtSpaltenBeiEintritt)
        return;
    QString bez;
    // Empty text and an unknown code both give 0: the reference is removed, and the field and its
    // label are emptied below.
    const int32_t id = edExtSpalten->text().trimmed().isEmpty() ? 0 : spaltendefinitionZuCode(defZahl(edExtSpalten->text()), &bez);
    fDef->Rec().fSpaltenAusGldAusw_ID = id;
    if (id != 0)
        fDef->VorschlaegeAusSpaltenAusGldAuswertungKopieren();
    lbExtSpalten->setText(bez);
    if (id == 0)
        edExtSpalten->clear();
    // Remembered after the possible clear, so that the comparison uses the text really shown.
    fExtSpaltenBeiEintritt = edExtSpalten->text();
    int32_t code = 0;
    QString fbez;
    // The proposals taken over above went into the record, so print form and filter flag are shown
    // from it again.
    const bool formular = formularZuID(fDef->Rec().fDruck_Formular_ID, code, fbez);
    edDruckformular->setText(formular ? QString::number(code) : QString());
    lbDruckformular->setText(formular ? fbez : QString());
    cbFilterAktiv->setChecked(fDef->Rec().fFilterAktiv);
}

// Opens the list on the current definition and passes the choice on as its code, as if typed.
// Choosing the same definition again therefore changes nothing.
void TfmEAGldAuswertungD::nbExtSpaltenClick()
{
    TfmEAGldSpaltendefinitionB b(this);
    b.SetSelectAuswertung(fDef->Rec().fSpaltenAusGldAusw_ID);
    if (b.exec() != QDialog::Accepted || b.Auswahl() == 0)
        return;
    int32_t code = 0;
    QString bez;
    if (auswertungZuID(b.Auswahl(), code, bez)) {
        edExtSpalten->setText(QString::number(code));
        edExtSpaltenExit();
    }
}

void TfmEAGldAuswertungD::nbCopySpaltendefClick()
{
    // A code typed but not taken over yet is resolved first; otherwise the columns of the
    // previously chosen definition would be copied.
    if (edExtSpalten->text() != fExtSpaltenBeiEintritt)
        edExtSpaltenExit();
    if (edExtSpalten->text().trimmed().isEmpty() || fDef->Rec().fSpaltenAusGldAusw_ID == 0) {
        edExtSpalten->setFocus();
        throw EValidationViolation(QStringLiteral("Eine Spaltendefinition muss ausgewäht sein!"));
    }
    fDef->SpaltenAusExtGldAuswertungKopieren();
    Refresh();
}

// Edits the data selection of the first row by means of the column dialog; without a row it does
// nothing. PrePos -1 means that no columns are offered to a formula.
void TfmEAGldAuswertungD::nbDatenauswahlClick()
{
    TEAGldAuswDefinition::TZeile* z = fDef->GetZeileAlive(0);
    if (!z)
        return;
    // The dialog edits a column holding the row's data selection and its selection codes.
    TEAGldAuswDefinition::TSpalte daten;
    fDef->ZeilenDaten(*z).AssignTo(daten.Rec.get());
    daten.Auswahl = z->DatenAuswahl;
    TfmEAGldAuswSpalteD d(this);
    d.mgr = fDef.get();
    d.PrePos = -1;
    d.IstZeilenDaten = true;
    d.SetItm(&daten);
    d.SetNurAnsehen(fModus == eadAnsehen);
    if (d.ShowModal() != mrOk)
        return;
    // The target is a row and not a column, so the result is read from the dialog's copy. The data
    // and the selection codes belong together and are both taken over after OK.
    d.Itm().Rec->AssignTo(z->Daten.get());
    z->DatenAuswahl = d.Itm().Auswahl;
}

void TfmEAGldAuswertungD::nbDruckformularClick()
{
    std::unique_ptr<TfmFormularB> b(TFormBaseBrowse::CreateAsSelect<TfmFormularB>(nullptr, bsSelect));
    b->SetfuerListe(kListe108);
    b->SetkeineSprache(true);
    // The browser is given the screen area right below the edit, with the edit's own size.
    if (b->ShowModalAndSelect(QRect(edDruckformular->mapToGlobal(QPoint(0, edDruckformular->height())), edDruckformular->size())) != mrOk)
        return;
    if (std::unique_ptr<TRecord> rec = b->CreateSelectedRec())
        if (auto* f = dynamic_cast<TBaseFormular*>(rec.get())) {
            // setText does not emit editingFinished, so the label has to be set here as well. The
            // record gets the form's ID in feldSchreiben.
            edDruckformular->setText(QString::number(f->fCode));
            lbDruckformular->setText(f->LVariante().trimmed());
        }
}

// Copies the fields that are not kept in step while editing. An empty print form is stored as 0; a
// typed code is turned into the form's ID here.
void TfmEAGldAuswertungD::feldSchreiben()
{
    TEAGldAuswertung& r = fDef->Rec();
    r.fCode = defZahl(edCode->text());
    r.SBezeichnung(edBezeichnung->text());
    r.SDruckBezeichnung(edDruckBezeichnung->text());
    r.fAktiv = cbAktiv->isChecked();
    r.fDruck_Formular_ID = edDruckformular->text().trimmed().isEmpty() ? 0 : EAGldDruckformularZuCode(defZahl(edDruckformular->text()));
}

// Stops at the first failed check by throwing, after the focus has gone to the control concerned,
// so callers need no result to test. Which of the last two checks applies depends on the open
// page: own columns need at least one column, the other page needs a chosen definition.
void TfmEAGldAuswertungD::Validate()
{
    const auto fehler = [](QWidget* w, const QString& text) {
        if (w)
            w->setFocus();
        throw EValidationViolation(text);
    };
    if (defZahl(edCode->text()) == 0)
        fehler(edCode, QStringLiteral("Code darf nicht leer sein!"));
    if (edBezeichnung->text().trimmed().isEmpty())
        fehler(edBezeichnung, QStringLiteral("Bezeichnung darf nicht leer sein!"));
    if (pcSpalten->currentWidget() == tsSpaltenDefinieren && fDef->CountAlive() == 0)
        fehler(vtSpalten, QStringLiteral("Es muss mindestens eine Spalte definiert sein!"));
    if (pcSpalten->currentWidget() == tsSpaltendefinition && fDef->Rec().fSpaltenAusGldAusw_ID == 0)
        fehler(edExtSpalten, QStringLiteral("Es muss eine Spaltendefinition ausgewählt sein!"));
}

// Expects Validate to have passed. The open page decides what is kept: own columns drop the
// reference to a column definition, while the other page deletes the own columns. For a column
// definition the second page is hidden, so its columns stay.
void TfmEAGldAuswertungD::Save()
{
    feldSchreiben();
    if (pcSpalten->currentWidget() == tsSpaltenDefinieren) {
        fDef->Rec().fSpaltenAusGldAusw_ID = 0;
    } else {
        // The evaluation uses the columns of its column definition.
        while (fDef->CountAlive() > 0)
            fDef->DeleteAlive(0);
    }
    // Up to here only fDef was changed. The template is brought up to date after this, from the
    // stored state.
    fDef->Save();
    // A column definition that is a template keeps its template current.
    if (IstSpaltendefinition && EAGldAuswVorbild::IstVorbild(fDef->Rec().LGUID()))
        EAGldAuswVorbild::SpaltendefinitionAlsVorbild(*fDef);
}

void TfmEAGldAuswertungD::nbOkClick()
{
    // F12 does not move the focus. Moving it to OK makes the field being edited finish, so its
    // editingFinished handler runs before the checks.
    if (nbOk->isEnabled())
        nbOk->setFocus();
    QApplication::processEvents();
    // OK is disabled when viewing, but F12 still leads here; the dialog then closes as cancelled
    // and nothing is saved.
    if (fModus == eadAnsehen) {
        SetModalResult(mrCancel);
        return;
    }
    // Takes over a code that is still pending, so that Validate and Save see the definition typed
    // last.
    if (pcSpalten->currentWidget() == tsSpaltendefinition && edExtSpalten->text() != fExtSpaltenBeiEintritt)
        edExtSpaltenExit();
    // If this throws, the modal result is not set and the dialog stays open for the correction.
    Validate();
    Save();
    SetModalResult(mrOk);
}

// Edits one of the six texts by its number in nbTexte; both switches must use the same numbers,
// with 5 as the default case.
void TfmEAGldAuswertungD::textBearbeiten(int nr)
{
    TEAGldAuswertung& r = fDef->Rec();
    const auto lesen = [&r, nr] {
        switch (nr) {
        case 0: return r.LUeberschrift1();
        case 1: return r.LUeberschrift2();
        case 2: return r.LUeberschrift3();
        case 3: return r.LGesamtsummeText();
        case 4: return r.LKoreInfoText();
        default: return r.LProfitSummeText();
        }
    };
    QString text = lesen();
    // A derived evaluation's texts come from its template; a view changes nothing.
    const bool nurLesen = !r.LBase_GUID().trimmed().isEmpty() || fModus == eadAnsehen;
    // The editor works on a local copy, and the record is written only if it returns true. The new
    // text is then held in fDef and stored by the next Save.
    if (!EAGldAuswFormel::Bearbeiten(text, {}, nurLesen))
        return;
    switch (nr) {
    case 0: r.SUeberschrift1(text); break;
    case 1: r.SUeberschrift2(text); break;
    case 2: r.SUeberschrift3(text); break;
    case 3: r.SGesamtsummeText(text); break;
    case 4: r.SKoreInfoText(text); break;
    default: r.SProfitSummeText(text); break;
    }
}
