// Voucher fields of the booking dialog beyond those the dialog sets up itself: the highest
// document number of a type, and the items of the extras menu that depend on the list shown.

#include "app/booking/dialog/FBuchenD.h"

#include "datamodel/records/DMandantKlCodes.h"

#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QCheckBox>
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
