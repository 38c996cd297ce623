/*
 * Fills the row lists of the key-figure, cost-centre, cost-object and cost-type structure editors,
 * and edits a single cost-type row in a small detail form. In each editor zeilenFuellen turns a
 * key into list items: tabelle() gives the row IDs, and the item shows the record read for its ID.
 * Commands go the other way, from the ID of the selected item to a freshly read record, which is
 * changed inside GliederungInTransaktion before listeLaden rebuilds the list. menuAnpassen decides
 * which commands are available, and several commands rely on that state. Cost-type rows also carry
 * fBasisBildungEbene, a level counted upwards from the row's own key, so it has to be adjusted
 * when a row or a key changes its depth.
 */
#include "app/structureeditors/FSuTree.h"

#include "app/masterdata/FKostenart.h"
#include "app/structureeditors/FGliederkopf.h"

#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKennzahlen.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

#include "base/controls/MkCtrlsEdits.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>

#include <algorithm>

namespace {

// The master table of a kind positioned on its first record.
template <class M>
std::unique_ptr<TRecord> ersterSatz()
{
    auto m = std::make_unique<M>();
    // The filter is set before First so that it already applies when the first record is looked
    // for.
    m->GetPB()->SetStatusFilter({4, 9});
    m->GetPB()->First();
    return m;
}

// Reads one row record by its ID. The pointer is never null; whether the read succeeded shows only
// in GetPB()->status().
template <class R>
std::unique_ptr<R> zeile(int32_t id)
{
    auto r = std::make_unique<R>();
    r->SetKeyID(id);
    r->GetPB()->Curr();
    return r;
}

void spalten(QTreeWidget* lv, const QStringList& titel, std::initializer_list<int> breiten)
{
    // Setting the labels also creates the columns, so the widths can only be applied afterwards.
    // They are assigned from column 0 upwards.
    lv->setHeaderLabels(titel);
    int i = 0;
    for (int b : breiten)
        lv->header()->resizeSection(i++, b);
}

// Icon 1 for an item that sits under a key besides the head, 0 otherwise.
int mehrfachIcon(const TGliederZeilen& t, int32_t kopf, int32_t item) { return t.zeilenDesItems(kopf, item).size() > 1 ? 1 : 0; }

// The key-figure row's partner part within its sub-structure; null when there is none.
std::unique_ptr<TBaseSachkontoKennzahlen> partner(const TBaseSachkontoKennzahlen& z)
{
    // The part searched for is derived from the part z holds at this moment: a negative row looks
    // for the positive one, and anything else looks for the negative one. Call this before z gets
    // a new part. The search runs over the sub-root and not the key, so the two parts are found
    // even when they sit under different keys of one sub-structure.
    auto p = std::make_unique<TBaseSachkontoKennzahlen>();
    p->GetPB()->SetStatusFilter({4});
    p->SetKeySachkontoIDGliederschlSubRootGliederschlArt(z.fSachkonto_ID, z.fGliederschl_SubRoot,
                                                        z.LGliederschl_Art_Nr() == gsNegativ ? gsPositiv : gsNegativ);
    p->GetPB()->Get(5);
    return p->GetPB()->status() == 0 ? std::move(p) : nullptr;
}

// A cost centre or cost object row: its code and name.
template <class R, class M>
void kostenZeilen(QTreeWidget* lv, const TGliederZeilen& t, int32_t kopf, int32_t key, int32_t R::*item,
                  QString (R::*code)() const)
{
    // The item ID and the code getter arrive as pointers to members, so one body serves both row
    // types. The item ID leads to the master record for the name, while the code comes from the
    // row itself.
    for (int32_t id : t.ids(key)) {
        const auto r = zeile<R>(id);
        M m;
        m.GetPB()->SetStatusFilter({4});
        m.SetKeyID(r.get()->*item);
        m.GetPB()->Curr();
        auto* i = new QTreeWidgetItem(lv);
        i->setData(0, Qt::UserRole + 1, id);
        i->setText(0, (r.get()->*code)().trimmed());
        // A master record that isn't found under the filter leaves the name empty; the row still
        // appears with its code and can be selected.
        i->setText(1, m.GetPB()->status() == 0 ? m.LBezeichnung().trimmed() : QString());
        i->setData(0, kZeilenIconRolle, mehrfachIcon(t, kopf, r.get()->*item));
    }
}

} // namespace

// ------------------------------------------------------------------------------ key figures

