/*
 * Edits a tree of keys below a head record, beside a list of the rows that stand on the selected
 * key. The first refresh with a head locks it, brings in missing items through updateNewRoot, then
 * loads tree and list. The head's kind picks the row table through GliederZeilen. Each row copies
 * its key's root and sub-root, so moving a key rewrites rows too. Positions within a key are kept
 * distinct, which is why moves park a row before others take its place. Edits go to the tables
 * first, and the widgets are then reloaded from there.
 */
#include "app/structureeditors/FBTreeSu.h"

#include "app/mainwindow/FMainFibuBJ.h"
#include "app/services/Taetigkeit.h"
#include "app/shell/FMainShared.h"
#include "app/structureeditors/FGliederkopf.h"
#include "app/structureeditors/GliederBaumWidgets.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKennzahlen.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccStatus.h"
#include "platform/WaitIndicator.h"

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtCore/QHash>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>

// Draws the image once per pair of icon and status and keeps it in a static cache. A status below
// 0 means no state dot: the pixmap is then 16 wide instead of 26, and the square moves to the
// left. Qt ties pixmaps to the GUI thread, so call it from there only.
QIcon GliederBild(int icon, int status)
{
    // Icons 0 to 12 and the state images 3 and 4, each a colour of its own.
    static const QColor farben[] = {QColor(120, 120, 120), QColor(0, 120, 215), QColor(0, 160, 0),   QColor(200, 100, 0),
                                    QColor(150, 0, 150),   QColor(0, 150, 150), QColor(180, 0, 0),   QColor(90, 60, 20),
                                    QColor(0, 60, 160),    QColor(230, 160, 0), QColor(100, 160, 0), QColor(200, 0, 100),
                                    QColor(60, 60, 60)};
    static QHash<int, QIcon> bilder;
    // The key gives each icon 16 slots, the first for status -1: icon 2 without a status gives 32,
    // with status 3 it gives 36. Statuses from -1 to 14 stay apart; 15 would land on the next
    // icon's first slot.
    const int schluessel = icon * 16 + status + 1;
    if (const auto it = bilder.constFind(schluessel); it != bilder.cend())
        return *it;
    const int n = int(std::size(farben));
    const int breite = status >= 0 ? 26 : 16;
    QPixmap p(breite, 16);
    p.fill(Qt::transparent);
    QPainter m(&p);
    m.setRenderHint(QPainter::Antialiasing);
    m.setPen(Qt::NoPen);
    if (status >= 0) {
        m.setBrush(farben[std::clamp(status, 0, n - 1)]);
        m.drawEllipse(QRectF(0, 4, 8, 8));
    }
    m.setBrush(farben[std::clamp(icon, 0, n - 1)]);
    m.drawRoundedRect(QRectF(breite - 15, 1, 14, 14), 3, 3);
    m.end();
    return *bilder.insert(schluessel, QIcon(p));
}

