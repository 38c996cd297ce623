#include "app/structureeditors/FSachTree.h"

#include "app/addresses/FKontoSucheB.h"
#include "app/services/Taetigkeit.h"
#include "app/structureeditors/FGliederkopf.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QMimeData>
#include <QtCore/QScopeGuard>
#include <QtGui/QKeyEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <climits>
#include <functional>
#include <iterator>
#include <memory>
#include <set>

namespace {

constexpr int kIdRolle = Qt::UserRole + 1;

// The G/L account of the account number, -1 for none.
int32_t sachkontoZuNummer(const QString& nummer)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(nummer);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 && k.LKtonr().trimmed() == nummer && k.LKontoart_Nr() == kaSachkonto ? int32_t(k.fSachkonto_ID) : -1;
}

// What a drag from the account list carries: the IDs of its selected rows.
const QString kZeilenFormat = QStringLiteral("application/x-qk-sachkontogliederung");

// The account list: its selected rows are dragged onto keys of the tree.
class TZeilenListe : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    QStringList mimeTypes() const override { return {kZeilenFormat}; }
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override
    {
        QStringList ids;
        for (const QTreeWidgetItem* i : items)
            ids << QString::number(i->data(0, kIdRolle).toInt());
        auto* m = new QMimeData;
        m->setData(kZeilenFormat, ids.join(u',').toLatin1());
        return m;
    }
};

// The key tree: it takes the account list's rows onto the key under the pointer.
class TSchluesselBaum : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    std::function<void(QTreeWidgetItem* ziel, const std::vector<int32_t>& zeilen)> fallen;
    // Before the tree's items go.
    void Vergessen() { fZiel = nullptr; }

protected:
    // The key the rows would drop onto is drawn white on navy; none when nothing would drop.
    void markieren(QTreeWidgetItem* i)
    {
        if (i == fZiel)
            return;
        if (fZiel) {
            fZiel->setForeground(0, fFarbe);
            fZiel->setBackground(0, fHintergrund);
        }
        fZiel = i;
        if (i) {
            fFarbe = i->foreground(0);
            fHintergrund = i->background(0);
            i->setForeground(0, QBrush(Qt::white));
            i->setBackground(0, QBrush(QColor(0, 0, 128)));
        }
    }
    QTreeWidgetItem* fZiel = nullptr;
    QBrush fFarbe, fHintergrund;

    // Rows go onto a key other than the one whose rows the list shows.
    QTreeWidgetItem* ziel(const QDropEvent* e) const
    {
        if (!e->mimeData()->hasFormat(kZeilenFormat))
            return nullptr;
        QTreeWidgetItem* i = itemAt(e->position().toPoint());
        return i && i != currentItem() ? i : nullptr;
    }
    void dragEnterEvent(QDragEnterEvent* e) override
    {
        if (e->mimeData()->hasFormat(kZeilenFormat))
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* e) override
    {
        QTreeWidgetItem* i = ziel(e);
        markieren(i);
        if (i)
            e->acceptProposedAction();
        else
            e->ignore();
    }
    void dragLeaveEvent(QDragLeaveEvent*) override { markieren(nullptr); }
    void dropEvent(QDropEvent* e) override
    {
        markieren(nullptr);
        QTreeWidgetItem* i = ziel(e);
        if (!i || !fallen) {
            e->ignore();
            return;
        }
        std::vector<int32_t> zeilen;
        for (const QByteArray& id : e->mimeData()->data(kZeilenFormat).split(','))
            if (!id.isEmpty())
                zeilen.push_back(id.toInt());
        e->acceptProposedAction();
        fallen(i, zeilen);
    }
};

std::unique_ptr<TBaseGliederschluessel> schluessel(int32_t id)
{
    auto k = std::make_unique<TBaseGliederschluessel>();
    k->SetKeyID(id);
    k->GetPB()->Curr();
    return k;
}

// The account rows of one key in position order.
std::vector<int32_t> zeilen(int32_t keyID)
{
    std::vector<int32_t> ids;
    TBaseSachkontoGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyNach_Gliederung(keyID, INT32_MIN);
    for (g.GetPB()->Get(9); g.GetPB()->status() == 0 && g.fGliederschl_ID == keyID; g.GetPB()->Next())
        ids.push_back(g.fID);
    return ids;
}

void alleSchluessel(int32_t id, std::vector<int32_t>& ids)
{
    ids.push_back(id);
    for (int32_t k : GliederschluesselKinder(id))
        alleSchluessel(k, ids);
}

// Places a row on a key: its tree link and the key's root data.
void aufSchluessel(TBaseSachkontoGliederung& g, const TBaseGliederschluessel& k)
{
    g.fGliederschl_ID = k.fID;
    g.fGliederschl_Root = k.fRoot;
    g.fGliederschl_SubRoot = k.fSubRoot;
}