TfmKennzahlenTree::TfmKennzahlenTree(QWidget* owner) : TfmBTreeSu(owner, QStringLiteral("Kennzahlen"))
{
    setObjectName(QStringLiteral("fmKennzahlenTree"));
    spalten(lvDaten, {QStringLiteral("Konto"), QStringLiteral("Bezeichnung"), QStringLiteral("Saldo")}, {60, 150, 90});
    miTeilen = befehl(lvDaten, QStringLiteral("Teilen"), "miTeilen", QKeySequence(Qt::CTRL | Qt::Key_T), [this] { teilen(); });
    miZusammen = befehl(lvDaten, QStringLiteral("Zusammenführen"), "miZusammen", QKeySequence(Qt::CTRL | Qt::Key_Z),
                        [this] { zusammenfuehren(); });
    miVorzeichen = befehl(lvDaten, QStringLiteral("Vorzeichenverkehrt"), "miVorzeichen", QKeySequence(Qt::CTRL | Qt::Key_V),
                          [this] { vorzeichen(); });
    miVorzeichen->setCheckable(true);
}

std::unique_ptr<TRecord> TfmKennzahlenTree::CreateInitTable() { return ersterSatz<TBaseSachkonto>(); }

void TfmKennzahlenTree::zeilenFuellen(int32_t key)
{
    // Each row needs two reads: the row record for part, sign and account number, and the ledger
    // account for the name. If the account isn't found under the filter, only the name stays
    // empty.
    const TGliederZeilen& t = tabelle();
    for (int32_t id : t.ids(key)) {
        const auto z = zeile<TBaseSachkontoKennzahlen>(id);
        TBaseSachkonto s;
        s.GetPB()->SetStatusFilter({4});
        s.SetKeyID(z->fSachkonto_ID);
        s.GetPB()->Curr();
        const TGliederschlArt teil = z->LGliederschl_Art_Nr();
        const bool verkehrt = bool(z->fVorzeichenverkehrt);
        auto* i = new QTreeWidgetItem(lvDaten);
        i->setData(0, kIdRolle, id);
        i->setText(0, (verkehrt ? QStringLiteral("- ") : QString()) + MitTeil(z->LSachkonto_Ktonr().trimmed(), teil));
        i->setText(1, s.GetPB()->status() == 0 ? s.LBezeichnung().trimmed() : QString());
        // The raw balance; the account's kind plays no part, only the row's reversal.
        const Currency saldo = KontoSaldo(z->fSachkonto_ID);
        // The sign is turned before TeilBetrag sees the amount, so a split row gets its share of
        // the reversed balance. A balance of -500 on a reversed row goes in as 500.
        i->setText(2, TeilBetrag(verkehrt ? -saldo : saldo, teil));
        i->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        i->setData(0, kZeilenIconRolle, mehrfachIcon(t, kopfID(), z->fSachkonto_ID));
    }
}

QString TfmKennzahlenTree::itemText(int32_t z) const
{
    return QStringLiteral("Sachkonto ") + zeile<TBaseSachkontoKennzahlen>(z)->LSachkonto_Ktonr().trimmed();
}

// Split, merge and sign reversal are offered only for a row under a key other than the head. Split
// needs an undivided row and merge a divided one, so the two never show together.
void TfmKennzahlenTree::menuAnpassen()
{
    TfmBTreeSu::menuAnpassen();
    const int32_t id = gewaehlteZeile();
    const bool aufKey = id != 0 && gewaehlterSchluessel() != kopfID();
    const auto z = id != 0 ? zeile<TBaseSachkontoKennzahlen>(id) : nullptr;
    const TGliederschlArt teil = z ? z->LGliederschl_Art_Nr() : gsNormal;
    miTeilen->setVisible(aufKey && teil == gsNormal);
    miZusammen->setVisible(aufKey && teil != gsNormal);
    miVorzeichen->setVisible(aufKey);
    // The command methods test isEnabled() before they act, so the enabled state has to follow the
    // visibility.
    for (QAction* a : {miTeilen, miZusammen, miVorzeichen})
        a->setEnabled(a->isVisible());
    // Without a selected row z is null; aufKey is false then and keeps it from being dereferenced.
    miVorzeichen->setChecked(aufKey && bool(z->fVorzeichenverkehrt));
}

// The selected row itself becomes the negative part and a copy of it becomes the positive part, so
// one undivided row turns into two rows under the same key.
void TfmKennzahlenTree::teilen()
{
    const int32_t id = gewaehlteZeile();
    if (id == 0 || !miTeilen->isEnabled())
        return;
    // Both parts are written together or not at all.
    GliederungInTransaktion([&] {
        auto z = zeile<TBaseSachkontoKennzahlen>(id);
        z->SGliederschl_Art_Nr(gsNegativ);
        z->GetPB()->Update();
        TBaseSachkontoKennzahlen plus;
        plus.CopyDataFrom(z.get());
        // The copy still carries the ID of the negative row, which has to be cleared before it is
        // inserted as a row of its own. Part and sort position are replaced as well; the sign flag
        // stays as copied, so both parts start with the same sign.
        plus.fID = 0;
        plus.SGliederschl_Art_Nr(gsPositiv);
        plus.fSortierung = tabelle().lastSort(z->fGliederschl_ID);
        plus.GetPB()->Insert();
    });
    listeLaden();
}