namespace {

// Delete or Backspace in a read-only field runs the given clearing.
class LoeschTaste : public QObject {
public:
    LoeschTaste(QObject* parent, std::function<void()> loeschen) : QObject(parent), fLoeschen(std::move(loeschen)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int taste = static_cast<QKeyEvent*>(event)->key();
            if (taste == Qt::Key_Delete || taste == Qt::Key_Backspace) {
                fLoeschen();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> fLoeschen;
};

// Each table pairs a row type with its position field, its item field and, except for the account
// rows, a function for its root key. They live as long as the program, so GliederZeilen can hand
// out references to them.
const TGliederZeilenVon<TBaseSachkontoGliederung> kSachZeilen(&TBaseSachkontoGliederung::fSachkGSort,
                                                              &TBaseSachkontoGliederung::fSachkonto_ID, nullptr);
const TGliederZeilenVon<TBaseKoartGliederung> kKoartZeilen(&TBaseKoartGliederung::fSortierung, &TBaseKoartGliederung::fKostenart_ID,
                                                           &TBaseKoartGliederung::SetKeyKostenartRoot);
const TGliederZeilenVon<TBaseKstGliederung> kKstZeilen(&TBaseKstGliederung::fSortierung, &TBaseKstGliederung::fKostenstelle_ID,
                                                       &TBaseKstGliederung::SetKeyKostenstellenRoot);
const TGliederZeilenVon<TBaseKtrGliederung> kKtrZeilen(&TBaseKtrGliederung::fSortierung, &TBaseKtrGliederung::fKostentraeger_ID,
                                                       &TBaseKtrGliederung::SetKeyKostentraegerRoot);
const TGliederZeilenVon<TBaseSachkontoKennzahlen> kKennzZeilen(&TBaseSachkontoKennzahlen::fSortierung,
                                                               &TBaseSachkontoKennzahlen::fSachkonto_ID,
                                                               &TBaseSachkontoKennzahlen::SetKeySachkontoRoot);

// Reads the key from the table on each call, so the result is independent of any record the caller
// holds. The status of the read stays in the record; GetTiefe tests it to end its climb.
std::unique_ptr<TBaseGliederschluessel> leseSchluessel(int32_t id)
{
    auto k = std::make_unique<TBaseGliederschluessel>();
    k->SetKeyID(id);
    k->GetPB()->Curr();
    return k;
}

// Collects the key first and then each branch below it, so a parent stands before its children.
// schluesselLoeschen relies on this when it walks the list backwards.
void alleKeys(int32_t id, std::vector<int32_t>& ids)
{
    ids.push_back(id);
    for (int32_t k : GliederschluesselKinder(id))
        alleKeys(k, ids);
}

// A row that shares its position with the row before it moves to the key's end, for the head and
// every key below it.
void positionenReparieren(const TGliederZeilen& t, int32_t kopfID)
{
    std::vector<int32_t> keys;
    alleKeys(kopfID, keys);
    for (int32_t key : keys) {
        int32_t vorige = INT32_MIN;
        // The flag is needed because INT32_MIN, the start value, is also the position that moves
        // use for parking; a first row found there is no duplicate.
        bool erste = true;
        for (int32_t id : t.ids(key)) {
            const int32_t s = t.sort(id);
            // vorige stays as it is when a row is moved away, so a third row on the same position
            // is caught too: positions 0, 3, 3, 3 send the last two rows to the end.
            if (!erste && s == vorige)
                t.sortSetzen(id, t.lastSort(key));
            else
                vorige = s;
            erste = false;
        }
    }
}

// Gives a key's rows the positions of their numbers' order (the parts of a split account one
// after the other), in two phases so that no position is held twice.
template <class R>
void nachNummerNummerieren(const TGliederZeilenVon<R>& t, int32_t keyID, std::function<QString(const R&)> nummer,
                           std::function<int(const R&)> teil, int32_t R::*sortFeld)
{
    struct TZeile {
        int32_t id;
        QString nr;
        int teil;
        int32_t sort;
    };
    std::vector<TZeile> z;
    for (int32_t id : t.ids(keyID)) {
        const auto r = t.lesen(id);
        z.push_back({id, nummer(*r).trimmed(), teil(*r), r.get()->*sortFeld});
    }
    // Numbers compare as text without regard to case, so 1000 comes before 900. Equal numbers go
    // by teil, and rows equal in both keep their present order because the sort is stable.
    std::stable_sort(z.begin(), z.end(), [](const TZeile& a, const TZeile& b) {
        const int c = a.nr.compare(b.nr, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.teil < b.teil;
    });
    bool gleich = true;
    for (size_t i = 0; i < z.size(); ++i)
        gleich = gleich && z[i].sort == int32_t(i);
    if (gleich)
        return;
    // Phase 0 moves the rows to negative positions, phase 1 to the final ones. With 3000 on 0 and
    // 1000 on 1, row 1000 goes to -1 and 3000 to -2, then to 0 and 1. Writing 0 at once would
    // collide with row 3000.
    for (int phase = 0; phase < 2; ++phase)
        for (size_t i = 0; i < z.size(); ++i)
            t.sortSetzen(z[i].id, phase == 0 ? -1 - int32_t(i) : int32_t(i));
}

void sachNachNummer(int32_t key)
{
    nachNummerNummerieren<TBaseSachkontoGliederung>(
        kSachZeilen, key, [](const TBaseSachkontoGliederung& r) { return r.LSachkonto_Ktonr(); },
        [](const TBaseSachkontoGliederung& r) { return int(r.LGliederschl_Art_Nr()); }, &TBaseSachkontoGliederung::fSachkGSort);
}

// Whether the account belongs to a structure of the head's kind, by the account's own kind now.
bool gehoertDazu(const TBaseSachkonto& s, const TBaseGliederschluessel& kopf)
{
    const int32_t ergebnis = firmenStamm ? firmenStamm->fGuV_Konto_ID : 0;
    // The kind test does not apply to the result account: the head's own switch decides, so
    // turning it adds or removes the account at the next updateNewRoot. Without firmenStamm the id
    // is 0, and the account is judged by its kind alone.
    if (s.fID == ergebnis && ergebnis != 0)
        return bool(kopf.fJahr_GuVKto_anzeigen);
    return kopf.LArt_Nr() == gkBilanz ? s.LArt_Nr() == saBestand : s.LArt_Nr() == saAufwand;
}

// Walks the accounts by number and settles one of three cases for each: an account that belongs
// but has no row gets one, one that no longer belongs loses its rows, and one that stays has its
// copied data refreshed. A second run over unchanged data therefore adds nothing.
void sachkontenSuchen(int32_t kopfID, const TBaseGliederschluessel& kopf)
{
    // Distinct positions come first, since InKontoReihenfolge shifts rows by one and counts on
    // there being no doubles.
    positionenReparieren(kSachZeilen, kopfID);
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
        const bool gehoert = gehoertDazu(s, kopf);
        if (!zugeordnet && gehoert) {
            TBaseSachkontoGliederung neu;
            neu.Init();
            neu.fSachkonto_ID = s.fID;
            neu.SSachkonto_Ktonr(s.LKtonr());
            neu.SSachkonto_Art_Nr(s.LArt_Nr());
            // A head that builds its keys from the account numbers places the account there.
            const int32_t auto_ = kopf.fAutoGld_Anzahl > 0 ? TfmBTreeSu::CreateAutoGliederung(kopf, kopfID, 1, s.LKtonr().trimmed()) : 0;
            // auto_ is 0 when the head builds no keys or the number yields no prefix; the account
            // then goes on the head itself.
            const auto ziel = leseSchluessel(auto_ ? auto_ : kopfID);
            neu.fGliederschl_ID = ziel->fID;
            neu.fGliederschl_Root = ziel->fRoot;
            neu.fGliederschl_SubRoot = ziel->fSubRoot;
            neu.SGliederschl_Art_Nr(gsNormal);
            neu.fSachkGSort = kSachZeilen.lastSort(neu.fGliederschl_ID);
            neu.GetPB()->Insert();
            // Heads with automatic settings keep the whole key in number order. Elsewhere rows can
            // be moved by hand, so the new row is only slipped in front of the first higher number
            // and the others keep their order.
            if (kopf.fAutoGld_TVB > 0 || kopf.fAutoGld_Anzahl > 0)
                sachNachNummer(neu.fGliederschl_ID);
            else
                TfmBTreeSu::InKontoReihenfolge(neu);
        } else if (zugeordnet && !gehoert) {
            // Each pass searches again with a new record, since the row found before is gone after
            // Remove(). The loop ends when the search no longer finds this account under this
            // head.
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
                const auto k = leseSchluessel(g.fGliederschl_ID);
                if (g.fGliederschl_SubRoot != k->fSubRoot || g.LSachkonto_Art_Nr() != s.LArt_Nr()) {
                    // The change goes through a second record, so g keeps its place in the walk
                    // and Next() goes on from there.
                    auto u = kSachZeilen.lesen(g.fID);
                    u->fGliederschl_Root = k->fRoot;
                    u->fGliederschl_SubRoot = k->fSubRoot;
                    u->SSachkonto_Art_Nr(s.LArt_Nr());
                    u->GetPB()->Update();
                }
            }
        }
    }
}

// A row whose stored sub-root no longer matches its key's takes the key's root data again.
template <class R>
void wurzelNachfuehren(const TGliederZeilenVon<R>& t, int32_t id)
{
    auto r = t.lesen(id);
    const auto k = leseSchluessel(r->fGliederschl_ID);
    if (r->fGliederschl_SubRoot != k->fSubRoot || r->fGliederschl_Root != k->fRoot) {
        r->fGliederschl_Root = k->fRoot;
        r->fGliederschl_SubRoot = k->fSubRoot;
        r->GetPB()->Update();
    }
}

// Works like sachkontenSuchen without its kind test: no row is removed here, and a cost type that
// already has rows only gets their root data refreshed. A new one goes on the key built from its
// code or, failing that, on the head.
void kostenartenSuchen(int32_t kopfID, const TBaseGliederschluessel& kopf)
{
    positionenReparieren(kKoartZeilen, kopfID);
    TBaseKostenart a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyCode(QString());
    for (a.GetPB()->Get(9); a.GetPB()->status() == 0; a.GetPB()->Next()) {
        WaitIndicator().InfoLazy(QStringLiteral("Neue Kostenarten werden gesucht..."), a.GetPB()->FindPercentage());
        const std::vector<int32_t> da = kKoartZeilen.zeilenDesItems(kopfID, a.fID);
        if (!da.empty()) {
            for (int32_t id : da)
                wurzelNachfuehren(kKoartZeilen, id);
            continue;
        }
        const int32_t auto_ = kopf.fAutoGld_Anzahl > 0 ? TfmBTreeSu::CreateAutoGliederung(kopf, kopfID, 1, a.LCode().trimmed()) : 0;
        const auto ziel = leseSchluessel(auto_ ? auto_ : kopfID);
        TBaseKoartGliederung neu;
        neu.Init();
        neu.fKostenart_ID = a.fID;
        neu.SKostenart_Code(a.LCode());
        neu.fGliederschl_ID = ziel->fID;
        neu.fGliederschl_Root = ziel->fRoot;
        neu.fGliederschl_SubRoot = ziel->fSubRoot;
        neu.fSortierung = kKoartZeilen.lastSort(ziel->fID);
        neu.GetPB()->Insert();
        if (kopf.fAutoGld_TVB > 0 || kopf.fAutoGld_Anzahl > 0)
            nachNummerNummerieren<TBaseKoartGliederung>(
                kKoartZeilen, ziel->fID, [](const TBaseKoartGliederung& r) { return r.LKostenart_Code(); },
                [](const TBaseKoartGliederung&) { return 0; }, &TBaseKoartGliederung::fSortierung);
    }
}

// Cost centres and cost objects: every one without a row in the structure gets one on the head.
template <class M, class R>
void aufDenKopf(int32_t kopfID, const TGliederZeilenVon<R>& t, const QString& text, void (*fuellen)(R&, const M&))
{
    // New rows all stand on the head, so its root data is read once for the whole walk. Items that
    // already have a row are passed over, and new rows are appended in the order of the walk.
    const auto kopf = leseSchluessel(kopfID);
    M m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyCode(QString());
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0; m.GetPB()->Next()) {
        WaitIndicator().InfoLazy(text, m.GetPB()->FindPercentage());
        if (!t.zeilenDesItems(kopfID, m.fID).empty())
            continue;
        R neu;
        neu.Init();
        fuellen(neu, m);
        neu.fGliederschl_ID = kopfID;
        neu.fGliederschl_Root = kopf->fRoot;
        neu.fGliederschl_SubRoot = kopf->fSubRoot;
        neu.fSortierung = t.lastSort(kopfID);
        neu.GetPB()->Insert();
    }
}

// The account's kind does not matter here, unlike in sachkontenSuchen: any account without a row
// gets one on the head. Rows are appended one by one, and the head's list is numbered once after
// the loop, which saves a renumbering per insert.
void kennzahlenSuchen(int32_t kopfID)
{
    const auto kopf = leseSchluessel(kopfID);
    TBaseSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyKontonummer(QString());
    for (s.GetPB()->Get(9); s.GetPB()->status() == 0; s.GetPB()->Next()) {
        WaitIndicator().InfoLazy(QStringLiteral("Neue Sachkonten werden gesucht..."), s.GetPB()->FindPercentage());
        if (!kKennzZeilen.zeilenDesItems(kopfID, s.fID).empty())
            continue;
        TBaseSachkontoKennzahlen neu;
        neu.Init();
        neu.fSachkonto_ID = s.fID;
        neu.SSachkonto_Ktonr(s.LKtonr());
        neu.SSachkonto_Art_Nr(s.LArt_Nr());
        neu.SGliederschl_Art_Nr(gsNormal);
        neu.fGliederschl_ID = kopfID;
        neu.fGliederschl_Root = kopf->fRoot;
        neu.fGliederschl_SubRoot = kopf->fSubRoot;
        neu.fSortierung = kKennzZeilen.lastSort(kopfID);
        neu.GetPB()->Insert();
    }
    nachNummerNummerieren<TBaseSachkontoKennzahlen>(
        kKennzZeilen, kopfID, [](const TBaseSachkontoKennzahlen& r) { return r.LSachkonto_Ktonr(); },
        [](const TBaseSachkontoKennzahlen& r) { return int(r.LGliederschl_Art_Nr()); }, &TBaseSachkontoKennzahlen::fSortierung);
}

} // namespace

