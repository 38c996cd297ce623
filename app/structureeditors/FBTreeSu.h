#pragma once
// The tree editor of one classic structure head: the keys as a tree on the left, the rows assigned
// to the selected key (accounts, cost types, cost centres, cost objects, key-figure accounts) as a
// list on the right. Every change is stored at once. The window of each kind derives from it.

#include "app/masterdata/FBaseStamm.h"
#include "datamodel/layouts/DMandantBase.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"

#include <QtGui/QIcon>

#include <climits>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// Icon numbers of the keys and rows, and the rows' state images, kept on their first column.
inline constexpr int kZeilenIconRolle = Qt::UserRole + 2;
inline constexpr int kZeilenStatusRolle = Qt::UserRole + 3;
// The picture an item shows for its icon number, with its state image (none below 0) in front.
QIcon GliederBild(int icon, int status = -1);

// One kind's assignment rows as the tree editor handles them, by row ID.
class TGliederZeilen {
public:
    virtual ~TGliederZeilen() = default;
    // The rows of one key in position order.
    virtual std::vector<int32_t> ids(int32_t key) const = 0;
    // The next free position of a key's rows: 1 for a key without rows.
    virtual int32_t lastSort(int32_t key) const = 0;
    virtual int32_t sort(int32_t id) const = 0;
    virtual void sortSetzen(int32_t id, int32_t sort) const = 0;
    virtual int32_t schluesselVon(int32_t id) const = 0;
    virtual int32_t itemVon(int32_t id) const = 0;
    // Moves the row onto the key at the position; its root data follow the key.
    virtual void aufSchluessel(int32_t id, const TBaseGliederschluessel& k, int32_t sort) const = 0;
    // A further row of the row's item on the key at the position; its ID.
    virtual int32_t kopieren(int32_t id, const TBaseGliederschluessel& k, int32_t sort) const = 0;
    virtual void entfernen(int32_t id) const = 0;
    // The IDs of the structure's rows of the item, in ID order.
    virtual std::vector<int32_t> zeilenDesItems(int32_t kopf, int32_t item) const = 0;
};

template <class R>
class TGliederZeilenVon : public TGliederZeilen {
public:
    using TRootKey = void (R::*)(int32_t item, int32_t root, int32_t id);
    TGliederZeilenVon(int32_t R::*sortFeld, int32_t R::*itemFeld, TRootKey rootKey)
        : fSort(sortFeld), fItem(itemFeld), fRootKey(rootKey)
    {
    }

    std::vector<int32_t> ids(int32_t key) const override
    {
        std::vector<int32_t> v;
        R r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyNach_Gliederung(key, INT32_MIN);
        for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && r.fGliederschl_ID == key; r.GetPB()->Next())
            v.push_back(r.fID);
        return v;
    }
    int32_t lastSort(int32_t key) const override
    {
        R r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyNach_Gliederung(key, INT32_MAX);
        r.GetPB()->Get(11);
        return r.GetPB()->status() != 0 || r.fGliederschl_ID != key ? 1 : r.*fSort + 1;
    }
    int32_t sort(int32_t id) const override { return lesen(id).get()->*fSort; }
    void sortSetzen(int32_t id, int32_t s) const override
    {
        auto r = lesen(id);
        r.get()->*fSort = s;
        r->GetPB()->Update();
    }
    int32_t schluesselVon(int32_t id) const override { return lesen(id)->fGliederschl_ID; }
    int32_t itemVon(int32_t id) const override { return lesen(id).get()->*fItem; }
    void aufSchluessel(int32_t id, const TBaseGliederschluessel& k, int32_t s) const override
    {
        auto r = lesen(id);
        setzen(*r, k, s);
        r->GetPB()->Update();
    }
    int32_t kopieren(int32_t id, const TBaseGliederschluessel& k, int32_t s) const override
    {
        auto r = lesen(id);
        R neu;
        neu.CopyDataFrom(r.get());
        neu.fID = 0;
        setzen(neu, k, s);
        neu.GetPB()->Insert();
        return neu.fID;
    }
    void entfernen(int32_t id) const override { lesen(id)->GetPB()->Remove(); }
    std::vector<int32_t> zeilenDesItems(int32_t kopf, int32_t item) const override
    {
        std::vector<int32_t> v;
        R r;
        r.GetPB()->SetStatusFilter({4, 9});
        (r.*fRootKey)(item, kopf, INT32_MIN);
        for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && r.*fItem == item && r.fGliederschl_Root == kopf; r.GetPB()->Next())
            v.push_back(r.fID);
        return v;
    }

    std::unique_ptr<R> lesen(int32_t id) const
    {
        auto r = std::make_unique<R>();
        r->SetKeyID(id);
        r->GetPB()->Curr();
        return r;
    }

private:
    void setzen(R& r, const TBaseGliederschluessel& k, int32_t s) const
    {
        r.fGliederschl_ID = k.fID;
        r.fGliederschl_Root = k.fRoot;
        r.fGliederschl_SubRoot = k.fSubRoot;
        r.*fSort = s;
    }
    int32_t R::*fSort;
    int32_t R::*fItem;
    TRootKey fRootKey;
};

// The rows table of each structure kind.
const TGliederZeilen& GliederZeilen(TGliederkopfart art);

