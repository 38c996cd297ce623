/*
 * Lets the user choose an output for a data kind and edit that output's variables before printing.
 * Laden collects the fitting outputs and proposes one; ausgabeartSetzen then has the variable
 * manager build one row of controls per visible variable. The controls write straight into the
 * variable objects shared with TXMLDruckMgr, so cancelling does not take entered values back.
 * Datenart has to be set before Laden, since the lookups and the check box handlers use it. On
 * "Weiter" pending edits are written first, then the values are remembered and the dialog is
 * accepted.
 */
#include "app/printing/FXMLDruckenD.h"

#include "app/printing/ListenDruckLauf.h"
#include "app/printing/XMLDruckMgr.h"

#include "report/ReportPipeline.h"

#include "datamodel/records/DMandantKlFormular.h"

#include <QtGui/QAction>
#include <QtGui/QIntValidator>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

template <class W>
W* xmlBenannt(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

TAusgabeartWahlAusfuehren& ausgabeartHook()
{
    static TAusgabeartWahlAusfuehren h;
    return h;
}

TXMLDruckDialogAusfuehren& xmlDialogHook()
{
    static TXMLDruckDialogAusfuehren h;
    return h;
}

// The types edited as whole numbers; their fields get an integer validator.
bool xmlIstZahl(int typ) { return typ == xvSmallint || typ == xvInteger || typ == xvByte; }

// Turns the typed text into the variable's own type. Text that is no number, the empty one
// included, becomes 0. Values too large are cut to the width of the type: 40000 as a smallint
// gives -25536, and 300 as a byte gives 44.
QVariant xmlAlsTyp(int typ, const QString& text)
{
    switch (typ) {
    case xvSmallint: return QVariant(int(int16_t(text.toInt())));
    case xvInteger: return QVariant(text.toInt());
    case xvByte: return QVariant(int(text.toInt() & 0xFF));
    default: return QVariant(text);
    }
}

} // namespace

// ---------------------------------------------------------------- output list

TfmAusgabeartB::TfmAusgabeartB(const QStringList& texte, int nr, QWidget* parent)
    : QDialog(parent)
    , fTexte(texte)
    , fNr(nr)
{
    setObjectName(QStringLiteral("fmAusgabeartB"));
    setWindowTitle(QStringLiteral("Ausgabearten"));
    auto* l = new QVBoxLayout(this);
    lvAusgabearten = xmlBenannt(new QTreeWidget(this), "lvAusgabearten");
    lvAusgabearten->setHeaderLabels({QStringLiteral("Bezeichnung")});
    lvAusgabearten->setRootIsDecorated(false);
    for (int i = 0; i < texte.size(); ++i) {
        auto* item = new QTreeWidgetItem(lvAusgabearten, {texte[i]});
        // The row keeps its position in fTexte, which waehlen turns back into the chosen number.
        item->setData(0, Qt::UserRole, i);
    }
    l->addWidget(lvAusgabearten);
    if (lvAusgabearten->topLevelItemCount() > 0) {
        // A number outside the list selects the first row, but fNr keeps the value passed in until
        // the user really chooses.
        QTreeWidgetItem* cur = lvAusgabearten->topLevelItem(nr >= 0 && nr < texte.size() ? nr : 0);
        lvAusgabearten->setCurrentItem(cur);
        lvAusgabearten->scrollToItem(cur);
    }
    connect(lvAusgabearten, &QTreeWidget::itemActivated, this, [this] { waehlen(); });
}

// Without a current row nothing happens and the list stays open.
void TfmAusgabeartB::waehlen()
{
    if (QTreeWidgetItem* i = lvAusgabearten->currentItem()) {
        fNr = i->data(0, Qt::UserRole).toInt();
        accept();
    }
}

QString TfmAusgabeartB::text() const { return fNr >= 0 && fNr < fTexte.size() ? fTexte[fNr] : QString(); }

// A text not in the list gives -1, for which text() answers an empty string. The selected row is
// not moved.
void TfmAusgabeartB::setText(const QString& t) { fNr = int(fTexte.indexOf(t)); }

void SetAusgabeartWahlHook(TAusgabeartWahlAusfuehren hook) { ausgabeartHook() = std::move(hook); }

// ---------------------------------------------------------------- variable controls

TXMLDruckGuiVarMgr::~TXMLDruckGuiVarMgr() { Leeren(); }

// Deletes the controls itself, since the parent widget lives on and would otherwise keep the rows
// of the previous output. Deleting a control also ends its connections, and with them the
// references their handlers hold on the variables.
void TXMLDruckGuiVarMgr::Leeren()
{
    for (Item& i : fItems)
        for (QWidget* w : i.controls)
            delete w;
    fItems.clear();
}