// Balance sheet and profit and loss heads share the account rows, and a kind not named here falls
// back to them as well.
const TGliederZeilen& GliederZeilen(TGliederkopfart art)
{
    switch (art) {
    case gkKoart:
        return kKoartZeilen;
    case gkSuKst:
        return kKstZeilen;
    case gkSuKtr:
        return kKtrZeilen;
    case gkKennzahlen:
        return kKennzZeilen;
    default:
        return kSachZeilen;
    }
}

int32_t TfmBTreeSu::getLastSort(int32_t keyID) { return GliederZeilen(leseSchluessel(keyID)->LArt_Nr()).lastSort(keyID); }

// Brings the head's rows in line with the master data, inside one transaction. It runs at the
// first load and again when schluesselAendern sees the head's fJahr_GuVKto_anzeigen change.
void TfmBTreeSu::updateNewRoot(int32_t kopfID)
{
    const auto kopf = leseSchluessel(kopfID);
    const TGliederkopfart art = kopf->LArt_Nr();
    // Indexed by the head's kind, so the order here must follow the values of TGliederkopfart. A
    // kind outside the table ends the method in the check below, before the wait display starts or
    // a row is touched.
    static const char* const texte[] = {"Neue Sachkonten werden gesucht...", "Neue Sachkonten werden gesucht...",
                                        "Neue Kostenarten werden gesucht...", "Neue Kostenstellen werden gesucht...",
                                        "Neue Kostenträger werden gesucht...", "Neue Sachkonten werden gesucht..."};
    if (int(art) < 0 || int(art) >= int(std::size(texte)))
        return;
    const QString text = QString::fromUtf8(texte[art]);
    TWaitScope warten;
    WaitIndicator().Init(0, 10000, text);
    GliederungInTransaktion([&] {
        switch (art) {
        case gkBilanz:
        case gkGuV:
            sachkontenSuchen(kopfID, *kopf);
            break;
        case gkKoart:
            kostenartenSuchen(kopfID, *kopf);
            break;
        case gkSuKst:
            aufDenKopf<TBaseKostenstelle, TBaseKstGliederung>(kopfID, kKstZeilen, text, [](TBaseKstGliederung& r, const TBaseKostenstelle& m) {
                r.fKostenstelle_ID = m.fID;
                r.SKostenstelle_Code(m.LCode());
            });
            break;
        case gkSuKtr:
            aufDenKopf<TBaseKostentraeger, TBaseKtrGliederung>(kopfID, kKtrZeilen, text, [](TBaseKtrGliederung& r, const TBaseKostentraeger& m) {
                r.fKostentraeger_ID = m.fID;
                r.SKostentraeger_Code(m.LCode());
            });
            break;
        case gkKennzahlen:
            kennzahlenSuchen(kopfID);
            break;
        }
    });
}

// Moves a row already stored at the end of its key to its place by number. Example: 1000, 3000 and
// 4000 on 0, 1 and 2, new 2000 on 3. 2000 is parked, 4000 goes to 3, 3000 to 2, and 2000 takes 1.
// Rows behind the gap move along even if they are not in number order.
void TfmBTreeSu::InKontoReihenfolge(TBaseSachkontoGliederung& neu)
{
    const QString nr = neu.LSachkonto_Ktonr().trimmed();
    int32_t frei = -1;
    std::vector<int32_t> schieben;
    for (int32_t id : kSachZeilen.ids(neu.fGliederschl_ID)) {
        if (id == neu.fID)
            continue;
        const auto g = kSachZeilen.lesen(id);
        // A frei below 0 means no higher number was found yet, which presumes positions from 0 up.
        // The comparison is by text.
        if (frei < 0 && g->LSachkonto_Ktonr().trimmed() > nr)
            frei = g->fSachkGSort;
        if (frei >= 0)
            schieben.push_back(id);
    }
    if (frei < 0)
        return;
    // The new row leaves its end position first, so the last row can move onto it.
    neu.fSachkGSort = INT32_MIN;
    neu.GetPB()->Update();
    // Goes from the back, so each row moves onto a position just left free; from the front, 3000
    // would land on the one 4000 still holds.
    for (auto it = schieben.rbegin(); it != schieben.rend(); ++it)
        kSachZeilen.sortSetzen(*it, kSachZeilen.sort(*it) + 1);
    neu.fSachkGSort = frei;
    neu.GetPB()->Update();
}