// Gives a new row of the key the position before the first row with a greater account number,
// shifting the rows from there on up by one (from the highest down, so no position is taken twice).
void inKontoReihenfolge(TBaseSachkontoGliederung& neu)
{
    const QString nr = neu.LSachkonto_Ktonr().trimmed();
    std::vector<int32_t> ids = zeilen(neu.fGliederschl_ID);
    int32_t frei = -1;
    std::vector<int32_t> schieben;
    for (int32_t id : ids) {
        if (id == neu.fID)
            continue;
        TBaseSachkontoGliederung g;
        g.SetKeyID(id);
        g.GetPB()->Curr();
        if (frei < 0 && g.LSachkonto_Ktonr().trimmed() > nr)
            frei = g.fSachkGSort;
        if (frei >= 0)
            schieben.push_back(id);
    }
    if (frei < 0)
        return;
    // The new row leaves its end position first, so the last row can move onto it.
    neu.fSachkGSort = INT32_MIN;
    neu.GetPB()->Update();
    for (auto it = schieben.rbegin(); it != schieben.rend(); ++it) {
        TBaseSachkontoGliederung g;
        g.SetKeyID(*it);
        g.GetPB()->Curr();
        ++g.fSachkGSort;
        g.GetPB()->Update();
    }
    neu.fSachkGSort = frei;
    neu.GetPB()->Update();
}

// Gives a key's account rows the positions of their account numbers' order (the parts of a split
// account one after the other), in two phases so that no position is held twice.
void nachNummerNummerieren(int32_t keyID)
{
    struct TZeile {
        int32_t id;
        QString nr;
        int art;
        int32_t sort;
    };
    std::vector<TZeile> z;
    for (int32_t id : zeilen(keyID)) {
        TBaseSachkontoGliederung g;
        g.SetKeyID(id);
        g.GetPB()->Curr();
        z.push_back({id, g.LSachkonto_Ktonr().trimmed(), int(g.LGliederschl_Art_Nr()), g.fSachkGSort});
    }
    std::stable_sort(z.begin(), z.end(), [](const TZeile& a, const TZeile& b) {
        const int c = a.nr.compare(b.nr, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.art < b.art;
    });
    bool gleich = true;
    for (size_t i = 0; i < z.size(); ++i)
        gleich = gleich && z[i].sort == int32_t(i);
    if (gleich)
        return;
    for (int phase = 0; phase < 2; ++phase)
        for (size_t i = 0; i < z.size(); ++i) {
            TBaseSachkontoGliederung g;
            g.SetKeyID(z[i].id);
            g.GetPB()->Curr();
            g.fSachkGSort = phase == 0 ? -1 - int32_t(i) : int32_t(i);
            g.GetPB()->Update();
        }
}

// A row that shares its position with the row before it moves to the key's end, for the head and
// every key below it.
void positionenReparieren(int32_t kopfID)
{
    std::vector<int32_t> keys;
    alleSchluessel(kopfID, keys);
    for (int32_t key : keys) {
        int32_t vorige = INT32_MIN;
        bool erste = true;
        for (int32_t id : zeilen(key)) {
            TBaseSachkontoGliederung g;
            g.SetKeyID(id);
            g.GetPB()->Curr();
            if (!erste && g.fSachkGSort == vorige) {
                g.fSachkGSort = TfmSachTree::getLastSort(key);
                g.GetPB()->Update();
            } else {
                vorige = g.fSachkGSort;
            }
            erste = false;
        }
    }
}

// Whether the account belongs to a structure of the head's kind, by the account's own kind now.
bool gehoertDazu(const TBaseSachkonto& s, const TBaseGliederschluessel& kopf)
{
    const int32_t ergebnis = firmenStamm ? firmenStamm->fGuV_Konto_ID : 0;
    if (s.fID == ergebnis && ergebnis != 0)
        return bool(kopf.fJahr_GuVKto_anzeigen);
    return kopf.LArt_Nr() == gkBilanz ? s.LArt_Nr() == saBestand : s.LArt_Nr() == saAufwand;
}

} // namespace

int32_t TfmSachTree::getLastSort(int32_t keyID)
{
    TBaseSachkontoGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyNach_Gliederung(keyID, INT32_MAX);
    g.GetPB()->Get(11);
    if (g.GetPB()->status() != 0 || g.fGliederschl_ID != keyID)
        return 1;
    return g.fSachkGSort + 1;
}