// Works from either part: the selected row survives as the undivided one, under its own key and at
// its own position, and the other part is removed. If there is no partner, the row is simply set
// back to normal.
void TfmKennzahlenTree::zusammenfuehren()
{
    const int32_t id = gewaehlteZeile();
    if (id == 0 || !miZusammen->isEnabled())
        return;
    GliederungInTransaktion([&] {
        auto z = zeile<TBaseSachkontoKennzahlen>(id);
        // The partner must be looked up while z still has its old part. Once z is gsNormal,
        // partner() would always search for the negative part, which is the wrong one when the
        // negative row was selected.
        if (auto p = partner(*z))
            p->GetPB()->Remove();
        z->SGliederschl_Art_Nr(gsNormal);
        z->GetPB()->Update();
    });
    listeLaden();
}

void TfmKennzahlenTree::vorzeichen()
{
    const int32_t id = gewaehlteZeile();
    if (id == 0 || !miVorzeichen->isEnabled())
        return;
    // Both parts of a split account carry the same sign.
    GliederungInTransaktion([&] {
        auto z = zeile<TBaseSachkontoKennzahlen>(id);
        z->fVorzeichenverkehrt = !bool(z->fVorzeichenverkehrt);
        z->GetPB()->Update();
        if (z->LGliederschl_Art_Nr() != gsNormal)
            if (auto p = partner(*z)) {
                // The partner takes over the new value instead of toggling its own, so both parts
                // agree afterwards even if they differed before.
                p->fVorzeichenverkehrt = z->fVorzeichenverkehrt;
                p->GetPB()->Update();
            }
    });
    listeLaden();
    // listeLaden builds new items, so the row is selected again by its ID. This also lets the user
    // toggle it back at once.
    zeileWaehlen(id);
}

// ------------------------------------------------------------------------------ sum cost centres and objects

TfmSuKstTree::TfmSuKstTree(QWidget* owner) : TfmBTreeSu(owner, QStringLiteral("Kostenstellengliederung"))
{
    setObjectName(QStringLiteral("fmSuKstTree"));
    basenZeigen(0);
    spalten(lvDaten, {QStringLiteral("Code"), QStringLiteral("Kostenstelle")}, {120, 220});
}

std::unique_ptr<TRecord> TfmSuKstTree::CreateInitTable() { return ersterSatz<TBaseKostenstelle>(); }

void TfmSuKstTree::zeilenFuellen(int32_t key)
{
    kostenZeilen<TBaseKstGliederung, TBaseKostenstelle>(lvDaten, tabelle(), kopfID(), key, &TBaseKstGliederung::fKostenstelle_ID,
                                                        &TBaseKstGliederung::LKostenstelle_Code);
}

QString TfmSuKstTree::itemText(int32_t z) const
{
    return QStringLiteral("Kostenstelle ") + zeile<TBaseKstGliederung>(z)->LKostenstelle_Code().trimmed();
}

TfmSuKtrTree::TfmSuKtrTree(QWidget* owner) : TfmBTreeSu(owner, QStringLiteral("Kostenträgergliederung"))
{
    setObjectName(QStringLiteral("fmSuKtrTree"));
    basenZeigen(0);
    spalten(lvDaten, {QStringLiteral("Code"), QStringLiteral("Kostenträger")}, {120, 220});
}

std::unique_ptr<TRecord> TfmSuKtrTree::CreateInitTable() { return ersterSatz<TBaseKostentraeger>(); }

void TfmSuKtrTree::zeilenFuellen(int32_t key)
{
    kostenZeilen<TBaseKtrGliederung, TBaseKostentraeger>(lvDaten, tabelle(), kopfID(), key, &TBaseKtrGliederung::fKostentraeger_ID,
                                                         &TBaseKtrGliederung::LKostentraeger_Code);
}

QString TfmSuKtrTree::itemText(int32_t z) const
{
    return QStringLiteral("Kostenträger ") + zeile<TBaseKtrGliederung>(z)->LKostentraeger_Code().trimmed();
}

// ------------------------------------------------------------------------------ cost types

