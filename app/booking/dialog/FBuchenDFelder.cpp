// Voucher fields of the booking dialog beyond those the dialog sets up itself: the highest
// document number of a type, and the items of the extras menu that depend on the list shown.

#include "app/booking/dialog/FBuchenD.h"

#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlKonto.h"

#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

void TfmBuchenD::FelderEinrichten()
{
    miBelegNummer = pmDetail->addAction(QStringLiteral("&höchste Belegnummer"));
    miBelegNummer->setObjectName(QStringLiteral("miBelegNummer"));
    miBelegNummer->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_H));
    miBelegNummer->setShortcutContext(Qt::WindowShortcut);
    addAction(miBelegNummer);
    ConnectGuarded(miBelegNummer, &QAction::triggered, [this] { miBelegNummerClick(); });
    connect(pmExtras, &QMenu::aboutToShow, this, [this] { pmExtrasPopup(); });

    // The goods group, shown for document types that book with one.
    lbWarengruppe = new QLabel(QStringLiteral("Wgr.:"), gbBeleg);
    edWarengruppe = new QLineEdit(gbBeleg);
    edWarengruppe->setObjectName(QStringLiteral("edWarengruppe"));
    edWarengruppe->setProperty("tag", 1);
    lbWarengruppe->setBuddy(edWarengruppe);
    if (auto* g = qobject_cast<QGridLayout*>(gbBeleg->layout())) {
        g->addWidget(lbWarengruppe, 7, 0);
        g->addWidget(edWarengruppe, 7, 1);
    }
    lbWarengruppe->setVisible(false);
    edWarengruppe->setVisible(false);
    edWarengruppe->installEventFilter(this);
    connect(edWarengruppe, &QLineEdit::textEdited, this, [this] {
        QPalette p = edWarengruppe->palette();
        p.setColor(QPalette::Text, Qt::black);
        edWarengruppe->setPalette(p);
    });
}

int32_t TfmBuchenD::WarengruppeID() const
{
    bool zahl = false;
    const int code = edWarengruppe->text().trimmed().toInt(&zahl);
    if (!zahl || !edWarengruppe->isVisibleTo(this))
        return 0;
    TBaseWarengruppe g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyCode(code);
    g.GetPB()->Curr();
    return g.GetPB()->status() == 0 && g.fCode == code ? int32_t(g.fID) : 0;
}

void TfmBuchenD::edWarengruppeExit()
{
    const QString text = edWarengruppe->text().trimmed();
    // Left unchanged with a debit account in place: nothing to take over.
    if (text == EnterText && !edSoll->text().trimmed().isEmpty())
        return;
    int32_t id = WarengruppeID();
    if (id == 0 && !text.isEmpty() && BuchenDDialoge().WarengruppeAuswaehlen) {
        fSetzt = true;
        edWarengruppe->setText(BuchenDDialoge().WarengruppeAuswaehlen(text));
        fSetzt = false;
        id = WarengruppeID();
    }
    TBaseWarengruppe g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyID(id);
    if (id != 0)
        g.GetPB()->Curr();
    const bool gefunden = id != 0 && g.GetPB()->status() == 0;
    fSetzt = true;
    edWarengruppe->setText(gefunden ? QString::number(g.fCode) : QString());
    fSetzt = false;
    // The group's vendor posting account on a type whose debit side takes general-ledger accounts.
    if (gefunden && g.fBuchKontoLI_ID != 0 && fBelegart && fBelegart->fSoll_Kontoartfilter
        && fBelegart->LSoll_Kontoart_Nr() == kaSachkonto && edSoll->isEnabled()) {
        const QString ktonr = [&] {
            TBaseKonto k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyKonto_ID(g.fBuchKontoLI_ID);
            k.GetPB()->Curr();
            return k.GetPB()->status() == 0 ? k.LKtonr().trimmed() : QString();
        }();
        if (!ktonr.isEmpty()) {
            fSetzt = true;
            edSoll->setText(ktonr);
            fSetzt = false;
            EnterText.clear();
            edKontoExit(edSoll);
            if (edSoll->hasFocus())
                edSoll->selectAll();
        }
    }
    EnterText = edWarengruppe->text().trimmed();
}

void TfmBuchenD::miBelegNummerClick()
{
    EnterTextBNR = edBelegnummer->text();
    auto art = BelegartZu(edBelegart->text());
    TJournalHeader h;
    h.Init();
    edBelegnummer->setText(h.NextBelegNr(art.get(), false, TDateTime(NullDateTime), 0));
}

void TfmBuchenD::pmExtrasPopup()
{
    // The removal works on the user's own entered lines only.
    miBuchungszeilenLoeschen->setEnabled(!cbAlleBenutzerBuchungen->isChecked());
}
