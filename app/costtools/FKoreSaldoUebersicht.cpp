/*
 * Puts up two cost-accounting views and registers them as commands of the main window. For the
 * balance table, month and year are checked, the master records are loaded in id order and
 * KoreMonatsSaldo is asked for one amount per cell; rows that are zero throughout are left out.
 * The assignment list gets its rows from a data source and turns their ids into names through a
 * cache that lasts until the next refresh. A static QPointer tracks each window, so that the one
 * already open can be found again.
 */
#include "app/costtools/FKoreSaldoUebersicht.h"
#include "app/costtools/KoreFelder.h"

#include "app/kore/KoreBuchung.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FSachkontoKstD.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKoreSaldo.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/values/Validators.h"

#include <QtCore/QPointer>
#include <QtGui/QIntValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Every record of R, in the order of its id.
template <class R>
std::vector<std::unique_ptr<R>> alleNachID()
{
    // The ids are gathered first and the records read afterwards, each into an object of its own,
    // because the walk reuses the single record s for every row.
    std::vector<int32_t> ids;
    {
        R s;
        s.GetPB()->SetStatusFilter({4, 9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            ids.push_back(s.fID);
    }
    // Sorting makes the result independent of the order in which the walk delivers the rows, so
    // columns and rows keep their places from run to run.
    std::sort(ids.begin(), ids.end());
    std::vector<std::unique_ptr<R>> r;
    for (int32_t id : ids) {
        auto k = std::make_unique<R>();
        // A record that cannot be read on this second pass is left out, not returned empty.
        if (Kore::LiesID(*k, id))
            r.push_back(std::move(k));
    }
    return r;
}

// Reads a whole number from the field; von and bis themselves are accepted. Blanks around it are
// ignored, and an empty field fails the conversion and is refused like a number out of range. The
// focus is set before the throw, so the cursor already stands in the field the message is about.
int zahl(TMkEdit* e, int von, int bis, const QString& fehler)
{
    bool ok = false;
    const int z = e->text().trimmed().toInt(&ok);
    if (!ok || z < von || z > bis) {
        e->setFocus();
        throw EValidationViolation(fehler);
    }
    return z;
}

} // namespace

TfmKoreSaldoUebersicht::TfmKoreSaldoUebersicht(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmKoreSaldoUebersicht"));
    SetCaption(QStringLiteral("fmKoreSaldoUebersicht"));
    auto* v = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    v->addLayout(oben);
    auto* f = new QFormLayout;
    oben->addLayout(f);
    edMonat = CostTools::feld(this, f, "edMonat", QStringLiteral("Monat:"), 2);
    // The validator only limits what can be typed; 0 or 13 still gets through here and is refused
    // by nbStartClick.
    edMonat->setValidator(new QIntValidator(0, 99, edMonat));
    edJahr = CostTools::feld(this, f, "edJahr", QStringLiteral("Jahr:"), 4);
    edJahr->setValidator(new QIntValidator(0, 9999, edJahr));
    auto* boxen = new QVBoxLayout;
    oben->addLayout(boxen);
    auto box = [&](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, this);
        c->setObjectName(QString::fromLatin1(name));
        boxen->addWidget(c);
        return c;
    };
    cbHaendisch = box("cbHaendisch", QStringLiteral("Kore"));
    cbBuchh = box("cbBuchh", QStringLiteral("Buchhaltung"));
    cbWaelzen = box("cbWaelzen", QStringLiteral("Wälzen"));
    cbUmlegen = box("cbUmlegen", QStringLiteral("Umlegen"));
    auto* h = new QHBoxLayout;
    oben->addLayout(h);
    nbStart = CostTools::knopf(this, h, "nbStart", QStringLiteral("Start"));
    lbCount = new QLabel(QStringLiteral("0"), this);
    lbCount->setObjectName(QStringLiteral("lbCount"));
    h->addWidget(lbCount);
    oben->addStretch();
    lvSalden = new QTreeWidget(this);
    lvSalden->setObjectName(QStringLiteral("lvSalden"));
    lvSalden->setRootIsDecorated(false);
    lvSalden->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvSalden->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvSalden->setColumnCount(0);
    v->addWidget(lvSalden, 1);
    ConnectGuarded(nbStart, &QPushButton::clicked, [this] { nbStartClick(); });
}