TfmSuKoArtTree::TfmSuKoArtTree(QWidget* owner) : TfmBTreeSu(owner, QStringLiteral("Kostenartengliederung"))
{
    setObjectName(QStringLiteral("fmSuKoArtTree"));
    edSuchen = basisUndSuchfeld();
    connect(edSuchen, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { suchIDSetzen(); }); });
    spalten(lvDaten, {QStringLiteral("Code"), QStringLiteral("Kostenart"), QStringLiteral("Ebene")}, {100, 230, 70});
    lvDaten->installEventFilter(this);
    // An item view receives its mouse events on the viewport, so the double click in eventFilter
    // needs the filter here as well as on the list.
    lvDaten->viewport()->installEventFilter(this);

    miAendern2 = befehl(lvDaten, QStringLiteral("ändern"), "miAendern2", QKeySequence(), [this] { aendern(); });
    miBasis = befehl(lvDaten, QStringLiteral("Basis"), "miBasis", QKeySequence(Qt::CTRL | Qt::Key_B), [this] {
        if (!miBasis->isEnabled())
            return;
        // Each row is inverted on its own, so a mixed selection stays mixed: yes, no becomes no,
        // yes. For a uniform result there are the two separate commands below.
        zeilenSetzen([](TBaseKoartGliederung& r) { r.fBasis = !bool(r.fBasis); });
    });
    miBasisJa = befehl(lvDaten, QStringLiteral("Basis JA"), "miBasisJa", QKeySequence(),
                       [this] { zeilenSetzen([](TBaseKoartGliederung& r) { r.fBasis = true; }); });
    miBasisNein = befehl(lvDaten, QStringLiteral("Basis NEIN"), "miBasisNein", QKeySequence(),
                         [this] { zeilenSetzen([](TBaseKoartGliederung& r) { r.fBasis = false; }); });
    auto* mnProzent = new QMenu(this);
    miProzentBasis = new QAction(QStringLiteral("Prozent Basis"), lvDaten);
    miProzentBasis->setObjectName(QStringLiteral("miProzentBasis"));
    miProzentBasis->setMenu(mnProzent);
    lvDaten->addAction(miProzentBasis);
    // The position of a caption is cast to TBasisBildungsTyp and is also the index menuAnpassen
    // uses to set the check mark. The order must therefore match the enum.
    const char* const bildung[] = {"Standard (Basis_1)", "Basen", "Summen"};
    for (int tag = 0; tag < 3; ++tag) {
        miBasisBildung[tag] = mnProzent->addAction(QString::fromUtf8(bildung[tag]));
        miBasisBildung[tag]->setObjectName(QStringLiteral("miBasisBildung%1").arg(tag));
        miBasisBildung[tag]->setCheckable(true);
        // triggered fires when the user activates the item but not on setChecked, so menuAnpassen
        // can set the check marks without writing any rows. tag is captured by value because the
        // loop variable is gone by then.
        connect(miBasisBildung[tag], &QAction::triggered, this, [this, tag] {
            TApplication::Instance().Guard(this, [this, tag] {
                zeilenSetzen([tag](TBaseKoartGliederung& r) { r.SBasisBildung_Nr(TBasisBildungsTyp(tag)); });
            });
        });
    }
    mnEbene = mnProzent->addMenu(QStringLiteral("Ebene"));
    // The index of the action is the level stored in the row, 0 to 10. The plain numbers are
    // placeholders that menuAnpassen replaces with the names of the keys.
    for (int tag = 0; tag <= 10; ++tag) {
        miEbene[tag] = mnEbene->addAction(QString::number(tag));
        miEbene[tag]->setObjectName(QStringLiteral("miEbene%1").arg(tag));
        miEbene[tag]->setCheckable(true);
        connect(miEbene[tag], &QAction::triggered, this, [this, tag] {
            TApplication::Instance().Guard(this, [this, tag] { zeilenSetzen([tag](TBaseKoartGliederung& r) { r.fBasisBildungEbene = int8_t(tag); }); });
        });
    }
    miBaumAuf = befehl(lvDaten, QStringLiteral("Baum auf"), "miBaumAuf", QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { baumSchritt(-1); });
    miBaumAb = befehl(lvDaten, QStringLiteral("Baum ab"), "miBaumAb", QKeySequence(Qt::CTRL | Qt::Key_A), [this] { baumSchritt(1); });
    // The commands depend on how many rows are selected, so the menu is worked out anew with every
    // change of the selection.
    connect(lvDaten, &QTreeWidget::itemSelectionChanged, this, [this] { menuAnpassen(); });
}

std::unique_ptr<TRecord> TfmSuKoArtTree::CreateInitTable() { return ersterSatz<TBaseKostenart>(); }