void TfmSachTree::updateNewRoot(int32_t kopfID)
{
    const auto kopf = schluessel(kopfID);
    if (kopf->LArt_Nr() != gkBilanz && kopf->LArt_Nr() != gkGuV)
        return;
    TWaitScope warten;
    WaitIndicator().Init(0, 10000, QStringLiteral("Neue Sachkonten werden gesucht..."));
    GliederungInTransaktion([&] {
        positionenReparieren(kopfID);
        TBaseSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyKontonummer(QString());
        for (s.GetPB()->Get(9); s.GetPB()->status() == 0; s.GetPB()->Next()) {
            // The bar follows the account's relative position in the account list.
            WaitIndicator().InfoLazy(QStringLiteral("Neue Sachkonten werden gesucht..."), s.GetPB()->FindPercentage());
            TBaseSachkontoGliederung g;
            g.GetPB()->SetStatusFilter({4, 9});
            g.SetKeyGliederschlroot(kopfID, s.fID, gsNormal);
            g.GetPB()->Get(9);
            const bool zugeordnet = g.GetPB()->status() == 0 && g.fGliederschl_Root == kopfID && g.fSachkonto_ID == s.fID;
            const bool gehoert = gehoertDazu(s, *kopf);
            if (!zugeordnet && gehoert) {
                TBaseSachkontoGliederung neu;
                neu.Init();
                neu.fSachkonto_ID = s.fID;
                neu.SSachkonto_Ktonr(s.LKtonr());
                neu.SSachkonto_Art_Nr(s.LArt_Nr());
                // A head that builds its keys from the account numbers places the account there.
                const int32_t auto_ = kopf->fAutoGld_Anzahl > 0 ? CreateAutoGliederung(*kopf, kopfID, 1, s.LKtonr().trimmed()) : 0;
                aufSchluessel(neu, auto_ ? *schluessel(auto_) : *kopf);
                neu.SGliederschl_Art_Nr(gsNormal);
                neu.fSachkGSort = getLastSort(neu.fGliederschl_ID);
                neu.GetPB()->Insert();
                if (kopf->fAutoGld_TVB > 0 || kopf->fAutoGld_Anzahl > 0)
                    nachNummerNummerieren(neu.fGliederschl_ID);
                else
                    inKontoReihenfolge(neu);
            } else if (zugeordnet && !gehoert) {
                for (;;) {
                    TBaseSachkontoGliederung weg;
                    weg.GetPB()->SetStatusFilter({4, 9});
                    weg.SetKeyGliederschlroot(kopfID, s.fID, gsNormal);
                    weg.GetPB()->Get(9);
                    if (weg.GetPB()->status() != 0 || weg.fGliederschl_Root != kopfID || weg.fSachkonto_ID != s.fID)
                        break;
                    weg.GetPB()->Remove();
                }
            } else if (zugeordnet) {
                // The stored kind and root data follow the account and the key.
                for (; g.GetPB()->status() == 0 && g.fGliederschl_Root == kopfID && g.fSachkonto_ID == s.fID; g.GetPB()->Next()) {
                    const auto k = schluessel(g.fGliederschl_ID);
                    if (g.fGliederschl_SubRoot != k->fSubRoot || g.LSachkonto_Art_Nr() != s.LArt_Nr()) {
                        TBaseSachkontoGliederung u;
                        u.SetKeyID(g.fID);
                        u.GetPB()->Curr();
                        aufSchluessel(u, *k);
                        u.SSachkonto_Art_Nr(s.LArt_Nr());
                        u.GetPB()->Update();
                    }
                }
            }
        }
    });
}

int32_t TfmSachTree::CreateAutoGliederung(const TBaseGliederschluessel& kopf, int32_t keyID, int level, const QString& nummer)
{
    const int tvb = kopf.fAutoGld_TVB;
    // With a TVB position the first level groups by that character of the number.
    const QString praefix = tvb > 0 ? (tvb <= nummer.size() ? nummer.mid(tvb - 1, 1) : QStringLiteral("#")) + nummer.left(level - 1)
                                    : nummer.left(level);
    if (praefix.size() != level || level > kopf.fAutoGld_Anzahl + (tvb > 0 ? 1 : 0))
        return 0;
    const QString text = tvb > 0 && level > 1 ? praefix.mid(1) : praefix;
    int32_t kind = 0, letzteSortierung = 0;
    for (int32_t c : GliederschluesselKinder(keyID)) {
        const auto k = schluessel(c);
        letzteSortierung = k->fSortierung;
        if (k->LAutoGld_KtoNr().trimmed() == text) {
            kind = c;
            break;
        }
    }
    if (kind == 0) {
        TBaseGliederschluessel n;
        n.Init();
        n.SArt_Nr(kopf.LArt_Nr());
        n.fRoot = kopf.fID;
        n.fVorgaenger = keyID;
        n.SBezeichnung(text);
        n.SKurzbezeichnung(text);
        n.SSummenBezeichnung(text);
        n.SAutoGld_KtoNr(text);
        n.fSortierung = letzteSortierung + 1;
        n.GetPB()->Insert();
        n.fSubRoot = keyID == kopf.fID ? n.fID : schluessel(keyID)->fSubRoot;
        n.GetPB()->Update();
        kind = n.fID;
    }
    const int32_t tiefer = CreateAutoGliederung(kopf, kind, level + 1, nummer);
    return tiefer ? tiefer : kind;
}