// Finds or builds the chain of keys for a number below keyID, one level per call, and returns the
// deepest one, or 0 if not even this level applies. With fAutoGld_Anzahl 2 and no TVB position,
// 4711 leads to key 4 and then to 47 below it; level 3 exceeds the count, so the result is 47.
int32_t TfmBTreeSu::CreateAutoGliederung(const TBaseGliederschluessel& kopf, int32_t keyID, int level, const QString& nummer)
{
    const int tvb = kopf.fAutoGld_TVB;
    // With a TVB position the first level groups by that character of the number.
    const QString praefix = tvb > 0 ? (tvb <= nummer.size() ? nummer.mid(tvb - 1, 1) : QStringLiteral("#")) + nummer.left(level - 1)
                                    : nummer.left(level);
    // Two things stop the descent. A number that is too short gives a prefix shorter than the
    // level, so 4 ends at its first key. The count is the other limit, with one level more for the
    // TVB character: position 3 and count 2 take 4711 through 1, 4 and 47.
    if (praefix.size() != level || level > kopf.fAutoGld_Anzahl + (tvb > 0 ? 1 : 0))
        return 0;
    // Below the first level the TVB character is cut off the text again, because the branch above
    // already stands for it. Numbers too short to have that character are grouped under #.
    const QString text = tvb > 0 && level > 1 ? praefix.mid(1) : praefix;
    int32_t kind = 0, letzteSortierung = 0;
    for (int32_t c : GliederschluesselKinder(keyID)) {
        const auto k = leseSchluessel(c);
        // When no child matches, this ends up as the last child's position, so the new key goes
        // behind its siblings; without children it gets 1.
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
        // fSubRoot needs a second write: right below the head it is the key's own id, which is
        // read only after Insert(). Deeper keys take over their parent's.
        n.fSubRoot = keyID == kopf.fID ? n.fID : leseSchluessel(keyID)->fSubRoot;
        n.GetPB()->Update();
        kind = n.fID;
    }
    const int32_t tiefer = CreateAutoGliederung(kopf, kind, level + 1, nummer);
    return tiefer ? tiefer : kind;
}

std::unique_ptr<TBaseGliederschluessel> TfmBTreeSu::schluessel(int32_t id) { return leseSchluessel(id); }

void TfmBTreeSu::alleSchluessel(int32_t id, std::vector<int32_t>& ids) { alleKeys(id, ids); }

// Counts the steps up to the head: 0 for the head, 1 for a key directly below it. The limit of
// 1000 ends the climb even if parent links should form a circle, and a failed read ends it too.
int TfmBTreeSu::GetTiefe(int32_t key)
{
    int tiefe = 0;
    for (auto k = leseSchluessel(key); k->GetPB()->status() == 0 && k->fVorgaenger != 0 && tiefe < 1000; ++tiefe)
        k = leseSchluessel(k->fVorgaenger);
    return tiefe;
}

// The four switches have to match an entry exactly. Ten of the sixteen combinations have an image
// number of their own, the rest give 0. fSumme and fUeberschrift without the other two give 10,
// for example.
int TfmBTreeSu::SchluesselIcon(const TBaseGliederschluessel& k)
{
    struct TIcon {
        bool summe, ueberschrift, summentext, details;
        int icon;
    };
    static const TIcon icons[] = {{true, true, true, true, 9},   {true, true, true, false, 2},  {true, false, true, false, 6},
                                  {false, true, false, true, 7}, {true, true, false, true, 8},  {true, true, false, false, 10},
                                  {false, false, false, true, 11}, {true, false, false, false, 5}, {true, false, true, true, 12},
                                  {true, false, false, true, 3}};
    for (const TIcon& i : icons)
        if (i.summe == bool(k.fSumme) && i.ueberschrift == bool(k.fUeberschrift) && i.summentext == bool(k.fSummentext)
            && i.details == bool(k.fDetails))
            return i.icon;
    return 0;
}

Currency TfmBTreeSu::KontoSaldo(int32_t sachkontoID)
{
    TKonto konto;
    konto.GetPB()->SetStatusFilter({4, 9});
    konto.SetKeyRSachkonto(sachkontoID);
    konto.GetPB()->Get(5);
    // The record counts only if it belongs to the account asked for; otherwise the result is an
    // empty Currency().
    return konto.GetPB()->status() == 0 && konto.fSachkonto_ID == sachkontoID ? konto.LSaldo_Inl() : Currency();
}

// Brackets mark an amount whose sign does not fit the part: 50 in the gsNegativ part, -50 in the
// gsPositiv part. Zero and gsNormal rows are never bracketed.
QString TfmBTreeSu::TeilBetrag(const Currency& wert, TGliederschlArt teil)
{
    const QString text = BetragString(wert);
    if ((teil == gsNegativ && wert > Currency()) || (teil == gsPositiv && wert < Currency()))
        return QStringLiteral("(") + text + QStringLiteral(")");
    return text;
}

QString TfmBTreeSu::MitTeil(const QString& nummer, TGliederschlArt teil)
{
    return nummer + (teil == gsNegativ ? QStringLiteral("(-)") : teil == gsPositiv ? QStringLiteral("(+)") : QString());
}

// ------------------------------------------------------------------------------ the window