// Gate for everything around the percentage base: without the client setting, or while no settings
// are loaded, the menu items are hidden, and zeilenSetzen and aendern return without doing
// anything.
bool TfmSuKoArtTree::basisBildung() const { return MandantDivEinstellung && MandantDivEinstellung->KoreBasisBildungAktiv; }

void TfmSuKoArtTree::zeilenFuellen(int32_t key)
{
    for (int32_t id : tabelle().ids(key)) {
        const auto r = zeile<TBaseKoartGliederung>(id);
        TBaseKostenart a;
        a.GetPB()->SetStatusFilter({4});
        a.SetKeyID(r->fKostenart_ID);
        a.GetPB()->Curr();
        auto* i = new QTreeWidgetItem(lvDaten);
        i->setData(0, kIdRolle, id);
        i->setText(0, r->LKostenart_Code().trimmed());
        i->setText(1, a.GetPB()->status() == 0 ? a.LBezeichnung().trimmed() : QString());
        const TBasisBildungsTyp b = r->LBasisBildung_Nr();
        // The level has a meaning only for bases and sums. A standard row may still have one
        // stored, which is not shown.
        i->setText(2, b == bbStandard ? QString() : QString::number(r->fBasisBildungEbene));
        i->setData(0, kZeilenIconRolle, bool(r->fBasis) ? 0 : 2);
        i->setData(0, kZeilenStatusRolle, b == bbBasen ? 4 : b == bbSumme ? 3 : -1);
    }
}

void TfmSuKoArtTree::menuAnpassen()
{
    TfmBTreeSu::menuAnpassen();
    // First comes the state that depends only on the setting and the number of rows: one row gets
    // a checkable toggle, several rows get the invert caption and the yes and no commands.
    const bool an = basisBildung();
    const std::vector<int32_t> ids = gewaehlteZeilen();
    const bool eine = ids.size() == 1;
    miAendern2->setVisible(an);
    miAendern2->setEnabled(an && eine);
    miBasis->setVisible(an && !ids.empty());
    miBasis->setEnabled(miBasis->isVisible());
    miBasis->setCheckable(eine);
    miBasis->setText(eine || ids.empty() ? QStringLiteral("Basis") : QStringLiteral("Basis invertieren"));
    miBasisJa->setVisible(an && !eine);
    miBasisJa->setEnabled(an && !eine && !ids.empty());
    miBasisNein->setVisible(an && !eine);
    miBasisNein->setEnabled(an && !eine && !ids.empty());
    miProzentBasis->setVisible(an);
    miProzentBasis->setEnabled(an && !ids.empty());
    // Clears what the previously selected row left behind. With no row or several rows the method
    // ends below, and no type or level stays checked.
    for (QAction* e : miEbene) {
        e->setChecked(false);
        e->setVisible(false);
    }
    for (QAction* b : miBasisBildung)
        b->setChecked(false);
    mnEbene->setEnabled(false);
    if (!an || !eine)
        return;
    const auto r = zeile<TBaseKoartGliederung>(ids.front());
    miBasis->setChecked(bool(r->fBasis));
    const TBasisBildungsTyp b = r->LBasisBildung_Nr();
    // The value comes from the record and serves as an array index, so it is checked against the
    // three actions first.
    if (int(b) >= 0 && int(b) < 3)
        miBasisBildung[b]->setChecked(true);
    mnEbene->setEnabled(b == bbBasen || b == bbSumme);
    // One level item per key from the row's own up to the head, named after the key.
    int ebene = 0;
    // Level 0 is the row's own key, level 1 the key above it, and so on. For a row under C, with C
    // under B and B under the head, three items appear: 0 (C), 1 (B) and 2 (head). The walk ends
    // at the key without a predecessor, at a key that can't be read, or after level 10, the last
    // action there is.
    for (auto k = schluessel(r->fGliederschl_ID); k->GetPB()->status() == 0 && ebene <= 10; ++ebene) {
        miEbene[ebene]->setText(QStringLiteral("%1 (%2)").arg(ebene).arg(k->LKurzbezeichnung().trimmed()));
        miEbene[ebene]->setVisible(true);
        if (k->fVorgaenger == 0)
            break;
        k = schluessel(k->fVorgaenger);
    }
    if (r->fBasisBildungEbene >= 0 && r->fBasisBildungEbene <= 10)
        miEbene[r->fBasisBildungEbene]->setChecked(true);
}