TfmSachTree::TfmSachTree(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmSachTree"));
    setWindowTitle(QStringLiteral("Bilanz"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TGliederschluessel::StaticClass());
    auto* v = new QVBoxLayout(pnClient);
    auto* split = new QSplitter(pnClient);
    v->addWidget(split);
    auto* basis = new QHBoxLayout;
    auto* lbBasis = new QLabel(QStringLiteral("Basis:"), pnClient);
    edBasis1 = new QLineEdit(pnClient);
    edBasis1->setObjectName(QStringLiteral("edBasis1"));
    edBasis1->setReadOnly(true);
    lbBasis->setBuddy(edBasis1);
    basis->addWidget(lbBasis);
    basis->addWidget(edBasis1);
    basis->addStretch();
    auto* lbSuchen = new QLabel(QStringLiteral("Suchen:"), pnClient);
    edSuchen = new QLineEdit(pnClient);
    edSuchen->setObjectName(QStringLiteral("edSuchen"));
    QFont fett = edSuchen->font();
    fett.setBold(true);
    edSuchen->setFont(fett);
    lbSuchen->setBuddy(edSuchen);
    edSuchen->installEventFilter(this);
    basis->addWidget(lbSuchen);
    basis->addWidget(edSuchen);
    v->addLayout(basis);
    auto* baum = new TSchluesselBaum(split);
    baum->fallen = [this](QTreeWidgetItem* ziel, const std::vector<int32_t>& ids) {
        TApplication::Instance().Guard(this, [&] { zeilenVerschieben(ziel->data(0, kIdRolle).toInt(), ids); });
    };
    tvGliederschl = baum;
    tvGliederschl->setObjectName(QStringLiteral("tvGliederschl"));
    tvGliederschl->setHeaderHidden(true);
    tvGliederschl->setAcceptDrops(true);
    tvGliederschl->setDragDropMode(QAbstractItemView::DropOnly);
    auto* rechts = new QWidget(split);
    auto* vr = new QVBoxLayout(rechts);
    auto* ueber = new QHBoxLayout;
    lbSubGl = new QLabel(rechts);
    lbSubGl->setObjectName(QStringLiteral("lbSubGl"));
    ueber->addWidget(lbSubGl, 1);
    cbSummen = new QCheckBox(QStringLiteral("Summen"), rechts);
    cbSummen->setObjectName(QStringLiteral("cbSummen"));
    ueber->addWidget(cbSummen);
    vr->addLayout(ueber);
    lvDaten = new TZeilenListe(rechts);
    lvDaten->setObjectName(QStringLiteral("lvDaten"));
    lvDaten->setRootIsDecorated(false);
    lvDaten->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvDaten->setDragEnabled(true);
    lvDaten->setDragDropMode(QAbstractItemView::DragOnly);
    lvDaten->setHeaderLabels({QStringLiteral("Konto"), QStringLiteral("Bezeichung"), QStringLiteral("Saldo")});
    lvDaten->header()->resizeSection(0, 60);
    lvDaten->header()->resizeSection(1, 150);
    vr->addWidget(lvDaten);

    auto befehl = [this](QWidget* ziel, const QString& text, const char* name, const QKeySequence& taste, std::function<void()> f) {
        auto* a = new QAction(text, ziel);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(taste);
        a->setShortcutContext(Qt::WidgetShortcut);
        ziel->addAction(a);
        connect(a, &QAction::triggered, this, [this, f] { TApplication::Instance().Guard(this, f); });
        return a;
    };
    tvGliederschl->setContextMenuPolicy(Qt::ActionsContextMenu);
    lvDaten->setContextMenuPolicy(Qt::ActionsContextMenu);
    miNeu = befehl(tvGliederschl, QStringLiteral("&Neu ..."), "miNeu", QKeySequence(Qt::Key_Insert), [this] { neuerSchluessel(); });
    miAendern = befehl(tvGliederschl, QStringLiteral("&Ändern ..."), "miAendern", QKeySequence(Qt::CTRL | Qt::Key_Adiaeresis),
                       [this] { schluesselAendern(); });
    miOben = befehl(tvGliederschl, QStringLiteral("Nach &oben"), "miOben", QKeySequence(Qt::CTRL | Qt::Key_O),
                    [this] { schluesselVerschieben(-1); });
    miUnten = befehl(tvGliederschl, QStringLiteral("Nach &unten"), "miUnten", QKeySequence(Qt::CTRL | Qt::Key_U),
                     [this] { schluesselVerschieben(1); });
    miBasis1 = befehl(tvGliederschl, QStringLiteral("Als Basis"), "miBasis1", QKeySequence(Qt::CTRL | Qt::Key_1), [this] { alsBasis(); });
    miLoeschen = befehl(tvGliederschl, QStringLiteral("&Löschen"), "miLoeschen", QKeySequence(Qt::Key_Delete),
                        [this] { schluesselLoeschen(); });
    miTeilen = befehl(lvDaten, QStringLiteral("Teilen"), "miTeilen", QKeySequence(Qt::CTRL | Qt::Key_T), [this] { teilen(); });
    miZusammen = befehl(lvDaten, QStringLiteral("Zusammenführen"), "miZusammen", QKeySequence(Qt::CTRL | Qt::Key_Z),
                        [this] { zusammenfuehren(); });
    miAufklappen = befehl(tvGliederschl, QStringLiteral("Alle &Aufklappen"), "miAufklappen", QKeySequence(Qt::CTRL | Qt::Key_A),
                          [this] { aufklappen(true); });
    miZuklappen = befehl(tvGliederschl, QStringLiteral("Alle &Zuklappen"), "miZuklappen", QKeySequence(Qt::CTRL | Qt::Key_Z),
                         [this] { aufklappen(false); });
    miZeileOben = befehl(lvDaten, QStringLiteral("Nach oben"), "miZeileOben", QKeySequence(Qt::CTRL | Qt::Key_O),
                         [this] { zeileVerschieben(-1); });
    miZeileUnten = befehl(lvDaten, QStringLiteral("Nach unten"), "miZeileUnten", QKeySequence(Qt::CTRL | Qt::Key_U),
                          [this] { zeileVerschieben(1); });
    connect(edSuchen, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { suchIDSetzen(false); }); });
    connect(cbSummen, &QCheckBox::toggled, this, [this] { TApplication::Instance().Guard(this, [this] { summeZeigen(); }); });
    // The head stays open: only what is below it folds.
    connect(tvGliederschl, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* i) {
        if (i == tvGliederschl->topLevelItem(0))
            tvGliederschl->expandItem(i);
    });

    connect(tvGliederschl, &QTreeWidget::currentItemChanged, this, [this] { TApplication::Instance().Guard(this, [this] { listeLaden(); }); });
    connect(lvDaten, &QTreeWidget::currentItemChanged, this, [this] { menuAnpassen(); });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        const int32_t kopf = kopfID();
        if (kopf == 0 || fGeladen)
            return;
        fGeladen = true;
        sperren(kopf);
        updateNewRoot(kopf);
        baumLaden(kopf);
        basisZeigen();
    });
    resize(760, 480);
}