TfmBTreeSu::TfmBTreeSu(QWidget* owner, const QString& caption) : TFormCustomMerkmalDetail(owner)
{
    setWindowTitle(caption);
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TGliederschluessel::StaticClass());
    auto* v = new QVBoxLayout(pnClient);
    auto* kopfZeile = new QHBoxLayout;
    lbGliederung = new QLabel(pnClient);
    lbGliederung->setObjectName(QStringLiteral("lbGliederung"));
    kopfZeile->addWidget(lbGliederung, 1);
    v->addLayout(kopfZeile);
    auto* split = new QSplitter(pnClient);
    v->addWidget(split, 1);
    fUnten = new QHBoxLayout;
    int n = 1;
    // n goes into the lambdas by value, so each field clears its own base although n counts on.
    // The fields are read-only; Delete or Backspace reaches basisLoeschen through the filter.
    for (QLineEdit** ed : {&edBasis1, &edBasis2, &edBasis3}) {
        auto* lb = new QLabel(QStringLiteral("Basis %1:").arg(n), pnClient);
        lb->setObjectName(QStringLiteral("lbBasis%1").arg(n));
        *ed = new QLineEdit(pnClient);
        (*ed)->setObjectName(QStringLiteral("edBasis%1").arg(n));
        (*ed)->setReadOnly(true);
        (*ed)->installEventFilter(new LoeschTaste(*ed, [this, n] { TApplication::Instance().Guard(this, [this, n] { basisLoeschen(n); }); }));
        lb->setBuddy(*ed);
        fUnten->addWidget(lb);
        fUnten->addWidget(*ed);
        ++n;
    }
    fUnten->addStretch();
    v->addLayout(fUnten);
    auto* baum = new TSchluesselBaum(split);
    baum->fallen = [this](QTreeWidgetItem* ziel, const std::vector<int32_t>& ids) {
        TApplication::Instance().Guard(this, [&] { zeilenFallen(ziel->data(0, kIdRolle).toInt(), ids); });
    };
    baum->schluesselFallen = [this](QTreeWidgetItem* ziel, int32_t key) {
        TApplication::Instance().Guard(this, [&] { schluesselFallen(ziel->data(0, kIdRolle).toInt(), key); });
    };
    // baumLaden casts this member back to TSchluesselBaum, so no other tree class may be put here.
    tvGliederschl = baum;
    tvGliederschl->setObjectName(QStringLiteral("tvGliederschl"));
    tvGliederschl->setHeaderHidden(true);
    tvGliederschl->setAcceptDrops(true);
    tvGliederschl->setDragEnabled(true);
    // The tree is source and target at once: keys are dragged within it, and rows are dropped on
    // it from the list, which itself is drag only.
    tvGliederschl->setDragDropMode(QAbstractItemView::DragDrop);
    auto* rechts = new QWidget(split);
    auto* vr = new QVBoxLayout(rechts);
    auto* ueber = new QHBoxLayout;
    lbSubGl = new QLabel(rechts);
    lbSubGl->setObjectName(QStringLiteral("lbSubGl"));
    ueber->addWidget(lbSubGl, 1);
    vr->addLayout(ueber);
    fUeberListe = ueber;
    lvDaten = new TZeilenListe(rechts);
    lvDaten->setObjectName(QStringLiteral("lvDaten"));
    lvDaten->setRootIsDecorated(false);
    lvDaten->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvDaten->setDragEnabled(true);
    lvDaten->setDragDropMode(QAbstractItemView::DragOnly);
    vr->addWidget(lvDaten);
    // The window never narrows below the tree and a strip of the list.
    split->setChildrenCollapsible(false);
    rechts->setMinimumWidth(150);
    setMinimumHeight(200);

    // With ActionsContextMenu the actions a widget holds are its menu, so each befehl() below adds
    // a menu entry, and a shortcut where one is given. The order of the calls is the order in the
    // menu.
    tvGliederschl->setContextMenuPolicy(Qt::ActionsContextMenu);
    lvDaten->setContextMenuPolicy(Qt::ActionsContextMenu);
    miNeu = befehl(tvGliederschl, QStringLiteral("&Neu ..."), "miNeu", QKeySequence(Qt::Key_Insert), [this] { neuerSchluessel(); });
    miAendern = befehl(tvGliederschl, QStringLiteral("&Ändern ..."), "miAendern", QKeySequence(Qt::CTRL | Qt::Key_Adiaeresis),
                       [this] { schluesselAendern(); });
    miLoeschen = befehl(tvGliederschl, QStringLiteral("&Löschen"), "miLoeschen", QKeySequence(Qt::Key_Delete),
                        [this] { schluesselLoeschen(); });
    miBasis1 = befehl(tvGliederschl, QStringLiteral("Als Basis &1"), "miBasis1", QKeySequence(Qt::CTRL | Qt::Key_1), [this] { alsBasis(1); });
    miBasis2 = befehl(tvGliederschl, QStringLiteral("Als Basis &2"), "miBasis2", QKeySequence(Qt::CTRL | Qt::Key_2), [this] { alsBasis(2); });
    miBasis3 = befehl(tvGliederschl, QStringLiteral("Als Basis &3"), "miBasis3", QKeySequence(Qt::CTRL | Qt::Key_3), [this] { alsBasis(3); });
    miOben = befehl(tvGliederschl, QStringLiteral("Nach &oben"), "miOben", QKeySequence(Qt::CTRL | Qt::Key_O),
                    [this] { schluesselVerschieben(-1); });
    miUnten = befehl(tvGliederschl, QStringLiteral("Nach &unten"), "miUnten", QKeySequence(Qt::CTRL | Qt::Key_U),
                     [this] { schluesselVerschieben(1); });
    miAufklappen = befehl(tvGliederschl, QStringLiteral("Alle &Aufklappen"), "miAufklappen", QKeySequence(Qt::CTRL | Qt::Key_A),
                          [this] { aufklappen(true); });
    miZuklappen = befehl(tvGliederschl, QStringLiteral("Alle &Zuklappen"), "miZuklappen", QKeySequence(Qt::CTRL | Qt::Key_Z),
                         [this] { aufklappen(false); });
    miSuchen = befehl(lvDaten, QStringLiteral("Suchen"), "miSuchen", QKeySequence(), [this] {
        fSuchen = true;
        hervorheben();
    });
    miZeileOben = befehl(lvDaten, QStringLiteral("Nach oben"), "miZeileOben", QKeySequence(Qt::CTRL | Qt::Key_O),
                         [this] { zeileVerschieben(-1); });
    miZeileUnten = befehl(lvDaten, QStringLiteral("Nach unten"), "miZeileUnten", QKeySequence(Qt::CTRL | Qt::Key_U),
                          [this] { zeileVerschieben(1); });
    // The head stays open: only what is below it folds.
    connect(tvGliederschl, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* i) {
        if (i == tvGliederschl->topLevelItem(0))
            tvGliederschl->expandItem(i);
    });
    connect(tvGliederschl, &QTreeWidget::currentItemChanged, this, [this] { TApplication::Instance().Guard(this, [this] { listeLaden(); }); });
    connect(lvDaten, &QTreeWidget::currentItemChanged, this, [this] {
        menuAnpassen();
        // The keys of the selected item follow the selection once "Suchen" was asked for.
        if (fSuchen && !FormGetsClosed)
            hervorheben();
    });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        // Without a head the method waits for a later refresh. fGeladen lets the first load run
        // only once, and it is set before the work starts, so a refresh raised by that work cannot
        // start it again.
        const int32_t kopf = kopfID();
        if (kopf == 0 || fGeladen)
            return;
        fGeladen = true;
        // The order matters: the lock is requested before the first write, and the tree is read
        // only after updateNewRoot may have added keys and rows.
        sperren(kopf);
        updateNewRoot(kopf);
        baumLaden(kopf);
        basisZeigen();
    });
    resize(760, 480);
}

// Covers a window destroyed without FormClose. That method sets fGesperrt to 0, so the lock is not
// released twice.
TfmBTreeSu::~TfmBTreeSu()
{
    if (fGesperrt != 0)
        GlbTaetigkeitsMgr().StdEntsperren(false, fTaetigkeit, nullptr, fGesperrt);
}