void TfmSuKoArtTree::zeilenSetzen(const std::function<void(TBaseKoartGliederung&)>& setzen)
{
    // The IDs are taken before the reload, because listeLaden replaces the items they come from.
    // The same IDs restore the selection afterwards.
    const std::vector<int32_t> ids = gewaehlteZeilen();
    if (!basisBildung() || ids.empty())
        return;
    // An error leaves every row as it was and is not reported further.
    try {
        GliederungInTransaktion([&] {
            for (int32_t id : ids) {
                auto r = zeile<TBaseKoartGliederung>(id);
                setzen(*r);
                r->GetPB()->Update();
            }
        });
    } catch (const Exception&) {
    }
    listeLaden();
    lvDaten->clearSelection();
    for (int i = 0; i < lvDaten->topLevelItemCount(); ++i)
        if (std::find(ids.begin(), ids.end(), lvDaten->topLevelItem(i)->data(0, kIdRolle).toInt()) != ids.end()) {
            lvDaten->topLevelItem(i)->setSelected(true);
            // The Select flag adds the item to the selection. The default behaviour of
            // setCurrentItem would drop the rows selected in earlier passes.
            lvDaten->setCurrentItem(lvDaten->topLevelItem(i), 0, QItemSelectionModel::Select);
        }
    menuAnpassen();
}

// Adds delta to the levels of the rows under the key and, by recursion, under all keys below it.
// Level 0 is skipped, since it means the row's own key wherever that key sits. A result below 0
// becomes 0: level 2 with delta -3 ends at 0, and later shifts leave it there.
void TfmSuKoArtTree::ShiftEbene(int32_t key, int delta)
{
    const TGliederZeilen& t = GliederZeilen(gkKoart);
    for (int32_t id : t.ids(key)) {
        auto r = zeile<TBaseKoartGliederung>(id);
        if (r->fBasisBildungEbene > 0) {
            r->fBasisBildungEbene = int8_t(std::max(0, r->fBasisBildungEbene + delta));
            r->GetPB()->Update();
        }
    }
    for (int32_t kind : GliederschluesselKinder(key))
        ShiftEbene(kind, delta);
}

void TfmSuKoArtTree::zeilenFallen(int32_t ziel, const std::vector<int32_t>& ids)
{
    // Rows dropped on the key they are already shown under have nothing to move.
    if (ziel == 0 || ziel == gewaehlterSchluessel() || ids.empty())
        return;
    try {
        GliederungInTransaktion([&] {
            const auto k = schluessel(ziel);
            const int a = GetTiefe(ziel);
            for (int32_t id : inListenReihenfolge(ids)) {
                auto r = zeile<TBaseKoartGliederung>(id);
                // The old depth has to be read before the row gets its new key in the next line.
                const int b = GetTiefe(r->fGliederschl_ID);
                r->fGliederschl_ID = k->fID;
                r->fGliederschl_Root = k->fRoot;
                r->fGliederschl_SubRoot = k->fSubRoot;
                // The position is asked for anew for each row, because the row before it has
                // already been written to the target. Together with the list order this keeps the
                // rows in the sequence they were shown in.
                r->fSortierung = tabelle().lastSort(ziel);
                // The base stays on the same level of the tree.
                if (r->fBasisBildungEbene > 0)
                    r->fBasisBildungEbene = int8_t(std::max(0, r->fBasisBildungEbene + a - b));
                // Example for the level: a row with level 2 that moves from depth 3 to depth 4
                // gets 2 + 4 - 3 = 3 and so still points at the same height of the tree. Moved
                // from depth 4 to depth 1 it would get -1 and is held at 0.
                r->GetPB()->Update();
            }
        });
    } catch (const Exception&) {
        // The reload comes before the message, so the list already shows the stored state while
        // the user reads it.
        listeLaden();
        UiServices().MessageBox(QStringLiteral("Fehler beim Verschieben"), QStringLiteral("Warnung"), MB_OK | MB_ICONERROR);
        return;
    }
    listeLaden();
}

// Compares the depth of the new parent with that of the former one, which is one less than the
// key's own old depth. A key from depth 4 moved under a key of depth 1 gives 1 - 3 = -2, and its
// whole branch is shifted by that. With equal depths nothing needs writing.
void TfmSuKoArtTree::schluesselVerschoben(int32_t key, int32_t ziel, int alteTiefe)
{
    const int a = GetTiefe(ziel);
    const int b = alteTiefe - 1;
    if (a != b)
        ShiftEbene(key, a - b);
}

void TfmSuKoArtTree::zeilenDerGeloeschten(const std::vector<int32_t>& keys)
{
    // The cost types of deleted keys go back to the head.
    const TGliederZeilen& t = tabelle();
    const auto kopf = schluessel(kopfID());
    for (int32_t key : keys)
        for (int32_t id : t.ids(key))
            t.aufSchluessel(id, *kopf, t.lastSort(kopf->fID));
}