TfmSachTree::~TfmSachTree()
{
    if (fGesperrt != 0)
        GlbTaetigkeitsMgr().StdEntsperren(false, fTaetigkeit, nullptr, fGesperrt);
}

void TfmSachTree::sperren(int32_t kopf)
{
    if (fGesperrt != 0)
        GlbTaetigkeitsMgr().StdEntsperren(false, fTaetigkeit, nullptr, fGesperrt);
    const DFibuKl::TPBenutzer* b = nullptr;
    // Whoever meets the lock learns who holds it: the user's name and login.
    const TSBenutzer* ich = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
    const QString text = ich ? ich->LName().trimmed() + QStringLiteral(" (") + ich->LAnmeldename().trimmed() + QLatin1Char(')') : QString();
    GlbTaetigkeitsMgr().StdSperren(false, fTaetigkeit, b, kopf, text);
    fGesperrt = kopf;
}

int32_t TfmSachTree::kopfID() const
{
    auto* k = static_cast<TBaseGliederschluessel*>(dsDataSource->GetDataRec());
    return k ? k->fID : 0;
}

int32_t TfmSachTree::gewaehlterSchluessel() const
{
    QTreeWidgetItem* i = tvGliederschl->currentItem();
    return i ? i->data(0, kIdRolle).toInt() : 0;
}

int32_t TfmSachTree::gewaehlteZeile() const
{
    QTreeWidgetItem* i = lvDaten->currentItem();
    return i ? i->data(0, kIdRolle).toInt() : 0;
}

void TfmSachTree::baumLaden(int32_t auswahl)
{
    static_cast<TSchluesselBaum*>(tvGliederschl)->Vergessen();
    tvGliederschl->clear();
    QTreeWidgetItem* gewaehlt = nullptr;
    // Each level in its colour (the deepest ones in the tenth's).
    static const QColor farben[] = {Qt::black, Qt::black, Qt::blue, QColor(0, 128, 0), Qt::red, QColor(128, 128, 128),
                                    QColor(128, 0, 128), QColor(0, 0, 128), QColor(255, 0, 255), QColor(128, 0, 0)};
    std::function<void(QTreeWidgetItem*, int32_t, size_t)> laden = [&](QTreeWidgetItem* item, int32_t id, size_t ebene) {
        const auto k = schluessel(id);
        item->setText(0, k->LKurzbezeichnung().trimmed());
        item->setForeground(0, farben[std::min(ebene, std::size(farben) - 1)]);
        item->setData(0, kIdRolle, id);
        if (id == auswahl)
            gewaehlt = item;
        for (int32_t kind : GliederschluesselKinder(id))
            laden(new QTreeWidgetItem(item), kind, ebene + 1);
    };
    auto* wurzel = new QTreeWidgetItem(tvGliederschl);
    laden(wurzel, kopfID(), 0);
    tvGliederschl->expandAll();
    hervorheben();
    tvGliederschl->setCurrentItem(gewaehlt ? gewaehlt : wurzel);
    listeLaden();
}

void TfmSachTree::listeLaden()
{
    lvDaten->clear();
    const int32_t key = gewaehlterSchluessel();
    if (key == 0) {
        menuAnpassen();
        return;
    }
    summeZeigen();
    for (int32_t id : zeilen(key)) {
        TBaseSachkontoGliederung g;
        g.SetKeyID(id);
        g.GetPB()->Curr();
        TBaseSachkonto s;
        s.GetPB()->SetStatusFilter({4});
        s.SetKeyID(g.fSachkonto_ID);
        s.GetPB()->Curr();
        const TGliederschlArt teil = g.LGliederschl_Art_Nr();
        auto* item = new QTreeWidgetItem(lvDaten);
        item->setData(0, kIdRolle, id);
        item->setText(0, g.LSachkonto_Ktonr().trimmed() + (teil == gsNegativ ? QStringLiteral("(-)") : teil == gsPositiv ? QStringLiteral("(+)") : QString()));
        item->setText(1, s.GetPB()->status() == 0 ? s.LBezeichnung().trimmed() : QString());
        // The balance as the structure counts it; the part of a split account that does not count
        // stands in parentheses.
        Currency saldo;
        TKonto konto;
        konto.GetPB()->SetStatusFilter({4, 9});
        konto.SetKeyRSachkonto(g.fSachkonto_ID);
        konto.GetPB()->Get(5);
        if (konto.GetPB()->status() == 0 && konto.fSachkonto_ID == g.fSachkonto_ID)
            saldo = konto.LSaldo_Inl();
        if (s.GetPB()->status() == 0 && s.LArt_Nr() == saAufwand)
            saldo = -saldo;
        QString text = BetragString(saldo);
        if ((teil == gsNegativ && saldo > Currency()) || (teil == gsPositiv && saldo < Currency()))
            text = QStringLiteral("(") + text + QStringLiteral(")");
        item->setText(2, text);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        const QColor farbe = teil == gsNegativ ? QColor(Qt::red) : teil == gsPositiv ? QColor(Qt::darkGreen) : QColor(Qt::black);
        for (int c = 0; c < 3; ++c)
            item->setForeground(c, farbe);
    }
    if (lvDaten->topLevelItemCount() > 0)
        lvDaten->setCurrentItem(lvDaten->topLevelItem(0));
    menuAnpassen();
}