// Rebuilds the whole table for the month entered. Both fields are checked and the records loaded
// before the old table is cleared, so a refused entry leaves the previous result on view.
void TfmKoreSaldoUebersicht::nbStartClick()
{
    // Without a valid month there is nothing to show: the field says which.
    const int monat = zahl(edMonat, 1, 12, QStringLiteral("Monat muss zwischen 1 und 12 liegen!"));
    const int jahr = zahl(edJahr, 1900, 9999, QStringLiteral("Jahr ist ungültig!"));
    const auto stellen = alleNachID<TBaseKostenstelle>();
    const auto traeger = alleNachID<TBaseKostentraeger>();
    const auto arten = alleNachID<TBaseKostenart>();
    const bool h = cbHaendisch->isChecked(), b = cbBuchh->isChecked(), u = cbUmlegen->isChecked(), w = cbWaelzen->isChecked();

    lvSalden->setUpdatesEnabled(false);
    lvSalden->clear();
    // The headings fix the column order that the calls of zelle must follow. With 2 cost centres
    // and 3 cost objects there are 6 columns: the label in 0, the centres in 1 and 2, the objects
    // in 3 to 5.
    QStringList koepfe {QStringLiteral("Koart - Ktr/Kst")};
    for (const auto& k : stellen)
        koepfe << k->LCode().trimmed();
    for (const auto& k : traeger)
        koepfe << k->LCode().trimmed();
    lvSalden->setColumnCount(int(koepfe.size()));
    lvSalden->setHeaderLabels(koepfe);
    int anzahl = 0;
    for (const auto& art : arten)
        for (const QChar teil : {u'F', u'V'}) {
            // Counts the rows worked out, including those dropped as empty, so 10 cost types end
            // at 20. The repaint draws the number at once instead of waiting for the event loop.
            lbCount->setText(QString::number(++anzahl));
            lbCount->repaint();
            auto* zeile = new QTreeWidgetItem(QStringList {art->LCode().trimmed() + u' ' + teil});
            bool leer = true;
            int spalte = 1;
            // Fills the next cell and moves spalte on by one. Each call passes either a cost
            // centre or a cost object and null for the other.
            auto zelle = [&](TBaseKostenstelle* kst, TBaseKostentraeger* ktr) {
                Currency alternativ;
                // The flags go in as h, b, u, w, while the form shows cbWaelzen before cbUmlegen;
                // keep this in mind when touching either order.
                const Currency s = KoreMonatsSaldo(jahr, monat, kst, ktr, art.get(), nullptr, teil, alternativ, h, b, u, w);
                // Each amount is tested by itself, not the row's total: 5 in one cell and -5 in
                // another keep the row.
                leer = leer && s == Currency();
                zeile->setText(spalte, BetragString(s));
                zeile->setTextAlignment(spalte++, Qt::AlignRight | Qt::AlignVCenter);
            };
            for (const auto& k : stellen)
                zelle(k.get(), nullptr);
            for (const auto& k : traeger)
                zelle(nullptr, k.get());
            // The item has no parent until addTopLevelItem hands it to the tree, so a dropped row
            // has to be deleted here.
            if (leer)
                delete zeile;
            else
                lvSalden->addTopLevelItem(zeile);
        }
    for (int c = 0; c < lvSalden->columnCount(); ++c)
        lvSalden->resizeColumnToContents(c);
    lvSalden->setUpdatesEnabled(true);
}

void TfmKoreSaldoUebersicht::Zeigen()
{
    // Set while the modal form runs. Once ShowModal returns, d destroys the form and the QPointer
    // becomes null by itself, so the next call builds a new one.
    static QPointer<TfmKoreSaldoUebersicht> offen;
    if (offen) {
        offen->activateWindow();
        return;
    }
    std::unique_ptr<TfmKoreSaldoUebersicht> d(TFormBase::CreateForm<TfmKoreSaldoUebersicht>());
    offen = d.get();
    d->ShowModal();
}

// ================================================================ assignments

namespace {

// The one place where the open assignment list is remembered, shared by Zeigen, Offen and the
// destructor.
QPointer<TfmSachkontoKstB>& offeneZuordnungen()
{
    static QPointer<TfmSachkontoKstB> offen;
    return offen;
}

// Answers an empty name for id 0, without a read, and for a record that cannot be read.
template <class R>
QString bezeichnungVon(int32_t id)
{
    R r;
    return id != 0 && Kore::LiesID(r, id) ? r.LBezeichnung().trimmed() : QString();
}

} // namespace