bool TfmBTreeSu::event(QEvent* e)
{
    if (e->type() == QEvent::Type(FMainFibuBJ::WM_BJWECHSELANFRAGE)) {
        static_cast<TShellMessageEvent*>(e)->Result = 1;
        return true;
    }
    if (e->type() == QEvent::Type(FMainFibuBJ::WM_BJGEWECHSELT)) {
        if (fGeladen && !FormGetsClosed)
            TApplication::Instance().Guard(this, [this] { baumLaden(gewaehlterSchluessel()); });
        return true;
    }
    return TFormCustomMerkmalDetail::event(e);
}

void TfmBTreeSu::FormClose(TCloseAction& action)
{
    TFormCustomMerkmalDetail::FormClose(action);
    FormGetsClosed = true;
    if (fGesperrt != 0) {
        GlbTaetigkeitsMgr().StdEntsperren(false, fTaetigkeit, nullptr, fGesperrt);
        fGesperrt = 0;
    }
    // The parent may already point to another window, so EditForm is cleared only if it is still
    // this one. NeuForm, if there is one, then takes the detail place.
    if (auto* b = qobject_cast<TFormBaseGliederungB*>(parentForm())) {
        if (b->EditForm == this)
            b->EditForm = nullptr;
        if (b->NeuForm)
            b->SetDetailForm(b->NeuForm);
    }
}

QAction* TfmBTreeSu::befehl(QWidget* ziel, const QString& text, const char* name, const QKeySequence& taste, std::function<void()> f)
{
    auto* a = new QAction(text, ziel);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(taste);
    // Tree and list both use Ctrl+O and Ctrl+U. Bound to the widget, each shortcut acts only where
    // the focus is; with a window-wide context Qt would treat them as ambiguous and trigger
    // neither.
    a->setShortcutContext(Qt::WidgetShortcut);
    ziel->addAction(a);
    connect(a, &QAction::triggered, this, [this, f] { TApplication::Instance().Guard(this, f); });
    return a;
}

QLineEdit* TfmBTreeSu::basisUndSuchfeld()
{
    basenZeigen(1);
    pnClient->findChild<QLabel*>(QStringLiteral("lbBasis1"))->setText(QStringLiteral("Basis:"));
    miBasis1->setText(QStringLiteral("Als Basis"));
    auto* lbSuchen = new QLabel(QStringLiteral("Suchen:"), pnClient);
    auto* ed = new QLineEdit(pnClient);
    ed->setObjectName(QStringLiteral("edSuchen"));
    QFont fett = ed->font();
    fett.setBold(true);
    ed->setFont(fett);
    lbSuchen->setBuddy(ed);
    ed->installEventFilter(this);
    fUnten->addWidget(lbSuchen);
    fUnten->addWidget(ed);
    return ed;
}

// Shows the first n bases, so 1 hides the fields and commands for 2 and 3. Disabling the commands
// as well makes sure their shortcuts do nothing.
void TfmBTreeSu::basenZeigen(int n)
{
    int i = 1;
    for (QLineEdit* ed : {edBasis1, edBasis2, edBasis3}) {
        ed->setVisible(i <= n);
        pnClient->findChild<QLabel*>(QStringLiteral("lbBasis%1").arg(i))->setVisible(i <= n);
        ++i;
    }
    miBasis1->setVisible(n >= 1);
    miBasis1->setEnabled(n >= 1);
    miBasis2->setVisible(n >= 2);
    miBasis2->setEnabled(n >= 2);
    miBasis3->setVisible(n >= 3);
    miBasis3->setEnabled(n >= 3);
}

// One window keeps one lock: an earlier one is released before the new one is taken. fGesperrt
// remembers the head's id for that release, and 0 means none.
void TfmBTreeSu::sperren(int32_t kopf)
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

const TGliederZeilen& TfmBTreeSu::tabelle() const { return GliederZeilen(kopfArt()); }

int32_t TfmBTreeSu::kopfID() const
{
    auto* k = static_cast<TBaseGliederschluessel*>(dsDataSource->GetDataRec());
    return k ? k->fID : 0;
}

TGliederkopfart TfmBTreeSu::kopfArt() const
{
    auto* k = static_cast<TBaseGliederschluessel*>(dsDataSource->GetDataRec());
    return k ? k->LArt_Nr() : gkBilanz;
}

int32_t TfmBTreeSu::gewaehlterSchluessel() const
{
    QTreeWidgetItem* i = tvGliederschl->currentItem();
    return i ? i->data(0, kIdRolle).toInt() : 0;
}

int32_t TfmBTreeSu::gewaehlteZeile() const
{
    QTreeWidgetItem* i = lvDaten->currentItem();
    return i ? i->data(0, kIdRolle).toInt() : 0;
}

std::vector<int32_t> TfmBTreeSu::gewaehlteZeilen() const
{
    std::vector<int32_t> ids;
    for (int i = 0; i < lvDaten->topLevelItemCount(); ++i)
        if (lvDaten->topLevelItem(i)->isSelected())
            ids.push_back(lvDaten->topLevelItem(i)->data(0, kIdRolle).toInt());
    return ids;
}

// Ids missing from the list go to the end and keep their order among themselves. With 7, 3, 9 in
// the list, the input 9, 5, 7 becomes 7, 9, 5.
std::vector<int32_t> TfmBTreeSu::inListenReihenfolge(std::vector<int32_t> ids) const
{
    std::map<int32_t, int> pos;
    for (int i = 0; i < lvDaten->topLevelItemCount(); ++i)
        pos.emplace(lvDaten->topLevelItem(i)->data(0, kIdRolle).toInt(), i);
    std::stable_sort(ids.begin(), ids.end(), [&](int32_t a, int32_t b) {
        const auto pa = pos.find(a), pb = pos.find(b);
        return (pa == pos.end() ? INT_MAX : pa->second) < (pb == pos.end() ? INT_MAX : pb->second);
    });
    return ids;
}

// Rebuilds the whole tree from the tables and selects the key given, or the head if that key is
// not in the tree. It needs a loaded head, since kopfID() is the root of the walk. Item pointers
// taken earlier are dead after clear().
void TfmBTreeSu::baumLaden(int32_t auswahl)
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
        item->setData(0, kZeilenIconRolle, SchluesselIcon(*k));
        item->setIcon(0, GliederBild(SchluesselIcon(*k)));
        if (id == auswahl)
            gewaehlt = item;
        for (int32_t kind : GliederschluesselKinder(id))
            laden(new QTreeWidgetItem(item), kind, ebene + 1);
    };
    auto* wurzel = new QTreeWidgetItem(tvGliederschl);
    laden(wurzel, kopfID(), 0);
    lbGliederung->setText(schluessel(kopfID())->LKurzbezeichnung().trimmed());
    tvGliederschl->expandAll();
    hervorheben();
    tvGliederschl->setCurrentItem(gewaehlt ? gewaehlt : wurzel);
    listeLaden();
}