void TfmSachTree::summeZeigen()
{
    const int32_t key = gewaehlterSchluessel();
    if (key == 0) {
        lbSubGl->clear();
        return;
    }
    TGliederschluessel k;
    k.SetKeyID(key);
    k.GetPB()->Curr();
    QString text = k.LKurzbezeichnung().trimmed();
    // The key's sum of the current fiscal year, a P&L's as its result shows.
    if (cbSummen->isChecked()) {
        const Currency summe = k.LSummeAktBJ();
        text += QStringLiteral(" :   ") + BetragString(k.LArt_Nr() == gkGuV ? -summe : summe);
    }
    lbSubGl->setText(text);
}

bool TfmSachTree::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edSuchen) {
        if (event->type() == QEvent::FocusIn)
            fEnterText = edSuchen->text();
        // F4 picks the account from the account search.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4
            && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            TApplication::Instance().Guard(this, [this] { suchIDSetzen(true); });
            return true;
        }
    }
    return TFormCustomMerkmalDetail::eventFilter(watched, event);
}

void TfmSachTree::suchIDSetzen(bool auswahl)
{
    if (fSucht)
        return;
    fSucht = true;
    const auto zurueck = qScopeGuard([this] { fSucht = false; });
    SuchID = -1;
    const QString text = edSuchen->text().trimmed();
    QString nummer;
    if (auswahl) {
        fEnterText.clear();
        nummer = KontoSucheAuswaehlen(edSuchen, text, kaSachkonto);
    } else if (!text.isEmpty()) {
        SuchID = sachkontoZuNummer(text);
        // A text that is no account number is looked up among the accounts' search words.
        if (SuchID == -1)
            nummer = KontoSucheAuswaehlen(edSuchen, text, kaSachkonto);
    }
    if (SuchID == -1) {
        if (nummer.isEmpty()) {
            edSuchen->clear();
        } else {
            edSuchen->setText(nummer);
            if (nummer != fEnterText)
                SuchID = sachkontoZuNummer(nummer);
        }
    }
    hervorheben();
    fEnterText = edSuchen->text();
}

void TfmSachTree::hervorheben()
{
    // The keys that hold a row of the account searched for.
    std::set<int32_t> keys;
    if (SuchID != -1) {
        TBaseSachkontoGliederung g;
        g.GetPB()->SetStatusFilter({4, 9});
        for (TGliederschlArt teil : {gsNormal, gsNegativ, gsPositiv}) {
            g.SetKeyGliederschlroot(kopfID(), SuchID, teil);
            g.GetPB()->Get(5);
            if (g.GetPB()->status() == 0)
                keys.insert(g.fGliederschl_ID);
        }
    }
    std::function<void(QTreeWidgetItem*)> markieren = [&](QTreeWidgetItem* i) {
        const bool an = keys.count(i->data(0, kIdRolle).toInt()) > 0;
        QFont schrift = i->font(0);
        schrift.setBold(an);
        i->setFont(0, schrift);
        i->setBackground(0, an ? QBrush(Qt::yellow) : QBrush());
        for (int c = 0; c < i->childCount(); ++c)
            markieren(i->child(c));
    };
    for (int i = 0; i < tvGliederschl->topLevelItemCount(); ++i)
        markieren(tvGliederschl->topLevelItem(i));
}

void TfmSachTree::aufklappen(bool auf)
{
    QTreeWidgetItem* i = tvGliederschl->currentItem();
    if (!i)
        return;
    std::function<void(QTreeWidgetItem*)> alle = [&](QTreeWidgetItem* n) {
        for (int c = 0; c < n->childCount(); ++c)
            alle(n->child(c));
        n->setExpanded(auf);
    };
    alle(i);
}

void TfmSachTree::zeileVerschieben(int richtung)
{
    const int32_t id = gewaehlteZeile();
    const int32_t key = gewaehlterSchluessel();
    if (id == 0 || key == 0)
        return;
    const std::vector<int32_t> ids = zeilen(key);
    const auto pos = std::find(ids.begin(), ids.end(), id) - ids.begin();
    const auto ziel = pos + richtung;
    if (pos >= std::ptrdiff_t(ids.size()) || ziel < 0 || ziel >= std::ptrdiff_t(ids.size()))
        return;
    // The two rows trade positions; the moving one steps aside first so no position is held twice.
    GliederungInTransaktion([&] {
        TBaseSachkontoGliederung a, b;
        a.SetKeyID(id);
        a.GetPB()->Curr();
        b.SetKeyID(ids[size_t(ziel)]);
        b.GetPB()->Curr();
        const int32_t posA = a.fSachkGSort, posB = b.fSachkGSort;
        a.fSachkGSort = INT32_MIN;
        a.GetPB()->Update();
        b.fSachkGSort = posA;
        b.GetPB()->Update();
        a.fSachkGSort = posB;
        a.GetPB()->Update();
    });
    listeLaden();
    for (int i = 0; i < lvDaten->topLevelItemCount(); ++i)
        if (lvDaten->topLevelItem(i)->data(0, kIdRolle).toInt() == id) {
            lvDaten->clearSelection();
            lvDaten->setCurrentItem(lvDaten->topLevelItem(i));
        }
}