TfmSachkontoKstB::TfmSachkontoKstB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmSachkontoKstB"));
    setWindowTitle(QStringLiteral("Sachkonto <-> Kostenstellen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TSachkontoKst::StaticClass());
    // The order of these four columns is also the order of the id array and the switch in the
    // handler below, and of the hashes in fNamen; a new column has to be added in all of them.
    lvData->AddColumn(QStringLiteral("Sachkonto"), 200, taLeftJustify, QStringLiteral("Sachkonto_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Stelle"), 160, taLeftJustify, QStringLiteral("Kostenstelle_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Art"), 160, taLeftJustify, QStringLiteral("Kostenart_ID"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Träger"), 160, taLeftJustify, QStringLiteral("Kostentraeger_ID"), dsDataSource);
    lvData->onGetText = TGetTextEvent(this, this, [this](QObject*, void* instance, int col, QString& text) {
        // A void pointer cannot be cast dynamically, so it is first taken as the TRecord it must
        // point to; the dynamic cast then filters out records of other classes.
        auto* z = dynamic_cast<TBaseSachkontoKst*>(static_cast<TRecord*>(instance));
        if (!z || col < 0 || col >= int(fNamen.size()))
            return;
        const int32_t id = std::array {z->fSachkonto_ID, z->fKostenstelle_ID, z->fKostenart_ID, z->fKostentraeger_ID}[size_t(col)];
        // Empty names are stored as well, so an id of 0 or of an unreadable record is looked up
        // once and not at every paint.
        auto it = fNamen[size_t(col)].constFind(id);
        if (it == fNamen[size_t(col)].constEnd()) {
            QString name;
            switch (col) {
            case 0: name = bezeichnungVon<TBaseSachkonto>(id); break;
            case 1: name = bezeichnungVon<TBaseKostenstelle>(id); break;
            case 2: name = bezeichnungVon<TBaseKostenart>(id); break;
            default: name = bezeichnungVon<TBaseKostentraeger>(id); break;
            }
            it = fNamen[size_t(col)].insert(id, name);
        }
        text = *it;
    });
    lvData->Loaded();
    resize(720, 400);
}

TfmSachkontoKstB::~TfmSachkontoKstB()
{
    // The QPointer itself is cleared only in the base destructors; resetting it here keeps Offen
    // from answering a window already half destroyed. The comparison leaves the entry alone when
    // it points to another window.
    if (offeneZuordnungen() == this)
        offeneZuordnungen() = nullptr;
}

void TfmSachkontoKstB::RefreshData()
{
    // The names go before the rows are reloaded, so that whatever the reload draws is looked up
    // afresh.
    for (auto& namen : fNamen)
        namen.clear();
    TFormCustomBrowse::RefreshData();
}

TFormClass TfmSachkontoKstB::GetDetailClass() { return TFormClass::Of<TfmSachkontoKstD>(); }

void TfmSachkontoKstB::SetupDetailForm()
{
    // The row's detail works within its account: the steps stay among that account's rows.
    TFormCustomBrowse::SetupDetailForm();
    auto* d = qobject_cast<TfmSachkontoKstD*>(detailForm());
    auto* z = dynamic_cast<TBaseSachkontoKst*>(GetDataRec());
    TSachkonto konto;
    // Without the detail form, a current row or its account, the setup done by the base class
    // stays as it is.
    if (!d || !z || !Kore::LiesID(konto, z->fSachkonto_ID))
        return;
    d->SetSachkonto(&konto);
    // The detail finds the row on the account's index, whichever order the list shows.
    int8_t k = 0;
    // The row's own id completes the key, which tells it apart from the other rows of the same
    // account. The index number k used here is then stored in keyNo, because buffer and number
    // must describe the same index.
    TBaseSachkontoKst::MakeKeySachkonto(k, d->keyBuffer, z->fSachkonto_ID, z->fID);
    d->keyNo = uint8_t(k);
}

void TfmSachkontoKstB::FormAdjustButtons(QObject* sender)
{
    // The base class adjusts the buttons first; hiding afterwards has the last word.
    TFormCustomBrowse::FormAdjustButtons(sender);
    for (QPushButton* b : {nbNeu, nbVorbild})
        if (b)
            b->hide();
}

TfmSachkontoKstB* TfmSachkontoKstB::Offen() { return offeneZuordnungen().data(); }

TfmSachkontoKstB* TfmSachkontoKstB::Zeigen(QWidget* main)
{
    // The static cast relies on the call answering a window of the class it was asked for. The
    // result is stored so that Offen finds it.
    offeneZuordnungen() = static_cast<TfmSachkontoKstB*>(TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmSachkontoKstB>(), main));
    return offeneZuordnungen().data();
}

namespace CostTools {

void SaldenUebersichtInstallieren()
{
    // The command names must match those in SaldenUebersichtEntfernen letter for letter, or the
    // entry stays registered after removal. The first handler needs no main window, since its form
    // is modal.
    FMainFibuModulBefehle().insert(QStringLiteral("Saldenbersicht1"), [](TfmMainFibu*) { TfmKoreSaldoUebersicht::Zeigen(); });
    FMainFibuModulBefehle().insert(QStringLiteral("miSachkontoKostenstellen"), [](TfmMainFibu* main) { TfmSachkontoKstB::Zeigen(main); });
}

void SaldenUebersichtEntfernen()
{
    FMainFibuModulBefehle().remove(QStringLiteral("Saldenbersicht1"));
    FMainFibuModulBefehle().remove(QStringLiteral("miSachkontoKostenstellen"));
}

} // namespace CostTools