std::set<int32_t> TfmSuKoArtTree::hervorgehoben() const
{
    // A cost type can have several rows in the structure, so several keys may be highlighted; the
    // set keeps each key once. With SuchID -1 it stays empty and the highlighting disappears.
    std::set<int32_t> keys;
    if (SuchID != -1)
        for (int32_t id : tabelle().zeilenDesItems(kopfID(), SuchID))
            keys.insert(tabelle().schluesselVon(id));
    return keys;
}

void TfmSuKoArtTree::suchIDSetzen()
{
    // Reset first, so an empty field or an unknown code ends the previous search. An unknown code
    // is also removed from the field, and the highlighting is refreshed in every case.
    SuchID = -1;
    const QString code = edSuchen->text().trimmed();
    if (!code.isEmpty()) {
        TBaseKostenart a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyCode(code);
        a.GetPB()->Get(5);
        if (a.GetPB()->status() == 0 && a.LCode().trimmed() == code)
            SuchID = a.fID;
        else
            edSuchen->clear();
    }
    hervorheben();
}

void TfmSuKoArtTree::baumSchritt(int richtung)
{
    // Depth first through every key, folded branches included.
    std::vector<QTreeWidgetItem*> alle;
    std::function<void(QTreeWidgetItem*)> sammeln = [&](QTreeWidgetItem* i) {
        alle.push_back(i);
        for (int c = 0; c < i->childCount(); ++c)
            sammeln(i->child(c));
    };
    for (int i = 0; i < tvGliederschl->topLevelItemCount(); ++i)
        sammeln(tvGliederschl->topLevelItem(i));
    // Without a current item find returns the end, so pos equals the number of keys and nothing
    // happens; an empty tree ends the same way. At the first or last key a further step is ignored
    // and doesn't wrap around.
    const auto pos = std::find(alle.begin(), alle.end(), tvGliederschl->currentItem()) - alle.begin();
    const auto ziel = pos + richtung;
    if (pos < std::ptrdiff_t(alle.size()) && ziel >= 0 && ziel < std::ptrdiff_t(alle.size()))
        tvGliederschl->setCurrentItem(alle[size_t(ziel)]);
}

void TfmSuKoArtTree::aendern()
{
    // The check for exactly one row is needed here too, because the double click arrives without
    // passing through the menu state.
    const std::vector<int32_t> ids = gewaehlteZeilen();
    if (!basisBildung() || ids.size() != 1)
        return;
    std::unique_ptr<TfmKoartGliederungD> d(TFormBaseDetail::CreateForParent<TfmKoartGliederungD>(nullptr, this));
    int8_t keyNo = 0;
    TBaseKoartGliederung::MakeKeyID(keyNo, d->keyBuffer, ids.front());
    d->keyNo = uint8_t(keyNo);
    d->ShowData(dmChange);
    // The form is destroyed before the list is read again; the row is then found by its ID, as its
    // item has been replaced.
    d.reset();
    listeLaden();
    zeileWaehlen(ids.front());
}

bool TfmSuKoArtTree::eventFilter(QObject* watched, QEvent* event)
{
    // F4 picks the cost type from the list of cost types.
    if (watched == edSuchen && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        TApplication::Instance().Guard(this, [this] {
            std::unique_ptr<TfmKostenartB> b(TFormBaseBrowse::CreateAsSelect<TfmKostenartB>(nullptr, bsSelect));
            const QRect bei(edSuchen->mapToGlobal(QPoint(0, 0)), edSuchen->size());
            if (b->ShowModalByKeySelect(bei) == mrOk)
                if (auto* a = dynamic_cast<TBaseKostenart*>(b->lvData->GetSelectedRec())) {
                    edSuchen->setText(a->LCode().trimmed());
                    // setText doesn't emit editingFinished, so the search has to be started here
                    // by hand.
                    suchIDSetzen();
                }
            activateWindow();
        });
        return true;
    }
    if (watched == lvDaten->viewport() && event->type() == QEvent::MouseButtonDblClick)
        TApplication::Instance().Guard(this, [this] { aendern(); });
    // A double click is passed on after the dialog, so the base class still sees it, whereas F4
    // ends above with true and goes no further.
    return TfmBTreeSu::eventFilter(watched, event);
}

// ------------------------------------------------------------------------------ cost-type row