QWidget* TXMLDruckGuiVarMgr::Control(const QString& name) const
{
    for (const Item& i : fItems)
        if (i.variable->GetName() == name)
            return i.eingabe;
    return nullptr;
}

// Rebuilds all rows for one output; null just leaves the area empty. Rows are placed by hand: an
// edit takes 30 pixels and a check box 20. Edit, check box, edit thus start at 0, 30 and 50, and
// the content becomes 80 + 8 = 88 high. A variable of another type gets an entry without controls
// and takes no space.
void TXMLDruckGuiVarMgr::Init(IXMLDruckAusgabe* ausgabe)
{
    Leeren();
    if (!ausgabe)
        return;
    QFont fett = fParent->font();
    fett.setPointSize(8);
    fett.setBold(true);
    int top = 0;
    QWidget* vorher = nullptr;
    for (const std::shared_ptr<IXMLDruckVariable>& v : ausgabe->GetVariablen()) {
        if (v->GetVersteckt())
            continue;
        Item item {v, {}, nullptr, top};
        const int typ = v->GetVarType();
        if (xmlIstZahl(typ) || typ == xvString) {
            auto* l = new QLabel(v->GetBezeichnung(), fParent);
            l->setFont(fett);
            l->setGeometry(8, top + 8, 140, 20);
            item.controls.push_back(l);
            auto* e = new QLineEdit(fParent);
            e->setObjectName(QStringLiteral("ed") + v->GetName());
            e->setGeometry(150, top + 5, 300, 22);
            if (xmlIstZahl(typ))
                e->setValidator(new QIntValidator(e));
            // Setting text from code leaves the edit unmodified, so weiter passes over fields the
            // user never touched.
            e->setText(v->GetValue().toString());
            l->setBuddy(e);
            // The handler holds the shared pointer, so the variable lives at least as long as its
            // edit.
            QObject::connect(e, &QLineEdit::editingFinished, e, [v, e, typ] { v->SetValue(xmlAlsTyp(typ, e->text())); });
            item.controls.push_back(e);
            item.eingabe = e;
            // Only variables that also offer a selection get the button. The raw pointer stays
            // valid because v, captured beside it, keeps the same object alive.
            if (auto* auswahl = dynamic_cast<IXMLDruckVariableAuswahl*>(v.get())) {
                auto* b = new QToolButton(fParent);
                b->setText(QStringLiteral("..."));
                b->setGeometry(452, top + 5, 22, 22);
                QObject::connect(b, &QToolButton::clicked, b, [v, e, auswahl] {
                    auswahl->Auswahl(int(e->winId()));
                    // The selection changes the variable itself, so the edit is refreshed from it.
                    // This does not mark the edit as modified, and weiter will not write it again.
                    e->setText(v->GetValue().toString());
                });
                item.controls.push_back(b);
            }
            top += 30;
        } else if (typ == xvBoolean) {
            auto* c = new QCheckBox(v->GetBezeichnung(), fParent);
            c->setObjectName(QStringLiteral("cb") + v->GetName());
            c->setGeometry(150, top + 8, 300, 20);
            c->setChecked(v->GetValue().toBool());
            // Copied when the row is built, so a later change of Datenart reaches the handler only
            // through a new Init.
            const QString datenart = Datenart;
            IXMLDruckAusgabe* eigene = ausgabe;
            // Connected after setChecked, so showing the stored value does not count as a change.
            // The output pointer serves only for comparing addresses.
            QObject::connect(c, &QCheckBox::toggled, c, [v, datenart, eigene](bool an) {
                v->SetValue(an);
                // One output of the data kind is the proposed one.
                if (an && v->GetName() == kDefaultAusgabe)
                    for (const auto& a : TXMLDruckMgr::Instance().Ausgaben())
                        if (a.get() != eigene && TXMLDruckMgr::Passt(*a, datenart))
                            if (auto d = TXMLDruckMgr::Variable(*a, kDefaultAusgabe))
                                d->SetValue(false);
            });
            item.controls.push_back(c);
            item.eingabe = c;
            top += 20;
        }
        // Children added to a parent that is already visible stay hidden until shown explicitly,
        // which matters when the user changes the output.
        for (QWidget* w : item.controls)
            w->show();
        if (item.eingabe) {
            // Chains the inputs in row order; labels and selection buttons are left out of the
            // chain.
            if (vorher)
                QWidget::setTabOrder(vorher, item.eingabe);
            vorher = item.eingabe;
        }
        fItems.push_back(std::move(item));
    }
    // The scroll area does not resize its content, so this size decides how far it scrolls.
    fParent->setMinimumSize(480, top + 8);
    fParent->resize(480, top + 8);
}