class TfmBTreeSu : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    TfmBTreeSu(QWidget* owner, const QString& caption);
    ~TfmBTreeSu() override;

    // The activity kind of the head's lock, given by the head list.
    TTaetigkeit fTaetigkeit = taBilanz;

    // The next free position of a key's rows (by the kind of the key's structure): 1 for none.
    static int32_t getLastSort(int32_t keyID);
    // Brings the items of the head's kind into the structure before it is shown or computed:
    // missing ones onto the head (or the keys built from their numbers), stale root data mended.
    static void updateNewRoot(int32_t kopfID);
    // The key below keyID of the given level into which an account number (cost-type code)
    // belongs when the head builds its keys from the numbers' characters, missing keys created;
    // 0 when the number gives no key at this level.
    static int32_t CreateAutoGliederung(const TBaseGliederschluessel& kopf, int32_t keyID, int level, const QString& nummer);
    // Gives a new account row of a key the position before the first row with a greater account
    // number, shifting the rows from there on up by one.
    static void InKontoReihenfolge(TBaseSachkontoGliederung& neu);

    // The master table of the kind positioned on its first record (none for the G/L structures).
    virtual std::unique_ptr<TRecord> CreateInitTable() = 0;

    QTreeWidget* tvGliederschl = nullptr;
    QTreeWidget* lvDaten = nullptr;
    QLabel* lbGliederung = nullptr;
    QLabel* lbSubGl = nullptr;
    // The head's base keys (read only); a kind shows none, the first or all three.
    QLineEdit *edBasis1 = nullptr, *edBasis2 = nullptr, *edBasis3 = nullptr;
    QAction *miNeu = nullptr, *miAendern = nullptr, *miLoeschen = nullptr, *miOben = nullptr, *miUnten = nullptr;
    QAction *miBasis1 = nullptr, *miBasis2 = nullptr, *miBasis3 = nullptr;
    QAction *miAufklappen = nullptr, *miZuklappen = nullptr, *miSuchen = nullptr, *miZeileOben = nullptr, *miZeileUnten = nullptr;
    bool FormGetsClosed = false;

    // Closing gives up the head's lock and hands the head list its detail for new heads again.
    void FormClose(TCloseAction& action) override;
    // Follows the program's fiscal-year change: never refuses it, reads tree and rows again.
    bool event(QEvent* e) override;

protected:
    static constexpr int kIdRolle = Qt::UserRole + 1; // the row and key IDs of the views

    const TGliederZeilen& tabelle() const;
    int32_t kopfID() const;
    TGliederkopfart kopfArt() const;
    int32_t gewaehlterSchluessel() const;
    int32_t gewaehlteZeile() const;
    std::vector<int32_t> gewaehlteZeilen() const;
    // The rows in the order the list shows them (rows it does not show last).
    std::vector<int32_t> inListenReihenfolge(std::vector<int32_t> ids) const;
    void baumLaden(int32_t auswahl);
    void listeLaden();
    void zeileWaehlen(int32_t id);
    // A menu command on a widget: its shortcut works while the widget has the focus.
    QAction* befehl(QWidget* ziel, const QString& text, const char* name, const QKeySequence& taste, std::function<void()> f);
    // Shows base fields 1 to n under the tree (0: none) and their menu items.
    void basenZeigen(int n);
    // The one base as "Basis:" and the bold search field in the bar under the tree, its keys
    // going through this window's event filter.
    QLineEdit* basisUndSuchfeld();
    // The bar under the tree, for the search field of a kind.
    QHBoxLayout* fUnten = nullptr;
    // The bar above the list beside the key's name, for a kind's switches.
    QHBoxLayout* fUeberListe = nullptr;

    // The list's rows of the selected key.
    virtual void zeilenFuellen(int32_t key);
    virtual void menuAnpassen();
    // Rows dropped onto a key other than the selected one.
    virtual void zeilenFallen(int32_t ziel, const std::vector<int32_t>& ids);
    // The rows of keys about to be deleted: removed here; kinds whose items stand once per
    // structure send them back to the head.
    virtual void zeilenDerGeloeschten(const std::vector<int32_t>& keys);
    // A key moved below another one, its branch with it; the rows below follow its new sub-structure.
    virtual void schluesselFallen(int32_t ziel, int32_t key);
    // Within the move's transaction, after the key went below its new parent (its depth before).
    virtual void schluesselVerschoben(int32_t /*key*/, int32_t /*ziel*/, int /*alteTiefe*/) { }
    // The keys drawn highlighted.
    virtual std::set<int32_t> hervorgehoben() const;
    void hervorheben();
    // The text a drop refused as a duplicate names the item by.
    virtual QString itemText(int32_t zeile) const;
    // The IDs of the keys below the key (itself first), depth first.
    static void alleSchluessel(int32_t id, std::vector<int32_t>& ids);
    static std::unique_ptr<TBaseGliederschluessel> schluessel(int32_t id);
    // The icon of a key by its flags: sum, heading, sum text, details.
    static int SchluesselIcon(const TBaseGliederschluessel& k);
    // How many keys lie between the key and the head (the head: 0).
    static int GetTiefe(int32_t key);
    // The account's balance of the current fiscal year in the home currency.
    static Currency KontoSaldo(int32_t sachkontoID);
    // The amount of a part of a split account: the part that does not count stands in parentheses.
    static QString TeilBetrag(const Currency& wert, TGliederschlArt teil);
    // A row's number with the mark of its part: "(-)" or "(+)".
    static QString MitTeil(const QString& nummer, TGliederschlArt teil);

private:
    void neuerSchluessel();
    void schluesselLoeschen();
    void schluesselAendern();
    void alsBasis(int n);
    // Sets the head's base n to none (the base's edit field cleared by Delete or Backspace).
    void basisLoeschen(int n);
    void basisZeigen();
    void schluesselVerschieben(int richtung);
    void aufklappen(bool auf);
    void zeileVerschieben(int richtung);
    void sperren(int32_t kopf);

    int32_t fGesperrt = 0;
    bool fGeladen = false;
    bool fSuchen = false;
};