TfmKoartGliederungD::TfmKoartGliederungD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmKoartGliederungD"));
    setWindowTitle(QStringLiteral("Kostenart"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TKoartGliederung::StaticClass());
    auto* v = new QVBoxLayout(pnClient);
    auto* f = new QFormLayout;
    v->addLayout(f);
    edCode = StammTextFeld<TMkEdit>(this, f, "Kostenart_Code", "edCode", "Code:", 12);
    edCode->setReadOnly(true);
    edKostenart = new QLineEdit(pnClient);
    edKostenart->setObjectName(QStringLiteral("edKostenart"));
    edKostenart->setReadOnly(true);
    f->addRow(QStringLiteral("Kostenart:"), edKostenart);
    cbBasis = StammHaken(this, f, "Basis", "cbBasis", "Basis");
    auto* gruppe = new QGroupBox(QStringLiteral("Basis für %-Rechnung"), pnClient);
    auto* g = new QVBoxLayout(gruppe);
    rbStandard = new QRadioButton(QStringLiteral("Standard"), gruppe);
    rbSummen = new QRadioButton(QStringLiteral("Summen"), gruppe);
    rbBasen = new QRadioButton(QStringLiteral("Basen"), gruppe);
    rbStandard->setObjectName(QStringLiteral("rbStandard"));
    rbSummen->setObjectName(QStringLiteral("rbSummen"));
    rbBasen->setObjectName(QStringLiteral("rbBasen"));
    cbbBasisBildungEbene = new QComboBox(gruppe);
    cbbBasisBildungEbene->setObjectName(QStringLiteral("cbbBasisBildungEbene"));
    for (QWidget* w : std::initializer_list<QWidget*> {rbStandard, rbSummen, rbBasen, cbbBasisBildungEbene})
        g->addWidget(w);
    v->addWidget(gruppe);
    for (QRadioButton* rb : {rbStandard, rbSummen, rbBasen})
        connect(rb, &QRadioButton::toggled, this, [this](bool an) {
            // Switching the choice toggles two buttons. Only the one that is switched on may write
            // to the record, otherwise each switch would be taken over twice.
            if (an)
                uebernehmen();
        });
    connect(cbbBasisBildungEbene, &QComboBox::activated, this, [this] { uebernehmen(); });
    // The refresh step of the base class is called first, then the controls without a data field
    // of their own are filled: name, radio buttons and level.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        ebenenFuellen();
    });
    activeControls->activeAtChange = cbBasis;
    resize(420, 320);
}

// Carries the record into the controls; uebernehmen is the way back. The signal blockers keep this
// filling from being taken for user input, which would mark the row as changed as soon as it is
// shown.
void TfmKoartGliederungD::ebenenFuellen()
{
    auto* r = static_cast<TBaseKoartGliederung*>(dsDataSource->GetDataRec());
    if (!r)
        return;
    TBaseKostenart a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyID(r->fKostenart_ID);
    a.GetPB()->Curr();
    edKostenart->setText(a.GetPB()->status() == 0 ? a.LBezeichnung().trimmed() : QString());
    const QSignalBlocker sperre(cbbBasisBildungEbene);
    const TBasisBildungsTyp b = r->LBasisBildung_Nr();
    for (QRadioButton* rb : {rbStandard, rbSummen, rbBasen}) {
        const QSignalBlocker s(rb);
        // Qt may uncheck another button of the group here, and that button's signal isn't blocked.
        // It reports toggled(false), which the handler ignores.
        rb->setChecked(rb == (b == bbSumme ? rbSummen : b == bbBasen ? rbBasen : rbStandard));
    }
    cbbBasisBildungEbene->clear();
    GliederEbenenAnfuegen(cbbBasisBildungEbene, r->fGliederschl_ID, 0);
    // The index in the box is the level itself. A level beyond the list, say 5 with three entries,
    // selects nothing, and uebernehmen then leaves the stored 5 alone until the user picks an
    // entry.
    cbbBasisBildungEbene->setCurrentIndex(r->fBasisBildungEbene < cbbBasisBildungEbene->count() ? r->fBasisBildungEbene : -1);
    ebeneFreigeben();
}

// The same rule as for the level submenu in the tree: a level can be chosen only for sums or
// bases.
void TfmKoartGliederungD::ebeneFreigeben() { cbbBasisBildungEbene->setEnabled(rbSummen->isChecked() || rbBasen->isChecked()); }

void TfmKoartGliederungD::uebernehmen()
{
    auto* r = static_cast<TBaseKoartGliederung*>(dsDataSource->GetDataRec());
    // Comes before the check for a record, so the level box follows the radio buttons even when no
    // record is loaded.
    ebeneFreigeben();
    if (!r)
        return;
    r->SBasisBildung_Nr(rbSummen->isChecked() ? bbSumme : rbBasen->isChecked() ? bbBasen : bbStandard);
    if (cbbBasisBildungEbene->currentIndex() >= 0)
        r->fBasisBildungEbene = int8_t(cbbBasisBildungEbene->currentIndex());
    // Only the record in memory has changed so far; the form must know that there is something to
    // save.
    SetUnsaved();
}