// zeilenFuellen supplies the rows with their ids and, where wanted, with image and status numbers;
// the images are then set here in one place. A row without a status passes -1, which gives the
// image without a dot.
void TfmBTreeSu::listeLaden()
{
    lvDaten->clear();
    const int32_t key = gewaehlterSchluessel();
    if (key != 0) {
        lbSubGl->setText(schluessel(key)->LKurzbezeichnung().trimmed());
        zeilenFuellen(key);
        for (int i = 0; i < lvDaten->topLevelItemCount(); ++i) {
            QTreeWidgetItem* z = lvDaten->topLevelItem(i);
            const QVariant status = z->data(0, kZeilenStatusRolle);
            z->setIcon(0, GliederBild(z->data(0, kZeilenIconRolle).toInt(), status.isValid() ? status.toInt() : -1));
        }
        if (lvDaten->topLevelItemCount() > 0)
            lvDaten->setCurrentItem(lvDaten->topLevelItem(0));
    } else {
        lbSubGl->clear();
    }
    menuAnpassen();
}

void TfmBTreeSu::zeileWaehlen(int32_t id)
{
    for (int i = 0; i < lvDaten->topLevelItemCount(); ++i)
        if (lvDaten->topLevelItem(i)->data(0, kIdRolle).toInt() == id) {
            lvDaten->clearSelection();
            lvDaten->setCurrentItem(lvDaten->topLevelItem(i));
        }
}

void TfmBTreeSu::zeilenFuellen(int32_t key)
{
    for (int32_t id : tabelle().ids(key)) {
        auto* item = new QTreeWidgetItem(lvDaten);
        item->setData(0, kIdRolle, id);
    }
}

void TfmBTreeSu::menuAnpassen() { miSuchen->setEnabled(gewaehlteZeile() != 0); }

// Takes the current row's item and returns the keys of this structure that have a row for it. The
// set is empty before the first search or without a current row, and hervorheben then wipes the
// marks.
std::set<int32_t> TfmBTreeSu::hervorgehoben() const
{
    std::set<int32_t> keys;
    const int32_t zeile = gewaehlteZeile();
    if (!fSuchen || zeile == 0)
        return keys;
    const TGliederZeilen& t = tabelle();
    for (int32_t id : t.zeilenDesItems(kopfID(), t.itemVon(zeile)))
        keys.insert(t.schluesselVon(id));
    return keys;
}