void TfmSachTree::menuAnpassen()
{
    const int32_t id = gewaehlteZeile();
    TGliederschlArt teil = gsNormal;
    if (id != 0) {
        TBaseSachkontoGliederung g;
        g.SetKeyID(id);
        g.GetPB()->Curr();
        teil = g.LGliederschl_Art_Nr();
    }
    miTeilen->setVisible(id != 0 && teil == gsNormal);
    miTeilen->setEnabled(miTeilen->isVisible());
    miZusammen->setVisible(id != 0 && teil != gsNormal);
    miZusammen->setEnabled(miZusammen->isVisible());
}

void TfmSachTree::neuerSchluessel()
{
    const int32_t parent = gewaehlterSchluessel();
    if (parent == 0)
        return;
    std::unique_ptr<TfmGliederkopfD> d(TFormBaseDetail::CreateForParent<TfmGliederkopfD>(nullptr, this));
    d->fvorgaenger = parent;
    d->fArt = schluessel(kopfID())->LArt_Nr();
    // A new key comes after its siblings.
    const std::vector<int32_t> geschwister = GliederschluesselKinder(parent);
    const int32_t sortierung = geschwister.empty() ? 1 : schluessel(geschwister.back())->fSortierung + 1;
    d->OnBeforeSave = TNotifyEvent(d.get(), d.get(), [ds = d->dsDataSource, sortierung](QObject*) {
        auto* k = static_cast<TBaseGliederschluessel*>(ds->GetDataRec());
        if (k->fID == 0)
            k->fSortierung = sortierung;
    });
    d->ShowData(dmNew);
    const int32_t neu = static_cast<TBaseGliederschluessel*>(d->dsDataSource->GetDataRec())->fID;
    d.reset();
    baumLaden(neu != 0 ? neu : parent);
}

void TfmSachTree::basisZeigen()
{
    const auto kopf = schluessel(kopfID());
    QString text;
    if (kopf->fBasis_GS_1_ID != 0) {
        TBaseGliederschluessel b;
        b.GetPB()->SetStatusFilter({4});
        b.SetKeyID(kopf->fBasis_GS_1_ID);
        b.GetPB()->Curr();
        if (b.GetPB()->status() == 0)
            text = b.LBezeichnung().trimmed();
    }
    edBasis1->setText(text);
}

void TfmSachTree::alsBasis()
{
    const int32_t key = gewaehlterSchluessel();
    if (key == 0)
        return;
    // The selected key becomes the head's first base; choosing it again clears the base.
    TBaseGliederschluessel kopf;
    kopf.SetKeyID(kopfID());
    kopf.GetPB()->Curr();
    kopf.fBasis_GS_1_ID = kopf.fBasis_GS_1_ID == key ? 0 : key;
    kopf.GetPB()->Update();
    dsDataSource->GetDataRec()->GetPB()->Curr();
    basisZeigen();
}

void TfmSachTree::schluesselAendern()
{
    const int32_t key = gewaehlterSchluessel();
    if (key == 0)
        return;
    std::unique_ptr<TfmGliederkopfD> d(TFormBaseDetail::CreateForParent<TfmGliederkopfD>(nullptr, this));
    d->fArt = schluessel(kopfID())->LArt_Nr();
    int8_t keyNo = 0;
    TBaseGliederschluessel::MakeKeyID(keyNo, d->keyBuffer, key);
    d->keyNo = uint8_t(keyNo);
    const bool jahresGuV = bool(schluessel(key)->fJahr_GuVKto_anzeigen);
    d->ShowData(dmChange);
    d.reset();
    // The head's own texts show in the window too.
    dsDataSource->GetDataRec()->GetPB()->Curr();
    // Showing the year's P&L account or not brings it into the structure or takes it out.
    if (key == kopfID() && bool(schluessel(key)->fJahr_GuVKto_anzeigen) != jahresGuV)
        updateNewRoot(key);
    baumLaden(key);
}

void TfmSachTree::schluesselVerschieben(int richtung)
{
    const int32_t key = gewaehlterSchluessel();
    if (key == 0 || key == kopfID())
        return;
    const auto k = schluessel(key);
    const std::vector<int32_t> geschwister = GliederschluesselKinder(k->fVorgaenger);
    const auto pos = std::find(geschwister.begin(), geschwister.end(), key) - geschwister.begin();
    const auto ziel = pos + richtung;
    if (ziel < 0 || ziel >= std::ptrdiff_t(geschwister.size()))
        return;
    // The two keys trade places; equal sort numbers get distinct ones on the way.
    GliederungInTransaktion([&] {
        int32_t sortierung = 1;
        for (std::ptrdiff_t i = 0; i < std::ptrdiff_t(geschwister.size()); ++i) {
            const std::ptrdiff_t quelle = i == pos ? ziel : i == ziel ? pos : i;
            TGliederschluessel c;
            c.SetKeyID(geschwister[size_t(quelle)]);
            c.GetPB()->Curr();
            if (c.fSortierung != sortierung) {
                c.fSortierung = sortierung;
                c.GetPB()->Update();
            }
            ++sortierung;
        }
    });
    baumLaden(key);
}