// ---------------------------------------------------------------- the dialog

TfmXMLDruckenD::TfmXMLDruckenD(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("fmXMLDruckenD"));
    setWindowTitle(QStringLiteral("Auswahl"));
    auto* haupt = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    haupt->addLayout(g);
    auto* lbAusgabeart = new QLabel(QStringLiteral("Ausgabeart:"));
    g->addWidget(lbAusgabeart, 0, 0);
    auto* zeile = new QHBoxLayout;
    edAusgabeart = xmlBenannt(new QLineEdit, "edAusgabeart");
    edAusgabeart->setReadOnly(true);
    // The filter catches the keys that open the output list, as the field itself is read-only.
    edAusgabeart->installEventFilter(this);
    lbAusgabeart->setBuddy(edAusgabeart);
    btAusgabeart = xmlBenannt(new QToolButton, "btAusgabeart");
    btAusgabeart->setText(QStringLiteral("..."));
    btAusgabeart->setFocusPolicy(Qt::NoFocus);
    zeile->addWidget(edAusgabeart);
    zeile->addWidget(btAusgabeart);
    g->addLayout(zeile, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Formular:")), 1, 0);
    edDruckformular = xmlBenannt(new QLineEdit, "edDruckformular");
    edDruckformular_Bezeichnung = xmlBenannt(new QLineEdit, "edDruckformular_Bezeichnung");
    edDruckformularHerkunft = xmlBenannt(new QLineEdit, "edDruckformularHerkunft");
    int spalte = 1;
    for (QLineEdit* e : {edDruckformular, edDruckformular_Bezeichnung, edDruckformularHerkunft}) {
        e->setReadOnly(true);
        // These fields only display the form, so the keyboard skips them.
        e->setFocusPolicy(Qt::NoFocus);
        g->addWidget(e, 1, spalte++);
    }
    sxVariablen = xmlBenannt(new QScrollArea, "sxVariablen");
    auto* inhalt = new QWidget;
    inhalt->setObjectName(QStringLiteral("sxVariablenInhalt"));
    sxVariablen->setWidget(inhalt);
    sxVariablen->setMinimumHeight(200);
    haupt->addWidget(sxVariablen);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    btWeiter = xmlBenannt(new QPushButton(QStringLiteral("&Weiter")), "btWeiter");
    btWeiter->setDefault(true);
    btAbbrechen = xmlBenannt(new QPushButton(QStringLiteral("Abbrechen")), "btAbbrechen");
    knoepfe->addWidget(btWeiter);
    knoepfe->addWidget(btAbbrechen);
    haupt->addLayout(knoepfe);
    auto* miWeiter = new QAction(QStringLiteral("Weiter"), this);
    auto* miAbbrechen = new QAction(QStringLiteral("Abbrechen"), this);
    addAction(miWeiter);
    addAction(miAbbrechen);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(miWeiter, &QAction::triggered, this, [this] { weiter(); });
    connect(miAbbrechen, &QAction::triggered, this, &QDialog::reject);
    connect(btWeiter, &QPushButton::clicked, this, [this] { weiter(); });
    connect(btAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(btAusgabeart, &QToolButton::clicked, this, [this] { AusgabeartWaehlen(); });
    fFormular = std::make_unique<TFormular>();
    // The variable rows become children of the scroll area's content. As a member, the manager is
    // destroyed before the dialog's child widgets, so it can still delete its controls.
    fVarGUI = std::make_unique<TXMLDruckGuiVarMgr>(inhalt);
}

TfmXMLDruckenD::~TfmXMLDruckenD() = default;

// Works on a copy, so the caller keeps its own form. Null leaves an empty form and blank fields.
void TfmXMLDruckenD::SetFormular(TFormular* form)
{
    fFormular = std::make_unique<TFormular>();
    if (form)
        fFormular->Assign(form);
    static const QString herkunft[] = {QStringLiteral("Standard"), QStringLiteral("Global"), QStringLiteral("Spezifisch")};
    edDruckformular->setText(form ? QString::number(form->fCode) : QString());
    edDruckformular_Bezeichnung->setText(form ? form->LVariante().trimmed() : QString());
    // The origin number indexes the three names above; a value outside 0 to 2 shows nothing.
    const int h = form ? int(form->LHerkunft_Nr()) : -1;
    edDruckformularHerkunft->setText(h >= 0 && h < 3 ? herkunft[h] : QString());
}

void TfmXMLDruckenD::Laden()
{
    fAusgabearten.clear();
    const auto& alle = TXMLDruckMgr::Instance().Ausgaben();
    for (const auto& a : alle)
        if (TXMLDruckMgr::Passt(*a, Datenart))
            fAusgabearten << a->GetBezeichnung();
    fVarGUI->Datenart = Datenart;
    // The proposal is an index into all outputs, not into the filtered list. With outputs A, B, C
    // where B does not fit, the list holds A and C, yet proposal 2 still means C.
    if (AusgabeartVorschlag >= 0 && size_t(AusgabeartVorschlag) < alle.size())
        ausgabeartSetzen(alle[size_t(AusgabeartVorschlag)]->GetBezeichnung());
}

void TfmXMLDruckenD::ausgabeartSetzen(const QString& text)
{
    // Choosing the current output again keeps its controls and what was typed into them. An empty
    // text always goes through and looks the output up anew.
    if (text == fAktuell && !text.isEmpty())
        return;
    fAktuell = text;
    edAusgabeart->setText(text);
    fVarGUI->Datenart = Datenart;
    fVarGUI->Init(TXMLDruckMgr::Instance().GetItemByBezeichnung(Datenart, text));
}

void TfmXMLDruckenD::AusgabeartWaehlen()
{
    QString gewaehlt;
    {
        // The block ends the picker's life before this dialog is activated again, so the chosen
        // text is kept outside it.
        TfmAusgabeartB wahl(fAusgabearten, int(fAusgabearten.indexOf(edAusgabeart->text())), this);
        const bool ok = ausgabeartHook() ? ausgabeartHook()(wahl) : wahl.exec() == QDialog::Accepted;
        if (ok && wahl.nr() >= 0)
            gewaehlt = wahl.text();
    }
    // Back in the dialog at the output field.
    activateWindow();
    edAusgabeart->setFocus();
    if (!gewaehlt.isEmpty())
        ausgabeartSetzen(gewaehlt);
}

// F4 or Alt+Down in the output field opens the list. Returning true keeps the key from the edit;
// other events go on to the base class.
bool TfmXMLDruckenD::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edAusgabeart && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_F4 || (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier))) {
            AusgabeartWaehlen();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Answers the output's name, not the description shown in the field; empty when no output is
// found.
QString TfmXMLDruckenD::Ausgabeart() const
{
    IXMLDruckAusgabe* a = GewaehlteAusgabe();
    return a ? a->GetName() : QString();
}

// Looks the output up by the displayed text on each call, so the field is the only record of the
// choice.
IXMLDruckAusgabe* TfmXMLDruckenD::GewaehlteAusgabe() const
{
    return TXMLDruckMgr::Instance().GetItemByBezeichnung(Datenart, edAusgabeart->text());
}

void TfmXMLDruckenD::weiter()
{
    // The focus leaves the control being edited, which takes its value.
    btWeiter->setFocus();
    // Moving the focus may not finish an edit, for example when the window is inactive or the
    // validator rejects the text. Edits still marked as modified are therefore finished by hand,
    // which runs the handler from Init. An emptied number field is stored as 0 this way. Check
    // boxes need no such step, as they write on each toggle.
    if (QWidget* w = sxVariablen->widget())
        for (QLineEdit* e : w->findChildren<QLineEdit*>())
            if (e->isModified()) {
                emit e->editingFinished();
                e->setModified(false);
            }
    // Must follow the loop above, or the last typed value would be missing from what is
    // remembered.
    XMLVariablenMerken(Datenart);
    accept();
}

// Loads the manager on demand, and only for a form with an id; otherwise the result is null.
// Ownership passes to the caller, so a further call loads a new one.
std::unique_ptr<TPipelineMgr> TfmXMLDruckenD::TakePMgr()
{
    if (!fPmgr && fFormular && fFormular->fID != 0)
        fPmgr = ListenDruck::LadePipelineMgr(fFormular.get(), uint16_t(fFormular->fListen_ID), customPrintOptions);
    return std::move(fPmgr);
}

void SetXMLDruckDialogHook(TXMLDruckDialogAusfuehren hook) { xmlDialogHook() = std::move(hook); }

// An installed hook replaces the modal run completely, and its answer counts as OK or cancel.
bool XMLDruckDialogAusfuehren(TfmXMLDruckenD& dlg)
{
    if (xmlDialogHook())
        return xmlDialogHook()(dlg);
    return dlg.exec() == QDialog::Accepted;
}
