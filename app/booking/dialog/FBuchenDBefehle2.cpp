// The booking dialog's search window over its list, the selected voucher shown in the journal
// search or its booking data changed, and the save with cost accounting.

#include "app/booking/dialog/FBuchenD.h"
#include "app/booking/dialog/FBuchenDJournal.h"

#include "app/booking/FBuchenSuchenToolWin.h"
#include "app/booking/FJournalSuche.h"
#include "app/booking/JournalSuche.h"
#include "app/masterdata/FJournalZeileD.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"

#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>

#include <memory>

namespace {

// The dialog's list as the search window walks it: one entry per journal line, in list order.
class BuchenDSuchListe : public QObject, public IBuchenSuchenListe {
public:
    BuchenDSuchListe(TfmBuchenD* dialog, QTreeWidget* liste) : QObject(dialog), fListe(liste) {}
    int SuchAnzahl() override { return fListe->topLevelItemCount(); }
    int32_t SuchZeileID(int index) override
    {
        const QTreeWidgetItem* item = fListe->topLevelItem(index);
        return item ? item->data(0, kBuchenDRolleZeile).toInt() : 0;
    }
    int SuchAusgewaehlt() override
    {
        return fListe->currentItem() ? fListe->indexOfTopLevelItem(fListe->currentItem()) : -1;
    }
    void SuchAuswaehlen(int index) override
    {
        if (QTreeWidgetItem* item = fListe->topLevelItem(index)) {
            fListe->setCurrentItem(item);
            fListe->scrollToItem(item);
        }
    }
    void SuchenGeschlossen(const QPoint& position) override
    {
        letztePosition = position;
        positionGemerkt = true;
    }

    QPoint letztePosition;
    bool positionGemerkt = false;

private:
    QTreeWidget* fListe;
};

// The voucher shown in the journal search lives until the next one is shown or the dialog closes.
class BuchenDJournalsucheListe : public QObject {
public:
    explicit BuchenDJournalsucheListe(QObject* owner) : QObject(owner) {}
    TJournalList liste;
};

} // namespace

void BuchenDNichtVerfuegbar(QString caption)
{
    caption.remove(u'&');
    UiServices().MessageDlg(QStringLiteral("\"%1\" ist in dieser Version noch nicht verfügbar.").arg(caption),
                            mtInformation, mbOKOnly, 0);
}

void TfmBuchenD::Befehle2Einrichten()
{
    fSuchListe = new BuchenDSuchListe(this, lvJournal);
    acSuchen = new QAction(QStringLiteral("&Suchen..."), this);
    acSuchen->setObjectName(QStringLiteral("acSuchen"));
    atbAktionsleiste->addAction(acSuchen);
    ConnectGuarded(acSuchen, &QAction::triggered, [this] { miSuchenClick(); });

    // Commands on the list's selected line: in the dialog's menu, offered while the list has the focus.
    const auto befehl = [this](const QString& caption, const char* name, auto handler) {
        QAction* a = pmDetail->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        ConnectGuarded(a, &QAction::triggered, handler);
        return a;
    };
    miinJournalsucheanzeigen = befehl(QStringLiteral("in Journalsuche anzeigen..."), "miinJournalsucheanzeigen",
                                      [this] { miinJournalsucheanzeigenClick(); });
    miBuchungsdatenndern = befehl(QStringLiteral("&Buchungsdaten ändern..."), "miBuchungsdatenndern",
                                  [this] { miBuchungsdatenndernClick(); });
    SpeichernKore1 = pmDetail->addAction(QStringLiteral("Speichern (+Kore)"));
    SpeichernKore1->setObjectName(QStringLiteral("SpeichernKore1"));
    ConnectGuarded(SpeichernKore1, &QAction::triggered, [this] { SpeichernKore1Click(); });
}

void TfmBuchenD::miSuchenClick()
{
    // A closed window is only hidden by its form; it makes way for a new one.
    if (fSuchenWin && !fSuchenWin->isVisible())
        delete fSuchenWin.data();
    if (fSuchenWin) {
        fSuchenWin->raise();
        fSuchenWin->activateWindow();
        fSuchenWin->setFocus();
        return;
    }
    auto* liste = static_cast<BuchenDSuchListe*>(fSuchListe);
    auto* win = TFormBase::CreateForm<TfmBuchenSuchenToolWin>(this);
    win->setAttribute(Qt::WA_DeleteOnClose);
    win->be = liste;
    fSuchenWin = win;
    // Below the extras button, or where the bookkeeper left the last one.
    QPoint ziel = liste->positionGemerkt ? liste->letztePosition
                                         : nbExtras->mapToGlobal(QPoint(0, nbExtras->height()));
    win->adjustSize();
    ziel = ImArbeitsbereich(win, ziel);
    win->Show();
    // After showing: the form places a new window itself.
    win->move(ziel);
    // It follows the dialog's moves from here.
    fLetztePosition = mapToGlobal(QPoint(0, 0));
    fLetztePositionGilt = true;
}

void TfmBuchenD::miinJournalsucheanzeigenClick()
{
    const int32_t zeileID = AusgewaehlteZeileID();
    if (zeileID == 0)
        return;
    const auto& anzeigen = JournalSucheErgebnisAnzeigen();
    if (!anzeigen) {
        BuchenDNichtVerfuegbar(miinJournalsucheanzeigen->text());
        return;
    }
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyID(zeileID);
    z.GetPB()->Curr();
    if (z.GetPB()->status() != 0)
        return;
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyID(z.fJouHead_ID);
    h.GetPB()->Curr();
    if (h.GetPB()->status() != 0)
        return;
    const QString name = QStringLiteral("buchenDJournalsucheListe");
    delete findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
    auto* ergebnis = new BuchenDJournalsucheListe(this);
    ergebnis->setObjectName(name);
    ergebnis->liste.AddJournalHeader(h, true);
    anzeigen(nullptr, &ergebnis->liste);
}

void TfmBuchenD::miBuchungsdatenndernClick()
{
    const int32_t zeileID = AusgewaehlteZeileID();
    if (zeileID == 0)
        return;
    // A voucher someone works on is not changed under their hands (the list is read anew then).
    CheckBuchungInVerwendung(zeileID);
    TfmJournalZeileD::Zeigen(zeileID);
    // Text, document type or archive document may have changed: rows and colours are drawn anew.
    JournalCachesLeeren();
    UpdateListView(false, 0);
}

void TfmBuchenD::SpeichernKore1Click()
{
    // Without the cost-accounting window a save "with cost accounting" would silently be a plain one.
    if (!BuchenDDialoge().KoreErfassen) {
        BuchenDNichtVerfuegbar(SpeichernKore1->text());
        return;
    }
    drotzdemKore = true;
    nbOk->click();
}