void TfmSachTree::schluesselLoeschen()
{
    const int32_t key = gewaehlterSchluessel();
    const int32_t kopf = kopfID();
    if (key == 0 || key == kopf)
        return;
    const int antwort = UiServices().MessageDlg(QStringLiteral("Auch untergeordnete Summen löschen?"), mtConfirmation, mbYesNoCancel, 0);
    if (antwort != mrYes && antwort != mrNo)
        return;
    const auto k = schluessel(key);
    GliederungInTransaktion([&] {
        std::vector<int32_t> weg;
        if (antwort == mrYes)
            alleSchluessel(key, weg);
        else {
            weg.push_back(key);
            // The keys below move up to the deleted key's parent, after its other children.
            const std::vector<int32_t> geschwister = GliederschluesselKinder(k->fVorgaenger);
            int32_t sortierung = geschwister.empty() ? 1 : schluessel(geschwister.back())->fSortierung + 1;
            for (int32_t kind : GliederschluesselKinder(key)) {
                TGliederschluessel c;
                c.SetKeyID(kind);
                c.GetPB()->Curr();
                c.fVorgaenger = k->fVorgaenger;
                c.fSortierung = sortierung++;
                c.GetPB()->Update();
            }
        }
        // The accounts of deleted keys go back to the head; nothing is removed.
        const auto head = schluessel(kopf);
        for (int32_t id : weg) {
            for (int32_t z : zeilen(id)) {
                TBaseSachkontoGliederung g;
                g.SetKeyID(z);
                g.GetPB()->Curr();
                aufSchluessel(g, *head);
                g.fSachkGSort = getLastSort(kopf);
                g.GetPB()->Update();
                inKontoReihenfolge(g);
            }
        }
        for (auto it = weg.rbegin(); it != weg.rend(); ++it) {
            TBaseGliederschluessel r;
            r.SetKeyID(*it);
            r.GetPB()->Curr();
            r.GetPB()->Remove();
        }
    });
    baumLaden(k->fVorgaenger);
}

void TfmSachTree::zeilenVerschieben(int32_t ziel, const std::vector<int32_t>& ids)
{
    if (ziel == 0 || ziel == gewaehlterSchluessel() || ids.empty())
        return;
    // All rows of one drop move together or none does.
    try {
        GliederungInTransaktion([&] {
            const auto k = schluessel(ziel);
            for (int32_t id : ids) {
                TBaseSachkontoGliederung g;
                g.SetKeyID(id);
                g.GetPB()->Curr();
                aufSchluessel(g, *k);
                g.fSachkGSort = getLastSort(ziel);
                g.GetPB()->Update();
                inKontoReihenfolge(g);
            }
        });
    } catch (const Exception&) {
        listeLaden();
        UiServices().MessageBox(QStringLiteral("Fehler beim Verschieben"), QStringLiteral("Warnung"), MB_OK | MB_ICONERROR);
        return;
    }
    listeLaden();
}

void TfmSachTree::teilen()
{
    const int32_t id = gewaehlteZeile();
    if (id == 0)
        return;
    GliederungInTransaktion([&] {
        TBaseSachkontoGliederung g;
        g.SetKeyID(id);
        g.GetPB()->Curr();
        if (g.LGliederschl_Art_Nr() != gsNormal)
            return;
        g.SGliederschl_Art_Nr(gsNegativ);
        g.GetPB()->Update();
        TBaseSachkontoGliederung plus;
        plus.Init();
        plus.fSachkonto_ID = g.fSachkonto_ID;
        plus.SSachkonto_Ktonr(g.LSachkonto_Ktonr());
        plus.fSachkonto_Art_ID = g.fSachkonto_Art_ID;
        plus.fGliederschl_ID = g.fGliederschl_ID;
        plus.fGliederschl_Root = g.fGliederschl_Root;
        plus.fGliederschl_SubRoot = g.fGliederschl_SubRoot;
        plus.SGliederschl_Art_Nr(gsPositiv);
        plus.fSachkGSort = getLastSort(g.fGliederschl_ID);
        plus.GetPB()->Insert();
    });
    listeLaden();
}

void TfmSachTree::zusammenfuehren()
{
    const int32_t id = gewaehlteZeile();
    if (id == 0)
        return;
    // Both parts change together or not at all.
    GliederungInTransaktion([&] {
        TBaseSachkontoGliederung g;
        g.SetKeyID(id);
        g.GetPB()->Curr();
        const TGliederschlArt teil = g.LGliederschl_Art_Nr();
        if (teil == gsNormal)
            return;
        TBaseSachkontoGliederung partner;
        partner.GetPB()->SetStatusFilter({4});
        partner.SetKeyGliederschlroot(g.fGliederschl_Root, g.fSachkonto_ID, teil == gsNegativ ? gsPositiv : gsNegativ);
        partner.GetPB()->Get(5);
        if (partner.GetPB()->status() == 0)
            partner.GetPB()->Remove();
        g.SGliederschl_Art_Nr(gsNormal);
        g.GetPB()->Update();
    });
    listeLaden();
}
