/*
 * Lists the account rows of the selected structure key with their balances, marks the keys that
 * hold a searched account, and moves, splits and merges rows. An account stands in a structure
 * either as one normal row or as a negative and a positive part, and splitting and merging switch
 * between these two forms. Dropping, splitting and merging write the row records first and then
 * reload the list, so the list shows what is stored. The search leaves its result in SuchID, where
 * -1 means no account, and the highlighting reads it from there.
 */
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

// The G/L account of the account number, -1 for none.
int32_t sachkontoZuNummer(const QString& nummer)
{
    // The record read must carry exactly this number and be a G/L account; the number of another
    // kind of account gives -1 too. The stored number is trimmed before the comparison, so the
    // caller has to pass a trimmed one.
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(nummer);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 && k.LKtonr().trimmed() == nummer && k.LKontoart_Nr() == kaSachkonto ? int32_t(k.fSachkonto_ID) : -1;
}

// The account rows of one key in position order.
std::vector<int32_t> zeilen(int32_t keyID) { return GliederZeilen(gkBilanz).ids(keyID); }

// Places a row on a key: its tree link and the key's root data.
void aufSchluessel(TBaseSachkontoGliederung& g, const TBaseGliederschluessel& k)
{
    // Changes the record in memory only. The caller still has to set the position and write the
    // record.
    g.fGliederschl_ID = k.fID;
    g.fGliederschl_Root = k.fRoot;
    g.fGliederschl_SubRoot = k.fSubRoot;
}

} // namespace

TfmSachTree::TfmSachTree(QWidget* owner) : TfmBTreeSu(owner, QStringLiteral("Bilanz"))
{
    setObjectName(QStringLiteral("fmSachTree"));
    // Only the first base, as "Basis:" and "Als Basis"; the list's own search gives way to the field.
    miSuchen->setVisible(false);
    edSuchen = basisUndSuchfeld();
    cbSummen = new QCheckBox(QStringLiteral("Summen"), lbSubGl->parentWidget());
    cbSummen->setObjectName(QStringLiteral("cbSummen"));
    fUeberListe->addWidget(cbSummen);
    lvDaten->setHeaderLabels({QStringLiteral("Konto"), QStringLiteral("Bezeichung"), QStringLiteral("Saldo")});
    lvDaten->header()->resizeSection(0, 60);
    lvDaten->header()->resizeSection(1, 150);
    miTeilen = befehl(lvDaten, QStringLiteral("Teilen"), "miTeilen", QKeySequence(Qt::CTRL | Qt::Key_T), [this] { teilen(); });
    miZusammen = befehl(lvDaten, QStringLiteral("Zusammenführen"), "miZusammen", QKeySequence(Qt::CTRL | Qt::Key_Z),
                        [this] { zusammenfuehren(); });
    connect(edSuchen, &QLineEdit::editingFinished, this, [this] { TApplication::Instance().Guard(this, [this] { suchIDSetzen(false); }); });
    connect(cbSummen, &QCheckBox::toggled, this, [this] { TApplication::Instance().Guard(this, [this] { summeZeigen(); }); });
}

void TfmSachTree::zeilenFuellen(int32_t key)
{
    // The caption above the list is refreshed first, so it follows the selection even when the key
    // has no rows.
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
        item->setText(0, MitTeil(g.LSachkonto_Ktonr().trimmed(), teil));
        // A row whose account record is not found still appears, with its number but without a
        // name, so that it can be selected and moved.
        item->setText(1, s.GetPB()->status() == 0 ? s.LBezeichnung().trimmed() : QString());
        // The balance as the structure counts it; the part of a split account that does not count
        // stands in parentheses.
        Currency saldo = KontoSaldo(g.fSachkonto_ID);
        // Expense accounts change sign: a balance of 1200 on an expense account is shown as -1200,
        // while other kinds keep theirs.
        if (s.GetPB()->status() == 0 && s.LArt_Nr() == saAufwand)
            saldo = -saldo;
        item->setText(2, TeilBetrag(saldo, teil));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        const QColor farbe = teil == gsNegativ ? QColor(Qt::red) : teil == gsPositiv ? QColor(Qt::darkGreen) : QColor(Qt::black);
        for (int c = 0; c < 3; ++c)
            item->setForeground(c, farbe);
    }
}

// Serves both the filling of the list and the check box, so switching the sum on or off rewrites
// the caption without reloading the rows.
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
        // A P&L key with a stored sum of -2500 reads 2500; the other kinds show the stored sign.
        text += QStringLiteral(" :   ") + BetragString(k.LArt_Nr() == gkGuV ? -summe : summe);
    }
    lbSubGl->setText(text);
}

bool TfmSachTree::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edSuchen) {
        // The text at the moment of entry is what suchIDSetzen later compares a picked number
        // with.
        if (event->type() == QEvent::FocusIn)
            fEnterText = edSuchen->text();
        // F4 picks the account from the account search.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4
            && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            // Returning true keeps the key from the field. Only F4 without modifiers is taken, so
            // Alt+F4 goes on as usual.
            TApplication::Instance().Guard(this, [this] { suchIDSetzen(true); });
            return true;
        }
    }
    return TfmBTreeSu::eventFilter(watched, event);
}