void TfmBTreeSu::hervorheben()
{
    const std::set<int32_t> keys = hervorgehoben();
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

QString TfmBTreeSu::itemText(int32_t) const { return QString(); }

// What a drop does depends on both ends: from the head to a key it copies the row, between two
// keys it moves the row, and from a key to the head it takes the row out. The rows of one drop
// share one transaction.
void TfmBTreeSu::zeilenFallen(int32_t ziel, const std::vector<int32_t>& ids)
{
    if (ziel == 0 || ziel == gewaehlterSchluessel() || ids.empty())
        return;
    const int32_t kopf = kopfID();
    const auto k = schluessel(ziel);
    const TGliederZeilen& t = tabelle();
    const bool kennzahl = kopfArt() == gkKennzahlen;
    std::vector<int32_t> kopiert;
    QString text;
    try {
        GliederungInTransaktion([&] {
            // Each row goes to the end of the target, so working in list order keeps the rows in
            // the order they were shown.
            for (int32_t id : inListenReihenfolge(ids)) {
                text = itemText(id);
                const int32_t von = t.schluesselVon(id);
                if (ziel == kopf) {
                    if (von == kopf) {
                        t.kopieren(id, *k, t.lastSort(kopf));
                    } else if (kennzahl) {
                        // Back to the head: the account leaves its whole sub-structure.
                        const auto z = kKennzZeilen.lesen(id);
                        // Rows under other sub-structures stay, as does a row on the head itself;
                        // the dragged row is left to the call after the loop.
                        for (int32_t w : t.zeilenDesItems(kopf, z->fSachkonto_ID))
                            if (w != id && kKennzZeilen.lesen(w)->fGliederschl_SubRoot == z->fGliederschl_SubRoot && t.schluesselVon(w) != kopf)
                                t.entfernen(w);
                        t.entfernen(id);
                    } else {
                        t.entfernen(id);
                    }
                } else if (von == kopf) {
                    // An item standing on the head is copied: it may sit under several keys.
                    t.kopieren(id, *k, t.lastSort(ziel));
                    kopiert.push_back(id);
                } else {
                    if (kennzahl) {
                        // A part of a split account may move only within its own sub-structure.
                        // The test comes before the move, and the exception ends the whole drop.
                        const auto z = kKennzZeilen.lesen(id);
                        if (z->LGliederschl_Art_Nr() != gsNormal && z->fGliederschl_SubRoot != k->fSubRoot)
                            throw Exception(QStringLiteral("Nich möglich!"));
                    }
                    t.aufSchluessel(id, *k, t.lastSort(ziel));
                }
            }
        });
    } catch (const EMkError& e) {
        listeLaden();
        // Status 5 is the one error explained to the user, as the item already standing in the
        // target's sub-structure. Others are passed on, after the list has been reloaded from the
        // table.
        if (e.GetStatus() != 5)
            throw;
        const auto sub = schluessel(k->fSubRoot);
        UiServices().MessageBox(text + QStringLiteral(" ist bereits in dieser Summe (") + sub->LBezeichnung().trimmed() + QStringLiteral(")!"),
                                QStringLiteral("Fehler"), MB_OK | MB_ICONERROR);
        return;
    } catch (...) {
        listeLaden();
        throw;
    }
    listeLaden();
    // The copied items stay in the head's list, unselected.
    lvDaten->clearSelection();
}

// Moves the selected key with everything below it under another key; the head itself cannot be
// moved. Example: key 20 with child 21 dropped on the head gives both sub-root 20, and their rows
// too. Dropped on key 10 directly below the head, both get 10.
void TfmBTreeSu::schluesselFallen(int32_t ziel, int32_t key)
{
    const int32_t kopf = kopfID();
    if (ziel == 0 || key == 0 || key == kopf || key != gewaehlterSchluessel())
        return;
    std::vector<int32_t> zweig;
    // A target inside the moved branch is refused, as the key would become its own ancestor. The
    // branch includes the key itself.
    alleSchluessel(key, zweig);
    if (std::find(zweig.begin(), zweig.end(), ziel) != zweig.end())
        return;
    const TGliederZeilen& t = tabelle();
    // Taken before the move, since GetTiefe follows the stored parent links.
    const int alteTiefe = GetTiefe(key);
    GliederungInTransaktion([&] {
        const auto z = schluessel(ziel);
        const std::vector<int32_t> geschwister = GliederschluesselKinder(ziel);
        TBaseGliederschluessel k;
        k.SetKeyID(key);
        k.GetPB()->Curr();
        k.fVorgaenger = ziel;
        k.fSortierung = geschwister.empty() ? 1 : schluessel(geschwister.back())->fSortierung + 1;
        k.GetPB()->Update();
        // Below the head a key is a sub-structure of its own; deeper it joins the target's.
        const int32_t subRoot = ziel == kopf ? key : z->fSubRoot;
        for (int32_t id : zweig) {
            // Read again here, so the moved key comes with the parent and position just stored
            // above, and a second update cannot undo them.
            TBaseGliederschluessel c;
            c.SetKeyID(id);
            c.GetPB()->Curr();
            if (c.fSubRoot != subRoot) {
                c.fSubRoot = subRoot;
                c.GetPB()->Update();
            }
            for (int32_t zeile : t.ids(id))
                t.aufSchluessel(zeile, c, t.sort(zeile));
        }
        schluesselVerschoben(key, ziel, alteTiefe);
    });
    baumLaden(key);
}

// Has to run while the keys are still stored: schluesselLoeschen calls it before removing them, so
// that no row is left pointing to a key that is gone.
void TfmBTreeSu::zeilenDerGeloeschten(const std::vector<int32_t>& keys)
{
    const TGliederZeilen& t = tabelle();
    for (int32_t key : keys)
        for (int32_t id : t.ids(key))
            t.entfernen(id);
}

// Works on the selected item and everything below it, not on the whole tree. Folding the head
// leaves it open, because the itemCollapsed handler expands it again.
void TfmBTreeSu::aufklappen(bool auf)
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

// The neighbour comes from the order stored in the table. richtung is -1 or 1; at either end, or
// for a row no longer on the key, nothing happens.
void TfmBTreeSu::zeileVerschieben(int richtung)
{
    const int32_t id = gewaehlteZeile();
    const int32_t key = gewaehlterSchluessel();
    if (id == 0 || key == 0)
        return;
    const TGliederZeilen& t = tabelle();
    const std::vector<int32_t> ids = t.ids(key);
    const auto pos = std::find(ids.begin(), ids.end(), id) - ids.begin();
    const auto ziel = pos + richtung;
    if (pos >= std::ptrdiff_t(ids.size()) || ziel < 0 || ziel >= std::ptrdiff_t(ids.size()))
        return;
    // The two rows trade positions; the moving one steps aside first so no position is held twice.
    GliederungInTransaktion([&] {
        const int32_t andere = ids[size_t(ziel)];
        // Positions are swapped, not counted anew, so gaps survive: rows on 4 and 7 end up on 7
        // and 4.
        const int32_t posA = t.sort(id), posB = t.sort(andere);
        t.sortSetzen(id, INT32_MIN);
        t.sortSetzen(andere, posA);
        t.sortSetzen(id, posB);
    });
    listeLaden();
    zeileWaehlen(id);
}

void TfmBTreeSu::neuerSchluessel()
{
    const int32_t parent = gewaehlterSchluessel();
    if (parent == 0)
        return;
    std::unique_ptr<TfmGliederkopfD> d(TFormBaseDetail::CreateForParent<TfmGliederkopfD>(nullptr, this));
    d->fvorgaenger = parent;
    d->fArt = kopfArt();
    // A new key comes after its siblings.
    const std::vector<int32_t> geschwister = GliederschluesselKinder(parent);
    const int32_t sortierung = geschwister.empty() ? 1 : schluessel(geschwister.back())->fSortierung + 1;
    // The sort number is put in just before saving, and only while the id is 0, so saving the same
    // record again leaves its place alone.
    d->OnBeforeSave = TNotifyEvent(d.get(), d.get(), [ds = d->dsDataSource, sortierung](QObject*) {
        auto* k = static_cast<TBaseGliederschluessel*>(ds->GetDataRec());
        if (k->fID == 0)
            k->fSortierung = sortierung;
    });
    d->ShowData(dmNew);
    // An id of 0 means no key was stored; the parent is then selected again. The id has to be read
    // before d is destroyed.
    const int32_t neu = static_cast<TBaseGliederschluessel*>(d->dsDataSource->GetDataRec())->fID;
    d.reset();
    baumLaden(neu != 0 ? neu : parent);
}

void TfmBTreeSu::basisZeigen()
{
    const auto kopf = schluessel(kopfID());
    const int32_t ids[] = {kopf->fBasis_GS_1_ID, kopf->fBasis_GS_2_ID, kopf->fBasis_GS_3_ID};
    QLineEdit* felder[] = {edBasis1, edBasis2, edBasis3};
    for (int i = 0; i < 3; ++i) {
        QString text;
        if (ids[i] != 0) {
            TBaseGliederschluessel b;
            b.GetPB()->SetStatusFilter({4});
            b.SetKeyID(ids[i]);
            b.GetPB()->Curr();
            if (b.GetPB()->status() == 0)
                text = b.LBezeichnung().trimmed();
        }
        felder[i]->setText(text);
    }
}

void TfmBTreeSu::alsBasis(int n)
{
    const int32_t key = gewaehlterSchluessel();
    if (key == 0)
        return;
    // The selected key becomes the head's base n; choosing it again clears the base.
    TBaseGliederschluessel kopf;
    kopf.SetKeyID(kopfID());
    kopf.GetPB()->Curr();
    int32_t& basis = n == 1 ? kopf.fBasis_GS_1_ID : n == 2 ? kopf.fBasis_GS_2_ID : kopf.fBasis_GS_3_ID;
    // With the base at 15, choosing key 15 sets it to 0, and choosing key 18 sets it to 18.
    basis = basis == key ? 0 : key;
    kopf.GetPB()->Update();
    dsDataSource->GetDataRec()->GetPB()->Curr();
    basisZeigen();
}

void TfmBTreeSu::basisLoeschen(int n)
{
    TBaseGliederschluessel kopf;
    kopf.SetKeyID(kopfID());
    kopf.GetPB()->Curr();
    int32_t& basis = n == 1 ? kopf.fBasis_GS_1_ID : n == 2 ? kopf.fBasis_GS_2_ID : kopf.fBasis_GS_3_ID;
    if (basis == 0)
        return;
    basis = 0;
    kopf.GetPB()->Update();
    dsDataSource->GetDataRec()->GetPB()->Curr();
    basisZeigen();
}

void TfmBTreeSu::schluesselAendern()
{
    const int32_t key = gewaehlterSchluessel();
    if (key == 0)
        return;
    std::unique_ptr<TfmGliederkopfD> d(TFormBaseDetail::CreateForParent<TfmGliederkopfD>(nullptr, this));
    d->fArt = kopfArt();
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
    // The head list opened this window: it shows the head's new code and name.
    if (key == kopfID())
        if (auto* b = qobject_cast<TFormBaseGliederungB*>(parentForm()))
            b->RefreshData();
    baumLaden(key);
}

// Swaps the key with its neighbour and numbers the siblings from 1. If A, B, C stand on 1, 1, 2
// and C moves up, the new order A, C, B gets 1, 2, 3; A and C already fit, so only B is written.
void TfmBTreeSu::schluesselVerschieben(int richtung)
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

// Yes removes the whole branch, No only the key itself while its children move up, and any other
// answer changes nothing.
void TfmBTreeSu::schluesselLoeschen()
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
            // The siblings still include the key about to be deleted, and its number is not
            // reused. With siblings on 1, 2 and 3, the children get 4, 5 and so on.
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
        zeilenDerGeloeschten(weg);
        // Goes backwards through a list that has parents first, so the deepest keys are removed
        // before the ones they hang on.
        for (auto it = weg.rbegin(); it != weg.rend(); ++it) {
            TBaseGliederschluessel r;
            r.SetKeyID(*it);
            r.GetPB()->Curr();
            r.GetPB()->Remove();
        }
    });
    baumLaden(k->fVorgaenger);
}