void TfmSachTree::suchIDSetzen(bool auswahl)
{
    // The account search can take the focus from the field, which may fire editingFinished again
    // while the first call is still running. Such a nested call ends here, and the scope guard
    // resets the flag on an exception as well.
    if (fSucht)
        return;
    fSucht = true;
    const auto zurueck = qScopeGuard([this] { fSucht = false; });
    // Reset first, so that each path that finds no account also removes the earlier highlighting.
    SuchID = -1;
    const QString text = edSuchen->text().trimmed();
    QString nummer;
    if (auswahl) {
        // With the remembered text cleared, a number picked through F4 counts as new even when it
        // equals the one already in the field.
        fEnterText.clear();
        nummer = KontoSucheAuswaehlen(edSuchen, text, kaSachkonto);
    } else if (!text.isEmpty()) {
        SuchID = sachkontoZuNummer(text);
        // A text that is no account number is looked up among the accounts' search words.
        if (SuchID == -1)
            nummer = KontoSucheAuswaehlen(edSuchen, text, kaSachkonto);
    }
    if (SuchID == -1) {
        // No number to go on, either because the field was empty or because the account search
        // returned none: the field is emptied.
        if (nummer.isEmpty()) {
            edSuchen->clear();
        } else {
            edSuchen->setText(nummer);
            if (nummer != fEnterText)
                SuchID = sachkontoZuNummer(nummer);
        }
    }
    hervorheben();
    // The code above may have changed the field without a new focus event, so the comparison text
    // is brought up to date here.
    fEnterText = edSuchen->text();
}

std::set<int32_t> TfmSachTree::hervorgehoben() const
{
    // The keys that hold a row of the account searched for.
    std::set<int32_t> keys;
    if (SuchID != -1) {
        TBaseSachkontoGliederung g;
        g.GetPB()->SetStatusFilter({4, 9});
        // The part is a component of the lookup key, so each of the three needs its own read. The
        // parts of a split account can lie under two keys, and then both are returned; under the
        // same key the set keeps it once.
        for (TGliederschlArt teil : {gsNormal, gsNegativ, gsPositiv}) {
            g.SetKeyGliederschlroot(kopfID(), SuchID, teil);
            g.GetPB()->Get(5);
            if (g.GetPB()->status() == 0)
                keys.insert(g.fGliederschl_ID);
        }
    }
    return keys;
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
    // An unsplit row offers splitting, a part offers merging, and without a selected row neither
    // is shown. The enabled state follows the visibility, so the shortcut of a hidden command does
    // nothing.
    miTeilen->setVisible(id != 0 && teil == gsNormal);
    miTeilen->setEnabled(miTeilen->isVisible());
    miZusammen->setVisible(id != 0 && teil != gsNormal);
    miZusammen->setEnabled(miZusammen->isVisible());
}

void TfmSachTree::zeilenDerGeloeschten(const std::vector<int32_t>& keys)
{
    // The accounts of deleted keys go back to the head; nothing is removed.
    const int32_t kopf = kopfID();
    // The head is read once and serves all rows. This method opens no transaction and does not
    // reload the list; a caller that needs all or nothing has to hold the transaction itself.
    const auto head = schluessel(kopf);
    for (int32_t id : keys) {
        for (int32_t z : zeilen(id)) {
            TBaseSachkontoGliederung g;
            g.SetKeyID(z);
            g.GetPB()->Curr();
            aufSchluessel(g, *head);
            // Asked again for each row, because the row written before it already took a position
            // under the head. The row is put into account order only after it has been written.
            g.fSachkGSort = getLastSort(kopf);
            g.GetPB()->Update();
            InKontoReihenfolge(g);
        }
    }
}

void TfmSachTree::zeilenFallen(int32_t ziel, const std::vector<int32_t>& ids)
{
    // A drop on the key already shown changes nothing and must not renumber its rows.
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
                InKontoReihenfolge(g);
            }
        });
    } catch (const Exception&) {
        // The transaction is already aborted here, so reloading before the message shows the rows
        // at their old keys behind it.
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
        // The stored record decides, not the list, which may be out of date. The return leaves
        // only the lambda: the transaction ends without a change and the list is still reloaded.
        if (g.LGliederschl_Art_Nr() != gsNormal)
            return;
        // The existing row becomes the negative part and a new record the positive one. A normal
        // row of account 1200 under key 15 thus becomes two rows of 1200 under key 15, which can
        // then be dropped on different keys.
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
        // The other part is looked up by structure root and account, not by key, because it may
        // have been moved to another key. The merged row stays under the key of the selected part.
        partner.SetKeyGliederschlroot(g.fGliederschl_Root, g.fSachkonto_ID, teil == gsNegativ ? gsPositiv : gsNegativ);
        partner.GetPB()->Get(5);
        // Without a partner there is nothing to remove, and the selected part simply becomes a
        // normal row again.
        if (partner.GetPB()->status() == 0)
            partner.GetPB()->Remove();
        g.SGliederschl_Art_Nr(gsNormal);
        g.GetPB()->Update();
    });
    listeLaden();
}
